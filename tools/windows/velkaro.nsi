; The Windows installer of Velkaro, built by tools/windows/build.sh with
;   makensis -DVERSION=x.y.z.w -DDIST=folder -DLISTS=folder -DOUTFILE=setup.exe -DSRC=repo
; It installs the folder DIST for all users, adds a Start menu entry, lets
; .rec replays open with Velkaro and registers an uninstaller that removes
; exactly what was installed. "/S" runs it without questions.
; A 64-bit installer, as the programs are: Wine without its 32-bit half
; (and Windows without WOW64) cannot start a 32-bit one.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"
!include "LogicLib.nsh"

!define APP "Velkaro"
!define PROGID "Velkaro.Replay"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velkaro"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APP}"
InstallDirRegKey HKLM "${UNINST_KEY}" "InstallLocation"
BrandingText "${APP} ${VERSION}"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${APP}"
VIAddVersionKey /LANG=1033 "FileDescription" "${APP} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "Ostmarch"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) Ostmarch"

!define MUI_ICON "${SRC}\resources\velkaro.ico"
!define MUI_UNICON "${SRC}\resources\velkaro.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\velkaro.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${APP} needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "Velkaro"
    SetShellVarContext all
    !include "${LISTS}\install.nsh"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortCut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\velkaro.exe" "" "$INSTDIR\velkaro.exe" 0

    ; .rec replays open with Velkaro. The extension's default is taken only
    ; when no other program holds it; Velkaro is offered in "Open with"
    ; either way.
    WriteRegStr HKLM "Software\Classes\${PROGID}" "" "Dawn of War - Soulstorm replay"
    WriteRegStr HKLM "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\velkaro.exe,0"
    WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\velkaro.exe" "%1"'
    WriteRegStr HKLM "Software\Classes\.rec\OpenWithProgids" "${PROGID}" ""
    ReadRegStr $0 HKLM "Software\Classes\.rec" ""
    ${If} $0 == ""
        WriteRegStr HKLM "Software\Classes\.rec" "" "${PROGID}"
    ${EndIf}
    WriteRegStr HKLM "Software\Classes\Applications\velkaro.exe\SupportedTypes" ".rec" ""

    WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "${APP}"
    WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "Ostmarch"
    WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\velkaro.exe,0"
    WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1

    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\${APP}.lnk"

    ReadRegStr $0 HKLM "Software\Classes\.rec" ""
    ${If} $0 == "${PROGID}"
        DeleteRegValue HKLM "Software\Classes\.rec" ""
    ${EndIf}
    DeleteRegValue HKLM "Software\Classes\.rec\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifempty HKLM "Software\Classes\.rec\OpenWithProgids"
    DeleteRegKey /ifempty HKLM "Software\Classes\.rec"
    DeleteRegKey HKLM "Software\Classes\${PROGID}"
    DeleteRegKey HKLM "Software\Classes\Applications\velkaro.exe"
    DeleteRegKey HKLM "${UNINST_KEY}"

    !include "${LISTS}\uninstall.nsh"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"

    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
