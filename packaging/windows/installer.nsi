; The Windows installer. By default it installs for the current user, with no administrator rights, into
; the user's own programs folder; /AllUsers, run as administrator, installs for every user of the
; computer into Program Files. /S installs silently; the uninstaller's /S removes silently.
; makensis -DVERSION=1.0.0.3 -DVERSION_TEXT=... -DSTAGE=<folder with the files> -DOUTFILE=<setup.exe>
Unicode true
SetCompressor /SOLID lzma
; The files keep no build time, so the same files give the same installer.
SetDateSave off
RequestExecutionLevel user
ManifestDPIAware true

!define PRODUCT "Morvello"
!define PUBLISHER "The Morvello team"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define USER_DIR "$LOCALAPPDATA\Programs\${PRODUCT}"
!define MACHINE_DIR "$PROGRAMFILES\${PRODUCT}"

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "${USER_DIR}"
BrandingText "${PRODUCT} ${VERSION}"
!define MUI_ICON "${STAGE}\morvello.ico"
!define MUI_UNICON "${STAGE}\morvello.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\morvello.exe"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The program's own version resource, so that Explorer shows the same product and version.
VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "InternalName" "setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Free software by the Morvello team"
VIAddVersionKey /LANG=${LANG_ENGLISH} "OriginalFilename" "morvello-${VERSION}-setup.exe"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION_TEXT}"

Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    UserInfo::GetAccountType
    Pop $R2
    ${If} $R2 != "Admin"
      MessageBox MB_ICONSTOP "Installing for all users needs an administrator: run the installer as administrator." /SD IDOK
      ; ERROR_ELEVATION_REQUIRED, so that a script sees why.
      SetErrorLevel 740
      Quit
    ${EndIf}
    ; A folder given with /D stays. (Compared before the context changes what $LOCALAPPDATA is.)
    ${If} $INSTDIR == "${USER_DIR}"
      SetShellVarContext all
      StrCpy $INSTDIR "${MACHINE_DIR}"
    ${Else}
      SetShellVarContext all
    ${EndIf}
  ${EndIf}
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  File "${STAGE}\morvello.exe"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\LICENSE-font.txt"
  File "${STAGE}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\morvello.exe"

  ; SHCTX is the current user's hive, or the machine's after SetShellVarContext all.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\morvello.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "https://morvello.org/"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Var MachineWide

Function un.onInit
  ; The machine's key names this folder when the install was for every user.
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 == $INSTDIR
    StrCpy $MachineWide 1
    SetShellVarContext all
  ${EndIf}
FunctionEnd

Section Uninstall
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\morvello.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\LICENSE-font.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The user's programs folder, should the install have made it and nothing else be in it now.
  ${If} $MachineWide != 1
    RMDir "$LOCALAPPDATA\Programs"
  ${EndIf}
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
