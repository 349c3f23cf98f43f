#!/usr/bin/env bash
# The setup program under Wine: made by scripts/windows-installer.sh with the client's stand-ins as the
# WireGuard client, installed silently into a fresh prefix whose user has a configuration; the installed
# brenx.exe starts on its own files alone, shows its window and meanwhile keeps the setup and the
# uninstaller from running; the uninstaller removes this installation's tunnel services (not another
# program's; one still starting, which refuses the client's stop, is asked again), every logon task of
# \BRENX\ and exactly what was installed, client included, and leaves the configuration and the client's
# log, which the official client installed beside it shares. Then installed into another folder (/D=),
# the program drives the client there, and its uninstaller also removes the client's log.
# Usage: installer_run.sh BUILD_DIR ARTEFACT_DIR   (BUILD_DIR of scripts/windows-build.sh)
set -euo pipefail
build=$1
artefacts=$2
cd "$(dirname "$0")/../.."
source scripts/wine-session.sh

trap wine_session_end EXIT
fail() {
    echo "installer run: $*" >&2
    exit 1
}

client_input=$artefacts/client
rm -rf "$client_input"
mkdir -p "$client_input"
cp "$build/tests/windows/wireguard.exe" "$build/tests/windows/wg.exe" "$client_input/"
setup=$(scripts/windows-installer.sh "$artefacts" "$client_input" | tail -n 1)
[ -f "$setup" ] || fail "no setup program was made"
wine_session_begin

source tests/windows/layout.sh
source tests/windows/removal.sh
printf '[Interface]\r\n' >"$data_folder/home.conf"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/BRENX.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\BRENX'
# The uninstaller copies itself into a temporary folder, starts the copy and returns at once.
wait_for_uninstaller_copy() {
    local waited=0
    while pgrep -f 'nsu[^ ]*\.tmp' >/dev/null && [ $waited -lt 120 ]; do
        sleep 1
        waited=$((waited + 1))
    done
}

cp "$setup" "$WINEPREFIX/drive_c/setup.exe"
bounded 300 wine 'C:\setup.exe' /S || fail "the silent install failed"
bounded 120 wineserver -w

installed=$(cd "$build/stage" && find . -type f | sort)
for file in $installed uninstall.exe WireGuard/wireguard.exe WireGuard/wg.exe; do
    [ -f "$program_folder/$file" ] || fail "not installed: $file"
done
[ -f "$shortcut" ] || fail "no Start-menu entry for all users"
version=$(sed -nE 's/^!define BRENX_VERSION "(.*)"$/\1/p' "$build/installer/product.nsh")
bounded 60 wine reg query "$uninstall_key" /v DisplayVersion /reg:64 | tr -d '\r' | grep -q "REG_SZ *$version\$" ||
    fail "the uninstall entry does not name version $version"
bounded 60 wine reg query "$uninstall_key" /v EstimatedSize /reg:64 | tr -d '\r' | grep -qE 'REG_DWORD *0x0*[1-9a-f]' ||
    fail "the uninstall entry gives no size"

# The installed program, with nothing but its own folder to find its libraries in.
(cd "$program_folder" && bounded 180 wine brenx.exe >/dev/null 2>&1) &
brenx=$!
bounded 60 xdotool search --sync --onlyvisible --name '^BRENX v2\.002$' >/dev/null ||
    fail "the installed brenx.exe showed no window"
# While it runs, neither the setup nor the uninstaller go on.
if bounded 120 wine 'C:\setup.exe' /S; then
    fail "the setup ran while BRENX ran"
fi
bounded 120 wine "C:\\Program Files\\BRENX\\uninstall.exe" /S || fail "the uninstaller did not start"
wait_for_uninstaller_copy
[ -f "$program_folder/brenx.exe" ] && [ -f "$client_folder/wireguard.exe" ] && [ -f "$program_folder/uninstall.exe" ] ||
    fail "files were removed while BRENX ran"
kill "$brenx"
wait "$brenx" 2>/dev/null || true
bounded 60 wineserver -k
bounded 60 wineserver -w

register_logon_tasks

# Another program's client, installed where the official client goes, whose tunnel service has the
# same kind of name, running.
other_client="$WINEPREFIX/drive_c/Program Files/WireGuard"
mkdir -p "$other_client"
cp "$client_input/wireguard.exe" "$other_client/"
printf '[Interface]\r\n' >"$WINEPREFIX/drive_c/other.conf"
bounded 60 wine "C:\\Program Files\\WireGuard\\wireguard.exe" /installtunnelservice 'C:\other.conf' ||
    fail "the other client did not install the tunnel other"
