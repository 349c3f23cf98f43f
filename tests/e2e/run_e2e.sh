#!/usr/bin/env bash
# Real tunnels, end to end, with the privileges split as installed (sandbox.sh): two network namespaces
# joined by a veth pair, a WireGuard peer in one, and in the other the program's own window (offscreen)
# running as an ordinary user who reaches root only through pkexec, the helper's polkit action and the
# helper. Everything made here is removed again on exit, also on failure. Its rows are the window's test
# functions and data rows (QtTest's PASS, FAIL! and SKIP lines) and the helper's environment check (PASS or
# FAIL helper_environment); the closing line "e2e_tunnels: N passed, N failed, N skipped" counts them, and
# the exit status is 0 only when rows ran and every one passed. Exits 77 where it cannot run (then counting
# itself one skip).
# Usage: run_e2e.sh TEST_BINARY HELPER POLICY HELPER_INSTALL_PATH POLICY_INSTALL_PATH ACTION_ID STATE_FOLDER
set -uo pipefail
test_binary=$1 helper=$2 policy=$3 helper_path=$4 policy_path=$5 action=$6 state_folder=$7

tunnels=(tunA tunB othertun hooked cr nbsp nulbyte silent roottun envtun)
# shellcheck source=../../scripts/lib.sh
source "$(dirname "$0")/../../scripts/lib.sh"
# sandbox.sh skips at once where the suite cannot run: the closing line counts that as one skip.
whole_suite_skipped() { [ "$1" -ne 77 ] || { count_results 0 0 1; results_line e2e_tunnels; }; }
trap 'whole_suite_skipped $?' EXIT
# shellcheck source=sandbox.sh
source "$(dirname "$0")/sandbox.sh"
# shellcheck source=helper_environment.sh
source "$(dirname "$0")/helper_environment.sh"
# sandbox.sh has its own exit trap from here on: a later skip closes with the count itself.
skip() {
    echo "SKIPPED: $*"
    count_results 0 0 1
    results_line e2e_tunnels
    exit 77
}
for tool in ping resolvconf; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
sandbox_start

sandbox_namespace server_ns srv
sandbox_namespace client_ns cli
mkdir -p "/etc/netns/$client_ns"
echo "nameserver 127.0.0.1" >"/etc/netns/$client_ns/resolv.conf"
ip link add veth-srv netns "$server_ns" type veth peer name veth-cli netns "$client_ns"
ip -n "$server_ns" addr add 198.18.0.1/24 dev veth-srv
ip -n "$client_ns" addr add 198.18.0.2/24 dev veth-cli
ip -n "$server_ns" link set veth-srv up
ip -n "$client_ns" link set veth-cli up

key() { wg genkey; }
pub() { wg pubkey <<<"$1"; }
server_key=$(key); a_key=$(key); b_key=$(key); other_key=$(key); root_key=$(key)

umask 077
cat >"$work/wgsrv.conf" <<CONF
[Interface]
PrivateKey = $server_key
Address = 198.19.0.1/24, 198.19.0.5/32, fd42:42::1/64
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
# 198.19.0.5 is the address the tests ping and the full tunnel's DNS server: only the tunnels under test
# route it (the administrator's tunnel below routes 198.19.0.1, so a DNS server there would be refused).
# The kernel here may lack WireGuard: wg-quick then falls back to wireguard-go, whose control sockets live
# in /var/run/wireguard, which network namespaces share. The peer gets a private one.
in_private_run() {
    local ns=$1
    shift
    ip netns exec "$ns" unshare --mount --propagation private sh -c \
        'mount -t tmpfs tmpfs /var/run/wireguard && exec "$@"' sh "$@"
}
mkdir -p /var/run/wireguard
in_private_run "$server_ns" wg-quick up "$work/wgsrv.conf" >"$work/server.log" 2>&1 || {
    cat "$work/server.log"
    echo "the WireGuard peer did not start"
    exit 1
}

data=$work/home/.brenx
mkdir -m 700 "$data"
# Shaped like the configurations the service hands out: a full tunnel with DNS and keepalive.
cat >"$data/tunA.conf" <<CONF
[Interface]
PrivateKey = $a_key
Address = 198.19.0.2/32, fd42:42::2/128
DNS = 198.19.0.5

