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
# A namespace lives on while a process runs in it, so its wireguard-go processes are ended first; deleting
# the namespace then deletes its interfaces.
cleanup() {
    for ns in "$client_ns" "$server_ns"; do
        if ip netns list | grep -qw "$ns"; then
            ip netns pids "$ns" | xargs -r kill 2>/dev/null
            ip netns delete "$ns"
        fi
        rm -rf "/etc/netns/$ns"
    done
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
# wireguard-go keeps its control sockets in /var/run/wireguard, which network namespaces share: each side
# gets a private one, so each lists only its own tunnels and nothing meets the machine's own.
mkdir -p /var/run/wireguard
in_namespace() {
    local ns=$1
    shift
    ip netns exec "$ns" unshare --mount --propagation private sh -c \
        'mount -t tmpfs tmpfs /var/run/wireguard && exec "$@"' sh "$@"
}
in_namespace "$server_ns" wg-quick up "$work/wgsrv.conf" >"$work/server.log" 2>&1 || {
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
# A tunnel to the peer: client_conf FILE PRIVATE_KEY ADDRESS ALLOWED_IPS
client_conf() {
    cat >"$1" <<CONF
[Interface]
PrivateKey = $2
Address = $3

[Peer]
PublicKey = $(pub "$server_key")
AllowedIPs = $4
Endpoint = 198.18.0.1:51820
CONF
}
client_conf "$home/.brenx/tunB.conf" "$b_key" 198.19.0.3/32 198.19.0.0/24
mkdir -p "$work/other"
client_conf "$work/other/othertun.conf" "$other_key" 198.19.0.4/32 198.19.0.1/32

in_namespace "$client_ns" env HOME="$home" QT_QPA_PLATFORM=offscreen E2E_OTHER_CONF="$work/other/othertun.conf" \
    E2E_PEER=198.19.0.1 "$test_binary"
