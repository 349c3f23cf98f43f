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

# A run's counts of test results, each test case and data row once, from zero in every script that
# sources this, and its closing line "NAME: N passed, N failed, N skipped", which a calling script reads
# back with read_results.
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
