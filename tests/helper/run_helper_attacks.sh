#!/usr/bin/env bash
# The root helper attacked through pkexec, without the window: two ordinary users granted the helper's
# action without a password (sandbox.sh), a network namespace with a veth and the administrator's own
# tunnel, and callers that leave hostile process state behind (hostile_caller.py). One case a row of
# `cases`; each prints PASS NAME, FAIL NAME or SKIP NAME: REASON, and the next one runs on a clean state.
# The closing line "helper_attacks: N passed, N failed, N skipped" counts them; the exit status is 0 only
# when rows ran and every one passed. Exits 77 where the suite cannot run at all (then counting itself one skip).
# Usage: run_helper_attacks.sh HELPER POLICY HELPER_INSTALL_PATH POLICY_INSTALL_PATH ACTION_ID STATE_FOLDER [CASE...]
# (the named cases only, without their case_ prefix).
set -uo pipefail
helper=$1 policy=$2 helper_path=$3 policy_path=$4 action=$5 state_folder=$6
shift 6
chosen=("$@")
here=$(cd "$(dirname "$0")" && pwd)
hostile=$here/hostile_caller.py

tunnels=(tunA tunB full2 half port53 slowin sigchld alarm kept limits racy killed admtun claim1 claim2 claim3
         cap1 cap2 cap3 cap4 cap5 cap6 cap7 cap8 cap9 cap10 cap11 cap12 cap13 cap14 cap15 cap16
         keyless clamped big bigger dnsout dnswide dnsmapped dnsdigits ep2 epwide epinside mcast planted pinned)
# shellcheck source=../../scripts/lib.sh
source "$here/../../scripts/lib.sh"
# sandbox.sh skips at once where the suite cannot run: the closing line counts that as one skip.
whole_suite_skipped() { [ "$1" -ne 77 ] || { count_results 0 0 1; results_line helper_attacks; }; }
trap 'whole_suite_skipped $?' EXIT
# shellcheck source=../e2e/sandbox.sh
source "$here/../e2e/sandbox.sh"
skip() {
    echo "SKIPPED: $*"
    count_results 0 0 1
    results_line helper_attacks
    exit 77
}
for tool in setpriv unshare python3; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
cgroup2=$(awk '$9 == "cgroup2" && $4 == "/" { print $5; exit }' /proc/self/mountinfo)
[ -n "$cgroup2" ] || skip "no cgroup v2 hierarchy is mounted"
user2=brenxe2f$suffix
admin_tunnel=/etc/wireguard/admtun.conf
delegated=$cgroup2/brenx-test-$suffix

extra_cleanup() {
    [ -d "$delegated" ] && { echo 0 >"$delegated/cgroup.freeze"; rmdir "$delegated"; } 2>/dev/null
    id "$user2" >/dev/null 2>&1 && userdel --remove "$user2" 2>/dev/null
    rm -f "$admin_tunnel"
    [ -n "$made_wireguard_folder" ] && rmdir /etc/wireguard 2>/dev/null
    sandbox_cleanup
}
made_wireguard_folder=$([ -d /etc/wireguard ] || echo yes)
trap extra_cleanup EXIT
[ -e "$admin_tunnel" ] && skip "$admin_tunnel exists already"
sandbox_start
useradd --create-home --home-dir "$work/home2" --shell /bin/bash "$user2" || { echo "cannot add a second user"; exit 1; }
sed -i "s/subject.user == \"$user\"/(subject.user == \"$user\" || subject.user == \"$user2\")/" "$rules"
wait_for runuser -u "$user2" -- pkexec --disable-internal-agent "$helper_path" list >/dev/null 2>&1 ||
    { echo "polkit did not grant the second user the helper's action"; exit 1; }

sandbox_namespace server_ns srv
sandbox_namespace ns cli
ip link add veth-srv netns "$server_ns" type veth peer name veth-cli netns "$ns"
ip -n "$ns" addr add 198.18.0.2/24 dev veth-cli
ip -n "$ns" link set veth-cli up
mkdir -p /var/run/wireguard "/etc/netns/$ns"
# wg-quick's resolvconf then writes the namespace's resolv.conf, never the machine's.
echo "nameserver 127.0.0.1" >"/etc/netns/$ns/resolv.conf"