[Peer]
PublicKey = $(pub "$server_key")
AllowedIPs = 0.0.0.0/0, ::/0
Endpoint = 198.18.0.1:51820
PersistentKeepalive = 25
CONF
# A tunnel to the peer: client_conf FILE PRIVATE_KEY ADDRESS ALLOWED_IPS [INTERFACE LINES]
client_conf() {
    cat >"$1" <<CONF
[Interface]
PrivateKey = $2
Address = $3
${5:-}

[Peer]
PublicKey = $(pub "$server_key")
AllowedIPs = $4
Endpoint = 198.18.0.1:51820
CONF
}
client_conf "$data/tunB.conf" "$b_key" 198.19.0.3/32 198.19.0.0/24
# A tunnel whose endpoint nobody answers.
client_conf "$data/silent.conf" "$b_key" 198.19.0.3/32 198.19.0.0/24
sed -i 's/^Endpoint = .*/Endpoint = 198.18.0.99:51820/' "$data/silent.conf"
# A tunnel of other origin, started by the administrator, whose name matches a file of the data folder.
client_conf "$work/othertun.conf" "$other_key" 198.19.0.4/32 198.19.0.1/32
cp "$work/othertun.conf" "$data/othertun.conf"
# Configurations that would run a command as root through wg-quick: plainly, and in the three forms that
# another reader than wg-quick's could miss (a lone CR, a non-breaking space, a NUL in the name).
marker=$work/hook-ran
client_conf "$data/hooked.conf" "$b_key" 198.19.0.3/32 198.19.0.0/24 "PostUp = touch $marker"
client_conf "$data/cr.conf" "$b_key" 198.19.0.3/32 198.19.0.0/24 $'#\r[Peer]\nPostUp = touch '"$marker"
client_conf "$data/nbsp.conf" "$b_key" 198.19.0.3/32 198.19.0.0/24 $'\xc2\xa0[Peer]\nPostUp = touch '"$marker"
client_conf "$data/nulbyte.conf" "$b_key" 198.19.0.3/32 198.19.0.0/24 "PreUp = touch $marker"
sed -i 's/^PreUp/Pre\x00Up/' "$data/nulbyte.conf"
chown -R "$user:" "$data"

# A data folder that is a link to a folder of root's: the window, running as the user, can change
# nothing there.
foreign=$work/foreign
mkdir -m 755 "$foreign"
cp "$data/tunB.conf" "$foreign/kept.conf"
chmod 644 "$foreign/kept.conf"
mkdir -p "$work/linked-home"
ln -s "$foreign" "$work/linked-home/.brenx"
chown -h "$user:" "$work/linked-home" "$work/linked-home/.brenx"

ip netns exec "$client_ns" wg-quick up "$work/othertun.conf" >"$work/other.log" 2>&1 || {
    cat "$work/other.log"
    echo "the tunnel of other origin did not start"
    exit 1
}

# A tunnel root started through the helper: its record names root, not the test user. It only listens,
# without an endpoint: the helper refuses a user's prefix that holds another user's running endpoint, so
# one would keep the user's full tunnel (tunA) from starting (the attack suite tests that refusal).
client_conf "$work/roottun.conf" "$root_key" 198.19.0.6/32 198.19.0.6/32
sed -i '/^Endpoint = /d' "$work/roottun.conf"
ip netns exec "$client_ns" env -i "$helper_path" up roottun <"$work/roottun.conf" >"$work/roottun.log" 2>&1 &&
    ip netns exec "$client_ns" env -i "$helper_path" list | grep -q -x roottun || {
    cat "$work/roottun.log"
    echo "root's tunnel through the helper did not start"
    exit 1
}

if check_helper_environment "$data/tunB.conf"; then
    echo "PASS helper_environment"
    count_results 1 0
else
    echo "FAIL helper_environment"
    count_results 0 1
fi

install -m 755 "$test_binary" "$work/tst_e2e_tunnels"
code=0
ip netns exec "$client_ns" runuser -u "$user" -- env HOME="$work/home" QT_QPA_PLATFORM=offscreen \
    E2E_PEER=198.19.0.5 E2E_MARKER="$marker" E2E_LINKED_HOME="$work/linked-home" \
    E2E_FOREIGN_FILE="$foreign/kept.conf" "$work/tst_e2e_tunnels" 2>&1 | tee "$work/window.txt" || code=$?
failed_before=$failed
count_output "$work/window.txt"
# A window test that ended badly without a failed row (it crashed) is one failure.
[ "$code" -eq 0 ] || [ "$failed" -gt "$failed_before" ] || count_results 0 1
results_line e2e_tunnels
# A row skipped where the suite runs is no pass.
[ "$failed" -eq 0 ] && [ "$skipped" -eq 0 ]
