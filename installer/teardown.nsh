; What both ways of removing BRENX do before its files go, the setup program's uninstaller (brenx.nsi) and
; the MSI's teardown program (teardown.nsi): the refusals while BRENX runs or without administrator rights,
; and the removal of this installation's tunnel services, the logon tasks of "Start at login", the bundled
; client's program and its log. $INSTDIR is the installation's folder.
!include "LogicLib.nsh"

; Held by a running BRENX for its whole life (brenx/platform/elevation_windows.cpp).
!define RUNNING_MUTEX "Global\BRENX-running"
!define SERVICES_KEY "SYSTEM\CurrentControlSet\Services"
; How long the removal waits for one tunnel service's key to go once it has let go of it, and for the
; client's program to be free, in half seconds.
!define SERVICE_GONE_TRIES 60
; The service manager's rights, states, control and error (winsvc.h, winerror.h).
!define SC_MANAGER_CONNECT 0x0001
!define SERVICE_HELD_ACCESS 0x10024 ; SERVICE_QUERY_STATUS | SERVICE_STOP | DELETE
!define SERVICE_CONTROL_STOP 1
!define SERVICE_STOPPED 1
!define SERVICE_STOP_PENDING 3
!define ERROR_SERVICE_MARKED_FOR_DELETE 1072
; The program's own wait for a tunnel service to go (brenx/platform/win32/tunnel_service.h): a look every
; 250 ms, at most 90 s, a stop asked again when the state has changed or 2 s after the last.
!define SERVICE_POLL_MS 250
!define SERVICE_WAIT_LOOKS 360
!define SERVICE_STOP_RETRY_LOOKS 8
; The log the bundled client's services write, in the official client's own folder.
!define CLIENT_LOG_FOLDER "$PROGRAMFILES64\WireGuard\Data"

!macro REFUSE_UNLESS_ADMIN
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
        MessageBox MB_ICONSTOP "Administrator rights are needed to install or remove BRENX." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
    SetShellVarContext all
!macroend

; Files in use cannot be replaced or removed, and a running BRENX still drives the client.
!macro REFUSE_WHILE_BRENX_RUNS what
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
    ${If} $0 != 0
        System::Call 'kernel32::CloseHandle(p r0)'
        MessageBox MB_ICONSTOP "BRENX is running. Close it (Exit, or its window's close button), then ${what} again." /SD IDOK
        Abort
    ${EndIf}
!macroend

; The functions, named with PREFIX: "un." in an uninstaller, nothing in a program of its own.
!macro TEARDOWN_FUNCTIONS PREFIX

; Whether service $1's command line starts this installation's client as a tunnel service, with or
; without quotes around the program (as the client writes it when the path holds a blank). Sets $0 to 1 or 0.
Function ${PREFIX}is_own_tunnel_service
    StrCpy $0 0
    ReadRegStr $2 HKLM "${SERVICES_KEY}\$1" "ImagePath"
    StrCpy $3 '"$INSTDIR\WireGuard\wireguard.exe" /tunnelservice '
    StrLen $4 $3
    StrCpy $5 $2 $4
    ${If} $5 == $3 ; case-insensitive, as Windows paths are
        StrCpy $0 1
    ${EndIf}
    StrCpy $3 '$INSTDIR\WireGuard\wireguard.exe /tunnelservice '
    StrLen $4 $3
    StrCpy $5 $2 $4
    ${If} $5 == $3
        StrCpy $0 1
    ${EndIf}
FunctionEnd

; Waits, through the service held in $9, until the service has stopped and is marked for deletion, asking
; it to stop again while it runs or starts (a service still starting refuses the client's stop and comes
; up all the same), as the program does. Sets $0 to 1 when it has, else 0.
Function ${PREFIX}await_service_deleted
    StrCpy $0 0
    ${If} $9 == 0
        Return
    ${EndIf}
    System::Call '*(i, i, i, i, i, i, i) p .R0' ; a SERVICE_STATUS
    StrCpy $R2 "" ; the state the last stop was asked in
    StrCpy $R3 0  ; and at which look
    ${For} $R1 1 ${SERVICE_WAIT_LOOKS}
        System::Call 'advapi32::QueryServiceStatus(p r9, p R0) i .R4'
        ${If} $R4 == 0
            ${Break}
        ${EndIf}
        System::Call '*$R0(i .R7, i .R5)' ; its type and its state
        ${If} $R5 == ${SERVICE_STOPPED}
            System::Call 'advapi32::DeleteService(p r9) i .R4 ?e'
            Pop $R6
            ${If} $R4 != 0
            ${OrIf} $R6 == ${ERROR_SERVICE_MARKED_FOR_DELETE}
                StrCpy $0 1
                ${Break}
            ${EndIf}
        ${ElseIf} $R5 != ${SERVICE_STOP_PENDING}
            IntOp $R6 $R1 - $R3
            ${If} $R5 != $R2
            ${OrIf} $R6 >= ${SERVICE_STOP_RETRY_LOOKS}
                System::Call 'advapi32::ControlService(p r9, i ${SERVICE_CONTROL_STOP}, p R0) i'
                StrCpy $R2 $R5
                StrCpy $R3 $R1
            ${EndIf}
        ${EndIf}
        Sleep ${SERVICE_POLL_MS}
    ${Next}
    System::Free $R0
