#!/usr/bin/env bash
# The setup program under Wine: made by scripts/windows-installer.sh, installed silently into a fresh
# prefix whose Program Files\BRENX already holds the WireGuard client (a stand-in) and whose user has a
# configuration; the installed brenx.exe starts on its own files alone and shows its window; the
# uninstaller removes exactly what was installed and leaves the client and the configuration.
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

setup=$(scripts/windows-installer.sh "$artefacts" | tail -n 1)
[ -f "$setup" ] || fail "no setup program was made"
wine_session_begin

source tests/windows/layout.sh
place_client_standins "$build"
printf '[Interface]\r\n' >"$data_folder/home.conf"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/BRENX.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\BRENX'

cp "$setup" "$WINEPREFIX/drive_c/setup.exe"
bounded 300 wine 'C:\setup.exe' /S || fail "the silent install failed"
bounded 120 wineserver -w

installed=$(cd "$build/stage" && find . -type f | sort)
for file in $installed uninstall.exe; do
    [ -f "$program_folder/$file" ] || fail "not installed: $file"
done
[ -f "$shortcut" ] || fail "no Start-menu entry for all users"
version=$(sed -nE 's/^!define BRENX_VERSION "(.*)"$/\1/p' "$build/installer/product.nsh")
bounded 60 wine reg query "$uninstall_key" /v DisplayVersion /reg:64 | tr -d '\r' | grep -q "REG_SZ *$version\$" ||
    fail "the uninstall entry does not name version $version"

# The installed program, with nothing but its own folder to find its libraries in.
(cd "$program_folder" && bounded 120 wine brenx.exe >/dev/null 2>&1) &
brenx=$!
bounded 60 xdotool search --sync --onlyvisible --name '^BRENX v2\.002$' >/dev/null ||
    fail "the installed brenx.exe showed no window"
grep -q '^wg.exe show interfaces -> 0' "$client_folder/calls.log" ||
    fail "the installed brenx.exe did not ask the client for its tunnels"
kill "$brenx"
wait "$brenx" 2>/dev/null || true
bounded 60 wineserver -k
bounded 60 wineserver -w

# The uninstaller copies itself away and returns at once: wait for every program of the prefix.
bounded 120 wine "C:\\Program Files\\BRENX\\uninstall.exe" /S || fail "the uninstaller failed"
bounded 120 wineserver -w

left=$(cd "$program_folder" && find . -mindepth 1 ! -path './WireGuard*' | sort)
[ -z "$left" ] || fail "after uninstalling, Program Files\\BRENX still holds: $left"
[ -f "$client_folder/wireguard.exe" ] || fail "the uninstaller removed the WireGuard client"
[ -f "$data_folder/home.conf" ] || fail "the uninstaller removed the user's configuration"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is left"
if bounded 60 wine reg query "$uninstall_key" /reg:64 >/dev/null 2>&1; then
    fail "the uninstall entry is left"
fi
echo "installer run: $(basename "$setup") installed, started and uninstalled as expected"
