; The Windows setup program of BRENX, made by scripts/windows-installer.sh, which passes:
;   GENERATED  the folder holding product.nsh (version and vendor, from the CMake settings), the lists of
;              files to install and to remove (install_files.nsh, remove_files.nsh, the WireGuard client's
;              included) and licences.txt
;   OUT_FILE   the setup program to write
; It installs brenx.exe, what ships beside it and pictures\ into "Program Files\BRENX", and the WireGuard
; client's programs into its WireGuard folder, where the program looks for them. The uninstaller removes
; this installation's tunnel services first, then the logon tasks of "Start at login", then what was installed.

; A 64-bit setup program for a 64-bit program: it cannot even start on 32-bit Windows.
Target amd64-unicode
!include "${GENERATED}/product.nsh"
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "teardown.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\BRENX"

Name "BRENX ${BRENX_VERSION}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\BRENX"
; The program switches tunnels as Windows services, so it and its setup need administrator rights.
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "BRENX ${BRENX_VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${BRENX_VERSION_NUMBERS}"
VIAddVersionKey "ProductName" "BRENX"
VIAddVersionKey "ProductVersion" "${BRENX_VERSION}"
VIAddVersionKey "FileVersion" "${BRENX_VERSION}"
VIAddVersionKey "CompanyName" "${BRENX_VENDOR_NAME}"
VIAddVersionKey "FileDescription" "BRENX setup"
VIAddVersionKey "LegalCopyright" "${BRENX_VENDOR_NAME}"

!define MUI_ABORTWARNING
!define MUI_LICENSEPAGE_TEXT_TOP "BRENX ships these components under their own licences."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Press Next to continue."
!insertmacro MUI_PAGE_LICENSE "${GENERATED}/licences.txt"
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "BRENX is installed"
!define MUI_FINISHPAGE_TEXT "BRENX is ready: start it from the Start menu."
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    !insertmacro REFUSE_UNLESS_ADMIN
    !insertmacro REFUSE_WHILE_BRENX_RUNS "run the setup"
FunctionEnd

Function un.onInit
    !insertmacro REFUSE_UNLESS_ADMIN
    !insertmacro REFUSE_WHILE_BRENX_RUNS "remove it"
FunctionEnd

Section "BRENX"
    !include "${GENERATED}/install_files.nsh"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    ; The shortcut starts the program in its own folder, where it finds pictures\.
    CreateShortcut "$SMPROGRAMS\BRENX.lnk" "$INSTDIR\brenx.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "BRENX"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${BRENX_VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${BRENX_VENDOR_NAME}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${BRENX_VENDOR_WEBSITE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\brenx.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

!insertmacro TEARDOWN_FUNCTIONS "un."

; Removes what was installed, file by file, and then each folder only when it is empty: the data folder in
; the user's profile holds the customer's configurations and stays.
Section "Uninstall"
    !insertmacro TEARDOWN "un."
    !include "${GENERATED}/remove_files.nsh"
    Delete "$INSTDIR\uninstall.exe"
    Delete "$SMPROGRAMS\BRENX.lnk"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    RMDir "$INSTDIR"
SectionEnd
