#!/usr/bin/env bash
# Checks the layout of the project's sources, then builds and runs the whole test suite three times:
#   1. Release (GCC): every test (unit, threading, end to end through the VST3 host; GUI under
#      Xvfb), and the benchmarks are built;
#   2. AddressSanitizer + UndefinedBehaviorSanitizer (clang): every test, then each libFuzzer
#      target for a fixed time (QVF_FUZZ_SECONDS, 20 by default) from its seed corpus. One build
#      serves both: the fuzz targets need clang, and the tests run as well in its build;
#   3. ThreadSanitizer: the threading tests.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each phase's heading tells the time since the start, so a slow phase shows in CI's log.
phase() {
    printf '=== %s (at %dm%02ds) ===\n' "$1" $((SECONDS / 60)) $((SECONDS % 60))
}

bash scripts/install-deps.sh --with-test-hosts

phase "Layout of the project's own sources (clang-format)"
bash scripts/check-format.sh

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
jobs=$(nproc)
here="$PWD"

configure_and_build() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$dir" -j "$jobs"
}

# The first X display number from the one given on that no server holds.
free_display() {
    local number=$1
    while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do
        number=$((number + 1))
    done
    echo "$number"
}

# The desktop cases (label qvf_desktop) move the pointer and expect their windows to keep the
# keyboard, so they run one after another; on an X server of their own they run beside the other
# cases instead of holding every core but one idle. Their output follows the others'.
# The X servers must not reset when their last client leaves: parallel GUI tests come and go, and a
# test that connects while the server resets is dropped, dying of SIGPIPE on its next request.
# Each run adds the tests it ran to this line, printed at the end: a pass that ran nothing shows.
ran_summary=""
ran_total=0

# Each pass's slowest tests and cases, with their bounds, printed at the end whether or not the
# run passed, so that a test creeping towards its bound shows before it fails
# (scripts/slowest-tests.pl; the test main writes each case's time into QVF_CASE_TIMES).
test_timeout=300
slowest_reports=()
print_slowest() {
    local report
    for report in "${slowest_reports[@]}"; do
        cat "$report"
    done
}
trap print_slowest EXIT

# How many tests CTest lists in the build tree for the arguments given (a label, say).
count_tests() {
    local dir=$1; shift
    ctest --test-dir "$dir" -N "$@" | sed -n 's/^Total Tests: \([0-9]*\)$/\1/p'
}

