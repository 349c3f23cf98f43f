#!/usr/bin/env bash
# The test command's counting (scripts/lib.sh) fed with outputs made here: a QtTest skip is a skip, a run
# that reported nothing is a failure, each QtTest function and data row, GoogleTest case and suite row
# counts once. One case a row (PASS NAME or FAIL NAME: what was counted), closed by "result_counting: N
# passed, N failed, N skipped"; the exit status is 0 only when rows ran and every one passed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/lib.sh
source "$here/../../scripts/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# expect NAME "PASSED FAILED SKIPPED" COMMAND...: the counts COMMAND adds, from zero.
expect() {
    local name=$1 wanted=$2 got
    shift 2
    # The counts under test live in a subshell, apart from the suite's own.
    # shellcheck disable=SC2030
    got=$(passed=0 failed=0 skipped=0; "$@" >/dev/null; echo "$passed $failed $skipped")
    if [ "$got" = "$wanted" ]; then
        echo "PASS $name"
        count_results 1 0
    else
        echo "FAIL $name: counted $got, not $wanted"
        count_results 0 1
    fi
}

cat >"$work/qtest.txt" <<'OUT'
********* Start testing of TestSettings *********
PASS   : TestSettings::initTestCase()
PASS   : TestSettings::round_trips(defaults)
PASS   : TestSettings::round_trips(last tunnel)
FAIL!  : TestSettings::folder() 'lines.isEmpty()' returned TRUE. ()
SKIP   : TestSettings::pipe() no pipes here
PASS   : TestSettings::cleanupTestCase()
Totals: 4 passed, 1 failed, 1 skipped, 0 blacklisted, 5ms
OUT
expect "QtTest rows, not initTestCase and cleanupTestCase" "2 1 1" count_output "$work/qtest.txt"

printf 'PASS   : TestX::initTestCase()\nPASS   : TestX::cleanupTestCase()\nTotals: 2 passed, 0 failed\n' >"$work/none.txt"
expect "a QtTest program without a test function" "0 1 0" count_output "$work/none.txt"
: >"$work/empty.txt"
expect "a program that printed nothing" "0 1 0" count_output "$work/empty.txt"
printf 'SKIP   : TestX::initTestCase() no bus\nPASS   : TestX::cleanupTestCase()\n' >"$work/skipped.txt"
expect "a QtTest program skipped whole" "0 0 1" count_output "$work/skipped.txt"

printf '[  PASSED  ] 3 tests.\n[  SKIPPED ] 1 test, listed below:\n[  FAILED  ] 2 tests, listed below:\n' >"$work/gtest.txt"
expect "GoogleTest's summary" "3 2 1" count_output "$work/gtest.txt"
printf '[  PASSED  ] 0 tests.\n' >"$work/gtest-none.txt"
expect "a GoogleTest program that ran no test" "0 1 0" count_output "$work/gtest-none.txt"

# A ctest run: two QtTest programs (one crashed after its rows), GoogleTest cases, a shell suite with
# rows, a script check that skipped.
mkdir "$work/results"
cp "$work/qtest.txt" "$work/results/tst_settings.txt"
printf 'PASS   : TestTray::menu()\nPASS   : TestTray::look()\n' >"$work/results/tst_tray.txt"
cat >"$work/ctest.log" <<'OUT'
    Start 1: tst_settings
    Start 2: tst_tray
    Start 3: Parse.Comments
    Start 4: Values/Rules.Case/0
    Start 5: helper_attacks
    Start 6: wayland_run
    Start 7: Parse.Broken
1/7 Test #3: Parse.Comments ....   Passed    0.01 sec
2/7 Test #1: tst_settings ......***Failed  Error regular expression found in output. Regex=[FAIL!  : ]  0.07 sec
...
71% tests passed, 2 tests failed out of 7

The following tests did not run:
	  6 - wayland_run (Skipped)

The following tests FAILED:
	  1 - tst_settings (Failed)
	  2 - tst_tray (SEGFAULT)
	  7 - Parse.Broken (Failed)
OUT
printf 'helper_attacks: 27 passed, 1 failed, 1 skipped\n' >"$work/LastTest.log"
expect "a ctest run" "33 4 3" count_ctest "$work/ctest.log" "$work/results" "$work/LastTest.log"
printf 'Start 1: tst_tray\n' >"$work/broken.log"
expect "a ctest run that broke off" "0 1 0" count_ctest "$work/broken.log" "$work/results" "$work/LastTest.log"

results_line result_counting
# shellcheck disable=SC2031
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
