#!/usr/bin/env bash
# Start-up under Wine: from starting brenx.exe (as installed, with two configurations and the stand-in
# wg.exe answering the start-up sweep) to its window mapped on the X display, against the empty window of
# the same size and kind (bench/empty_window.cpp), both built for Windows. The wineserver already runs and
# each program has started once before the timed runs. Prints the median of RUNS runs of each and their
# ratio. Usage: bench/wine_start.sh [RUNS]   (default 7; builds what is missing first)
set -euo pipefail
runs=${1:-7}
cd "$(dirname "$0")/.."
source scripts/lib.sh
source scripts/wine-session.sh
build=$PWD/build/windows
scripts/windows-build.sh >/dev/null

trap wine_session_end EXIT
wine_session_begin
work=$wine_session_dir
wineserver -p # stays up between the runs

source tests/windows/layout.sh
place_program "$build"
place_client_standins "$build"
cp "$build/bench/empty_window.exe" "$program_folder/"
for name in home office; do
    printf '[Interface]\r\nPrivateKey = (none)\r\n\r\n[Peer]\r\nPublicKey = (none)\r\n' >"$data_folder/$name.conf"
done

# Milliseconds from the start of PROGRAM to the mapping of a 240x350 window, read from the X server's
# map notifications on the root window.
time_to_window() {
    local program=$1 started line window size
    coproc watch { stdbuf -oL xev -root -event substructure; }
    sleep 0.2 # xev is listening
    started=$EPOCHREALTIME
    (cd "$program_folder" && exec wine "$program" >/dev/null 2>&1) &
    local pid=$!
    while read -r -t 30 line <&"${watch[0]}"; do
        [[ $line == MapNotify* ]] || continue
        local mapped=$EPOCHREALTIME
        # The mapped window is named on the event's second line: "event 0x..., window 0x..., override NO".
        read -r -t 5 line <&"${watch[0]}"
        window=$(sed -nE 's/.*window (0x[0-9a-f]+), override.*/\1/p' <<<"$line")
        # Short-lived windows may be gone already.
        size=$(xwininfo -id "$window" 2>/dev/null | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}') ||
            continue
        if [ "$size" = 240x350 ]; then
            awk -v a="$started" -v b="$mapped" 'BEGIN {printf "%.1f\n", (b - a) * 1000}'
            break
        fi
    done
    kill "$watch_PID" "$pid" 2>/dev/null || true
    wait "$watch_PID" "$pid" 2>/dev/null || true
}

for program in empty_window.exe brenx.exe; do
    time_to_window "$program" >/dev/null # the first start fills the caches
done
for program in empty_window.exe brenx.exe; do
    for _ in $(seq "$runs"); do
        time_to_window "$program"
    done >"$work/$program.ms"
    echo "$program: $(tr '\n' ' ' <"$work/$program.ms")ms"
done
empty=$(median <"$work/empty_window.exe.ms")
brenx=$(median <"$work/brenx.exe.ms")
echo "median start to window mapped: empty window ${empty} ms, brenx.exe ${brenx} ms," \
    "ratio $(awk -v a="$brenx" -v b="$empty" 'BEGIN {printf "%.2f", a / b}')"
