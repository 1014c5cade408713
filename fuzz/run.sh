#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   fuzz/run.sh [seconds per target] [target ...]
# Seeds: fuzz/corpus/<target>/ (committed) and, where a target reads driver
# data, the generated driver folder of the test build. New inputs go to a
# scratch folder; a finding is written to build/fuzz/findings/ and fails the run.
# No single allocation may pass 64 MB, and for the readers of printer replies
# (inputs of at most 64 KB) none may pass 4 MB: a reader that sizes a buffer
# by a length the peer chose, before the bytes are there, is a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true

export CCACHE_BASEDIR="$PWD"
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_FUZZ=ON \
    -DZT_ROOT="$PWD/$build/root" >/dev/null
cmake --build "$build" -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  read -r -a targets < <(tr ";" " " < "$build/fuzzers.txt"; echo) || true
fi

driver=build/test/root/Library/Printers/Vantrel/ZT
mkdir -p "$build/findings"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
passed=0
failed=0
for t in "${targets[@]}"; do
  scratch=$(mktemp -d)
  seeds=()
  [ -d "fuzz/corpus/$t" ] && seeds+=("fuzz/corpus/$t")
  malloc_limit=64
  case "$t" in
    fuzz_lut_file | fuzz_calibration) [ -d "$driver" ] && seeds+=("$driver") ;;
    fuzz_ztq2_job | fuzz_job_client | fuzz_job_replies | fuzz_command_replies | fuzz_status_records | \
      fuzz_snmp_answer | fuzz_usb_device | fuzz_control_frames) malloc_limit=4 ;;
  esac
  echo "== $t (${seconds}s)"
  if "$build/fuzz/$t" "$scratch" "${seeds[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb="$malloc_limit" \
       -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/findings/$t-" 2>"$build/$t.log"; then
    grep -E 'stat::number_of_executed_units|cov:' "$build/$t.log" | tail -n 2 || true
    passed=$((passed + 1))
  else
    tail -n 40 "$build/$t.log"
    failed=$((failed + 1))
  fi
  rm -rf "$scratch"
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
