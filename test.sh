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
# information (a tree of your own for a debugger keeps full -g). clang, as in
# the fuzz tree: it builds this tree in a fifth less time than gcc, and its
# sanitizers check what gcc's did (CMakeLists.txt names two it leaves out).
# Sources compile in batches (cmake/UnityBuild.cmake): about a third less.
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=Debug -DZT_SANITIZE=ON -DCMAKE_UNITY_BUILD=ON \
      -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DZT_ROOT="$PWD/$build/root"
# Two compiles more than the cores (ninja's own choice from three cores up;
# on two it would run three): a compile waiting on the disk or the cache
# leaves no core idle.
cmake --build "$build" -j "$((jobs + 2))"

# The fuzz tree builds beside the tests, one compile at a time: the tests
# spend much of their time waiting on daemons, printers and timers, and the
# compile takes that time. When the tests end it is stopped, and fuzz/run.sh
# builds what is left at full width.
beside=
stop_beside() {
  if [ -n "$beside" ]; then
    kill -- -"$beside" 2>/dev/null || true
    wait "$beside" 2>/dev/null || true
    beside=
  fi
}
trap stop_beside EXIT
if [ $# -eq 0 ]; then
  mkdir -p build
  # A process group of its own (to be stopped whole), in this session: a
  # session of its own would be scheduled apart and take as much of the
  # machine as all the tests together.
  set -m
  ZT_FUZZ_BUILD_ONLY=1 ZT_FUZZ_BUILD_JOBS=1 fuzz/run.sh >build/fuzz-beside.log 2>&1 &
  beside=$!
  set +m
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The longest tests start first (ctest keeps their times of the last run in
# the tree; a new tree starts from the committed ones), and one test more
# than the cores runs at once, as most of them wait more than they compute.
costs="$build/Testing/Temporary/CTestCostData.txt"
if [ ! -f "$costs" ]; then
  mkdir -p "$(dirname "$costs")"
  { cat tests/ctest-costs.txt; echo ---; } >"$costs"
fi
ctest --test-dir "$build" --output-on-failure -j "$((jobs + 1))" --timeout 900 "$@"
stop_beside

# Every reader of outside bytes under libFuzzer for a short, bounded time.
if [ $# -eq 0 ]; then
  fuzz/run.sh "${ZT_FUZZ_SECONDS:-20}"
fi
