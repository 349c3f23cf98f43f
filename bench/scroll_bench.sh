#!/usr/bin/env bash
# The frames of the list scrolling through 1000 configurations and a click until its switch is drawn
# on (scroll_bench), offscreen and under Xvfb: medians over RUNS runs of the median, 95th percentile and
# longest frame, and of the click.
# Usage: scroll_bench.sh BUILD_DIR [RUNS] [CONFIGURATIONS]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-5}
count=${3:-1000}
source "$(dirname "$0")/../scripts/lib.sh"
runtime=$(mktemp -d) # owner-only
trap 'rm -rf "$runtime"' EXIT

# One platform: prints its line of medians.
measure() {
    local platform=$1 results
    results=$(for _ in $(seq "$runs"); do
        XDG_RUNTIME_DIR="$runtime" "${@:2}" "$build/bench/scroll_bench" "$count" 2>/dev/null | grep -E "^(frames|click_ms) " | tr '\n' ' '
        echo
    done)
    awk -v p="$platform" -v m="$(awk '{ print $3 }' <<<"$results" | median)" \
        -v p95="$(awk '{ print $4 }' <<<"$results" | median)" -v x="$(awk '{ print $5 }' <<<"$results" | median)" \
        -v n="$(awk '{ print $2 }' <<<"$results" | median)" -v c="$(awk '{ print $7 }' <<<"$results" | median)" 'BEGIN {
        printf "%-10s %d frames: median %.2f ms, 95th percentile %.2f ms, longest %.2f ms   click until drawn on %.2f ms\n",
            p, n, m, p95, x, c }'
}

cd "$build/brenx" # pictures/ lies here
measure offscreen env QT_QPA_PLATFORM=offscreen
measure xvfb xvfb-run -a -s "-screen 0 640x480x24" env QT_QPA_PLATFORM=xcb
