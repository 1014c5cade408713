#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the product and runs the main job.
# Arguments are passed to the demo (see README).
set -euo pipefail
cd "$(dirname "$0")"
# The set-up speaks on standard error: standard output is the job's JSON alone.
./setup.sh >&2

export CCACHE_BASEDIR="$PWD"
# The demo's tree: its fixed paths point into it (ZT_ROOT), so it installs
# nothing; the README's install has a tree of its own, build/install.
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZT_BUILD_TESTS=OFF \
      -DZT_BUILD_BENCH=OFF -DZT_ROOT="$PWD/$build/root" >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
exec "$build/tools/ztdemo/ztdemo" "$@"
