#!/usr/bin/env bash
# Builds and runs the whole test suite three times:
#   1. Release: every test (unit, threading, end to end through the VST3 host; GUI under Xvfb),
#      and the benchmarks are built;
#   2. AddressSanitizer + UndefinedBehaviorSanitizer: every test;
#   3. ThreadSanitizer: the threading tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --with-test-hosts

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
jobs=$(nproc)
here="$PWD"

configure_and_build() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$dir" -j "$jobs"
}

run_ctest() {
    local dir=$1; shift
    xvfb-run -a -s "-screen 0 1280x1024x24" \
        ctest --test-dir "$dir" --output-on-failure --timeout 300 -j "$jobs" "$@"
}

echo "=== Release ==="
configure_and_build build/release
run_ctest build/release

echo "=== AddressSanitizer + UndefinedBehaviorSanitizer ==="
configure_and_build build/asan -DQVF_SANITIZE=address,undefined -DQVF_BUILD_BENCHMARKS=OFF
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1" \
LSAN_OPTIONS="suppressions=$here/.ci/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$here/.ci/ubsan.supp" \
    run_ctest build/asan

echo "=== ThreadSanitizer (threading tests) ==="
configure_and_build build/tsan -DQVF_SANITIZE=thread -DQVF_THREADING_TESTS_ONLY=ON -DQVF_BUILD_BENCHMARKS=OFF
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$here/.ci/tsan.supp" \
    run_ctest build/tsan

echo "All tests passed."
