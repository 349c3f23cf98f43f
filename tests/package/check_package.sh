#!/usr/bin/env bash
# Checks the Debian package on this machine as a user meets it: lintian, then installed with apt-get, its
# desktop entry, AppStream metadata and polkit action validated where they were installed, the program
# and the helper run from there, owners and modes checked, and purged again, also after a failed check.
# What stood at the package's paths before is put back, and afterwards those paths and the list of
# installed packages must be as they were. Prints one PASS or FAIL line per check; exits 77 (skipped)
# where it cannot run.
# Usage: check_package.sh DEB
set -uo pipefail
deb=$(realpath "$1")

skip() { echo "SKIPPED: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "needs root to install the package"
case $(dpkg-query -W -f='${db:Status-Status}' brenx 2>/dev/null) in
'' | not-installed) ;;
*) skip "brenx is installed on this machine, and this check ends by purging it" ;;
esac

work=$(mktemp -d)
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's|^\.||' -e 's|/$||' | grep . >"$work/paths"
package_version=$(dpkg-deb -f "$deb" Version)
helper=$(grep -m1 '^/usr/libexec/brenx/brenx-tunnel$' "$work/paths")
policy=$(grep -m1 '^/usr/share/polkit-1/actions/.*\.policy$' "$work/paths")
desktop_entry=$(grep -m1 '^/usr/share/applications/.*\.desktop$' "$work/paths")
metainfo=$(grep -m1 '^/usr/share/metainfo/.*\.metainfo\.xml$' "$work/paths")
app_id=$(basename "$desktop_entry" .desktop)
failures=0
installed=

check() {
    local name=$1
    shift
    if "$@" >"$work/output" 2>&1; then
        echo "PASS $name"
    else
        echo "FAIL $name"
        sed 's/^/    /' "$work/output"
        failures=$((failures + 1))
    fi
}

# The state of every path the package holds, and the packages installed.
snapshot() {
    local path
    while read -r path; do
        if [ -e "$path" ] || [ -L "$path" ]; then
            stat -c '%n %F %U:%G %a' "$path"
            [ -f "$path" ] && sha256sum <"$path"
        else
            echo "$path absent"
        fi
    done <"$work/paths"
    dpkg-query -W -f='${db:Status-Status} ${Package} ${Version}\n' | grep -v '^not-installed '
}

# dpkg replaces files no package owns (a `cmake --install` of a build, say) and purging deletes them.
back_up_replaced_files() {
    local path
    while read -r path; do
        if [ -f "$path" ] || [ -L "$path" ]; then
            mkdir -p "$work/backup$(dirname "$path")"
            cp -a "$path" "$work/backup$path"
        fi
    done <"$work/paths"
}

put_back_replaced_files() {
    [ -d "$work/backup" ] && cp -a "$work/backup/." /
    rm -rf "$work/backup"
}

install_package() {
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" && installed=yes
}

purge_package() {
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q brenx && installed=
}

cleanup() {
    [ -z "$installed" ] || purge_package >/dev/null 2>&1
    put_back_replaced_files
    rm -rf "$work"
}
trap cleanup EXIT

lint() {
    # The first entry of a package's changelog closes no bug of Debian's: the package is not in Debian.
    lintian --allow-root --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs "$deb"
}

validate_metainfo() {
    local options=(--no-net --strict)
    # The placeholder id lies under the reserved name "example", which AppStream knows as no domain.
    [[ $app_id == example.* ]] && options+=(--override=cid-maybe-not-rdns=pedantic)
    appstreamcli validate "${options[@]}" "$metainfo"
}

validate_policy() {
    xmllint --noout --dtdvalid /usr/share/polkit-1/policyconfig-1.dtd "$policy" &&
        grep -qF "<annotate key=\"org.freedesktop.policykit.exec.path\">$helper</annotate>" "$policy"
}

# Granted to the active local session only, with an administrator's password kept for a few minutes.
policy_defaults() {
    local defaults
    defaults=$(xmllint --xpath 'concat(//defaults/allow_any, " ", //defaults/allow_inactive, " ", //defaults/allow_active)' "$policy") || return 1
    echo "$defaults"
    [ "$defaults" = "no no auth_admin_keep" ]
}

# Run as a user would, with a home of its own: the answer comes before the data folder is made.
prints_version() {
    local home=$work/home answer
    mkdir -p "$home"
    answer=$(HOME=$home brenx --version) || return 1
    echo "$answer"
    [ "$answer" = "brenx ${package_version%-*}" ] && [ ! -e "$home/.brenx" ]
}

helper_refuses_bad_name() {
    local code=0
    "$helper" up ../x </dev/null 2>"$work/refusal" || code=$?
    cat "$work/refusal"
    [ "$code" -eq 3 ] && grep -q "the name cannot name a tunnel" "$work/refusal"
}

# The program finds what it was built to find where the package put it.
program_knows_installed_paths() {
    grep -qF "$helper" /usr/bin/brenx &&
        grep -qF /usr/share/brenx/pictures /usr/bin/brenx &&
        ls /usr/share/brenx/pictures/{question,_,x,kos}.svg
}

owners_and_modes() {
    local expected actual path
    for expected in "root:root 755 /usr/bin/brenx" "root:root 755 /usr/libexec/brenx" "root:root 755 $helper" \
        "root:root 644 $policy" "root:root 644 $desktop_entry" "root:root 644 $metainfo"; do
        path=${expected#* * }
        actual=$(stat -c '%U:%G %a %n' "$path") || return 1
        [ "$actual" = "$expected" ] || { echo "$actual, expected $expected"; return 1; }
    done
    # Nothing the package put in place belongs to another user or may be changed by one.
    while read -r path; do
        find "$path" -maxdepth 0 \( ! -user root -o ! -group root -o -perm /022 \) -printf '%u:%g %m %p\n'
    done <"$work/paths" | tee "$work/loose" >&2
    [ ! -s "$work/loose" ]
}

nothing_left_behind() {
    snapshot >"$work/after"
    diff "$work/before" "$work/after"
}

snapshot >"$work/before"
back_up_replaced_files
check "lintian finds no error or warning" lint
check "the package recommends Qt's Wayland platform" grep -qx 'qt6-wayland\|qtwayland5' \
    <(dpkg-deb -f "$deb" Recommends | tr ',' '\n' | tr -d ' ')
check "apt-get installs the package" install_package
check "the desktop entry is valid" desktop-file-validate "$desktop_entry"
check "the AppStream metadata is valid" validate_metainfo
check "the polkit action is valid and names the installed helper" validate_policy
check "the polkit action is granted to the active local session only" policy_defaults
check "brenx --version answers from /usr/bin" prints_version
check "the installed helper refuses a bad tunnel name" helper_refuses_bad_name
check "the program has the installed helper and pictures compiled in" program_knows_installed_paths
check "owners and modes of what was installed" owners_and_modes
check "apt-get purges the package" purge_package
put_back_replaced_files
check "purging leaves the machine as it was" nothing_left_behind
[ "$failures" -eq 0 ]
