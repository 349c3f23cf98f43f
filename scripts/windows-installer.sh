#!/usr/bin/env bash
# Makes the Windows setup program BRENX-<version>-setup.exe in OUT_DIR with NSIS, from the Windows build
# (scripts/windows-build.sh runs first and does only what is missing) and the WireGuard client's programs
# in CLIENT_DIR (wireguard.exe, wg.exe and whatever ships with them), which go into the WireGuard folder
# beside brenx.exe. The setup installs exactly the files of the installed layout (build/windows/stage) and
# of CLIENT_DIR (scripts/windows-shipped.sh), and its uninstaller removes exactly those.
# Usage: windows-installer.sh OUT_DIR CLIENT_DIR
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 OUT_DIR CLIENT_DIR" >&2; exit 2; }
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
generated=$build/installer
source scripts/windows-shipped.sh

mkdir -p "$generated"
scripts/windows-build.sh >"$generated/build.log" 2>&1 || { cat "$generated/build.log"; exit 1; }

# The NSIS lines that install the shipped files below $INSTDIR, and those that remove them: the files, then
# each folder, deepest first, which goes only when it is empty.
install_lines() {
    local file source folder current=none
    while IFS=$'\t' read -r file source; do
        folder=
        [[ $file != *\\* ]] || folder=\\${file%\\*}
        [ "$folder" = "$current" ] || echo "SetOutPath \"\$INSTDIR$folder\""
        current=$folder
        echo "File \"$source\""
    done <"$generated/shipped.txt"
}
remove_lines() {
    local file folder
    while IFS=$'\t' read -r file _; do
        echo "Delete \"\$INSTDIR\\$file\""
    done <"$generated/shipped.txt"
    shipped_folders <"$generated/shipped.txt" | LC_ALL=C sort -r | while read -r folder; do
        echo "RMDir \"\$INSTDIR\\$folder\""
    done
}
shipped_files "$stage" "$client" >"$generated/shipped.txt"
install_lines >"$generated/install_files.nsh"
remove_lines >"$generated/remove_files.nsh"

# The licence page: what ships and where its source is, then the licences' own texts. A byte order mark
# tells NSIS the text is UTF-8.
qt_source=$(dpkg-query -W -f='Debian'"'"'s ${source:Package} source package, version ${source:Version}' qt6-base-dev)
{
    printf '\xef\xbb\xbf'
    sed "s/QT_SOURCE_PACKAGE/$qt_source/" "$generated/licences-intro.txt"
    for licence in LGPL-3 GPL-3; do
        printf '\n\n==== %s ====\n\n' "$licence"
        cat "/usr/share/common-licenses/$licence"
    done
    printf '\n\n==== GCC Runtime Library Exception ====\n\n'
    sed -n '/^GCC RUNTIME LIBRARY EXCEPTION$/,/^requirements of the license of GCC\.$/p' /usr/share/doc/gcc-mingw-w64-base/copyright
    printf '\n\n==== MinGW-w64 threads library ====\n\n'
    sed -n '/^Files: mingw-w64-libraries\/winpthreads\/\*$/,/^$/p; /^Files: mingw-w64-libraries\/winpthreads\/include\/pthread.h$/,/^$/p' \
        /usr/share/doc/mingw-w64-common/copyright
    awk -v RS= '/^License: expat\n / {print; print ""}' /usr/share/doc/mingw-w64-common/copyright
} >"$generated/licences.txt"

version=$(sed -nE 's/^!define BRENX_VERSION "(.*)"$/\1/p' "$generated/product.nsh")
setup=$out/BRENX-$version-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -DGENERATED="$generated" -DOUT_FILE="$setup" installer/brenx.nsi
echo "$setup"
