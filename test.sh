#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything with AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh

export CCACHE_BASEDIR="$PWD"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# On a miss ccache takes the headers from the compiler's dependency file
# instead of running the preprocessor first; a cold cache (CI, a new
# machine) misses on every file.
export CCACHE_DEPEND="${CCACHE_DEPEND:-true}"
jobs=$(nproc)

build=build/test
# Line tables only (-g1): every frame of a sanitizer report keeps its file
# and line, and the build is about a tenth shorter than with full debug
# information (a tree of your own for a debugger keeps full -g).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZT_SANITIZE=ON \
      -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DZT_ROOT="$PWD/$build/root"
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 900 "$@"

# Every reader of outside bytes under libFuzzer for a short, bounded time.
if [ $# -eq 0 ]; then
  fuzz/run.sh "${ZT_FUZZ_SECONDS:-20}"
fi
