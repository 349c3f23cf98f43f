#!/usr/bin/env bash
# Builds Qt's base module for 64-bit Windows with MinGW-w64 from Debian's own qt6-base source package, once,
# into a cache folder outside the work tree. Does nothing when that folder already holds the build: the stamp
# file, written last, names the version and the flags.
#
# Usage: windows-qt.sh            build (about 20 minutes on 2 cores), or nothing when it is built
#        windows-qt.sh --prefix   print the folder Qt is (or will be) installed into
#        windows-qt.sh --background
#                                 start the build detached, with its own time limit and log, and return
#
# Qt Svg is not built: Debian's qt6-svg source cannot be fetched from the archive here. The project builds
# without it (the icons stay blank); a Windows build with Qt's own installer has it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/lib.sh

version=6.4.2
cache=${BRENX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/brenx}
prefix=$cache/qt-$version-mingw-w64
stamp=$prefix/brenx-qt.stamp
log=$cache/qt-$version-mingw-w64.log
limit=${BRENX_QT_BUILD_LIMIT:-5400}

# Widgets, Network with TLS through Windows itself (Schannel), nothing else. OpenGL is off entirely,
# its dynamic loader included (INPUT_opengl=no), so the Windows platform plugin builds without a patch.
# Debian's source leaves out the tablet header, hence tabletevent off.
flags=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
    -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF -DINPUT_opengl=no
    -DFEATURE_openssl=OFF -DFEATURE_schannel=ON
)
stamp_text="qtbase $version mingw-w64-posix ${flags[*]}"

case "${1:-}" in
--prefix)
    echo "$prefix"
    exit 0
    ;;
--background)
    mkdir -p "$cache"
    setsid nohup "$0" >"$log" 2>&1 </dev/null &
    echo "building Qt for Windows in the background; log: $log"
    exit 0
    ;;
"") ;;
*)
    echo "usage: $0 [--prefix|--background]" >&2
    exit 2
    ;;
esac

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_text" ]; then
    echo "Qt $version for Windows is in $prefix"
    exit 0
fi

# Another build of the same cache may be under way (one started in the background): wait for it.
mkdir -p "$cache"
exec 9>"$cache/qt-build.lock"
flock 9
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_text" ]; then
    echo "Qt $version for Windows is in $prefix"
    exit 0
fi

scripts/install-deps.sh windows-qt
work=$cache/qt-$version-work
rm -rf "$work" "$prefix"
mkdir -p "$work"
cd "$work"

# The source comes from the same Debian archive apt already uses.
sources=/etc/apt/sources.list.d/brenx-deb-src.sources
if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
    archive=$(grep -h -m1 -E '^URIs:.*/debian/?$' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}')
    archive=${archive:-http://deb.debian.org/debian}
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$archive" "$suite" | as_root tee "$sources" >/dev/null
    as_root apt-get update -qq
fi
apt-get source -qq qt6-base="$version*" >/dev/null 2>&1 || apt-get source -qq qt6-base
source_dir=$(find "$work" -maxdepth 1 -type d -name "qt6-base-*" | head -n 1)

echo "== configuring Qt $version for Windows in $work"
timeout "$limit" cmake -S "$source_dir" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-posix.cmake" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${flags[@]}"
echo "== building"
timeout "$limit" cmake --build "$work/build" -j "$(nproc)"
cmake --install "$work/build" >/dev/null
echo "$stamp_text" >"$stamp"
rm -rf "$work"
echo "Qt $version for Windows is in $prefix"
