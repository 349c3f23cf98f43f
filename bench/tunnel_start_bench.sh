#!/usr/bin/env bash
# Starting a tunnel from the window, through pkexec, polkit and the helper (tunnel_start_bench), against
# wg-quick up of the same file by hand as root, in one run: medians of RUNS starts each, in a network
# namespace of their own, with the privileges split as installed (tests/e2e/sandbox.sh). Needs root.
# Usage: tunnel_start_bench.sh BUILD_DIR [RUNS]
set -uo pipefail
build=$(cd "$1" && pwd)
runs=${2:-9}
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib.sh"
cache=$build/CMakeCache.txt
setting() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
action=$(setting BRENX_POLKIT_ACTION)
state_folder=$(setting BRENX_HELPER_STATE_FOLDER)
helper=$build/helper/brenx-tunnel
policy=$build/helper/$action.policy
helper_path=$(grep -o 'HELPER_PATH = "[^"]*' "$build/brenx/generated/brenx/product.h" | cut -d'"' -f2)
policy_path=/usr/share/polkit-1/actions/$action.policy
tunnels=(bench)
# shellcheck source=../tests/e2e/sandbox.sh
source "$root/tests/e2e/sandbox.sh"
sandbox_start
sandbox_namespace ns bench
mkdir -p "/etc/netns/$ns"
echo "nameserver 127.0.0.1" >"/etc/netns/$ns/resolv.conf"

# A full tunnel with DNS, shaped like the service's: wg-quick sets routes, firewall marks and resolvconf.
mkdir -m 700 "$work/home/.brenx"
cat >"$work/home/.brenx/bench.conf" <<CONF
[Interface]
PrivateKey = $(wg genkey)
Address = 198.19.0.2/32, fd42:42::2/128
DNS = 198.19.0.1

[Peer]
PublicKey = $(wg genkey | wg pubkey)
AllowedIPs = 0.0.0.0/0, ::/0
Endpoint = 198.18.0.1:51820
PersistentKeepalive = 25
CONF
chown -R "$user:" "$work/home/.brenx"
cp "$work/home/.brenx/bench.conf" "$work/bench.conf"
chmod 600 "$work/bench.conf"

by_hand=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    ip netns exec "$ns" wg-quick up "$work/bench.conf" >/dev/null 2>&1 || { echo "wg-quick up failed"; exit 1; }
    by_hand+=("$((($(date +%s%N) - start) / 1000))")
    ip netns exec "$ns" wg-quick down "$work/bench.conf" >/dev/null 2>&1
done
install -m 755 "$build/bench/tunnel_start_bench" "$work/tunnel_start_bench"
clicks=$(ip netns exec "$ns" runuser -u "$user" -- env HOME="$work/home" QT_QPA_PLATFORM=offscreen \
    "$work/tunnel_start_bench" "$runs" 2>"$work/bench.log") || { cat "$work/bench.log"; exit 1; }

hand_ms=$(printf '%s\n' "${by_hand[@]}" | median | awk '{ printf "%.1f", $1 / 1000 }')
click_ms=$(median <<<"$clicks")
echo "wg-quick up by hand, as root:                 median $hand_ms ms of $runs"
echo "a click through pkexec, polkit and the helper: median $click_ms ms of $runs"
awk -v c="$click_ms" -v h="$hand_ms" 'BEGIN { printf "ratio: %.2fx\n", c / h }'
