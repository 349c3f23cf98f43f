#!/usr/bin/env bash
# brenx.exe as installed, under Wine on Xvfb, driving stand-ins of the WireGuard client (wireguard.exe and
# wg.exe, which keep tunnels as services in Wine's service manager and record every call), clicked like a
# user with xdotool:
#   - at start, of the running tunnels alpha (a file of the data folder) and other, alpha is stopped;
#   - a click on alpha's switch installs alpha from its file's full Windows path;
#   - a click on beta's switch uninstalls alpha, then installs beta, whose status is then watched through
#     wg.exe (screenshot here);
#   - closing the window with Yes uninstalls beta, and the program ends; other still runs.
# Usage: desktop_run.sh BUILD_DIR ARTEFACT_DIR   (BUILD_DIR of scripts/windows-build.sh)
set -euo pipefail
build=$1
artefacts=$2
cd "$(dirname "$0")/../.."
source scripts/wine-session.sh

trap wine_session_end EXIT
wine_session_begin
work=$wine_session_dir
source tests/windows/layout.sh
place_program "$build"
place_client_standins "$build"
record="$client_folder/calls.log"
for name in alpha beta; do
    printf '[Interface]\r\nPrivateKey = (none)\r\nAddress = 10.0.0.2/32\r\n\r\n[Peer]\r\nPublicKey = (none)\r\nAllowedIPs = 0.0.0.0/0\r\n' \
        >"$data_folder/$name.conf"
done
printf '[Interface]\r\n' >"$WINEPREFIX/drive_c/other.conf"

fail() {
    echo "desktop run: $*" >&2
    if [ -f "$record" ]; then
        echo "the client's record:" >&2
        tr -d '\r' <"$record" >&2
    fi
    exit 1
}

# The record without the status watch's calls, which come every two seconds while a tunnel runs.
commands() {
    tr -d '\r' <"$record" 2>/dev/null | grep -v -E '^wg\.exe show [a-z]+ (latest-handshakes|transfer) -> 0$' || true
}

# Waits until the record holds COUNT commands.
await_record() {
    local count=$1 waited=0
    while [ "$(commands | wc -l)" -lt "$count" ]; do
        [ $waited -lt 300 ] || fail "the client was not called (waited for call $count)"
        sleep 0.1
        waited=$((waited + 1))
    done
}

# Tunnels left running by an earlier session.
(cd "$client_folder" && bounded 60 wine wireguard.exe /installtunnelservice "$data_folder_windows\\alpha.conf")
await_record 1
(cd "$client_folder" && bounded 60 wine wireguard.exe /installtunnelservice 'C:\other.conf')
await_record 2
: >"$record"

(cd "$program_folder" && bounded 180 wine brenx.exe >"$work/brenx.out" 2>&1; echo $? >"$work/brenx.status") &
brenx=$!
window=$(bounded 60 xdotool search --sync --onlyvisible --name '^BRENX v2\.002$' | head -n 1) ||
    fail "no window appeared"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 240 ] && [ "$HEIGHT" = 350 ] || fail "the window is ${WIDTH}x$HEIGHT, not 240x350"

# Points inside the window, as the layout puts them: the rows' switches and the title bar's close button.
click() {
    xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1
}
ALPHA_SWITCH=(30 102)
BETA_SWITCH=(30 134)
CLOSE_BUTTON=(222 24)

# Presses KEY in the box titled TITLE until the box has gone: Wine hands the keyboard to a new box only
# once it has activated it.
answer() {
    local box=$1 key=$2 tries=0
    while xdotool search --onlyvisible --name "^$box\$" >/dev/null 2>&1; do
        [ $tries -lt 100 ] || fail "the box $box could not be answered"
        xdotool search --onlyvisible --name "^$box\$" windowfocus --sync key "$key" 2>/dev/null || true
        sleep 0.2
        tries=$((tries + 1))
    done
}

await_record 2
click "${ALPHA_SWITCH[@]}"
await_record 3
click "${BETA_SWITCH[@]}"
await_record 5
sleep 3 # the knob's animation, and the running tunnel's first status
import -window root -crop "240x350+$X+$Y" "$artefacts/brenx-wine.png"

click "${CLOSE_BUTTON[@]}"
bounded 30 xdotool search --sync --onlyvisible --name '^Confirmation$' >/dev/null || fail "closing asked nothing"
answer Confirmation y
# Error boxes raised during the close are answered, so that the program can end; any fails the run.
error_boxes=0
while [ ! -f "$work/brenx.status" ]; do
    if xdotool search --onlyvisible --name '^Chyba$' >/dev/null 2>&1; then
        error_boxes=$((error_boxes + 1))
        answer Chyba Return
    fi
    sleep 0.1
done
wait "$brenx"
[ "$(cat "$work/brenx.status" 2>/dev/null)" = 0 ] || fail "brenx.exe did not end with status 0 after closing"
[ "$error_boxes" -eq 0 ] || fail "closing raised $error_boxes error box(es)"

# Every call counts, failed ones included.
expected="wg.exe show interfaces -> 0
wireguard.exe /uninstalltunnelservice alpha -> 0
wireguard.exe /installtunnelservice $data_folder_windows\\alpha.conf -> 0
wireguard.exe /uninstalltunnelservice alpha -> 0
wireguard.exe /installtunnelservice $data_folder_windows\\beta.conf -> 0
wireguard.exe /uninstalltunnelservice beta -> 0"
[ "$(commands)" = "$expected" ] || fail "the client was not called as expected"
grep -q -E '^wg\.exe show beta latest-handshakes -> 0' "$record" || fail "the running tunnel's status was not watched"
diagnostics=$(tr -d '\r' <"$work/brenx.out")
[ "$diagnostics" = "$(printf "Běžící VPN tunely: ['alpha', 'other']\nVPN tunel alpha byl vypnut.")" ] ||
    fail "the start-up sweep wrote: $diagnostics"
running=$(cd "$client_folder" && bounded 60 wine wg.exe show interfaces | tr -d '\r')
[ "$running" = other ] || fail "running after the close: '$running', expected only other"
echo "desktop run: start-up sweep, switching and close sweep as expected, no error box;" \
    "screenshot in $artefacts/brenx-wine.png"
