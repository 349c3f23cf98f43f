#!/usr/bin/env bash
# The Windows Installer package under Wine: made by scripts/windows-msi.sh with the client's stand-ins as
# the WireGuard client, once at the project's version and once at a lower one. The older package is
# installed silently, and its removal as part of an upgrade leaves the users' logon tasks of "Start at
# login"; installed again, the newer package replaces it: one installation of the newer version. The installed brenx.exe
# starts on its own files alone and drives the client beside it (its start-up sweep removes the tunnel
# service that client runs), and meanwhile the package's removal fails and leaves everything. Then, with a
# tunnel service of this installation still starting (it refuses the client's stop, and is asked again),
# the silent removal leaves no file, service, logon task, Start-menu entry, uninstall entry or client log,
# and keeps the user's configuration.
# Usage: msi_run.sh BUILD_DIR ARTEFACT_DIR   (BUILD_DIR of scripts/windows-build.sh)
set -euo pipefail
build=$1
artefacts=$2
cd "$(dirname "$0")/../.."
source scripts/wine-session.sh

trap wine_session_end EXIT
fail() {
    echo "msi run: $*" >&2
    exit 1
}

inputs=$artefacts/msi
rm -rf "$inputs"
mkdir -p "$inputs/client"
cp "$build/tests/windows/wireguard.exe" "$build/tests/windows/wg.exe" "$inputs/client/"
msi=$(scripts/windows-msi.sh "$artefacts" "$inputs/client" | tail -n 1)
older_version=1.0.0
older_msi=$(scripts/windows-msi.sh "$inputs" "$inputs/client" $older_version | tail -n 1)
[ -f "$msi" ] && [ -f "$older_msi" ] || fail "no package was made"
version=$(basename "$msi")
version=${version#BRENX-}
version=${version%-x64.msi}
wine_session_begin

source tests/windows/layout.sh
services_key='HKLM\SYSTEM\CurrentControlSet\Services'
cp "$msi" "$WINEPREFIX/drive_c/brenx.msi"
cp "$older_msi" "$WINEPREFIX/drive_c/older.msi"
# The versions of the installed BRENX, one line per uninstall entry.
installed_versions() {
    bounded 60 wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /reg:64 | tr -d '\r' |
        awk '/^HKEY_/ { key = $0 } $1 == "DisplayName" { name[key] = $3 } $1 == "DisplayVersion" { shown[key] = $3 }
             END { for (key in name) if (name[key] == "BRENX") print shown[key] }'
}
# Wine puts a per-machine package's Start-menu entry into the user's Start menu, Windows into all users'.
shortcuts() { find "$WINEPREFIX/drive_c" -name BRENX.lnk; }
logon_tasks="$WINEPREFIX/drive_c/windows/system32/tasks/BRENX"
service_query() { bounded 60 wine "Z:$build/tests/windows/service_query.exe" "$@" | tr -d '\r' | head -n 1; }

product_code() { msiinfo export "$1" Property | tr -d '\r' | awk '$1 == "ProductCode" { print $2 }'; }
# Two users' logon tasks of "Start at login" (Wine's Task Scheduler keeps a task as a file of its folder).
printf '<?xml version="1.0"?>\n<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">%s</Task>\n' \
    '<Actions><Exec><Command>C:\Program Files\BRENX\brenx.exe</Command></Exec></Actions>' >"$WINEPREFIX/drive_c/task.xml"
register_logon_tasks() {
    local user
    for user in S-1-5-21-1-2-3-1001 S-1-5-21-1-2-3-1002; do
        bounded 60 wine schtasks /create /tn "\\BRENX\\$user" /xml 'C:\task.xml' /f >/dev/null 2>&1 ||
            fail "the logon task of $user could not be registered"
    done
    [ "$(find "$logon_tasks" -type f | wc -l)" -eq 2 ] || fail "the logon tasks were not registered"
}
install_older() {
    bounded 300 wine msiexec /i 'C:\older.msi' /qn || fail "the silent install of $older_version failed"
    bounded 120 wineserver -w
    [ "$(installed_versions)" = $older_version ] || fail "version $older_version is not installed: $(installed_versions)"
}

# Replaced by a newer version, the older package's removal leaves the logon tasks. Wine's upgrade removes
# the older package without telling it that it is being replaced (UPGRADINGPRODUCTCODE, which Windows
# sets), so that removal is made here as Windows makes it.
install_older
register_logon_tasks
bounded 300 wine msiexec /x 'C:\older.msi' /qn UPGRADINGPRODUCTCODE="$(product_code "$msi")" ||
    fail "the removal of $older_version for an upgrade failed"
bounded 120 wineserver -w
[ -z "$(installed_versions)" ] || fail "version $older_version was not removed"
[ "$(find "$logon_tasks" -type f | wc -l)" -eq 2 ] || fail "the removal for an upgrade took the logon tasks"

install_older
bounded 300 wine msiexec /i 'C:\brenx.msi' /qn || fail "the upgrade to $version failed"
bounded 120 wineserver -w
[ "$(installed_versions)" = "$version" ] || fail "after the upgrade, installed: $(installed_versions | tr '\n' ' ')"
for file in $(cd "$build/stage" && find . -type f) WireGuard/wireguard.exe WireGuard/wg.exe teardown.exe; do
    [ -f "$program_folder/$file" ] || fail "not installed: $file"
done
[ "$(shortcuts | wc -l)" -eq 1 ] || fail "not one Start-menu entry: $(shortcuts)"

# The installed program, with nothing but its own folder to find its libraries in, drives the client
# beside it: its start-up sweep removes the tunnel service of a data-folder file.
printf '[Interface]\r\n' >"$data_folder/home.conf"
bounded 60 wine "C:\\Program Files\\BRENX\\WireGuard\\wireguard.exe" /installtunnelservice "$data_folder_windows\\home.conf" ||
    fail "the installed client did not install the tunnel home"
[ "$(service_query await home "RUNNING 0/0 stop" 30)" = "RUNNING 0/0 stop" ] || fail "the tunnel home did not come up"
(cd "$program_folder" && bounded 180 wine brenx.exe >/dev/null 2>&1) &
brenx=$!
bounded 60 xdotool search --sync --onlyvisible --name '^BRENX v2\.002$' >/dev/null ||
    fail "the installed brenx.exe showed no window"
[ "$(service_query await home gone 30)" = gone ] || fail "the installed brenx.exe did not stop the tunnel home"
grep -q '^wireguard.exe /uninstalltunnelservice home -> 0' "$client_folder/calls.log" ||
    fail "the installed brenx.exe did not use the client beside it"
# While it runs, the removal fails and is undone.
if bounded 300 wine msiexec /x 'C:\brenx.msi' /qn; then
    fail "the package was removed while BRENX ran"
fi
[ -f "$program_folder/brenx.exe" ] && [ -f "$client_folder/wireguard.exe" ] && [ -f "$program_folder/teardown.exe" ] ||
    fail "files were removed while BRENX ran"
[ "$(installed_versions)" = "$version" ] || fail "the uninstall entry went while BRENX ran"
kill "$brenx"
wait "$brenx" 2>/dev/null || true
bounded 60 wineserver -k
bounded 60 wineserver -w

# A tunnel service of this installation, still starting when the removal asks it to stop: it refuses the
# client's stop and comes up, and the teardown asks again.
: >"$client_folder/calls.log"
printf '[Interface]\r\n# standin: start-delay 8000\r\n' >"$data_folder/home.conf"
bounded 60 wine "C:\\Program Files\\BRENX\\WireGuard\\wireguard.exe" /installtunnelservice "$data_folder_windows\\home.conf" ||
    fail "the installed client did not install the tunnel home"
[ "$(service_query state home)" = "START_PENDING 0/0 no-stop" ] || fail "the tunnel home is not starting"
register_logon_tasks
client_log="$WINEPREFIX/drive_c/Program Files/WireGuard/Data/log.bin"
[ -f "$client_log" ] || fail "the client's services wrote no log"

bounded 300 wine msiexec /x 'C:\brenx.msi' /qn || fail "the silent removal failed"
bounded 180 wineserver -w
if bounded 60 wine reg query "$services_key\\WireGuardTunnel\$home" /v ImagePath /reg:64 >/dev/null 2>&1; then
    fail "the removal left this installation's tunnel service"
fi
calls=$(tr -d '\r' <"$client_folder/calls.log" | grep -E '/uninstalltunnelservice home|/tunnelservice .*home\.conf -> ')
expected_calls="wireguard.exe /uninstalltunnelservice home -> 0
wireguard.exe /tunnelservice $data_folder_windows\\home.conf -> running
wireguard.exe /tunnelservice $data_folder_windows\\home.conf -> stopped 0"
[ "$calls" = "$expected_calls" ] ||
    fail "the removal did not stop the starting tunnel through the client and again once it ran: $calls"
# The stand-ins' record of calls and their adapters' marks are theirs, not the client's.
left=$(cd "$program_folder" 2>/dev/null && find . -mindepth 1 ! -path ./WireGuard ! -path ./WireGuard/calls.log \
    ! -path ./WireGuard/adapters ! -path './WireGuard/adapters/*' | sort)
[ -z "$left" ] || fail "after the removal, Program Files\\BRENX still holds: $left"
[ -f "$data_folder/home.conf" ] || fail "the removal took the user's configuration"
# Wine's PowerShell is a stub, so the emptied folder itself stays here.
[ -z "$(find "$logon_tasks" -type f)" ] || fail "the removal left logon tasks: $(ls "$logon_tasks")"
[ -z "$(shortcuts)" ] || fail "the Start-menu entry is left"
[ -z "$(installed_versions)" ] || fail "the uninstall entry is left"
if bounded 60 wine reg query 'HKLM\Software\BRENX' /reg:64 >/dev/null 2>&1; then
    fail "the Start-menu entry's registry key is left"
fi
[ ! -e "$WINEPREFIX/drive_c/Program Files/WireGuard" ] || fail "the client's log is left"
echo "msi run: $(basename "$older_msi") upgraded by $(basename "$msi") to one installation, the program drove" \
    "the client beside it, the removal failed while BRENX ran and then removed everything but the configuration"
