#!/usr/bin/env bash
# Makes the Windows setup program BRENX-<version>-setup.exe in OUT_DIR with NSIS, from the Windows build
# (scripts/windows-build.sh runs first and does only what is missing) and the WireGuard client's programs
# in CLIENT_DIR (wireguard.exe, wg.exe and whatever ships with them), which go into the WireGuard folder
# beside brenx.exe. The setup installs exactly the files of the installed layout (build/windows/stage) and
# of CLIENT_DIR, and its uninstaller removes exactly those.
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

mkdir -p "$generated"
scripts/windows-build.sh >"$generated/build.log" 2>&1 || { cat "$generated/build.log"; exit 1; }

# NSIS paths are Windows paths below $INSTDIR.
windows_path() { tr / '\\' <<<"$1"; }
# The NSIS lines that install the files of SOURCE below $INSTDIR\TARGET, and those that remove them.
install_lines() {
    local source=$1 target=$2
    (cd "$source" && find . -type d | sort) | while read -r folder; do
        folder=${folder#.}
        echo "SetOutPath \"\$INSTDIR$target$(windows_path "$folder")\""
        find "$source$folder" -maxdepth 1 -type f | sort | while read -r file; do
            echo "File \"$file\""
        done
    done
}
remove_lines() {
    local source=$1 target=$2
    (cd "$source" && find . -type f | sort) | while read -r file; do
        echo "Delete \"\$INSTDIR$target$(windows_path "${file#.}")\""
    done
    (cd "$source" && find . -mindepth 1 -type d | sort -r) | while read -r folder; do
        echo "RMDir \"\$INSTDIR$target$(windows_path "${folder#.}")\""
    done
}
install_lines "$stage" "" >"$generated/install_files.nsh"
remove_lines "$stage" "" >"$generated/remove_files.nsh"
install_lines "$client" '\WireGuard' >"$generated/install_client.nsh"
{
    remove_lines "$client" '\WireGuard'
    echo 'RMDir "$INSTDIR\WireGuard"'
} >"$generated/remove_client.nsh"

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
