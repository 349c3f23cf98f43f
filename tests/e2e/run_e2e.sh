#!/usr/bin/env bash
# Real tunnels, end to end: two network namespaces joined by a veth pair, a WireGuard peer in one and
# the program's own panel and window (offscreen, over the Linux client) in the other. Everything made
# here is removed again on exit, also on failure. Exits 77 (skipped) where it cannot run.
# Usage: run_e2e.sh TEST_BINARY
set -uo pipefail
test_binary=$1

skip() { echo "SKIPPED: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "needs root to create network namespaces"
[ -c /dev/net/tun ] || skip "no /dev/net/tun for wireguard-go"
for tool in ip wg wg-quick wireguard-go ping nft resolvconf; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

suffix=$$
server_ns=brenx-srv-$suffix
client_ns=brenx-cli-$suffix
work=$(mktemp -d)
cleanup() {
    for ns in "$client_ns" "$server_ns"; do
        if ip netns list | grep -qw "$ns"; then
            for interface in $(ip netns exec "$ns" wg show interfaces 2>/dev/null); do
                ip netns exec "$ns" ip link delete dev "$interface" 2>/dev/null
            done
            ip netns delete "$ns"
        fi
        rm -rf "/etc/netns/$ns"
    done
    pkill -f "wireguard-go (tunA|tunB|othertun|wgsrv)$" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

ip netns add "$server_ns" || skip "cannot create network namespaces here"
ip netns add "$client_ns"
mkdir -p "/etc/netns/$client_ns"
echo "nameserver 127.0.0.1" >"/etc/netns/$client_ns/resolv.conf"
ip link add veth-srv netns "$server_ns" type veth peer name veth-cli netns "$client_ns"
ip -n "$server_ns" addr add 198.18.0.1/24 dev veth-srv
ip -n "$client_ns" addr add 198.18.0.2/24 dev veth-cli
for ns in "$server_ns" "$client_ns"; do
    ip -n "$ns" link set lo up
done
ip -n "$server_ns" link set veth-srv up
ip -n "$client_ns" link set veth-cli up

key() { wg genkey; }
pub() { wg pubkey <<<"$1"; }
server_key=$(key); a_key=$(key); b_key=$(key); other_key=$(key)

umask 077
cat >"$work/wgsrv.conf" <<CONF
[Interface]
PrivateKey = $server_key
Address = 198.19.0.1/24, fd42:42::1/64
ListenPort = 51820

[Peer]
PublicKey = $(pub "$a_key")
AllowedIPs = 198.19.0.2/32, fd42:42::2/128

[Peer]
PublicKey = $(pub "$b_key")
AllowedIPs = 198.19.0.3/32

[Peer]
PublicKey = $(pub "$other_key")
AllowedIPs = 198.19.0.4/32
CONF
export WG_QUICK_USERSPACE_IMPLEMENTATION=wireguard-go
# wireguard-go keeps its control sockets in /var/run/wireguard, which network namespaces share: the peer
# gets a private one, so the client side lists only its own tunnels.
mkdir -p /var/run/wireguard
ip netns exec "$server_ns" unshare --mount --propagation private sh -c \
    'mount -t tmpfs tmpfs /var/run/wireguard && exec wg-quick up "$1"' sh "$work/wgsrv.conf" >"$work/server.log" 2>&1 || {
    cat "$work/server.log"
    echo "the WireGuard peer did not start"
    exit 1
}

home=$work/home
mkdir -m 700 -p "$home/.brenx"
# Shaped like the configurations the service hands out: a full tunnel with DNS and keepalive.
cat >"$home/.brenx/tunA.conf" <<CONF
[Interface]
PrivateKey = $a_key
Address = 198.19.0.2/32, fd42:42::2/128
DNS = 198.19.0.1

[Peer]
PublicKey = $(pub "$server_key")
AllowedIPs = 0.0.0.0/0, ::/0
Endpoint = 198.18.0.1:51820
PersistentKeepalive = 25
CONF
cat >"$home/.brenx/tunB.conf" <<CONF
[Interface]
PrivateKey = $b_key
Address = 198.19.0.3/32

[Peer]
PublicKey = $(pub "$server_key")
AllowedIPs = 198.19.0.0/24
Endpoint = 198.18.0.1:51820
CONF
mkdir -p "$work/other"
cat >"$work/other/othertun.conf" <<CONF
[Interface]
PrivateKey = $other_key
Address = 198.19.0.4/32

[Peer]
PublicKey = $(pub "$server_key")
AllowedIPs = 198.19.0.1/32
Endpoint = 198.18.0.1:51820
CONF

ip netns exec "$client_ns" env HOME="$home" QT_QPA_PLATFORM=offscreen E2E_OTHER_CONF="$work/other/othertun.conf" \
    E2E_PEER=198.19.0.1 "$test_binary"
