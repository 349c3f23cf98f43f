#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the Qt 6 build, the Qt 5 build, the Windows
# checks, the Debian package and the fuzzers for a bounded time. Warnings are errors here.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh test

jobs=$(nproc)
passed=0
failed=0
status=0

count_ctest() {
    local log=$1 line
    line=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$log" | tail -n 1 || true)
    if [ -n "$line" ]; then
        local total bad
        bad=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
        total=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
        passed=$((passed + total - bad))
        failed=$((failed + bad))
    else
        failed=$((failed + 1))
    fi
}

build_and_test() {
    local name=$1
    shift
    local dir="$root/build/$name"
    echo "== $name: configure and build"
    cmake -S "$root" -B "$dir" -DBRENX_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    echo "== $name: tests"
    if ! (cd "$dir" && ctest --output-on-failure -j "$jobs" 2>&1 | tee "$dir/ctest.log"); then
        status=1
    fi
    count_ctest "$dir/ctest.log"
}

build_and_test qt6 -DBRENX_QT_MAJOR=6
build_and_test qt5 -DBRENX_QT_MAJOR=5 -DBRENX_BUILD_BENCH=OFF

echo "== Windows: built against Qt for Windows, run under Wine"
windows_started=$SECONDS
if ! scripts/windows-check.sh 2>&1 | tee "$root/build/windows.log"; then
    status=1
fi
# Its closing line counts every test run under Wine; without one (it broke off) it counts as one failure.
windows_line=$(grep -a -E '^windows: [0-9]+ passed, [0-9]+ failed$' "$root/build/windows.log" | tail -n 1 || true)
if [ -n "$windows_line" ]; then
    passed=$((passed + $(sed -E 's/^windows: ([0-9]+) passed.*/\1/' <<<"$windows_line")))
    failed=$((failed + $(sed -E 's/.* ([0-9]+) failed$/\1/' <<<"$windows_line")))
elif ! grep -a -q '^windows: skipped' "$root/build/windows.log"; then
    failed=$((failed + 1))
fi
echo "== Windows part: $((SECONDS - windows_started)) s"

# Runs after both ctest runs: their end-to-end tests install the helper and its polkit action for their
# run, and the package brings the same action; each puts back what it replaced.
package_check() {
    local log="$root/build/package.log" code=0
    echo "== Debian package: build, lint, install, run and purge"
    rm -f "$root"/build/brenx_*.deb
    if ! scripts/package.sh "$root/build" -DBRENX_WERROR=ON; then
        failed=$((failed + 1))
        status=1
        return
    fi
    tests/package/check_package.sh "$root"/build/brenx_*.deb 2>&1 | tee "$log" || code=$?
    passed=$((passed + $(grep -c '^PASS ' "$log" || true)))
    failed=$((failed + $(grep -c '^FAIL ' "$log" || true)))
    if [ "$code" -ne 0 ] && [ "$code" -ne 77 ]; then
        status=1
        grep -q '^FAIL ' "$log" || failed=$((failed + 1))
    fi
}
package_check

fuzz() {
    echo "== fuzzing: $2"
    if scripts/fuzz.sh "$1" "$2"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        status=1
    fi
}
fuzz "${BRENX_FUZZ_SECONDS:-110}" vantrel
fuzz "${BRENX_FUZZ_SECONDS:-40}" tunnel_rules

echo
echo "tests: $passed passed, $failed failed"
exit $status
