#!/usr/bin/env bash
# The stand-ins of the WireGuard client under Wine, driven directly and watched through the service manager
# (service_query.exe), showing that they behave as the client does:
#   - "wg.exe show interfaces" prints nothing at all while no tunnel runs;
#   - install returns while the service starts (start pending, refusing a stop, wg.exe failing to reach the
#     tunnel), which then runs (wg.exe answers); installing it again fails with the client's text;
#   - uninstall returns while the service stops, which then disappears, and its adapter with it;
#   - a file the client refuses, or cannot read, ends the start: stopped with 1066/2, or the read's error;
#   - a stopped service is replaced by an install; one uninstalled while it starts still comes up, to
#     where it accepts a stop (its adapter there, wg.exe answering) before it runs;
#   - wg.exe reports a handshake and traffic once the adapter is there; a silent server, an adapter wg.exe
#     may not read, and a running tunnel ended by a Windows error, as the client has them;
#   - the name rule refuses, as the client does, before creating anything.
# The prefix's wineserver is kept running throughout: a restarted prefix would start the automatically
# starting services again, as a reboot does.
# Usage: standin_run.sh BUILD_DIR [ARTEFACT_DIR]   (BUILD_DIR of scripts/windows-build.sh; it leaves no
# artefacts, and takes the folder only as the other runs do)
set -euo pipefail
build=$1
cd "$(dirname "$0")/../.."
source scripts/wine-session.sh

trap wine_session_end EXIT
wine_session_begin
source tests/windows/layout.sh
place_client_standins "$build"
cp "$build/tests/windows/service_query.exe" "$client_folder/"
wineserver -p
record="$client_folder/calls.log"
errors="$wine_session_dir/errors"

fail() {
    echo "stand-in run: $*" >&2
    if [ -f "$record" ]; then
        echo "the client's record:" >&2
        tr -d '\r' <"$record" >&2
    fi
    echo "adapters: $(ls "$client_folder/adapters" 2>/dev/null | tr '\n' ' ')" >&2
    exit 1
}

# A configuration file of the data folder; extra lines for the stand-in's own marks.
configuration() {
    local name=$1
    shift
    printf '[Interface]\r\nPrivateKey = (none)\r\n' >"$data_folder/$name.conf"
    printf '%s\r\n' "$@" >>"$data_folder/$name.conf"
}

# A program of the client's folder, bounded; its standard error goes to $errors, its status is printed.
client() {
    local status=0
    (cd "$client_folder" && bounded 60 wine "$@" 2>"$errors" | tr -d '\r') || status=$?
    echo "status $status"
}

first_line() {
    echo "${1%%$'\n'*}"
}

state() {
    first_line "$(client service_query.exe state "$1")"
}

# Waits up to SECONDS until tunnel NAME's service is in STATE, as service_query.exe words it.
await_state() {
    local name=$1 expected=$2 seconds=$3 answer
    answer=$(client service_query.exe await "$name" "$expected" "$seconds")
    [ "$answer" = "$(printf '%s\nstatus 0' "$expected")" ] ||
        fail "$name stayed '$(first_line "$answer")', expected '$expected'"
}

expect() {
    local what=$1 actual=$2 expected=$3
    [ "$actual" = "$expected" ] || fail "$what: '$actual', expected '$expected'"
}

# What wg.exe show ARGUMENTS... answers for the one peer: its line must match PATTERN after the key.
expect_answer() {
    local what=$1 pattern=$2 answer
    answer=$(client wg.exe show "${@:3}")
    grep -q -x -E "xTIBA5rboUvnH4htodjb6e697QjLERt1NAB4mZqp8Dg=	$pattern" <<<"$(first_line "$answer")" &&
        [ "${answer##*$'\n'}" = "status 0" ] || fail "$what: '$answer', expected the peer's '$pattern'"
}

# The client's fatal error: the logger's date and time, then "Error: " and the text.
expect_error() {
    local what=$1 text=$2
    grep -q -x -E "[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} Error: $text" "$errors" ||
        fail "$what wrote '$(cat "$errors")', expected the client's fatal error '$text'"
}

expect "show interfaces with none running" "$(client wg.exe show interfaces)" "status 0"
[ ! -s "$errors" ] || fail "show interfaces with none running wrote: $(cat "$errors")"

# A slow start and a slow stop, so that each pending state is seen.
configuration slow '# standin: start-delay 8000' '# standin: stop-delay 5000'
expect "install" "$(client wireguard.exe /installtunnelservice "$data_folder_windows\\slow.conf")" "status 0"
expect "right after install" "$(state slow)" "START_PENDING 0/0 no-stop"
refusal=$(first_line "$(client service_query.exe stop slow)")
[ "$refusal" = 1052 ] || [ "$refusal" = 1061 ] || fail "a stop while starting was answered $refusal, not refused"
expect "wg.exe while starting" "$(client wg.exe show slow latest-handshakes)" "status 1"
expect "wg.exe's error while starting" "$(tr -d '\r' <"$errors")" "Unable to access interface: No such file or directory"
expect "the service's configuration" "$(first_line "$(client service_query.exe config slow)")" \
    "auto \"C:\\Program Files\\BRENX\\WireGuard\\wireguard.exe\" /tunnelservice $data_folder_windows\\slow.conf"
await_state slow "RUNNING 0/0 stop" 15
# Once the adapter is there, the peer has shaken hands and traffic goes both ways.
expect_answer "wg.exe's handshake once running" '1[0-9]{9}' slow latest-handshakes
expect_answer "wg.exe's traffic once running" '[1-9][0-9]*	[1-9][0-9]*' slow transfer
expect "show interfaces" "$(client wg.exe show interfaces)" "$(printf 'slow\nstatus 0')"
expect "install of a running tunnel" "$(client wireguard.exe /installtunnelservice "$data_folder_windows\\slow.conf")" \
    "status 1"
