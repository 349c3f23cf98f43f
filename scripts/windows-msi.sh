#!/usr/bin/env bash
# Makes the Windows Installer package BRENX-<version>-x64.msi in OUT_DIR with wixl (of msitools), for
# administrators' deployment, from installer/brenx.wxs: the same files as the setup program
# (scripts/windows-shipped.sh: the installed layout and the client's files of CLIENT_DIR below WireGuard\),
# and teardown.exe, made with NSIS from installer/teardown.nsi, which the package runs when BRENX is removed.
# VERSION (numbers and dots; the project's when not given) is the package's: a package of another version
# is made for the upgrade's test.
# Usage: windows-msi.sh OUT_DIR CLIENT_DIR [VERSION]
set -euo pipefail
[ $# -eq 2 ] || [ $# -eq 3 ] || { echo "usage: $0 OUT_DIR CLIENT_DIR [VERSION]" >&2; exit 2; }
for program in wireguard.exe wg.exe; do
    [ -f "$2/$program" ] || { echo "$0: $2 holds no $program" >&2; exit 2; }
done
mkdir -p "$1"
out=$(realpath "$1")
client=$(realpath "$2")
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/windows
stage=$build/stage
generated=$build/installer/msi
source scripts/windows-shipped.sh

mkdir -p "$generated"
scripts/windows-build.sh >"$generated/build.log" 2>&1 || { cat "$generated/build.log"; exit 1; }
version=${3:-$(sed -nE 's/^!define BRENX_VERSION "(.*)"$/\1/p' "$build/installer/product.nsh")}
[[ $version =~ ^[0-9]+(\.[0-9]+){1,3}$ ]] || { echo "$0: $version is no package version" >&2; exit 2; }

(cd installer && makensis -V2 -DOUT_FILE="$generated/teardown.exe" teardown.nsi)

# The files by paths relative to $generated.
relative_sources() {
    local file source
    while IFS=$'\t' read -r file source; do
        printf '%s\t%s\n' "$file" "$(realpath --relative-to="$generated" "$source")"
    done
}
# A name WiX takes as an identifier, from a Windows path below the installation's folder.
wix_id() { printf '%s_%s' "$1" "$(tr -c 'A-Za-z0-9_.\n' _ <<<"$2")"; }
xml_text() { sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g; s/"/\&quot;/g' <<<"$1"; }
folder_id() { if [ -z "$1" ]; then echo INSTALLDIR; else wix_id d "$1"; fi; }
# files.wxs: each folder, each file as a component of its own in its folder, and the component group.
wix_files() {
    local file source folder parent
    echo '<?xml version="1.0" encoding="utf-8"?>'
    echo '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi"><Fragment>'
    shipped_folders <"$generated/files.txt" | while read -r folder; do
        parent=
        [[ $folder != *\\* ]] || parent=${folder%\\*}
        echo "  <DirectoryRef Id=\"$(folder_id "$parent")\"><Directory Id=\"$(wix_id d "$folder")\" Name=\"$(xml_text "${folder##*\\}")\"/></DirectoryRef>"
    done
    while IFS=$'\t' read -r file source; do
        folder=
        [[ $file != *\\* ]] || folder=${file%\\*}
        echo "  <DirectoryRef Id=\"$(folder_id "$folder")\"><Component Id=\"$(wix_id c "$file")\" Guid=\"*\" Win64=\"yes\">"
        echo "    <File Id=\"$(wix_id f "$file")\" Name=\"$(xml_text "${file##*\\}")\" Source=\"$(xml_text "$source")\" KeyPath=\"yes\"/>"
        echo '  </Component></DirectoryRef>'
    done <"$generated/files.txt"
    echo '  <ComponentGroup Id="Shipped">'
    while IFS=$'\t' read -r file _; do
        echo "    <ComponentRef Id=\"$(wix_id c "$file")\"/>"
    done <"$generated/files.txt"
    echo '  </ComponentGroup>'
    echo '</Fragment></Wix>'
}
{
    shipped_files "$stage" "$client"
    printf 'teardown.exe\t%s\n' "$generated/teardown.exe"
} | relative_sources >"$generated/files.txt"
wix_files >"$generated/files.wxs"

# wixl takes only relative paths, and from the folder it runs in.
msi=$out/BRENX-$version-x64.msi
icon=$(realpath --relative-to="$generated" "$stage/brenx.exe")
(cd "$generated" && wixl --arch x64 -D Version="$version" -D Icon="$icon" -I "$build/installer" -o "$msi" "$root/installer/brenx.wxs" files.wxs)
echo "$msi"
