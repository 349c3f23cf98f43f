#!/usr/bin/env bash
# Installs what is missing, builds BRENX and starts it from the build folder (which holds pictures/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake -S . -B build/run -DBRENX_BUILD_TESTS=OFF -DBRENX_BUILD_BENCH=OFF >/dev/null
cmake --build build/run -j "$(nproc)"
cd build/run/brenx
exec ./brenx "$@"