run_ctest() {
    local dir=$1 name=$2 status=0
    local desktop_display desktop_log="$dir/desktop-tests.log" desktop="" desktop_count other_count
    local times="$here/$dir/case-times"
    rm -rf "$times" "$here/$dir"/*-tests.xml
    mkdir -p "$times"
    # The cases of each test binary are listed when CTest first reads the tree (and written to a
    # file there): done once here, before the two runs read the tree at the same time, so that
    # neither reads the file while the other writes it.
    other_count=$(count_tests "$dir" -LE '^qvf_desktop$')
    desktop_count=$(count_tests "$dir" -L '^qvf_desktop$')
    if [ "${other_count:-0}" = 0 ] && [ "${desktop_count:-0}" = 0 ]; then
        echo "--- No test was built in $dir: that is a failure."
        return 1
    fi
    desktop_display=$(free_display 90)
    if [ "${desktop_count:-0}" != 0 ]; then
        QVF_CASE_TIMES="$times" xvfb-run -n "$desktop_display" -s "-screen 0 1280x1024x24 -noreset" \
            ctest --test-dir "$dir" --output-on-failure --timeout "$test_timeout" -L '^qvf_desktop$' \
            --output-junit "$here/$dir/desktop-tests.xml" >"$desktop_log" 2>&1 &
        desktop=$!
    fi
    if [ "${other_count:-0}" != 0 ]; then
        QVF_CASE_TIMES="$times" xvfb-run -n "$(free_display $((desktop_display + 1)))" -s "-screen 0 1280x1024x24 -noreset" \
            ctest --test-dir "$dir" --output-on-failure --timeout "$test_timeout" -j "$jobs" -LE '^qvf_desktop$' \
            --output-junit "$here/$dir/other-tests.xml" || status=$?
    fi
    if [ -n "$desktop" ]; then
        wait "$desktop" || status=$?
        echo "--- The desktop cases, one after another on an X server of their own:"
        cat "$desktop_log"
    fi
    perl scripts/slowest-tests.pl --pass "$name" --build "$dir" --default-timeout "$test_timeout" \
        --junit "$here/$dir/other-tests.xml" --junit "$here/$dir/desktop-tests.xml" --cases "$times" \
        >"$dir/slowest-tests.txt" 2>&1 || true
    slowest_reports+=("$dir/slowest-tests.txt")
    ran_summary+="  $name: $((other_count + desktop_count)) tests ($desktop_count of them desktop cases)"$'\n'
    ran_total=$((ran_total + other_count + desktop_count))
    return "$status"
}

phase "Release"
configure_and_build build/release
run_ctest build/release Release

phase "AddressSanitizer + UndefinedBehaviorSanitizer (clang; tests and fuzz targets)"
# The non-desktop cases run in shards of one process each (QVF_TEST_SHARDS, tests/CMakeLists.txt):
# here starting a process and the leak scan at its exit cost more than most cases. The Release
# run above keeps every case in a process of its own.
CC=clang CXX=clang++ configure_and_build build/sanitize \
    -DQVF_SANITIZE=address,undefined -DQVF_BUILD_FUZZERS=ON -DQVF_BUILD_BENCHMARKS=OFF -DQVF_TEST_SHARDS=16
# intercept_tls_get_addr=0: the leak scan must not guess where a thread-local block of a library
# loaded at run time (the plug-in bundle the end-to-end tests load) lies. The runtime guesses from
# the bytes before the block; when the heap puts the block at 16 bytes past a page boundary, those
# bytes are the allocator's own header, the guessed range is garbage and the scan's tracer crashes
# at exit ("Tracer caught signal 11"). Such blocks are heap blocks and are scanned as such anyway.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0" \
LSAN_OPTIONS="suppressions=$here/.ci/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$here/.ci/ubsan.supp" \
    run_ctest build/sanitize "AddressSanitizer + UndefinedBehaviorSanitizer"

phase "Fuzzing (libFuzzer, in the sanitizer build)"
# An input that crashes a target is left in build/sanitize as crash-<target>-*: once fixed, add it
# to tests/fuzz/corpus/<target>/ so it stays a regression case. New inputs the fuzzers find go to
# build/sanitize/corpus, never into the repository.
# Every target tests/fuzz/CMakeLists.txt builds (QVF_FUZZERS) runs, for its whole time on a core of
# its own: a target fuzzes on one thread, so as many run at once as there are cores. Each one's
# output goes to build/sanitize/fuzz-<target>.log and is printed, target by target, once all ended.
# A target with a dictionary of the names and shapes the program writes (tests/fuzz/dictionaries/)
# fuzzes with it, so that its mutations write the names the reader acts on, which changes of single
# bytes rarely spell.
fuzz_target() {
    local binary=$1 target=${1##*/fuzz_} dictionary=()
    mkdir -p "build/sanitize/corpus/$target"
    if [ -f "tests/fuzz/dictionaries/$target.dict" ]; then
        dictionary=(-dict="tests/fuzz/dictionaries/$target.dict")
    fi
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0" \
    LSAN_OPTIONS="suppressions=$here/.ci/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$here/.ci/ubsan.supp" \
        "$binary" -max_total_time="${QVF_FUZZ_SECONDS:-20}" -timeout=10 \
            -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build/sanitize/crash-$target-" "${dictionary[@]}" \
            "build/sanitize/corpus/$target" "tests/fuzz/corpus/$target" >"build/sanitize/fuzz-$target.log" 2>&1
}

fuzz_binaries=(build/sanitize/tests/fuzz/fuzz_*)
running=()
for binary in "${fuzz_binaries[@]}"; do
    if ((${#running[@]} >= jobs)); then
        wait "${running[0]}" || true
        running=("${running[@]:1}")
    fi
    (
        status=0
        fuzz_target "$binary" || status=$?
        echo "$status" >"build/sanitize/fuzz-${binary##*/fuzz_}.status"
    ) &
    running+=($!)
done
wait

fuzz_failed=0
for binary in "${fuzz_binaries[@]}"; do
    target=${binary##*/fuzz_}
    echo "--- fuzz target $target"
    cat "build/sanitize/fuzz-$target.log"
    status=$(cat "build/sanitize/fuzz-$target.status")
    if [ "$status" != 0 ]; then
        echo "--- fuzz target $target FAILED (exit status $status)"
        fuzz_failed=1
    fi
done
[ "$fuzz_failed" = 0 ]
ran_summary+="  fuzzing: ${#fuzz_binaries[@]} targets for ${QVF_FUZZ_SECONDS:-20} s each"$'\n'

phase "ThreadSanitizer (threading tests)"
configure_and_build build/tsan -DQVF_SANITIZE=thread -DQVF_THREADING_TESTS_ONLY=ON -DQVF_BUILD_BENCHMARKS=OFF
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$here/.ci/tsan.supp" \
    run_ctest build/tsan ThreadSanitizer

phase "All tests passed."
printf '%s' "$ran_summary"
echo "$ran_total tests passed in all, and every fuzz target ran its time."
