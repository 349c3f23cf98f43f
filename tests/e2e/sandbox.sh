# Sourced by run_e2e.sh and bench/tunnel_start_bench.sh: a sandbox in which a program runs as an ordinary
# user who reaches root only through pkexec, the tunnel helper's polkit action and the helper, as on an
# installed system. A system bus and polkitd are started where none answers (a leftover socket proves
# nothing); the helper and its policy are installed for the run; a test user is added with a polkit rule
# that grants it the action without a password. On exit everything made is removed, also on failure, and
# files it replaced are put back.
#
# The caller sets: helper policy helper_path policy_path action state_folder, and tunnels (the names of
# the tunnels the run may start, whose helper records are removed at the end).
# It gets: skip, wait_for, sandbox_start, sandbox_namespace, as_user; $work (0755), $user, $suffix.

skip() { echo "SKIPPED: $*"; exit 77; }

wait_for() {
    local tries
    for tries in $(seq 50); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

[ "$(id -u)" -eq 0 ] || skip "needs root to create network namespaces and a test user"
[ -c /dev/net/tun ] || skip "no /dev/net/tun for wireguard-go"
for tool in ip wg wg-quick wireguard-go dbus-daemon dbus-send pkexec runuser useradd; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
polkitd=/usr/lib/polkit-1/polkitd
[ -x "$polkitd" ] || skip "polkitd is not installed"

suffix=$$
user=brenxe2e$suffix
rules=/etc/polkit-1/rules.d/00-brenx-e2e-$suffix.rules
work=$(mktemp -d)
chmod 755 "$work" # the test user runs programs from here
namespaces=()
started_pids=()
backups=()
made_folders=()
state_folder_is_ours=$([ -d "$state_folder" ] || echo yes)

# Puts a file in place for the run, keeping what stood there.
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
    rm -f "$helper_path" "$policy_path"
    for target in "${backups[@]}"; do
        cp -a "$work/backup.$(basename "$target")" "$target"
    done
    for target in "${made_folders[@]}"; do
        rmdir "$target" 2>/dev/null
    done
}

# A namespace lives on while a process runs in it, so its processes (wireguard-go) are ended first;
# deleting the namespace then deletes its interfaces.
sandbox_cleanup() {
    local ns name
    for ns in "${namespaces[@]}"; do
        if ip netns list | grep -qw "$ns"; then
            ip netns pids "$ns" | xargs -r kill 2>/dev/null
            ip netns delete "$ns"
        fi
        rm -rf "/etc/netns/$ns"
    done
    for name in "${tunnels[@]}"; do
        rm -f "$state_folder/$name.conf" "$state_folder/$name.owner" "/var/run/wireguard/$name.sock"
    done
    # The helper's lock files (starts, and each caller's helper slots) stay between its runs; a state
    # folder the run made goes whole.
    [ -n "$state_folder_is_ours" ] && [ -d "$state_folder" ] && rm -f "$state_folder"/*.lock &&
        rmdir "$state_folder" 2>/dev/null
    rm -f "$rules"
    id "$user" >/dev/null 2>&1 && userdel --remove "$user" 2>/dev/null
    restore_installed
    [ ${#started_pids[@]} -eq 0 ] || kill "${started_pids[@]}" 2>/dev/null
    rm -rf "$work"
}
trap sandbox_cleanup EXIT

bus_answers() {
    dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId >/dev/null 2>&1
}

polkit_answers() {
    dbus-send --system --print-reply --dest=org.freedesktop.PolicyKit1 /org/freedesktop/PolicyKit1/Authority \
        org.freedesktop.DBus.Properties.Get string:org.freedesktop.PolicyKit1.Authority string:BackendName \
        >/dev/null 2>&1
}

as_user() {
    runuser -u "$user" -- "$@"
}

sandbox_start() {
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
    wait_for as_user pkexec --disable-internal-agent "$helper_path" list >/dev/null 2>&1 ||
        { echo "polkit did not grant the test user the helper's action"; exit 1; }
}

# sandbox_namespace VARIABLE NAME: adds a network namespace brenx-NAME-<suffix> with its loopback up and
# puts its name into VARIABLE.
sandbox_namespace() {
    local made=brenx-$2-$suffix
    ip netns add "$made" || skip "cannot create network namespaces here"
    namespaces+=("$made")
    ip -n "$made" link set lo up
    printf -v "$1" '%s' "$made"
}
