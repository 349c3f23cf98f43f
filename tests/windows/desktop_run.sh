#!/usr/bin/env bash
# brenx.exe as installed, under Wine on Xvfb, driving stand-ins of the WireGuard client that behave as the
# client does (tests/windows/standin_run.sh shows it): install returns while the tunnel's service is still
# starting, uninstall while it is still stopping, a refused file fails only later as the service's exit
# code. Clicked like a user with xdotool, all in one prefix:
#   - at start, this program's installed but stopped service of gamma is removed, and the service "other"
#     that another client runs (same name, another command line) is left alone;
#   - beta's file is in UTF-16 with a byte order mark, as Notepad saves "Unicode": read as the client
#     reads it, and left as it is;
#   - gamma starts slowly; beta clicked meanwhile sends nothing while gamma's service would refuse the
#     stop, and the window takes the click on gamma that cancels it: gamma comes up and stays (screenshot
#     of the waiting stop here);
#   - gamma off, on again, and beta clicked while it starts: gamma's stop waits for its start, then gamma
#     goes and beta starts; its status is then watched through wg.exe (screenshot here);
#   - beta turned off and on again quickly: one tunnel, beta, runs;
#   - alpha, whose file the service refuses after the install, gives one box, and its service is removed;
#   - delta, whose state wg.exe may not read, is "status unknown" with wg.exe's reason, then its service
#     ends on a Windows error, which the program gives in the system's words, and its service is removed;
#   - closing the window with Yes while gamma is still starting stops it (slower than Wine ends a
#     program), and the program ends only once its service has gone;
#   - a second start, gamma clicked, and the session ends (log off) while it starts: the stop, refused,
#     is asked again once it runs, within the time Windows leaves, without a box.
# Every call of the client is compared with what the program should have sent, no error box may appear
# but alpha's, and only the other client's service is left.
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
cp "$build/tests/windows/service_query.exe" "$client_folder/"
# Another WireGuard client, whose tunnels share the services' names with this program's.
other_client="$WINEPREFIX/drive_c/Program Files/WireGuard"
mkdir -p "$other_client" "$WINEPREFIX/drive_c/other"
cp "$build/tests/windows/wireguard.exe" "$build/tests/windows/wg.exe" "$other_client/"
# A restarted prefix would start every automatic service again, as a reboot does: keep the server up.
wineserver -p
record="$client_folder/calls.log"

configuration() {
    local path=$1
    shift
    {
        printf '[Interface]\r\nPrivateKey = %s\r\nAddress = 10.0.0.2/32\r\n' "$(head -c 32 /dev/urandom | base64)"
        printf '%s\r\n' "$@"
        printf '\r\n[Peer]\r\nPublicKey = %s\r\nAllowedIPs = 0.0.0.0/0\r\n' "$(head -c 32 /dev/urandom | base64)"
    } >"$path"
}
configuration "$data_folder/alpha.conf" '# standin: refuse'
# beta as Notepad saves "Unicode": UTF-16 with a byte order mark, which the client reads; it stays so.
configuration "$work/beta.utf8"
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$work/beta.utf8"; } >"$data_folder/beta.conf"
beta_sum=$(sha256sum <"$data_folder/beta.conf")
configuration "$data_folder/delta.conf" '# standin: wg-denied' '# standin: fail-after 5000 1117'
# Stopping longer than Wine takes to end the program, so that an end that did not wait would be seen.
configuration "$data_folder/gamma.conf" '# standin: start-delay 5000' '# standin: stop-delay 6000'
configuration "$data_folder/other.conf"
configuration "$WINEPREFIX/drive_c/other/other.conf"

fail() {
    echo "desktop run: $*" >&2
    if [ -f "$record" ]; then
        echo "the client's record:" >&2
        tr -d '\r' <"$record" >&2
    fi
    [ ! -f "$work/brenx.out" ] || { echo "the program wrote:" >&2; tr -d '\r' <"$work/brenx.out" >&2; }
    exit 1
}

# The client's commands, without the status watch's samples and the services' own events.
commands() {
    tr -d '\r' <"$record" 2>/dev/null | grep '^wireguard\.exe /\(un\)\?installtunnelservice' || true
}

# Waits until the record holds COUNT commands.
await_commands() {
    local count=$1 waited=0
    while [ "$(commands | wc -l)" -lt "$count" ]; do
        [ $waited -lt 600 ] || fail "the client was not called (waited for command $count)"
        sleep 0.1
        waited=$((waited + 1))
    done
}

# Waits up to SECONDS until tunnel NAME's service is in STATE ("gone", "RUNNING 0/0 stop", ...).
await_service() {
    local name=$1 state=$2 seconds=$3 answer
    answer=$(cd "$client_folder" && bounded $((seconds + 30)) wine service_query.exe await "$name" "$state" "$seconds" |
        tr -d '\r' | head -n 1) || true
    [ "$answer" = "$state" ] || fail "the service of $name is '$answer', expected '$state'"
}

