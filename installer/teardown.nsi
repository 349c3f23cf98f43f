; The MSI's teardown program (teardown.exe, installed beside brenx.exe), made by scripts/windows-msi.sh,
; which passes OUT_FILE, the program to write. Windows Installer runs it when BRENX is removed, before the
; files go, and it does what the setup program's uninstaller does then (teardown.nsh): it removes this
; installation's tunnel services, the logon tasks of "Start at login", the bundled client's program and its
; log. It shows nothing, and ends with a failure while BRENX runs or without administrator rights. With
; /check it does only that: the package asks it first, before its removal has begun, so that a refusal
; leaves the installation as it was.

Target amd64-unicode
!include "FileFunc.nsh"
!include "teardown.nsh"

Name "BRENX teardown"
OutFile "${OUT_FILE}"
RequestExecutionLevel admin
SilentInstall silent

Function .onInit
    !insertmacro REFUSE_UNLESS_ADMIN
    !insertmacro REFUSE_WHILE_BRENX_RUNS "remove it"
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/check" $1
    ${IfNot} ${Errors}
        SetErrorLevel 0
        Quit
    ${EndIf}
    StrCpy $INSTDIR $EXEDIR
FunctionEnd

!insertmacro TEARDOWN_FUNCTIONS ""

Section "Teardown"
    !insertmacro TEARDOWN ""
SectionEnd
