# Shell functions the scripts share; sourced, never run.

# Runs a command as root: directly when this is root, otherwise through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# The median of the numbers on standard input, one a line (of an even count, the mean of the middle two).
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A run's counts of test results, from zero in every script that sources this, and its closing line
# "NAME: N passed, N failed, N skipped", which a calling script reads back with read_results. What counts
# once: a QtTest test function or data row (initTestCase and cleanupTestCase, which test nothing, do not
# count), a GoogleTest test case or instance, a row of a shell suite (the end-to-end and helper attack
# suites, the package check), and a check that reports only its exit status (the Wayland run, the install's
# folder modes, a Windows script, a fuzzer). A suite that reports nothing counts as one failure.
passed=0
failed=0
skipped=0

# count_results PASSED FAILED [SKIPPED]
count_results() {
    passed=$((passed + $1))
    failed=$((failed + $2))
    skipped=$((skipped + ${3:-0}))
}

results_line() {
    echo "$1: $passed passed, $failed failed, $skipped skipped"
}

# read_results NAME LOG: prints "PASSED FAILED SKIPPED" from the last closing line of NAME in LOG (no
# skipped count reads as 0); fails when there is none.
read_results() {
    local line
    line=$(grep -a -E "^$1: [0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?$" "$2" | tail -n 1 || true)
    [ -n "$line" ] || return 1
    sed -E 's/^[^:]*: ([0-9]+) passed, ([0-9]+) failed(, ([0-9]+) skipped)?$/\1 \2 \4/; s/ $/ 0/' <<<"$line"
}

# count_output LOG: adds a test program's results from its output: GoogleTest's summary lines, and QtTest's
# line of each test function and data row (its totals would count initTestCase and cleanupTestCase as
# passes). A run that reported nothing (it crashed, was cut off or ran nothing) counts as one failure.
count_output() {
    local text ok bad skips
    text=$(tr -d '\r' <"$1")
    sum() { sed -nE "$1" <<<"$text" | awk '{s += $1} END {print s + 0}'; }
    ok=$(($(sum 's/^\[  PASSED  \] ([0-9]+) tests?\..*/\1/p') +
        $(grep -E '^PASS   : ' <<<"$text" | grep -c -v -E '::(initTestCase|cleanupTestCase)\(\)$' || true)))
    bad=$(($(sum 's/^\[  FAILED  \] ([0-9]+) tests?, listed below.*/\1/p') + $(grep -c -E '^(FAIL!|XPASS) *: ' <<<"$text" || true)))
    skips=$(($(sum 's/^\[  SKIPPED \] ([0-9]+) tests?, listed below.*/\1/p') + $(grep -c -E '^SKIP   : ' <<<"$text" || true)))
    if [ "$ok" -eq 0 ] && [ "$bad" -eq 0 ] && [ "$skips" -eq 0 ]; then
        bad=1
    fi
    count_results "$ok" "$bad" "$skips"
}

# count_ctest LOG RESULTS TEST_LOG: adds a ctest run's results from its output LOG. A QtTest entry counts
# its functions and rows from RESULTS/NAME.txt (brenx_qtest in tests/CMakeLists.txt writes it), a shell
# suite its rows from its closing line "NAME: ..." in TEST_LOG (ctest's record of every test's output,
# Testing/Temporary/LastTest.log), any other entry once by its outcome. An entry that ctest failed or
# skipped counts a failure or a skip when its own record shows none. A log without ctest's summary (the
# run broke off) counts as one failure.
count_ctest() {
    local log=$1 results=$2 test_log=$3 closing outcomes name outcome
    if ! grep -q -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log"; then
        count_results 0 1
        return
    fi
    closing=$(grep -a -E '^[^ :]+: [0-9]+ passed, [0-9]+ failed, [0-9]+ skipped$' "$test_log" 2>/dev/null || true)
    # Each entry's "Start N: NAME" line, and ctest's closing lists of those that failed or did not run
    # ("<TAB>N - NAME (Failed)", "(Timeout)", "(Skipped)", ...); an entry in neither passed.
    outcomes=$(sed -nE 's/^\t *[0-9]+ - (.*) \(([^()]*)\)$/\1\t\2/p' "$log")
    while read -r name; do
        outcome=$(awk -F '\t' -v name="$name" '$1 == name { print $2; exit }' <<<"$outcomes")
        count_ctest_entry "$name" "${outcome:-Passed}" "$results" "$closing"
    done < <(sed -nE 's/^ +Start +[0-9]+: (.*)$/\1/p' "$log")
}

# count_ctest_entry NAME OUTCOME RESULTS CLOSING_LINES
count_ctest_entry() {
    local name=$1 outcome=$2 failed_before=$failed skipped_before=$skipped counts p f s
    if [ -f "$3/$name.txt" ]; then
        count_output "$3/$name.txt"
    elif counts=$(read_results "$name" <(echo "$4")); then
        read -r p f s <<<"$counts"
        count_results "$p" "$f" "$s"
    else
        case $outcome in
        Passed) count_results 1 0 ;;
        Skipped) count_results 0 0 1 ;;
        *) count_results 0 1 ;;
        esac
        return
    fi
    # ctest's outcome outweighs a record that does not show it.
    case $outcome in
    Passed) ;;
    Skipped) [ "$skipped" -gt "$skipped_before" ] || [ "$failed" -gt "$failed_before" ] || count_results 0 0 1 ;;
    *) [ "$failed" -gt "$failed_before" ] || count_results 0 1 ;;
    esac
}
