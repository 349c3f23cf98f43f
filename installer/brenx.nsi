; The Windows setup program of BRENX, made by scripts/windows-installer.sh, which passes:
;   GENERATED  the folder holding product.nsh (version and vendor, from the CMake settings), the lists of
;              files to install and to remove (install_files.nsh, remove_files.nsh) and licences.txt
;   OUT_FILE   the setup program to write
; It installs brenx.exe, what ships beside it and pictures\ into "Program Files\BRENX", beside the WireGuard
; folder that holds the client, which it neither brings nor removes.

Unicode true
!include "${GENERATED}/product.nsh"
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

; Where the program looks for the client.
!define CLIENT "C:\Program Files\BRENX\WireGuard\wireguard.exe"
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

Var finish_text

!define MUI_ABORTWARNING
!define MUI_LICENSEPAGE_TEXT_TOP "BRENX ships these components under their own licences."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Press Next to continue."
!insertmacro MUI_PAGE_LICENSE "${GENERATED}/licences.txt"
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_PRE prepare_finish_text
!define MUI_FINISHPAGE_TITLE "BRENX is installed"
!define MUI_FINISHPAGE_TEXT "$finish_text"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!macro REFUSE_UNLESS_64_BIT_ADMIN
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "BRENX needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
        MessageBox MB_ICONSTOP "Administrator rights are needed to install or remove BRENX." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
    SetShellVarContext all
!macroend

Function .onInit
    !insertmacro REFUSE_UNLESS_64_BIT_ADMIN
FunctionEnd

Function un.onInit
    !insertmacro REFUSE_UNLESS_64_BIT_ADMIN
FunctionEnd

Function prepare_finish_text
    ${If} ${FileExists} "${CLIENT}"
        StrCpy $finish_text "BRENX is ready: start it from the Start menu."
    ${Else}
        StrCpy $finish_text "BRENX is installed, but the WireGuard client it drives is missing: ${CLIENT} was not found.$\r$\n$\r$\nInstall WireGuard for Windows so that wireguard.exe and wg.exe are in C:\Program Files\BRENX\WireGuard\, then start BRENX from the Start menu."
    ${EndIf}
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
SectionEnd

; Removes what was installed, file by file, and then each folder only when it is empty: the WireGuard
; folder beside the program is the customer's VPN client, and the data folder in the user's profile holds
; the customer's configurations; both stay.
Section "Uninstall"
    !include "${GENERATED}/remove_files.nsh"
    Delete "$INSTDIR\uninstall.exe"
    Delete "$SMPROGRAMS\BRENX.lnk"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    RMDir "$INSTDIR"
SectionEnd