[ "$(service_query await other "RUNNING 0/0 stop" 30)" = "RUNNING 0/0 stop" ] || fail "the tunnel other did not come up"

# A tunnel service of this installation, still starting when the uninstaller asks it to stop: it refuses
# the client's stop and comes up, and the uninstaller asks again.
start_slow_tunnel

# Nothing else runs now: wait for every program of the prefix.
bounded 120 wine "C:\\Program Files\\BRENX\\uninstall.exe" /S || fail "the uninstaller failed"
bounded 180 wineserver -w

check_removal
service_exists other || fail "the uninstaller removed another program's tunnel service"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is left"
if bounded 60 wine reg query "$uninstall_key" /reg:64 >/dev/null 2>&1; then
    fail "the uninstall entry is left"
fi
# The client's log is shared with the official client installed there, so it stays.
client_log="$other_client/Data/log.bin"
[ -f "$client_log" ] || fail "the client's services wrote no log"

# Once the official client has gone, a second installation into a folder of the administrator's choice
# (/D=): the program drives the client beside itself there (its start-up sweep removes the tunnel that
# client runs), and the uninstaller removes the log the client's services leave.
# The prefix has ended with its programs, and its restart starts the automatic service again, as a boot
# does: running, it takes the stop.
[ "$(service_query await other "RUNNING 0/0 stop" 30)" = "RUNNING 0/0 stop" ] || fail "the tunnel other did not come up again"
bounded 60 wine "C:\\Program Files\\WireGuard\\wireguard.exe" /uninstalltunnelservice other ||
    fail "the other client did not remove the tunnel other"
[ "$(service_query await other gone 30)" = gone ] || fail "the tunnel other did not go"
rm "$other_client/wireguard.exe"
bounded 300 wine 'C:\setup.exe' /S '/D=C:\Apps\BRENX' || fail "the install into C:\Apps\BRENX failed"
bounded 120 wineserver -w
apps="$WINEPREFIX/drive_c/Apps/BRENX"
[ -f "$apps/brenx.exe" ] && [ -f "$apps/WireGuard/wireguard.exe" ] || fail "nothing was installed into C:\Apps\BRENX"
printf '[Interface]\r\n' >"$data_folder/home.conf"
bounded 60 wine 'C:\Apps\BRENX\WireGuard\wireguard.exe' /installtunnelservice "$data_folder_windows\\home.conf" ||
    fail "the client in C:\Apps\BRENX did not install the tunnel home"
[ "$(service_query await home "RUNNING 0/0 stop" 30)" = "RUNNING 0/0 stop" ] || fail "the tunnel home did not come up"
(cd "$apps" && bounded 180 wine brenx.exe >/dev/null 2>&1) &
brenx=$!
bounded 60 xdotool search --sync --onlyvisible --name '^BRENX v2\.002$' >/dev/null ||
    fail "brenx.exe in C:\Apps\BRENX showed no window"
[ "$(service_query await home gone 30)" = gone ] || fail "brenx.exe in C:\Apps\BRENX did not stop the tunnel home"
grep -q '^wireguard.exe /uninstalltunnelservice home -> 0' "$apps/WireGuard/calls.log" ||
    fail "brenx.exe in C:\Apps\BRENX did not use the client beside it"
kill "$brenx"
wait "$brenx" 2>/dev/null || true
bounded 60 wineserver -k
bounded 60 wineserver -w
bounded 120 wine 'C:\Apps\BRENX\uninstall.exe' /S || fail "the uninstaller of C:\Apps\BRENX failed"
bounded 180 wineserver -w
[ ! -e "$apps/brenx.exe" ] && [ ! -e "$apps/WireGuard/wireguard.exe" ] || fail "C:\Apps\BRENX was not uninstalled"
# The other client's stand-in leaves its record of calls there, so only the log's folder is seen to go.
[ ! -e "$other_client/Data" ] || fail "the client's log is left: $(cd "$other_client/Data" && find . -mindepth 1)"
echo "installer run: $(basename "$setup") installed, refused while BRENX ran, removed its own tunnel (asked" \
    "again once it had started) and uninstalled as expected, the client's log only without the official client"
