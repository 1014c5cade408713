#!/usr/bin/env bash
# Prints the same page, in one run, with Ghostscript (1-bit CMYK with its
# Floyd-Steinberg device, tiffscaled4 with PackBits, at 600 dpi, the page
# given as a PostScript image) and with our whole pipeline, colour only at
# 600 dpi and as the garment page (white and colour), each on one core and
# on every core, and prints megapixels per second and the ratios.
#   bench/page/compare_gs.sh [WIDTH HEIGHT]     (default 8400 x 9924, 14 x 16.5 in)
# Builds a release tree in build/bench (driver data included) when needed.
set -euo pipefail
cd "$(dirname "$0")/../.."
width=${1:-8400}
height=${2:-9924}
build=build/bench

export CCACHE_BASEDIR="$PWD"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZT_BUILD_TESTS=OFF -DZT_BUILD_BENCH=ON \
        -DZT_ROOT="$PWD/$build/root" >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target page_run ztdata_files >/dev/null
run="$build/bench/page/page_run"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$run" ps "$tmp/page.ps" "$width" "$height"

mpix=$(awk -v w="$width" -v h="$height" 'BEGIN { printf "%.3f", w * h / 1e6 }')
start=$(date +%s.%N)
gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=tiffscaled4 -sCompression=pack -r600 \
   -sOutputFile="$tmp/gs.tif" "$tmp/page.ps"
end=$(date +%s.%N)
gs_rate=$(awk -v m="$mpix" -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", m / (b - a) }')

read -r one_s one_rate _ < <("$run" run "$width" "$height" one-core)
read -r all_s all_rate cores < <("$run" run "$width" "$height")
read -r _ g_one_rate _ < <("$run" run "$width" "$height" one-core garment)
read -r _ g_all_rate _ < <("$run" run "$width" "$height" garment)

line() {
  printf "%-44s %8s MPixel/s  (%.2f x ghostscript%s)\n" "$1" "$2" \
         "$(awk -v a="$2" -v b="$gs_rate" 'BEGIN { print a / b }')" "$3"
}
echo "page: ${width} x ${height} pixels (${mpix} megapixels), 600 dpi; load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-44s %8s MPixel/s\n" "ghostscript tiffscaled4 (Floyd-Steinberg)" "$gs_rate"
line "pipeline, colour only, one core" "$one_rate" ""
line "pipeline, colour only, all cores" "$all_rate" ", $cores cores"
line "pipeline, garment page, one core" "$g_one_rate" ""
line "pipeline, garment page, all cores" "$g_all_rate" ", $cores cores"
