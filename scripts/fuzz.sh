#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each for a while
# (KESTROVAN_FUZZ_SECONDS, 30 by default), starting from its seed corpus. A
# crash, a sanitizer report or a time-out fails the run and prints the input.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir="${KESTROVAN_FUZZ_BUILD:-build/fuzz}"
seconds="${KESTROVAN_FUZZ_SECONDS:-30}"
rm -rf "$build_dir"
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKESTROVAN_BUILD_FUZZ=ON -DKESTROVAN_BUILD_TESTS=OFF -DKESTROVAN_BUILD_BENCH=OFF
targets=$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
cmake --build "$build_dir" --target $targets

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
failed=0
for target in $targets; do
    seeds="fuzz/corpus/${target#fuzz_}"
    work="$build_dir/corpus-$target"
    artifacts="$build_dir/artifacts-$target/"
    mkdir -p "$work" "$artifacts"
    echo "== $target: $seconds s"
    if ! "$build_dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts" "$work" "$seeds"; then
        failed=1
        for input in "$artifacts"*; do
            [ -f "$input" ] || continue
            echo "-- input that failed ($input), as hex:"
            od -A x -t x1z -v "$input" | head -n 64
        done
    fi
done
exit $failed
