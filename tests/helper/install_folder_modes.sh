#!/usr/bin/env bash
# Installs the build's helper and its polkit action under `umask 000` into a temporary root: every
# folder made must still be 0755, or anyone could replace the helper that the action names.
# Usage: install_folder_modes.sh BUILD_DIR
set -uo pipefail
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
(umask 000 && DESTDIR=$root cmake --install "$1" --component helper >/dev/null) || { echo "the install failed"; exit 1; }
wrong=$(find "$root" -mindepth 1 -type d ! -perm 0755 -printf '%m %P\n')
[ -z "$wrong" ] || { echo "folders not 0755:"; echo "$wrong"; exit 1; }
[ -n "$(find "$root" -name brenx-tunnel -type f)" ] || { echo "the helper was not installed"; exit 1; }
echo "every installed folder is 0755"
