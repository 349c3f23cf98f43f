#!/usr/bin/env bash
# The program's start until its window is first exposed, and its resident memory then, against an empty
# Qt window of the same size, in one run under one X server (Xvfb): medians of RUNS starts each, with 5
# configurations (a customer's usual number), with 200 and with 1000 (every location of a large service)
# in the data folder.
# Usage: startup_bench.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-7}
home=$(mktemp -d) # also the runtime folder: owner-only
trap 'rm -rf "$home"' EXIT
source "$(dirname "$0")/../scripts/lib.sh"

# One start: prints "MILLISECONDS KIB".
start_once() {
    local start exposed rss
    start=$(date +%s%N)
    read -r _ exposed rss < <(HOME="$home" XDG_RUNTIME_DIR="$home" "$1" 2>&1 >/dev/null | grep '^startup-probe: ')
    awk -v s="$start" -v e="$exposed" -v r="$rss" 'BEGIN { printf "%.2f %d\n", (e - s) / 1e6, r }'
}

# measure PROBE: prints "median_ms median_kib"
measure() {
    local results
    results=$(for _ in $(seq "$runs"); do start_once "$1"; done)
    printf '%s %s\n' "$(cut -d' ' -f1 <<<"$results" | median)" "$(cut -d' ' -f2 <<<"$results" | median)"
}

configurations() {
    rm -rf "$home/.brenx"
    mkdir -m 700 "$home/.brenx"
    for i in $(seq "$1"); do
        printf '[Interface]\nPrivateKey = x\nAddress = 10.0.0.2/32\n\n[Peer]\nPublicKey = y\nAllowedIPs = 0.0.0.0/0\n' \
            >"$home/.brenx/tunnel$i.conf"
    done
}

report() {
    local label=$1 empty=$2 window=$3
    read -r empty_ms empty_kib <<<"$empty"
    read -r window_ms window_kib <<<"$window"
    awk -v l="$label" -v em="$empty_ms" -v ek="$empty_kib" -v wm="$window_ms" -v wk="$window_kib" 'BEGIN {
        printf "%-18s time %7.1f ms vs %6.1f ms: %.2fx   memory %6d KiB vs %6d KiB: %.2fx\n", l, wm, em, wm / em, wk, ek, wk / ek }'
}

run() {
    cd "$build/brenx" # pictures/ lies here
    configurations 0
    measure "$build/bench/startup_probe_empty" >/dev/null # warms the caches
    local empty
    empty=$(measure "$build/bench/startup_probe_empty")
    for count in 5 200 1000; do
        configurations "$count"
        measure "$build/bench/startup_probe" >/dev/null
        report "$count configurations" "$empty" "$(measure "$build/bench/startup_probe")"
    done
}

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 640x480x24" "$0" "$@"
fi
run
