# Sourced by the scripts that run Windows programs under Wine. A session is a temporary folder holding a
# fresh Wine prefix, with the prefix's own wineserver and an Xvfb display of its own; wine_session_end
# ends both and removes the folder (callers run it on EXIT). Every Wine command goes through `bounded`,
# so nothing can hang a run.
#
#   wine_unavailable               prints why Wine cannot run here (nothing when it can)
#   wine_session_begin             WINEPREFIX, DISPLAY and WINEDEBUG set, the prefix booted; the folder
#                                  $wine_session_dir is free for the caller's own files. The wineserver
#                                  ends a few seconds after the prefix's last program, so
#                                  `wineserver -w` waits for every program of the prefix.
#   bounded SECONDS COMMAND...     the command, ended (with its children) when it runs longer
#   wine_session_end

# Every program run here is 64-bit, so Wine's 64-bit loader runs them all: Debian's `wine` would take the
# 32-bit loader whenever wine32 is installed, and a kernel without 32-bit support cannot start it.
wine_prefer_64bit_loader() {
    local loader=/usr/lib/wine/wine64 shims="${TMPDIR:-/tmp}/brenx-wine64-$(id -u)" name
    [ -x "$loader" ] || return 0
    mkdir -p "$shims"
    for name in wine wine-stable; do
        printf '#!/bin/sh\nexec %s "$@"\n' "$loader" >"$shims/$name"
        chmod 755 "$shims/$name"
    done
    export WINELOADER=$loader PATH="$shims:$PATH"
}
wine_prefer_64bit_loader

wine_unavailable() {
    local tool
    for tool in wine wineserver wineboot Xvfb; do
        command -v "$tool" >/dev/null || { echo "$tool is not installed"; return; }
    done
    wine --version >/dev/null 2>&1 || echo "wine does not run"
}

bounded() {
    local seconds=$1
    shift
    timeout --kill-after=10 "$seconds" "$@"
}

wine_session_begin() {
    local display_file
    wine_session_dir=$(mktemp -d)
    export WINEPREFIX="$wine_session_dir/wine" WINEDEBUG=-all WINEARCH=win64
    # No prompts for Wine's .NET and browser components, which nothing here needs.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    display_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
    wine_session_xvfb=$!
    local waited=0
    while [ ! -s "$display_file" ] && [ $waited -lt 100 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    [ -s "$display_file" ] || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$display_file")"
    rm -f "$display_file"
    bounded 300 wineboot -i >/dev/null 2>&1
    # wineboot returns while the new prefix is still being set up, and the service manager answers
    # inconsistently until that has ended: wait for the prefix's programs to finish.
    bounded 120 wineserver -w
}

wine_session_end() {
    if [ -n "${WINEPREFIX:-}" ]; then
        wineserver -k 2>/dev/null || true
        bounded 30 wineserver -w 2>/dev/null || true
    fi
    if [ -n "${wine_session_xvfb:-}" ]; then
        kill "$wine_session_xvfb" 2>/dev/null || true
        wait "$wine_session_xvfb" 2>/dev/null || true
    fi
    [ -z "${wine_session_dir:-}" ] || rm -rf "$wine_session_dir"
    unset WINEPREFIX wine_session_xvfb wine_session_dir
}
