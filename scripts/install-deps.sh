#!/usr/bin/env bash
# Installs, with apt-get, whatever this project needs that the machine lacks.
# Usage: install-deps.sh run|package|test|windows-qt
set -euo pipefail

# Qt's translation tools (qt6-tools-dev's CMake package, lrelease and lupdate) build the English texts.
run_packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-svg-dev libqt6svg6 libgl-dev libicu-dev qt6-tools-dev qt6-l10n-tools
    fonts-dejavu-core
    wireguard-tools wireguard-go iproute2 pkexec polkitd
)
# The Debian package: dpkg-dev for the dependencies and build flags, rsvg-convert for the icon's PNG sizes.
package_packages=(
    "${run_packages[@]}"
    dpkg-dev librsvg2-bin
)
test_packages=(
    "${package_packages[@]}"
    libgtest-dev libgmock-dev libbenchmark-dev
    qtbase5-dev libqt5svg5-dev qttools5-dev qttools5-dev-tools
    clang libclang-rt-14-dev
    openssl iputils-ping nftables dbus
    xvfb xauth imagemagick
    at-spi2-core python3-pyatspi
    weston qt6-wayland xdotool
    lintian desktop-file-utils appstream libxml2-utils
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev googletest wine wine64
)

# Qt's base module cross-built for Windows from Debian's source package (scripts/windows-qt.sh).
windows_qt_packages=(
    cmake ninja-build dpkg-dev xz-utils qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
)

# The Windows checks under Wine: a desktop to click in (xdotool, xwininfo), the setup program's compiler
# and the MSI's (wixl) with its reader (msiinfo, of msitools). Everything run under Wine is 64-bit, so
# Wine's 32-bit part is not needed (and some kernels cannot run it).
windows_check_packages=(xdotool x11-utils nsis wixl msitools)

# wg-quick sets a tunnel's DNS servers through resolvconf; a system that has one keeps its own.
command -v resolvconf >/dev/null || test_packages+=(openresolv)

case "${1:-}" in
run) wanted=("${run_packages[@]}") ;;
package) wanted=("${package_packages[@]}") ;;
test) wanted=("${test_packages[@]}" "${windows_qt_packages[@]}" "${windows_check_packages[@]}") ;;
windows-qt) wanted=("${windows_qt_packages[@]}") ;;
*) echo "usage: $0 run|package|test|windows-qt" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

source "$(dirname "$0")/lib.sh"
echo "Installing: ${missing[*]}"
as_root apt-get update -qq
DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
