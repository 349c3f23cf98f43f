#!/usr/bin/env bash
# Installs what is missing, then builds the Debian package of BRENX into OUT_DIR (default build/): an
# optimised build with the prefix /usr and Debian's hardening flags, in build/package, packed by CPack.
# Prints the package's path last. Extra arguments go to cmake.
# Usage: package.sh [OUT_DIR [CMAKE_ARGUMENTS...]]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build}")
shift || true
build=build/package
scripts/install-deps.sh package

eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CXXFLAGS="$CPPFLAGS $CXXFLAGS" # CMake reads no CPPFLAGS
cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENX_BUILD_TESTS=OFF \
    -DBRENX_BUILD_BENCH=OFF "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/brenx_*.deb
(cd "$build" && cpack >/dev/null)
mkdir -p "$out"
package=$(find "$build" -maxdepth 1 -name 'brenx_*.deb')
mv "$package" "$out/"
echo "$out/$(basename "$package")"
