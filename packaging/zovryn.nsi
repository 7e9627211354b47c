; SPDX-License-Identifier: MIT
; The Windows installer: the program and its sounds under Program Files, a
; Start-menu entry with the icon, an uninstaller, and an entry in the system's
; list of programs. Installed again, it upgrades in place. It refuses 32-bit
; Windows and a running game. makensis gets VERSION, STAGE, ICON, OUTFILE and
; CUE_DELETES (the sounds' Delete lines, made by the build from their list).
Target amd64-unicode
!include "MUI2.nsh"
!include "x64.nsh"

Name "Зоврин"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Zovryn"
InstallDirRegKey HKLM "Software\Zovryn" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
; The files keep no time of their own: the same stage makes the same installer.
SetDateSave off
BrandingText " "
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zovryn"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1058 "ProductName" "Зоврин"
VIAddVersionKey /LANG=1058 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1058 "FileDescription" "Зоврин: встановлення"
VIAddVersionKey /LANG=1058 "LegalCopyright" "Zovryn developers"

; The finish page offers to start the game as the user, not as the installer's
; administrator: the shell starts it.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Запустити Зоврин"
!define MUI_FINISHPAGE_RUN_FUNCTION StartAsTheUser

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Ukrainian"

Function StartAsTheUser
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\zovryn.exe"'
FunctionEnd

; The game's files cannot be replaced or removed while it runs: its battle
; window's class says it does. Asked silently, the answer is an exit code.
!macro WaitForTheGameToEnd
    retry:
    FindWindow $0 "Tindex"
    StrCmp $0 0 done
    IfSilent 0 +3
        SetErrorLevel 3
        Abort
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Зоврин зараз запущено. Закрийте гру і натисніть «Повторити»." IDRETRY retry
    SetErrorLevel 3
    Abort
    done:
!macroend

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_OK|MB_ICONSTOP "Зоврин працює лише в 64-розрядній Windows, а ця Windows 32-розрядна." /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
    !insertmacro WaitForTheGameToEnd
FunctionEnd

Function un.onInit
    !insertmacro WaitForTheGameToEnd
FunctionEnd

Section "Зоврин"
    SetRegView 64
    SetOutPath "$INSTDIR"
    File "${STAGE}\zovryn.exe"
    File "${STAGE}\README.txt"
    SetOutPath "$INSTDIR\sounds"
    File "${STAGE}\sounds\*.*"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    SetShellVarContext all
    CreateShortcut "$SMPROGRAMS\Зоврин.lnk" "$INSTDIR\zovryn.exe" "" "$INSTDIR\zovryn.exe" 0
    WriteRegStr HKLM "Software\Zovryn" "InstallDir" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Зоврин"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zovryn.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Zovryn developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetRegView 64
    SetShellVarContext all
    Delete "$SMPROGRAMS\Зоврин.lnk"
    !include "${CUE_DELETES}"
    RMDir "$INSTDIR\sounds"
    Delete "$INSTDIR\zovryn.exe"
    Delete "$INSTDIR\README.txt"
    ; This runs from a copy of the uninstaller, and the one it was started
    ; from may still be ending: its file can go only once it has ended.
    StrCpy $0 0
    retry_delete:
    Delete "$INSTDIR\uninstall.exe"
    IfFileExists "$INSTDIR\uninstall.exe" 0 deleted
    IntOp $0 $0 + 1
    IntCmp $0 300 deleted
    Sleep 100
    Goto retry_delete
    deleted:
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "Software\Zovryn"
SectionEnd