expect_error "install of a running tunnel" "Tunnel already installed and running"

expect "uninstall" "$(client wireguard.exe /uninstalltunnelservice slow)" "status 0"
expect "right after uninstall" "$(state slow)" "STOP_PENDING 0/0 no-stop"
await_state slow "gone" 15
expect "show interfaces once stopped" "$(client wg.exe show interfaces)" "status 0"

# Files the client's tunnel service refuses, or cannot read: the install succeeds, the start fails later.
configuration refused '# standin: refuse'
for name in refused missing; do
    expect "install of $name.conf" "$(client wireguard.exe /installtunnelservice "$data_folder_windows\\$name.conf")" \
        "status 0"
done
await_state refused "STOPPED 1066/2 no-stop" 15
await_state missing "STOPPED 2/0 no-stop" 15

# An install replaces a stopped service. One uninstalled while it starts still comes up: here to where it
# has its adapter and accepts a stop, but waits for its network (start pending).
configuration refused '# standin: start-delay 6000' '# standin: interface-delay 60000'
expect "install over a stopped service" \
    "$(client wireguard.exe /installtunnelservice "$data_folder_windows\\refused.conf")" "status 0"
expect "uninstall while starting" "$(client wireguard.exe /uninstalltunnelservice refused)" "status 0"
await_state refused "START_PENDING 0/0 stop" 15
expect_answer "wg.exe once the adapter is there" '1[0-9]{9}' refused latest-handshakes
expect "stop of the deleted service" "$(client service_query.exe stop refused)" "$(printf '0\nstatus 0')"
await_state refused "gone" 15

# A server that never answers: no handshake, data only sent. An adapter wg.exe may not read. A running
# tunnel the client's network watcher ends on a Windows error: stopped with that plain code.
configuration quiet '# standin: server-silent' '# standin: start-delay 1000'
configuration denied '# standin: wg-denied' '# standin: start-delay 1000'
configuration failing '# standin: fail-after 1500 1117' '# standin: start-delay 1000' '# standin: stop-delay 0'
# One at a time: Wine does not keep the appends of processes side by side to the record apart.
install() {
    expect "install of $1.conf" "$(client wireguard.exe /installtunnelservice "$data_folder_windows\\$1.conf")" \
        "status 0"
}
install quiet
await_state quiet "RUNNING 0/0 stop" 15
expect_answer "wg.exe's handshake of a silent server" '0' quiet latest-handshakes
expect_answer "wg.exe's traffic to a silent server" '0	[1-9][0-9]*' quiet transfer
install denied
await_state denied "RUNNING 0/0 stop" 15
expect "wg.exe on an adapter it may not read" "$(client wg.exe show denied transfer)" "status 1"
expect "wg.exe's error there" "$(tr -d '\r' <"$errors")" "Unable to access interface: Access is denied."
install failing
await_state failing "STOPPED 1117/0 no-stop" 15
for name in quiet denied failing; do
    expect "uninstall of $name" "$(client wireguard.exe /uninstalltunnelservice "$name")" "status 0"
    await_state "$name" "gone" 15
done

# The name rule, checked before anything is created; the calls run side by side.
refused_install() {
    local path=$1 text=$2
    errors="$errors.$BASHPID"
    expect "install of $path" "$(client wireguard.exe /installtunnelservice "$data_folder_windows\\$path")" "status 1"
    expect_error "install of $path" "$text"
}
refusals=()
for path in con.conf .x.conf x..conf lpt1.backup.conf "a b.conf" 123456789012345678901234567890123.conf; do
    refused_install "$path" "Tunnel name is not valid" &
    refusals+=($!)
done
refused_install alpha.txt "Path must end in either \\.conf\\.dpapi or \\.conf" &
refusals+=($!)
for refusal in "${refusals[@]}"; do
    wait "$refusal" || fail "the name rule was not kept"
done
expect "uninstall of con" "$(client wireguard.exe /uninstalltunnelservice con)" "status 1"
expect_error "uninstall of con" "Tunnel name is not valid"

# Each service's own events, in order; the services side by side in any order.
expected_services="wireguard.exe /tunnelservice $data_folder_windows\\slow.conf -> running
wireguard.exe /tunnelservice $data_folder_windows\\slow.conf -> stopped 0
wireguard.exe /tunnelservice $data_folder_windows\\refused.conf -> stopped 1066/2
wireguard.exe /tunnelservice $data_folder_windows\\missing.conf -> stopped 2
wireguard.exe /tunnelservice $data_folder_windows\\refused.conf -> stopped 0
wireguard.exe /tunnelservice $data_folder_windows\\quiet.conf -> running
wireguard.exe /tunnelservice $data_folder_windows\\quiet.conf -> stopped 0
wireguard.exe /tunnelservice $data_folder_windows\\denied.conf -> running
wireguard.exe /tunnelservice $data_folder_windows\\denied.conf -> stopped 0
wireguard.exe /tunnelservice $data_folder_windows\\failing.conf -> running
wireguard.exe /tunnelservice $data_folder_windows\\failing.conf -> stopped 1117"
expect "the services' record" "$(tr -d '\r' <"$record" | grep '/tunnelservice' | sort -s -k 3,3)" \
    "$(sort -s -k 3,3 <<<"$expected_services")"
echo "stand-in run: the stand-ins start, stop, fail and refuse as the client does"
