#!/usr/bin/env bash
# Real tunnels, end to end, with the privileges split as installed: two network namespaces joined by a veth
# pair, a WireGuard peer in one, and in the other the program's own window (offscreen) running as an
# ordinary user who reaches root only through pkexec, the helper's polkit action and the helper. A system
# bus and polkitd are started where none answers; a test user, a polkit rule granting that user the
# action without a password, the installed helper and its policy are put in place for the run. Everything
# made here is removed again on exit, also on failure, and files it replaced are put back. Exits 77
# (skipped) where it cannot run.
# Usage: run_e2e.sh TEST_BINARY HELPER POLICY HELPER_INSTALL_PATH POLICY_INSTALL_PATH ACTION_ID STATE_FOLDER
set -uo pipefail
test_binary=$1 helper=$2 policy=$3 helper_path=$4 policy_path=$5 action=$6 state_folder=$7

skip() { echo "SKIPPED: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "needs root to create network namespaces and a test user"
[ -c /dev/net/tun ] || skip "no /dev/net/tun for wireguard-go"
for tool in ip wg wg-quick wireguard-go ping resolvconf dbus-daemon dbus-send pkexec runuser useradd; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
polkitd=/usr/lib/polkit-1/polkitd
[ -x "$polkitd" ] || skip "polkitd is not installed"

suffix=$$
server_ns=brenx-srv-$suffix
client_ns=brenx-cli-$suffix
user=brenxe2e$suffix
rules=/etc/polkit-1/rules.d/00-brenx-e2e-$suffix.rules
tunnels=(tunA tunB othertun hooked cr nbsp nul)
work=$(mktemp -d)
chmod 755 "$work" # the test user runs the test binary from here
started_pids=()
state_folder_is_ours=$([ -d "$state_folder" ] || echo yes)

# Puts a file in place for the run, keeping what stood there: restore_installed puts it back and removes
# the folders made for it.
backups=()
made_folders=()
install_for_run() {
    local source=$1 target=$2 mode=$3
    local folder
    folder=$(dirname "$target")
    while [ ! -d "$folder" ]; do
        made_folders+=("$folder")
        folder=$(dirname "$folder")
    done
    if [ -e "$target" ]; then
        cp -a "$target" "$work/backup.$(basename "$target")"
        backups+=("$target")
    fi
    install -D -o root -g root -m "$mode" "$source" "$target"
}
restore_installed() {
    local target
    for target in "$helper_path" "$policy_path"; do
        rm -f "$target"
    done
    for target in "${backups[@]}"; do
        cp -a "$work/backup.$(basename "$target")" "$target"
    done
    for target in "${made_folders[@]}"; do
        rmdir "$target" 2>/dev/null
    done
}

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
    for name in "${tunnels[@]}"; do
        rm -f "$state_folder/$name.conf" "$state_folder/$name.owner" "/var/run/wireguard/$name.sock"
    done
    [ -d "$state_folder" ] && [ -n "$state_folder_is_ours" ] && rmdir "$state_folder" 2>/dev/null
    rm -f "$rules"
    id "$user" >/dev/null 2>&1 && userdel --remove "$user" 2>/dev/null
    restore_installed
    [ ${#started_pids[@]} -eq 0 ] || kill "${started_pids[@]}" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The system bus and polkitd: used when they answer, started otherwise (a leftover socket proves nothing).
bus_answers() {
    dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId >/dev/null 2>&1
}
polkit_answers() {
    dbus-send --system --print-reply --dest=org.freedesktop.PolicyKit1 /org/freedesktop/PolicyKit1/Authority \
        org.freedesktop.DBus.Properties.Get string:org.freedesktop.PolicyKit1.Authority string:BackendName \
        >/dev/null 2>&1
}
wait_for() {
    local tries
    for tries in $(seq 50); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}
if ! bus_answers; then
    mkdir -p /run/dbus
    rm -f /run/dbus/system_bus_socket /run/dbus/pid
    started_pids+=("$(dbus-daemon --system --fork --print-pid)")
    wait_for bus_answers || { echo "the system bus did not start"; exit 1; }
fi
if ! polkit_answers; then
    "$polkitd" --no-debug >"$work/polkitd.log" 2>&1 &
    started_pids+=("$!")
    wait_for polkit_answers || { cat "$work/polkitd.log"; echo "polkitd did not start"; exit 1; }
fi

install_for_run "$helper" "$helper_path" 0755
install_for_run "$policy" "$policy_path" 0644
useradd --create-home --home-dir "$work/home" --shell /bin/bash "$user" || { echo "cannot add a test user"; exit 1; }
cat >"$rules" <<RULES
polkit.addRule(function (action, subject) {
    if (action.id == "$action" && subject.user == "$user") {
        return polkit.Result.YES;
    }
});
RULES
# polkitd reads new rules by itself; the grant holds once the helper answers through pkexec.
wait_for runuser -u "$user" -- pkexec --disable-internal-agent "$helper_path" list >/dev/null 2>&1 ||
    { echo "polkit did not grant the test user the helper's action"; exit 1; }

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
DNS = 198.19.0.1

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
# A tunnel of other origin, started by the administrator, whose name matches a file of the data folder.
client_conf "$work/othertun.conf" "$other_key" 198.19.0.4/32 198.19.0.1/32
cp "$work/othertun.conf" "$data/othertun.conf"
# Configurations that would run a command as root through wg-quick: plainly, and in the three forms that
# another reader than wg-quick's could miss (a lone CR, a non-breaking space, a NUL in the name).
marker=$work/hook-ran
client_conf "$data/hooked.conf" "$b_key" 198.19.0.3/32 198.19.0.0/24 "PostUp = touch $marker"
client_conf "$data/cr.conf" "$b_key" 198.19.0.3/32 198.19.0.0/24 $'#\r[Peer]\nPostUp = touch '"$marker"
client_conf "$data/nbsp.conf" "$b_key" 198.19.0.3/32 198.19.0.0/24 $'\xc2\xa0[Peer]\nPostUp = touch '"$marker"
client_conf "$data/nul.conf" "$b_key" 198.19.0.3/32 198.19.0.0/24 "PreUp = touch $marker"
sed -i 's/^PreUp/Pre\x00Up/' "$data/nul.conf"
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

install -m 755 "$test_binary" "$work/tst_e2e_tunnels"
ip netns exec "$client_ns" runuser -u "$user" -- env HOME="$work/home" QT_QPA_PLATFORM=offscreen \
    E2E_PEER=198.19.0.1 E2E_MARKER="$marker" E2E_LINKED_HOME="$work/linked-home" \
    E2E_FOREIGN_FILE="$foreign/kept.conf" "$work/tst_e2e_tunnels"
