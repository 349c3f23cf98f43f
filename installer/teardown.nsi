; The MSI's teardown program (teardown.exe, installed beside brenx.exe), made by scripts/windows-msi.sh,
; which passes OUT_FILE, the program to write. Windows Installer runs it when BRENX is removed, before the
; files go, and it does what the setup program's uninstaller does then (teardown.nsh): it removes this
; installation's tunnel services, the logon tasks of "Start at login", the bundled client's program and its
; log. It shows nothing, and ends with a failure while BRENX runs or without administrator rights. With
; /check it only looks whether BRENX runs: the package asks that first, before its removal has begun, so
; that a refusal leaves the installation as it was.

Target amd64-unicode
!include "FileFunc.nsh"
!include "teardown.nsh"

Name "BRENX teardown"
OutFile "${OUT_FILE}"
; Started by Windows Installer, never by the elevation prompt: a program that asks for administrator rights
; cannot be started from one that has none, as the check's may run.
RequestExecutionLevel user
SilentInstall silent

Function .onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/check" $1
    ${IfNot} ${Errors}
        ; Asked before Windows Installer has raised the removal's rights, so that none are needed here.
        !insertmacro REFUSE_WHILE_BRENX_RUNS "remove it"
        SetErrorLevel 0
        Quit
    ${EndIf}
    !insertmacro REFUSE_UNLESS_ADMIN
    !insertmacro REFUSE_WHILE_BRENX_RUNS "remove it"
    StrCpy $INSTDIR $EXEDIR
FunctionEnd

!insertmacro TEARDOWN_FUNCTIONS ""

Section "Teardown"
    !insertmacro TEARDOWN ""
SectionEnd
