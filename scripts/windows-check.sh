#!/usr/bin/env bash
# The Windows side on this Linux machine: builds brenx.exe and its tests for Windows against Qt built for
# Windows (scripts/windows-build.sh) and runs them under Wine on Xvfb:
#  - the model's tests and the plain Win32 functions' tests (GoogleTest);
#  - the Qt test suites that do not need Linux programs (QtTest);
#  - the stand-ins of the WireGuard client, shown to behave as the client does (tests/windows/standin_run.sh);
#  - brenx.exe as installed, driving stand-ins of the WireGuard client (tests/windows/desktop_run.sh),
#    which leaves a screenshot in build/windows/artefacts;
#  - the setup program: made, installed silently, started, uninstalled (tests/windows/installer_run.sh);
#  - the MSI: made, installed silently, upgraded from a lower version, started, removed silently
#    (tests/windows/msi_run.sh).
# Ends with "windows: N passed, M failed, K skipped". Where Wine cannot run, it says why and counts itself skipped,
# except in CI (CI=true), where that is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/windows
source scripts/lib.sh
source scripts/wine-session.sh

finish() {
    results_line windows
    [ "$failed" -eq 0 ]
    exit
}

reason=$(wine_unavailable)
if [ -n "$reason" ]; then
    if [ "${CI:-}" = true ]; then
        echo "Windows checks cannot run: $reason"
        count_results 0 1
        finish
    fi
    echo "windows: skipped ($reason)"
    exit 0
fi

scripts/windows-build.sh
qt=$(scripts/windows-qt.sh --prefix)
artefacts=$build/artefacts
mkdir -p "$artefacts"

# One test program under Wine, bounded; LOG is where its results are (its output, or a file it writes).
# They are shown and counted; a non-zero exit without a failure counted in them is one failure.
run_counted() {
    local log=$1 before=$failed status=0
    shift
    echo "== under Wine: ${1#"$build"/}"
    bounded 600 wine "$@" >"$work/output" 2>&1 || status=$?
    [ -s "$log" ] || log=$work/output
    tr -d '\r' <"$log" | grep -v '^PASS   :' || true
    count_output "$log"
    if [ "$status" -ne 0 ] && [ "$failed" -eq "$before" ]; then
        echo "exit status $status"
        count_results 0 1
    fi
}

trap wine_session_end EXIT
wine_session_begin
work=$wine_session_dir
# The test programs find the MinGW runtime and Qt's libraries and plugins where they were built (the
# installed program, below, finds them beside itself).
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
(
    export WINEPATH="Z:$runtime;Z:/usr/x86_64-w64-mingw32/lib;Z:$qt/bin" QT_PLUGIN_PATH="Z:$qt/plugins"
    run_counted "$work/output" "$build/tests/vantrel/vantrel_tests.exe" --gtest_brief=1
    # Wine accepts an access list for a file but keeps its own, made from the Unix permissions: what the
    # protected data folder grants is left to Windows itself.
    run_counted "$work/output" "$build/tests/win32/win32_tests.exe" --gtest_brief=1 \
        --gtest_filter=-Folders.ProtectedFolderGrantsSystemAdministratorsAndTheUserAlone
    run_counted "$work/output" "$build/tests/win32/tunnel_service_tests.exe" --gtest_brief=1
    # QtTest's results go to a file: its standard output does not reach a console under Wine.
    for suite in tst_tunnels tst_toggle_button tst_conf_manager tst_config_list tst_main_window tst_tunnel_switching tst_tunnel_status tst_tray \
        tst_notifications tst_pictures tst_transliterate tst_client_output tst_tray_wait tst_logon_task \
        tst_logon_task_registration tst_settings tst_reconnect tst_options tst_languages; do
        run_counted "$work/$suite.txt" "$build/tests/brenx/$suite.exe" -o "Z:$work/$suite.txt,txt"
    done
    echo "$passed $failed $skipped" >"$work/counts"
)
read -r passed failed skipped <"$work/counts"
wine_session_end

for check in standin_run desktop_run installer_run msi_run; do
    echo "== $check"
    if tests/windows/$check.sh "$build" "$artefacts"; then
        count_results 1 0
    else
        count_results 0 1
    fi
done
finish
