#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time,
# as many at once as the machine has cores (ZT_FUZZ_JOBS to choose).
#   fuzz/run.sh [seconds per target] [target ...]
#   ZT_FUZZ_BUILD_ONLY=1 fuzz/run.sh   builds the fuzzers and runs none
#   (ZT_FUZZ_BUILD_JOBS: compiles at once, by default ninja's own choice)
# Seeds: fuzz/corpus/<target>/ (committed) and, where a target reads driver
# data, the generated driver folder of the test build. New inputs go to a
# scratch folder; a finding is written to build/fuzz/findings/ and fails the
# run (every failed target is named, with the end of its log). Copy the
# input of a mended finding into fuzz/corpus/<target>/: it stays there as a
# regression input, replayed by ctest.
# No single allocation may pass 64 MB, and for the readers of printer replies
# (inputs of at most 64 KB) none may pass 4 MB: a reader that sizes a buffer
# by a length the peer chose, before the bytes are there, is a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
jobs=${ZT_FUZZ_JOBS:-$(nproc)}

export CCACHE_BASEDIR="$PWD"
export CCACHE_DEPEND="${CCACHE_DEPEND:-true}"  # as in test.sh
build=build/fuzz
# Line tables only (-g1), as in test.sh: a finding's frames keep file and line.
# Sources compile in batches, as in test.sh.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_FUZZ=ON -DCMAKE_UNITY_BUILD=ON \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    -DZT_ROOT="$PWD/$build/root" >/dev/null
cmake --build "$build" ${ZT_FUZZ_BUILD_JOBS:+-j "$ZT_FUZZ_BUILD_JOBS"}
[ -z "${ZT_FUZZ_BUILD_ONLY:-}" ] || exit 0

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  read -r -a targets < <(tr ";" " " < "$build/fuzzers.txt"; echo) || true
fi

driver=build/test/root/Library/Printers/Vantrel/ZT
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
mkdir -p "$build/findings"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# One target: its log in build/fuzz/<target>.log, its verdict in $results.
run_one() {
  local t=$1 scratch malloc_limit=64
  local seeds=()
  scratch=$(mktemp -d)
  [ -d "fuzz/corpus/$t" ] && seeds+=("fuzz/corpus/$t")
  case "$t" in
    fuzz_lut_file | fuzz_calibration) [ -d "$driver" ] && seeds+=("$driver") ;;
    fuzz_ztq2_job | fuzz_job_client | fuzz_job_replies | fuzz_command_replies | fuzz_status_records | \
      fuzz_snmp_answer | fuzz_usb_device | fuzz_control_frames | fuzz_bidi_c_results | \
      fuzz_addon_maintenance) malloc_limit=4 ;;
  esac
  if "$build/fuzz/$t" "$scratch" "${seeds[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -malloc_limit_mb="$malloc_limit" -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/findings/$t-" \
       >/dev/null 2>"$build/$t.log"; then
    echo ok >"$results/$t"
  else
    echo failed >"$results/$t"
  fi
  rm -rf "$scratch"
}

echo "fuzz: ${#targets[@]} targets, ${seconds}s each, $jobs at once"
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  run_one "$t" &
done
wait

passed=0
failed=()
for t in "${targets[@]}"; do
  if [ "$(cat "$results/$t" 2>/dev/null)" = ok ]; then
    passed=$((passed + 1))
    # Inputs run, and the last line of progress: coverage, features, corpus.
    units=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/$t.log" | grep -o '[0-9]*$' || true)
    last=$(grep -E '^#[0-9]+' "$build/$t.log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [^ ]+' || true)
    echo "ok     $t: ${units:-?} runs, ${last:-no stats}"
  else
    failed+=("$t")
  fi
done
for t in "${failed[@]}"; do
  echo "== FAILED $t (log: $build/$t.log, input: $build/findings/$t-*)"
  tail -n 40 "$build/$t.log"
done
echo "fuzz: $passed passed, ${#failed[@]} failed${failed:+: ${failed[*]}}"
[ "${#failed[@]}" -eq 0 ]