# Waits until the program has written LINE.
await_program_line() {
    local line=$1 waited=0
    until tr -d '\r' <"$work/brenx.out" | grep -q -x -F "$line"; do
        [ $waited -lt 300 ] || fail "the program did not write '$line'"
        sleep 0.1
        waited=$((waited + 1))
    done
}

# Waits until the running tunnel's status has been read through wg.exe COUNT times in all.
await_watched() {
    local name=$1 count=$2 waited=0
    while [ "$(grep -c "^wg\.exe show $name latest-handshakes -> 0" "$record" || true)" -lt "$count" ]; do
        [ $waited -lt 300 ] || fail "the status of $name was not watched"
        sleep 0.1
        waited=$((waited + 1))
    done
}

# Before the program starts: this program's gamma installed and stopped, the other client's tunnel "other" running.
(cd "$client_folder" && bounded 60 wine wireguard.exe /installtunnelservice "$data_folder_windows\\gamma.conf")
await_service gamma "RUNNING 0/0 stop" 30
(cd "$client_folder" && bounded 60 wine service_query.exe stop gamma >/dev/null)
await_service gamma "STOPPED 0/0 no-stop" 30
(cd "$other_client" && bounded 60 wine wireguard.exe /installtunnelservice 'C:\other\other.conf')
await_service other "RUNNING 0/0 stop" 30
: >"$record"

start_brenx() {
    rm -f "$work/brenx.status"
    (cd "$program_folder" && bounded 300 wine brenx.exe >"$work/brenx.out" 2>&1; echo $? >"$work/brenx.status") &
    brenx=$!
    window=$(bounded 90 xdotool search --sync --onlyvisible --name '^BRENX v2\.002$' | head -n 1) ||
        fail "no window appeared"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" = 240 ] && [ "$HEIGHT" = 350 ] || fail "the window is ${WIDTH}x$HEIGHT, not 240x350"
}

# Waits for the program's end and checks its status.
await_end() {
    local waited=0
    while [ ! -f "$work/brenx.status" ]; do
        [ $waited -lt 600 ] || fail "brenx.exe did not end"
        box_appeared && fail "an error box appeared while the program ended"
        sleep 0.1
        waited=$((waited + 1))
    done
    wait "$brenx" || true
    [ "$(cat "$work/brenx.status")" = 0 ] || fail "brenx.exe ended with status $(cat "$work/brenx.status")"
}

# Points inside the window, as the layout puts them: the rows' switches and the title bar's close button.
# Every row keeps the room of a running tunnel's status line, so rows stay where they are.
click() {
    xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1
}
ALPHA=(30 103)
BETA=(30 146)
DELTA=(30 189)
GAMMA=(30 232)
CLOSE_BUTTON=(222 24)

# A failed start's box: "Chyba" under a Czech UI language, its English "Error" under any other (Wine's
# follows the locale it was started in).
FAILURE_BOX='(Chyba|Error)'

box_appeared() {
    xdotool search --onlyvisible --name "^$FAILURE_BOX\$" >/dev/null 2>&1
}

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

start_brenx
await_commands 1
await_service gamma gone 30
expected_sweep="Běžící VPN tunely: ['gamma']
VPN tunel gamma byl vypnut."
sleep 1
[ "$(tr -d '\r' <"$work/brenx.out" | grep -v '^$' | head -n 2)" = "$expected_sweep" ] ||
    fail "the start-up sweep wrote something else"

# gamma starts slowly; beta, clicked meanwhile, waits for gamma's start to end before anything is sent,
# and the window answers meanwhile: gamma clicked again cancels the stop, and gamma comes up and stays.
# (A window held by the stop would take that click only after beta had started, and stop beta.)
click "${GAMMA[@]}"
await_commands 2
sleep 1
click "${BETA[@]}"
sleep 0.5
import -window root -crop "240x350+$X+$Y" "$artefacts/brenx-wine-stopping.png"
click "${GAMMA[@]}"
await_service gamma "RUNNING 0/0 stop" 30
sleep 2
[ "$(commands | wc -l)" = 2 ] || fail "the cancelled stop of gamma, or beta's start, was sent"
box_appeared && fail "the cancelled stop raised a box"

# gamma off and on again, and beta clicked while it starts: gamma goes once its start has ended, then
# beta starts.
click "${GAMMA[@]}"
await_commands 3
await_service gamma gone 30
click "${GAMMA[@]}"
await_commands 4
sleep 1
click "${BETA[@]}"
await_commands 6
await_service gamma gone 30
await_watched beta 1
sleep 1 # the knob's animation and the status line
import -window root -crop "240x350+$X+$Y" "$artefacts/brenx-wine.png"

