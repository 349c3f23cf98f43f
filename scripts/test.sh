#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the Qt 6 build, the Qt 5 build, the Windows
# checks, the Debian package and the fuzzers for a bounded time. Warnings are errors here.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/lib.sh

scripts/install-deps.sh test

jobs=$(nproc)
status=0

# add_skipped COUNT [ANYWHERE_BUT_CI]: counts skips apart. As root with /dev/net/tun (CI runs so) every ctest
# test can run, so a skip there fails the run; in CI nothing may be skipped at all.
add_skipped() {
    count_results 0 0 "$1"
    judge_skips "$@"
}

# judge_skips COUNT [ANYWHERE_BUT_CI]: fails the run for skips already counted where none may happen.
judge_skips() {
    [ "$1" -gt 0 ] || return 0
    if [ "${CI:-}" = true ] || { [ -z "${2:-}" ] && [ "$(id -u)" -eq 0 ] && [ -c /dev/net/tun ]; }; then
        echo "$1 skipped on a machine where everything can run"
        status=1
    fi
}

# build_and_test NAME CTEST_ARGUMENTS -- CMAKE_ARGUMENTS
build_and_test() {
    local name=$1 ctest_arguments=()
    shift
    while [ "$1" != -- ]; do
        ctest_arguments+=("$1")
        shift
    done
    shift
    local dir="$root/build/$name"
    echo "== $name: configure and build"
    cmake -S "$root" -B "$dir" -DBRENX_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    echo "== $name: tests"
    # Only this run's QtTest records may be counted.
    rm -rf "$dir/test-results"
    mkdir -p "$dir/test-results"
    if ! (cd "$dir" && ctest --output-on-failure -j "$jobs" "${ctest_arguments[@]}" 2>&1 | tee "$dir/ctest.log"); then
        status=1
    fi
    local skipped_before=$skipped failed_before=$failed
    count_ctest "$dir/ctest.log" "$dir/test-results" "$dir/Testing/Temporary/LastTest.log"
    [ "$failed" -eq "$failed_before" ] || status=1
    judge_skips $((skipped - skipped_before))
}

# The Qt-free suites (the model's and the rules') are the same sources and flags in both builds: the Qt 5
# build compiles them but runs only what depends on Qt.
build_and_test qt6 -- -DBRENX_QT_MAJOR=6
build_and_test qt5 --label-exclude qt_free -- -DBRENX_QT_MAJOR=5 -DBRENX_BUILD_BENCH=OFF

echo "== Windows: built against Qt for Windows, run under Wine"
windows_started=$SECONDS
if ! scripts/windows-check.sh 2>&1 | tee "$root/build/windows.log"; then
    status=1
fi
# Its closing line counts every test run under Wine; without one (it broke off) it counts as one failure.
if windows_counts=$(read_results windows "$root/build/windows.log"); then
    read -r windows_passed windows_failed windows_skipped <<<"$windows_counts"
    count_results "$windows_passed" "$windows_failed"
    add_skipped "$windows_skipped" anywhere-but-ci
elif grep -a -q '^windows: skipped' "$root/build/windows.log"; then
    add_skipped 1 anywhere-but-ci
else
    count_results 0 1
fi
echo "== Windows part: $((SECONDS - windows_started)) s"

# Runs after both ctest runs: their end-to-end tests install the helper and its polkit action for their
# run, and the package brings the same action; each puts back what it replaced.
package_check() {
    local log="$root/build/package.log" code=0
    echo "== Debian package: build, lint, install, run and purge"
    rm -f "$root"/build/brenx_*.deb
    if ! scripts/package.sh "$root/build" -DBRENX_WERROR=ON; then
        count_results 0 1
        status=1
        return
    fi
    tests/package/check_package.sh "$root"/build/brenx_*.deb 2>&1 | tee "$log" || code=$?
    local passes fails
    passes=$(grep -c '^PASS ' "$log" || true)
    fails=$(grep -c '^FAIL ' "$log" || true)
    count_results "$passes" "$fails"
    if [ "$code" -eq 77 ]; then
        add_skipped 1 anywhere-but-ci
    elif [ "$code" -ne 0 ] || [ $((passes + fails)) -eq 0 ]; then
        # A check that reported nothing checked nothing.
        status=1
        [ "$fails" -gt 0 ] || count_results 0 1
    fi
}
package_check

fuzz() {
    echo "== fuzzing: $2"
    if scripts/fuzz.sh "$1" "$2"; then
        count_results 1 0
    else
        count_results 0 1
        status=1
    fi
}
fuzz "${BRENX_FUZZ_SECONDS:-90}" vantrel
fuzz "${BRENX_FUZZ_SECONDS:-40}" tunnel_rules
fuzz "${BRENX_FUZZ_SECONDS:-20}" tunnel_status

echo
results_line tests
exit $status
