# shellcheck shell=bash
# Sourced by run_e2e.sh: what the helper's tools get when root starts the helper directly with a hostile
# environment, PATH, locale and umask of its own. In a mount namespace of its own, a recorder stands in for
# wg-quick: it writes down its environment, umask and the folder and mode of the file it was given, then
# fails, so that nothing is started. The caller sets work, helper_path and client_ns.
# Usage: check_helper_environment CONFIGURATION_FILE; prints what is wrong and returns 1 on a fault.
check_helper_environment() {
    local configuration=$1 record=$work/wg-quick-record recorder=$work/wg-quick-recorder
    cat >"$recorder" <<RECORDER
#!/bin/sh
{ echo "umask \$(umask)"; stat -c 'folder %u %a' "\${2%/*}"; stat -c 'file %u %a' "\$2"; env; } >"$record"
exit 1
RECORDER
    chmod 755 "$recorder"
    ip netns exec "$client_ns" unshare --mount --propagation private sh -c \
        'mount --bind "$1" /usr/bin/wg-quick && umask 000 && shift && exec "$@"' sh "$recorder" \
        env -i PATH="$work:/usr/bin:/bin" LANG=cs_CZ.UTF-8 LC_ALL=cs_CZ.UTF-8 BRENX_CALLER=1 \
        "$helper_path" up envtun <"$configuration" >"$work/envtun.log" 2>&1

    local expected wrong=""
    expected=$(printf '%s\n' "umask 0022" "folder 0 700" "file 0 600" PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C \
        PWD=/ | sort)
    if [ ! -f "$record" ]; then
        wrong="wg-quick was not started: $(cat "$work/envtun.log")"
    elif [ "$(sort "$record")" != "$expected" ]; then
        wrong="wg-quick got another environment (< expected, > got): $(diff <(echo "$expected") <(sort "$record"))"
    fi
    [ -z "$wrong" ] || { echo "helper environment: $wrong"; return 1; }
}