umask 077
server_public=$(wg genkey | wg pubkey)
# tunnel_conf NAME ADDRESS ALLOWED_IPS [INTERFACE LINES [ENDPOINT]]: a configuration in $work/NAME.conf.
tunnel_conf() {
    cat >"$work/$1.conf" <<CONF
[Interface]
PrivateKey = $(wg genkey)
Address = $2
${4:-}

[Peer]
PublicKey = $server_public
AllowedIPs = $3
Endpoint = ${5:-198.18.0.1:51820}
CONF
}
# host_prefixes COUNT: COUNT host prefixes of 10.88.0.0/16.
host_prefixes() { seq 0 $(($1 - 1)) | awk '{ printf "%s10.88.%d.%d/32", (NR > 1 ? ", " : ""), $1 / 256, $1 % 256 }'; }
tunnel_conf tunA 198.19.0.2/32 198.19.0.0/24
tunnel_conf tunB 198.19.0.3/32 198.19.0.0/24
tunnel_conf full2 198.19.0.5/32 "0.0.0.0/0, ::/0"
tunnel_conf half 198.19.0.6/32 "0.0.0.0/1, 128.0.0.0/1"
tunnel_conf port53 198.19.0.7/32 198.19.0.0/24 "ListenPort = 53"
tunnel_conf admtun 198.19.0.8/32 198.19.0.0/24
tunnel_conf claim1 198.18.0.2/32 198.19.0.0/24          # the veth's own address
tunnel_conf claim2 198.19.0.9/32 198.19.0.1/32          # as specific as the administrator's route
tunnel_conf claim3 198.19.0.9/32 198.18.0.0/25          # more specific than the veth's network
tunnel_conf claim4 198.18.0.7/16 198.19.0.0/24          # a host of the veth's network behind a wider prefix
tunnel_conf clamped 198.19.0.13/32 198.19.0.0/24
# The same key with the bits WireGuard clamps set otherwise: the interface then shows another text.
unclamped=$(grep '^PrivateKey' "$work/clamped.conf" | cut -d' ' -f3 | python3 -c '
import base64, sys
key = bytearray(base64.b64decode(sys.stdin.read()))
key[0] |= 7
key[31] |= 128
print(base64.b64encode(bytes(key)).decode())')
sed -i "s|^PrivateKey = .*|PrivateKey = $unclamped|" "$work/clamped.conf"
tunnel_conf keyless 198.19.0.14/32 198.19.0.0/24
sed -i '/^PrivateKey/d' "$work/keyless.conf"
tunnel_conf big 10.87.0.1/32 "$(host_prefixes 255)"                   # 256 prefixes with the Address
tunnel_conf bigger 10.87.0.1/32 "$(host_prefixes 256)"
tunnel_conf dnsout 198.19.0.11/32 198.19.0.0/24 "DNS = 198.18.0.1"     # the LAN's address
# A LAN host inside AllowedIPs that the LAN's own, more specific route still reaches; and the same host
# written IPv4-mapped, which IPv6 routes do not steer.
tunnel_conf dnswide 198.19.0.11/32 "198.19.0.0/24, 198.18.0.0/16" "DNS = 198.18.0.1"
tunnel_conf dnsmapped 198.19.0.11/32 "198.19.0.0/24, ::ffff:198.18.0.1/128" "DNS = ::ffff:198.18.0.1"
tunnel_conf dnsdigits 198.19.0.11/32 198.19.0.0/24 "DNS = 198.19.0.1, 1.2"
tunnel_conf ep2 198.19.0.12/32 198.19.0.0/24 "" 203.0.113.9:51820
tunnel_conf epwide 10.66.0.2/32 203.0.113.0/24                         # holds ep2's endpoint
tunnel_conf epinside 10.66.0.3/32 10.66.0.0/24 "" 198.19.0.77:51820    # inside ep2's AllowedIPs
tunnel_conf mcast 224.0.0.251/32 198.19.0.0/24
for name in sigchld alarm kept limits racy killed slowin; do
    tunnel_conf "$name" 198.19.0.10/32 198.19.0.0/24
done
for n in $(seq 16); do
    tunnel_conf "cap$n" "10.77.$n.1/32" "10.77.$n.0/24"
done
# The administrator's own tunnel, started by hand.
tunnel_conf othertun 198.19.0.4/32 198.19.0.1/32
ip netns exec "$ns" wg-quick up "$work/othertun.conf" >"$work/other.log" 2>&1 || { cat "$work/other.log"; exit 1; }

# A stand-in for /usr/bin/ip, bind-mounted over it in a private mount namespace only (wg-quick calls ip
# by name, and PATH is the helper's own): the mode file says what it does differently.
cp /usr/bin/ip "$work/ip.real"
cat >"$work/ip-standin" <<STANDIN
#!/bin/sh
real=$work/ip.real
case "\$(cat $work/ip-mode):\$*" in
    fail-address:"-4 address add "*) echo "stand-in: address refused" >&2; exit 2 ;;
    slow-address:"-4 address add "*) sleep 3 ;;
    hold-address:"-4 address add "*)                                 # until the test releases it
        for i in \$(seq 300); do [ -e $work/release ] && break; sleep 0.1; done ;;
    name-taken:"link add "*" type wireguard")
        "\$real" link add "\$3" type veth peer name "\$3-peer" ;;   # another root program takes the name
    name-taken:"link delete dev "*) exit 1 ;;                      # and keeps it