# Off and on again at once: the second click waits for the stop to end.
xdotool mousemove --sync $((X + BETA[0])) $((Y + BETA[1])) click --repeat 2 --delay 600 1
await_commands 8
await_watched beta 2
await_service beta "RUNNING 0/0 stop" 30

# A file the service refuses only after the install: one box, and its service is removed.
click "${ALPHA[@]}"
bounded 60 xdotool search --sync --onlyvisible --name "^$FAILURE_BOX\$" >/dev/null || fail "alpha's failed start showed no box"
answer "$FAILURE_BOX" Return
await_commands 11
await_service alpha gone 30
await_service beta gone 30
sleep 1
box_appeared && fail "a second box followed alpha's"

# A running tunnel whose state wg.exe may not read is "status unknown", with wg.exe's reason; when its
# service then ends on a Windows error, the row says why in the system's words, and the service goes.
click "${DELTA[@]}"
await_commands 12
await_program_line "The state of the tunnel delta cannot be read: wg.exe show delta latest-handshakes: Unable to access interface: Access is denied."
await_commands 13
await_service delta gone 30
grep -q -E '^delta stopped: its service stopped: .+' <(tr -d '\r' <"$work/brenx.out") ||
    fail "delta's end on a Windows error gave no reason"
box_appeared && fail "delta's end raised a box"

# Closing while gamma is still starting stops it: the program ends only once the service has gone.
click "${GAMMA[@]}"
await_commands 14
sleep 1
click "${CLOSE_BUTTON[@]}"
bounded 30 xdotool search --sync --onlyvisible --name '^Confirmation$' >/dev/null || fail "closing asked nothing"
answer Confirmation y
await_end
await_service gamma gone 0

# The session ends while gamma still starts: its service refuses the client's stop and comes up, and the
# program asks again, within the time Windows leaves it, until the service takes the stop.
start_brenx
click "${GAMMA[@]}"
await_commands 16
bounded 60 wine wineboot --end-session >/dev/null 2>&1 || true
await_service gamma gone 30
box_appeared && fail "the session's end raised a box"
last_stop=$(tr -d '\r' <"$record" | grep -E '^wireguard\.exe /(uninstalltunnelservice gamma|tunnelservice .*gamma\.conf) ' |
    tail -n 3)
[ "$last_stop" = "wireguard.exe /uninstalltunnelservice gamma -> 0
wireguard.exe /tunnelservice $data_folder_windows\\gamma.conf -> running
wireguard.exe /tunnelservice $data_folder_windows\\gamma.conf -> stopped 0" ] ||
    fail "the session's end did not stop gamma while it started, and again once it ran: $last_stop"
# Windows ends the program with the session; Wine's wineboot only tells it, so the session ends it here.
kill "$brenx" 2>/dev/null || true
wait "$brenx" 2>/dev/null || true

expected="wireguard.exe /uninstalltunnelservice gamma -> 0
wireguard.exe /installtunnelservice $data_folder_windows\\gamma.conf -> 0
wireguard.exe /uninstalltunnelservice gamma -> 0
wireguard.exe /installtunnelservice $data_folder_windows\\gamma.conf -> 0
wireguard.exe /uninstalltunnelservice gamma -> 0
wireguard.exe /installtunnelservice $data_folder_windows\\beta.conf -> 0
wireguard.exe /uninstalltunnelservice beta -> 0
wireguard.exe /installtunnelservice $data_folder_windows\\beta.conf -> 0
wireguard.exe /uninstalltunnelservice beta -> 0
wireguard.exe /installtunnelservice $data_folder_windows\\alpha.conf -> 0
wireguard.exe /uninstalltunnelservice alpha -> 0
wireguard.exe /installtunnelservice $data_folder_windows\\delta.conf -> 0
wireguard.exe /uninstalltunnelservice delta -> 0
wireguard.exe /installtunnelservice $data_folder_windows\\gamma.conf -> 0
wireguard.exe /uninstalltunnelservice gamma -> 0
wireguard.exe /installtunnelservice $data_folder_windows\\gamma.conf -> 0
wireguard.exe /uninstalltunnelservice gamma -> 0"
[ "$(commands)" = "$expected" ] || fail "the client was not called as expected"
await_service other "RUNNING 0/0 stop" 5
[ "$(sha256sum <"$data_folder/beta.conf")" = "$beta_sum" ] || fail "beta's UTF-16 file was changed"
echo "desktop run: start-up sweep, slow and failing starts, switching while starting and its cancel, off and on," \
    "close and session end as expected; screenshot in $artefacts/brenx-wine.png"
