#!/usr/bin/env bash
# Renders the main window with a tunnel running (over a client that runs nothing) under Xvfb into
# docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh test
cmake -S . -B build/qt6 -DBRENX_QT_MAJOR=6 >/dev/null
cmake --build build/qt6 -j "$(nproc)" --target window_screenshot
mkdir -p docs
cd build/qt6/brenx # pictures/ lies here
xvfb-run -a -s "-screen 0 640x480x24" "$root/build/qt6/tests/screenshot/window_screenshot" "$root/docs/screenshot.png"
echo "docs/screenshot.png written"
