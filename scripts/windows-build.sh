#!/usr/bin/env bash
# Builds the Windows programs with MinGW-w64 against Qt built for Windows (scripts/windows-qt.sh, which runs
# first and does nothing when Qt is there): brenx.exe, its Qt test suites, the model's and the Win32 tests,
# the client stand-ins and the empty window of the start benchmark. Installs brenx.exe with what ships
# beside it into build/windows/stage, the layout of C:\Program Files\BRENX.
# Usage: windows-build.sh [CMAKE_OPTIONS...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/windows
mkdir -p "$build"

scripts/windows-qt.sh
qt=$(scripts/windows-qt.sh --prefix)

# Qt's own toolchain file chain-loads the project's, named here so that a Qt built from another checkout
# still uses this one.
"$qt/bin/qt-cmake" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-posix.cmake" -DBRENX_WERROR=ON "$@" >"$build/configure.log" ||
    { cat "$build/configure.log"; exit 1; }
grep -E '^-- (BRENX|Qt Svg)' "$build/configure.log" || true
cmake --build "$build" -j "$(nproc)"
rm -rf "$build/stage"
cmake --install "$build" --prefix "$build/stage" >/dev/null
echo "Windows build in $build, installed layout in $build/stage"
