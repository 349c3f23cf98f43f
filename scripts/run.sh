#!/usr/bin/env bash
# Installs what is missing, builds BRENX, installs it (the tunnel helper and its polkit action must stand
# at fixed places that only root can change) and starts the window from the build folder as the user who
# ran this: through sudo, as SUDO_USER. The window itself never runs as root unless root started it.
set -euo pipefail
# What is built and installed is readable by all and writable by its owner only, whatever umask the
# caller had (the helper's folder must never be writable by others).
umask 022
cd "$(dirname "$0")/.."
source scripts/lib.sh
scripts/install-deps.sh run
cmake -S . -B build/run -DBRENX_BUILD_TESTS=OFF -DBRENX_BUILD_BENCH=OFF >/dev/null
cmake --build build/run -j "$(nproc)"
as_root cmake --install build/run >/dev/null
cd build/run/brenx
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    exec runuser -u "$SUDO_USER" -- ./brenx "$@"
fi
exec ./brenx "$@"