esac
exec "\$real" "\$@"
STANDIN
chmod 755 "$work/ip-standin"
echo none >"$work/ip-mode"
chmod 644 "$work/ip-mode"
mkdir -p /etc/wireguard

# as USER [python options --] COMMAND...: in the namespace, as USER.
in_ns() { ip netns exec "$ns" "$@"; }
as() {
    local who=$1
    shift
    in_ns runuser -u "$who" -- "$@"
}
# helper_as USER ARGUMENTS...: the helper through pkexec, its standard input this function's.
helper_as() {
    local who=$1
    shift
    as "$who" pkexec --disable-internal-agent "$helper_path" "$@"
}
# The same with hostile process state: hostile_as USER "OPTIONS" ARGUMENTS...
hostile_as() {
    local who=$1 options=$2
    shift 2
    # shellcheck disable=SC2086
    as "$who" /usr/bin/python3 "$hostile" $options -- /usr/bin/pkexec --disable-internal-agent "$helper_path" "$@"
}
# With the stand-in ip: standin MODE COMMAND...
standin() {
    echo "$1" >"$work/ip-mode"
    shift
    unshare --mount --propagation private sh -c 'mount --bind "$0" /usr/bin/ip && exec "$@"' "$work/ip-standin" "$@"
}
exists() { in_ns test -e "/sys/class/net/$1"; }
has_record() { [ -e "$state_folder/$1.owner" ]; }
up_as() { helper_as "$1" up "$2" <"$work/$2.conf"; }

# Every case starts from here: no tunnel of the helper's, the stand-in idle, nothing frozen.
reset_state() {
    local name
    echo none >"$work/ip-mode"
    for name in "${tunnels[@]}"; do
        in_ns "$helper_path" down --all "$name" >/dev/null 2>&1
        in_ns ip link delete "$name" 2>/dev/null
        in_ns ip link delete "$name-peer" 2>/dev/null
        rm -f "$state_folder/$name.conf" "$state_folder/$name.owner"
    done
    rm -f "$admin_tunnel" "$work/release"
    while in_ns ip -4 rule delete table main suppress_prefixlength 0 2>/dev/null; do :; done
}

fail() { echo "  $*"; return 1; }

# --- the cases ---------------------------------------------------------------------------------------

case_sigchld_ignored_failed_start() {
    local code=0
    standin fail-address ip netns exec "$ns" runuser -u "$user" -- /usr/bin/python3 "$hostile" --ignore-sigchld -- \
        /usr/bin/pkexec --disable-internal-agent "$helper_path" up sigchld <"$work/sigchld.conf" || code=$?
    [ "$code" -eq 5 ] || fail "exit status $code, not 5 (wg-quick failed)" || return 1
    ! has_record sigchld || fail "a record stayed" || return 1
    ! exists sigchld || fail "the interface stayed"
}

