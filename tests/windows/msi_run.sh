#!/usr/bin/env bash
# The Windows Installer package under Wine: made by scripts/windows-msi.sh with the client's stand-ins as
# the WireGuard client, once at the project's version and once at a lower one. The older package is
# installed silently, and its removal as part of an upgrade leaves the users' logon tasks of "Start at
# login"; installed again, the newer package replaces it: one installation of the newer version, over
# which the older one is refused. The installed brenx.exe starts on its own files alone and drives the
# client beside it (its start-up sweep removes the tunnel service that client runs), and meanwhile the
# package's removal is refused and leaves everything. Then, with a tunnel service of this installation
# still starting (it refuses the client's stop, and is asked again), the silent removal leaves no file,
# service, logon task, Start-menu entry, uninstall entry or client log, and keeps the user's configuration.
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
source tests/windows/removal.sh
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

product_code() { msiinfo export "$1" Property | tr -d '\r' | awk '$1 == "ProductCode" { print $2 }'; }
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
if bounded 300 wine msiexec /i 'C:\older.msi' /qn; then
    fail "version $older_version was installed over $version"
fi
bounded 120 wineserver -w
[ "$(installed_versions)" = "$version" ] || fail "the older package changed the installation: $(installed_versions | tr '\n' ' ')"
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
# While it runs, the removal is refused before it begins.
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
# client's stop and comes up, and the teardown asks again. The record of calls starts afresh, without the
# program's own. The logon tasks are registered again: Wine's upgrade has removed them.
: >"$client_folder/calls.log"
start_slow_tunnel
register_logon_tasks
client_log="$WINEPREFIX/drive_c/Program Files/WireGuard/Data/log.bin"
[ -f "$client_log" ] || fail "the client's services wrote no log"

bounded 300 wine msiexec /x 'C:\brenx.msi' /qn || fail "the silent removal failed"
bounded 180 wineserver -w
check_removal
[ -z "$(shortcuts)" ] || fail "the Start-menu entry is left"
[ -z "$(installed_versions)" ] || fail "the uninstall entry is left"
if bounded 60 wine reg query 'HKLM\Software\BRENX' /reg:64 >/dev/null 2>&1; then
    fail "the Start-menu entry's registry key is left"
fi
[ ! -e "$WINEPREFIX/drive_c/Program Files/WireGuard" ] || fail "the client's log is left"
echo "msi run: $(basename "$older_msi") upgraded by $(basename "$msi") to one installation, the older one" \
    "refused over it, the program drove the client beside it, the removal was refused while it ran and" \
    "then removed everything but the configuration"
