#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer in a build
# folder of its own and runs every test, the widget tests offscreen. Any
# report of the sanitizers fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir="${KESTROVAN_SANITIZE_BUILD:-build/sanitize}"
rm -rf "$build_dir"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKESTROVAN_SANITIZE=ON -DKESTROVAN_BUILD_BENCH=OFF
cmake --build "$build_dir"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
cd "$build_dir"
ctest --output-on-failure -j"$(nproc)"