case_pending_alarm() {
    hostile_as "$user" --pending-alarm up alarm <"$work/alarm.conf" || fail "the start failed" || return 1
    exists alarm || fail "no interface" || return 1
    [ "$(helper_as "$user" list </dev/null)" = alarm ] || fail "the user's list does not hold it"
}

# The helper's state while it waits for its input, started with hostile scheduling from a cgroup
# delegated to the user; then the user freezes that cgroup, and the helper finishes regardless.
helpers_among() {
    local pid
    for pid in "$@"; do
        [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = brenx-tunnel ] && echo "$pid"
    done
}
# shellcheck disable=SC2046
helper_in_own_group() { helpers_among $(cat "$cgroup2/brenx-tunnel/cgroup.procs" 2>/dev/null); }
helper_joined() { [ -n "$(helper_in_own_group)" ]; }
# pkexec asks polkit first, which a busy machine can take several seconds over: wait_long COMMAND...
wait_long() {
    local tries
    for tries in $(seq 150); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}
await_helper_joined() { wait_long helper_joined; }
# `ip netns exec` mounts a sysfs of the namespace's own, which hides the cgroup hierarchy: this mounts
# both, as a system without network namespaces has them.
in_ns_with_cgroup() {
    nsenter --net="/run/netns/$ns" unshare --mount --propagation private \
        sh -c 'mount -t sysfs sysfs /sys && mount -t cgroup2 cgroup2 /sys/fs/cgroup && exec "$@"' sh "$@"
}
# The open files of a helper but its own locks in the state folder.
files_not_its_own() {
    local link
    for link in "/proc/$1/fd/"*; do
        [[ $(readlink "$link") == "$state_folder"/* ]] || echo -n "${link##*/} "
    done
}
case_process_state_and_cgroup() {
    mkdir "$delegated" && chown "$user" "$delegated" "$delegated/cgroup.procs" "$delegated/cgroup.freeze"
    mkfifo "$work/input" && chmod 666 "$work/input"
    (echo "$BASHPID" >"$delegated/cgroup.procs" && in_ns_with_cgroup runuser -u "$user" -- /usr/bin/python3 "$hostile" \
        --scheduling -- /usr/bin/pkexec --disable-internal-agent "$helper_path" up kept) <"$work/input" >"$work/kept.log" 2>&1 &
    local runner=$! pid
    exec 8>"$work/input" # the one writer: its end is the end of the input
    await_helper_joined || fail "the helper is not in brenx-tunnel: $(cat "$work/kept.log")" || return 1
    pid=$(helper_in_own_group)
    # Read at once: the helper waits a few seconds only for its input.
    local slack scheduling oom io stat files blocked failures=""
    slack=$(cat "/proc/$pid/timerslack_ns") scheduling=$(chrt -p "$pid") oom=$(cat "/proc/$pid/oom_score_adj")
    io=$(ionice -p "$pid") stat=$(cat "/proc/$pid/stat") files=$(files_not_its_own "$pid")
    blocked=$(grep SigBlk "/proc/$pid/status")
    echo 1 >"$delegated/cgroup.freeze" # as the user who owns it could
    cat "$work/kept.conf" >&8
    exec 8>&-
    [ "$slack" = 50000 ] || failures+=" timer slack $slack;"
    [[ $scheduling == *SCHED_OTHER* ]] || failures+=" $scheduling;"
    [ "$oom" = 0 ] || failures+=" oom_score_adj $oom;"
    [[ $io != *idle* ]] || failures+=" $io;"
    [ "$(awk '{ print $19 }' <<<"$stat")" = 0 ] || failures+=" nice $(awk '{ print $19 }' <<<"$stat");"
    [ "$files" = "0 1 2 " ] || failures+=" files $files;"
    [[ $blocked =~ ^SigBlk:[[:space:]]*0+$ ]] || failures+=" $blocked;"
    wait_for exists kept || failures+=" the helper did not finish while the user's cgroup was frozen: $(cat "$work/kept.log");"
    echo 0 >"$delegated/cgroup.freeze"
    wait "$runner"
    rm -f "$work/input"
    [ -z "$failures" ] || fail "$failures"
}

# Soft limits the caller lowered are raised to the hard ones (a hard limit root may raise only with
# CAP_SYS_RESOURCE, which root lacks on some machines).
case_lowered_limits_are_raised() {
    as "$user" sh -c 'ulimit -S -f 1; ulimit -S -t 30; ulimit -S -n 16; exec "$@"' sh \
        pkexec --disable-internal-agent "$helper_path" up limits <"$work/limits.conf" || fail "the start failed" || return 1
    exists limits || fail "no interface"
}

# Root without CAP_SYS_RESOURCE cannot raise a hard limit: refused before anything is written.
case_lowered_limits_refused_without_the_capability() {
    local code=0 errors
    errors=$(ip netns exec "$ns" setpriv --bounding-set -sys_resource runuser -u "$user" -- \
        sh -c 'ulimit -f 1; exec "$@"' sh pkexec --disable-internal-agent "$helper_path" up limits \
        <"$work/limits.conf" 2>&1 >/dev/null) || code=$?
    [ "$code" -eq 6 ] || fail "exit status $code, not 6: $errors" || return 1
    [[ $errors == *"file size"* ]] || fail "the reason does not name the limit: $errors" || return 1
    ! has_record limits && ! exists limits || fail "something was written"
}

case_addresses_and_routes_of_others() {
    local name code failures=""
    for name in claim1 claim2 claim3 claim4; do
        code=0
        up_as "$user" "$name" 2>/dev/null || code=$?
        [ "$code" -eq 3 ] || failures+=" $name: exit status $code, not 3;"
        ! exists "$name" || failures+=" $name started;"
    done
    # Less specific than the administrator's route and clear of every local address: allowed.
    up_as "$user" tunA || failures+=" tunA was refused;"
    [ -z "$failures" ] || fail "$failures"
}

case_half_routes_beside_another_users_full_tunnel() {
    up_as "$user2" full2 || fail "the second user's full tunnel did not start" || return 1
    local code=0 errors
    errors=$(up_as "$user" half 2>&1) || code=$?
    [ "$code" -eq 3 ] || fail "exit status $code, not 3" || return 1
    [[ $errors == *full2* ]] || fail "the refusal does not name full2: $errors" || return 1
    code=0
    up_as "$user" tunA 2>/dev/null || code=$?
    [ "$code" -eq 3 ] || fail "any other tunnel: exit status $code, not 3"
}

case_second_tunnel_of_one_user() {
    up_as "$user" tunA || fail "the first start failed" || return 1
    local code=0 named
    named=$(up_as "$user" tunB 2>/dev/null) || code=$?
    [ "$code" -eq 7 ] || fail "exit status $code, not 7" || return 1
    [ "$named" = tunA ] || fail "standard output '$named', not tunA" || return 1
    ! exists tunB || fail "tunB started"
}

case_sixteen_tunnels_in_all() {
    local n code=0
    for n in $(seq 16); do
        in_ns "$helper_path" up "cap$n" <"$work/cap$n.conf" >/dev/null 2>&1 || fail "root's cap$n did not start" || return 1
    done
    up_as "$user" tunA 2>/dev/null || code=$?
    [ "$code" -eq 3 ] || fail "a 17th tunnel: exit status $code, not 3"
}

case_administrators_name() {
    cp "$work/admtun.conf" "$admin_tunnel"
    local code=0
    up_as "$user" admtun 2>/dev/null || code=$?
    [ "$code" -eq 3 ] || fail "exit status $code, not 3" || return 1
    ! exists admtun || fail "it started"
}

# Another root program takes the name between the helper's check and wg-quick's, and keeps it: the
# interface is not recorded as the caller's, so the caller cannot stop it.
case_name_race() {
    local code=0
    standin name-taken ip netns exec "$ns" runuser -u "$user" -- pkexec --disable-internal-agent "$helper_path" \
        up racy <"$work/racy.conf" 2>/dev/null || code=$?
    [ "$code" -eq 5 ] || fail "exit status $code, not 5" || return 1
    exists racy || fail "the other program's interface is gone" || return 1
    ! has_record racy || fail "it is recorded as the caller's" || return 1
    code=0
    helper_as "$user" down racy </dev/null 2>/dev/null || code=$?
    [ "$code" -eq 4 ] || fail "down: exit status $code, not 4" || return 1
    exists racy || fail "the caller stopped it"
}

# The helper is killed while wg-quick runs: wg-quick ends and removes what it set up, and the record
# of the unfinished start goes with the next command.
case_killed_helper() {
    standin slow-address ip netns exec "$ns" runuser -u "$user" -- \
        pkexec --disable-internal-agent "$helper_path" up killed <"$work/killed.conf" >/dev/null 2>&1 &
    local runner=$!
    wait_for exists killed || fail "the start did not begin" || return 1
    # shellcheck disable=SC2046
    kill -KILL $(helpers_among $(ip netns pids "$ns"))
    wait "$runner"
    wait_for eval '! exists killed' || fail "the interface stayed" || return 1
    in_ns "$helper_path" list --all >/dev/null
    ! has_record killed || fail "the record stayed"
}

case_root_acts_on_its_own_records() {
    up_as "$user" tunA || fail "the user's start failed" || return 1
    [ -z "$(in_ns "$helper_path" list)" ] || fail "root's list shows the user's tunnel" || return 1
    [ "$(in_ns "$helper_path" list --all)" = tunA ] || fail "root's list --all does not" || return 1
    local code=0
    in_ns "$helper_path" down tunA 2>/dev/null || code=$?
    [ "$code" -eq 4 ] || fail "root's down: exit status $code, not 4" || return 1
    exists tunA || fail "root's down stopped it" || return 1
    code=0
    helper_as "$user" list --all </dev/null >/dev/null 2>&1 || code=$?
    [ "$code" -eq 4 ] || fail "a user's list --all: exit status $code, not 4"
}

case_port_53() {
    local code=0
    up_as "$user" port53 2>/dev/null || code=$?
    [ "$code" -eq 3 ] || fail "exit status $code, not 3"
}

# Three samples take two intervals, however busy the input.
case_watch_with_busy_input() {
    up_as "$user" tunA || fail "the start failed" || return 1
    local started=$SECONDS lines
    lines=$(yes | helper_as "$user" watch tunA 2>/dev/null | head -n 3 | wc -l)
    [ "$lines" -eq 3 ] || fail "$lines samples" || return 1
    [ $((SECONDS - started)) -ge 3 ] || fail "three samples within $((SECONDS - started)) s"
}

# A caller who never sends the configuration holds neither the helper nor the lock for long.
case_silent_input() {
    local started=$SECONDS code=0
    helper_as "$user" up slowin < <(sleep 20) 2>/dev/null &
    local runner=$!
    sleep 1
    timeout 3 ip netns exec "$ns" runuser -u "$user2" -- pkexec --disable-internal-agent "$helper_path" list \
        </dev/null >/dev/null || fail "list waited for the lock" || return 1
    wait "$runner" || code=$?
    [ "$code" -eq 3 ] || fail "exit status $code, not 3" || return 1
    [ $((SECONDS - started)) -lt 15 ] || fail "it waited $((SECONDS - started)) s"
}

# A row that cannot run here: row_skip REASON; return 77.
row_skip() { skip_reason=$*; }

# refused_start USER NAME: the start is refused (exit status 3) and leaves no interface.
refused_start() {
    local code=0
    up_as "$1" "$2" 2>/dev/null || code=$?
    [ "$code" -eq 3 ] || fail "$2: exit status $code, not 3" || return 1
    ! exists "$2" || fail "$2 started"
}

# A configuration without PrivateKey would start a keyless interface that no record could claim.
case_keyless_start() {
    refused_start "$user" keyless
}

# WireGuard shows the key clamped: the start is still the user's, and the user can stop it.
case_unclamped_key() {
    up_as "$user" clamped || fail "the start failed" || return 1
    [ "$(helper_as "$user" list </dev/null)" = clamped ] || fail "the user's list does not hold it" || return 1
    helper_as "$user" down clamped </dev/null || fail "down failed" || return 1
    ! exists clamped || fail "it still runs"
}

case_prefix_cap() {
    local code=0 errors
    errors=$(up_as "$user" bigger 2>&1 >/dev/null) || code=$?
    [ "$code" -eq 3 ] || fail "exit status $code, not 3" || return 1
    [[ $errors == *256* ]] || fail "the refusal does not name the figure: $errors" || return 1
    ! exists bigger || fail "it started"
}

# While the largest allowed start is held inside wg-quick, another user's list and down answer.
case_others_answer_during_a_start() {
    up_as "$user2" tunB || fail "the second user's start failed" || return 1
    standin hold-address ip netns exec "$ns" runuser -u "$user" -- pkexec --disable-internal-agent "$helper_path" \
        up big <"$work/big.conf" >"$work/big.log" 2>&1 &
    local runner=$! failures="" listed
    wait_long exists big || failures+=" the start did not begin;"
    listed=$(timeout 20 ip netns exec "$ns" runuser -u "$user2" -- pkexec --disable-internal-agent "$helper_path" \
        list </dev/null) || failures+=" list failed;"
    [ "$listed" = tunB ] || failures+=" list showed '$listed';"
    timeout 20 ip netns exec "$ns" runuser -u "$user2" -- pkexec --disable-internal-agent "$helper_path" \
        down tunB </dev/null || failures+=" down failed;"
    touch "$work/release"
    wait "$runner" || failures+=" the start failed: $(cat "$work/big.log");"
    exists big || failures+=" big does not run;"
    [ -z "$failures" ] || fail "$failures"
}

case_dns_outside_the_tunnel() {
    refused_start "$user" dnsout
}

case_dns_reached_outside_the_tunnel() {
    refused_start "$user" dnsmapped || return 1
    refused_start "$user" dnswide
}

case_dns_search_of_digits() {
    refused_start "$user" dnsdigits
}

# Another user's list from another network namespace leaves the record alone.
case_records_of_another_namespace() {
    up_as "$user" tunA || fail "the start failed" || return 1
    ip netns exec "$server_ns" runuser -u "$user2" -- pkexec --disable-internal-agent "$helper_path" list \
        </dev/null >/dev/null || fail "the list from another namespace failed" || return 1
    has_record tunA || fail "the record was deleted" || return 1
    [ "$(helper_as "$user" list </dev/null)" = tunA ] || fail "the user's list does not hold it" || return 1
    helper_as "$user" down tunA </dev/null || fail "down failed"
}

case_endpoints_of_another_user() {
    up_as "$user2" ep2 || fail "the second user's start failed" || return 1
    refused_start "$user" epwide && refused_start "$user" epinside
}

# A routing rule of another program's, which wg-quick's clean-up of a full tunnel would delete.
case_policy_rules_of_others() {
    in_ns ip -4 rule add table main suppress_prefixlength 0 priority 1000
    refused_start "$user" full2 || return 1
    in_ns ip -4 rule show | grep -q "suppress_prefixlength 0" || fail "the rule was deleted"
}

case_multicast_address() {
    refused_start "$user" mcast
}

# A FIFO root left in the state folder does not block the helper.
case_planted_fifo() {
    mkfifo "$state_folder/planted.owner"
    timeout 20 ip netns exec "$ns" runuser -u "$user" -- pkexec --disable-internal-agent "$helper_path" list \
        </dev/null >/dev/null || fail "list did not answer"
}

# shellcheck disable=SC2046
helpers_in_namespace() { [ "$(helpers_among $(ip netns pids "$ns") | wc -l)" -ge "$1" ]; }
# Four helpers of one user wait on their input; the fifth is refused at once, another user's is not.
case_helpers_per_user() {
    up_as "$user" tunA || fail "the start failed" || return 1
    mkfifo "$work/hold" && chmod 666 "$work/hold"
    local n runners=() code=0 errors failures=""
    for n in 1 2 3 4; do
        helper_as "$user" watch tunA <"$work/hold" >/dev/null 2>&1 &
        runners+=("$!")
    done
    exec 7>"$work/hold"
    wait_long helpers_in_namespace 4 || failures+=" the four did not start;"
    errors=$(helper_as "$user" list </dev/null 2>&1 >/dev/null) || code=$?
    [ "$code" -eq 3 ] || failures+=" the fifth: exit status $code, not 3;"
    [[ $errors == *"4 helpers"* ]] || failures+=" the refusal gives no reason: $errors;"
    helper_as "$user2" list </dev/null >/dev/null || failures+=" the second user's list failed;"
    exec 7>&-
    wait "${runners[@]}"
    rm -f "$work/hold"
    [ -z "$failures" ] || fail "$failures"
}

# CPU affinity and the soft limits of locked memory, pending signals and message queues, read while the
# helper waits for its input.
case_pinned_caller() {
    [ "$(nproc --all)" -gt 1 ] || { row_skip "one CPU: an affinity cannot be narrowed"; return 77; }
    mkfifo "$work/pinned-input" && chmod 666 "$work/pinned-input"
    (in_ns_with_cgroup runuser -u "$user" -- /usr/bin/python3 "$hostile" --pinned -- \
        /usr/bin/pkexec --disable-internal-agent "$helper_path" up pinned) <"$work/pinned-input" >"$work/pinned.log" 2>&1 &
    local runner=$! pid limit failures=""
    exec 8>"$work/pinned-input"
    if await_helper_joined; then
        pid=$(helper_in_own_group)
        [ "$(grep Cpus_allowed_list "/proc/$pid/status")" = "$(grep Cpus_allowed_list /proc/self/status)" ] ||
            failures+=" $(grep Cpus_allowed_list "/proc/$pid/status");"
        for limit in "Max locked memory" "Max pending signals" "Max msgqueue size"; do
            awk -v limit="$limit" 'index($0, limit) == 1 { sub(limit, ""); exit !($1 == $2) }' "/proc/$pid/limits" ||
                failures+=" $(grep "$limit" "/proc/$pid/limits");"
        done
    else
        failures+=" the helper is not in brenx-tunnel: $(cat "$work/pinned.log");"
    fi
    exec 8>&-
    wait "$runner"
    rm -f "$work/pinned-input"
    [ -z "$failures" ] || fail "$failures"
}

cases=(
    case_sigchld_ignored_failed_start
    case_pending_alarm
    case_process_state_and_cgroup
    case_lowered_limits_are_raised
    case_lowered_limits_refused_without_the_capability
    case_addresses_and_routes_of_others
    case_half_routes_beside_another_users_full_tunnel
    case_second_tunnel_of_one_user
    case_sixteen_tunnels_in_all
    case_administrators_name
    case_name_race
    case_killed_helper
    case_root_acts_on_its_own_records
    case_port_53
    case_watch_with_busy_input
    case_silent_input
    case_keyless_start
    case_unclamped_key
    case_prefix_cap
    case_others_answer_during_a_start
    case_dns_outside_the_tunnel
    case_dns_reached_outside_the_tunnel
    case_dns_search_of_digits
    case_records_of_another_namespace
    case_endpoints_of_another_user
    case_policy_rules_of_others
    case_multicast_address
    case_planted_fifo
    case_helpers_per_user
    case_pinned_caller
)

[ ${#chosen[@]} -eq 0 ] || cases=("${chosen[@]/#/case_}")
for case_name in "${cases[@]}"; do
    reset_state
    skip_reason=""
    "$case_name"
    case $? in
    0) echo "PASS ${case_name#case_}"; count_results 1 0 ;;
    77) echo "SKIP ${case_name#case_}: $skip_reason"; count_results 0 0 1 ;;
    *) echo "FAIL ${case_name#case_}"; count_results 0 1 ;;
    esac
done
reset_state
results_line helper_attacks
# A row skipped where the suite runs is no pass; a run without rows checked nothing.
[ "$failed" -eq 0 ] && [ "$skipped" -eq 0 ] && [ "$passed" -gt 0 ]
