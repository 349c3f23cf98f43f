#!/usr/bin/env bash
# Takes a screenshot of the running window with a few configuration files, under Xvfb, into
# docs/screenshot.png. Needs root (the program restarts itself elevated otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh test
cmake -S . -B build/run -DBRENX_BUILD_TESTS=OFF -DBRENX_BUILD_BENCH=OFF >/dev/null
cmake --build build/run -j "$(nproc)" --target brenx

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/.brenx"
for name in home office2 office10 praha; do
    printf '[Interface]\nPrivateKey = (none)\nAddress = 10.0.0.2/32\n\n[Peer]\nPublicKey = (none)\nAllowedIPs = 0.0.0.0/0\n' \
        >"$home/.brenx/$name.conf"
done
mkdir -p docs
cd build/run/brenx
HOME="$home" xvfb-run -a -s "-screen 0 260x370x24" bash -c \
    "./brenx >/dev/null & sleep 3; import -window root -crop 240x350+0+0 '$root/docs/screenshot.png'; kill \$!"
echo "docs/screenshot.png written"