FunctionEnd

; Removes tunnel service $1 through the client, which returns before the service is gone. The service is
; opened first and held for the whole wait: Windows refuses to open one marked for deletion, and one
; still starting must be asked again. Once let go, the service manager removes it; that too is awaited
; (bounded), so that the client's files are free. Sets $0 to 1 when it is gone, else 0.
Function ${PREFIX}remove_tunnel_service
    StrCpy $2 $1 "" 16 ; the tunnel's name after "WireGuardTunnel$$"
    DetailPrint "Stopping the tunnel $2"
    System::Call 'advapi32::OpenSCManagerW(p 0, p 0, i ${SC_MANAGER_CONNECT}) p .r8'
    System::Call 'advapi32::OpenServiceW(p r8, w r1, i ${SERVICE_HELD_ACCESS}) p .r9'
    ExecWait '"$INSTDIR\WireGuard\wireguard.exe" /uninstalltunnelservice "$2"'
    Call ${PREFIX}await_service_deleted
    System::Call 'advapi32::CloseServiceHandle(p r9)'
    System::Call 'advapi32::CloseServiceHandle(p r8)'
    StrCpy $0 0
    ${For} $3 1 ${SERVICE_GONE_TRIES}
        ClearErrors
        ReadRegStr $4 HKLM "${SERVICES_KEY}\$1" "ImagePath"
        ${If} ${Errors}
            StrCpy $0 1
            ${Break}
        ${EndIf}
        Sleep 500
    ${Next}
    ${If} $0 == 0
        DetailPrint "The tunnel service $1 is still there"
    ${EndIf}
FunctionEnd

; The bundled client's services log into Program Files\WireGuard\Data, the official client's own folder:
; the log goes, and the folders when then empty, unless the official client is installed there.
Function ${PREFIX}remove_client_log
    ${If} ${FileExists} "$PROGRAMFILES64\WireGuard\wireguard.exe"
        DetailPrint "The log in ${CLIENT_LOG_FOLDER} stays: the WireGuard client installed there shares it"
        Return
    ${EndIf}
    Delete "${CLIENT_LOG_FOLDER}\log.bin"
    RMDir "${CLIENT_LOG_FOLDER}"
    RMDir "$PROGRAMFILES64\WireGuard"
FunctionEnd

; A tunnel service's process may still be ending after its service has gone, holding the client's
; program: it is removed once it is free (bounded).
Function ${PREFIX}remove_client_program
    ${For} $3 1 ${SERVICE_GONE_TRIES}
        Delete "$INSTDIR\WireGuard\wireguard.exe"
        ${IfNot} ${FileExists} "$INSTDIR\WireGuard\wireguard.exe"
            ${Break}
        ${EndIf}
        Sleep 500
    ${Next}
FunctionEnd

; The tunnel services of this installation's client, and no other program's: the official client names
; its services the same way.
Function ${PREFIX}remove_own_tunnel_services
    StrCpy $6 0
    ${Do}
        EnumRegKey $1 HKLM "${SERVICES_KEY}" $6
        ${If} $1 == ""
            ${Break}
        ${EndIf}
        IntOp $6 $6 + 1
        StrCpy $7 $1 16
        ${If} $7 S== "WireGuardTunnel$$"
            Call ${PREFIX}is_own_tunnel_service
            ${If} $0 == 1
                Call ${PREFIX}remove_tunnel_service
            ${EndIf}
            ${If} $0 == 1
                StrCpy $6 0 ; a key was removed and the others moved up: from the start again
            ${EndIf}
        ${EndIf}
    ${Loop}
FunctionEnd

; The logon tasks of "Start at login", one per user (\BRENX\<the user's SID>), named after the Task
; Scheduler's own files of the folder and deleted through schtasks; then the folder itself, which only
; the Task Scheduler's interface removes (through PowerShell, where there is one) and only when empty.
Function ${PREFIX}remove_logon_tasks
    FindFirst $0 $1 "$SYSDIR\Tasks\BRENX\*"
    ${DoWhile} $1 != ""
        ${If} $1 != "."
        ${AndIf} $1 != ".."
            DetailPrint "Removing the logon task \BRENX\$1"
            nsExec::Exec '"$SYSDIR\schtasks.exe" /Delete /TN "\BRENX\$1" /F'
            Pop $2
        ${EndIf}
        FindNext $0 $1
    ${Loop}
    FindClose $0
    nsExec::Exec `"$SYSDIR\WindowsPowerShell\v1.0\powershell.exe" -NoProfile -NonInteractive -Command "$$s = New-Object -ComObject Schedule.Service; $$s.Connect(); $$s.GetFolder('\').DeleteFolder('BRENX', 0)"`
    Pop $2
FunctionEnd

!macroend

; This installation's tunnel services, its logon tasks, the bundled client and its log, in that order:
; the services hold the client's program while they run.
!macro TEARDOWN PREFIX
    Call ${PREFIX}remove_own_tunnel_services
    Call ${PREFIX}remove_logon_tasks
    Call ${PREFIX}remove_client_program
    Call ${PREFIX}remove_client_log
!macroend
