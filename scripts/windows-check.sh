#!/usr/bin/env bash
# The Windows side without a Windows machine:
#  1. every source of the application that a Windows build compiles is compiled with MinGW-w64 against the
#     installed Qt 6 headers (syntax and types only: there is no Windows Qt here to link with);
#  2. the model's tests and the tests of the plain Win32 functions are cross-built and run under Wine, in a
#     fresh prefix that is removed afterwards.
# Usage: windows-check.sh GENERATED_DIR   (the folder holding brenx/product.h of a configured build)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
generated=$1
cxx=x86_64-w64-mingw32-g++-posix
qt=$(dirname "$(find /usr/include -maxdepth 3 -type d -name QtCore -path '*qt6*' | head -n 1)")
work=$(mktemp -d)
export WINEPREFIX="$work/wine" WINEDEBUG=-all
# The programs link MinGW's C++ runtime and thread library as DLLs (posix-thread variant).
export WINEPATH="Z:$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll | xargs dirname);Z:/usr/x86_64-w64-mingw32/lib"
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

echo "== Windows compile check against the Qt headers in $qt"
mkdir -p "$work/icu"
ln -s /usr/include/unicode "$work/icu/unicode"
checked=0
for source in brenx/*.cpp brenx/platform/*.cpp; do
    case $source in *_linux.cpp | *process_qt.cpp) continue ;; esac
    "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -Wno-attributes -DQT_NO_KEYWORDS \
        -I. -I"$generated" -isystem "$work/icu" -isystem "$qt" -isystem "$qt/QtCore" -isystem "$qt/QtGui" \
        -isystem "$qt/QtWidgets" -isystem "$qt/QtNetwork" -isystem "$qt/QtSvg" "$source"
    checked=$((checked + 1))
done
echo "$checked sources compile for Windows"

echo "== cross-building the Windows tests"
cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-posix.cmake" -DBRENX_BUILD_APP=OFF \
    -DBRENX_BUILD_BENCH=OFF -DBRENX_WERROR=ON >/dev/null
cmake --build build/windows -j "$(nproc)"

status=0
for test in build/windows/tests/vantrel/vantrel_tests.exe build/windows/tests/win32/win32_tests.exe; do
    echo "== under Wine: $test"
    timeout 600 wine "$test" --gtest_brief=1 || status=1
done
exit $status
