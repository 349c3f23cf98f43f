# Sourced by the runs of the setup program and of the MSI (installer_run.sh, msi_run.sh) after
# tests/windows/layout.sh and once their own `fail` is defined: what both set up before BRENX is removed
# and what both check once it has been.
#   register_logon_tasks   two users' logon tasks of "Start at login" (Wine's Task Scheduler keeps a task
#                          as a file of the folder $logon_tasks)
#   start_slow_tunnel      this installation's client starts the tunnel home, still starting afterwards
#   check_removal          this installation's tunnel service has gone, stopped through the client while
#                          it started and again once it ran (it refused the first stop); nothing is left of
#                          the installation but the stand-ins' own records, nor of the logon tasks; the
#                          user's configuration stays

logon_tasks="$WINEPREFIX/drive_c/windows/system32/tasks/BRENX"
service_query() { bounded 60 wine "Z:$build/tests/windows/service_query.exe" "$@" | tr -d '\r' | head -n 1; }
service_exists() {
    bounded 60 wine reg query "HKLM\\SYSTEM\\CurrentControlSet\\Services\\WireGuardTunnel\$$1" /v ImagePath /reg:64 >/dev/null 2>&1
}

register_logon_tasks() {
    local user
    printf '<?xml version="1.0"?>\n<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">%s</Task>\n' \
        '<Actions><Exec><Command>C:\Program Files\BRENX\brenx.exe</Command></Exec></Actions>' >"$WINEPREFIX/drive_c/task.xml"
    for user in S-1-5-21-1-2-3-1001 S-1-5-21-1-2-3-1002; do
        bounded 60 wine schtasks /create /tn "\\BRENX\\$user" /xml 'C:\task.xml' /f >/dev/null 2>&1 ||
            fail "the logon task of $user could not be registered"
    done
    [ "$(find "$logon_tasks" -type f | wc -l)" -eq 2 ] || fail "the logon tasks were not registered"
}

start_slow_tunnel() {
    printf '[Interface]\r\n# standin: start-delay 8000\r\n' >"$data_folder/home.conf"
    bounded 60 wine "C:\\Program Files\\BRENX\\WireGuard\\wireguard.exe" /installtunnelservice "$data_folder_windows\\home.conf" ||
        fail "the client stand-in did not install the tunnel home"
    [ "$(service_query state home)" = "START_PENDING 0/0 no-stop" ] || fail "the tunnel home is not starting"
}

check_removal() {
    local calls expected left
    ! service_exists home || fail "the removal left this installation's tunnel service"
    calls=$(tr -d '\r' <"$client_folder/calls.log" | grep -E '/uninstalltunnelservice home|/tunnelservice .*home\.conf -> ')
    expected="wireguard.exe /uninstalltunnelservice home -> 0
wireguard.exe /tunnelservice $data_folder_windows\\home.conf -> running
wireguard.exe /tunnelservice $data_folder_windows\\home.conf -> stopped 0"
    [ "$calls" = "$expected" ] ||
        fail "the removal did not stop the starting tunnel through the client and again once it ran: $calls"
    # The stand-ins' record of calls and their adapters' marks are theirs, not the client's.
    left=$(cd "$program_folder" 2>/dev/null && find . -mindepth 1 ! -path ./WireGuard ! -path ./WireGuard/calls.log \
        ! -path ./WireGuard/adapters ! -path './WireGuard/adapters/*' | sort)
    [ -z "$left" ] || fail "after the removal, Program Files\\BRENX still holds: $left"
    [ -f "$data_folder/home.conf" ] || fail "the removal took the user's configuration"
    # Wine's PowerShell is a stub, so the emptied folder itself stays here.
    [ -z "$(find "$logon_tasks" -type f)" ] || fail "the removal left logon tasks: $(ls "$logon_tasks")"
}
