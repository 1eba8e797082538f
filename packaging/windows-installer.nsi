; make package-windows: aisfw-<version>-setup.exe, which installs aisfw.exe,
; aisfw-gui.exe and the sample firmware under Program Files, puts the window
; in the Start menu, adds the command line to the PATH when asked (a box on
; the components page; /PATH on a silent install's command line), and
; registers an uninstaller in Apps & features. Built by makensis from the
; zip's own folder:
;   makensis -DVERSION=0.1.0 -DVENDOR=... -DSTAGE=<folder> -DICON=<aisfw.ico>
;            -DOUTFILE=<setup.exe> windows-installer.nsi
; Silent: setup.exe /S [/PATH] [/D=C:\Folder]; uninstall.exe /S.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include StrFunc.nsh
!include WinMessages.nsh

${StrStr}
${UnStrRep}

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\aisfw"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
!define SHORTCUT "$SMPROGRAMS\aisfw firmware upgrade.lnk"

Name "aisfw ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\aisfw"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ShowInstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "aisfw"
VIAddVersionKey /LANG=1033 "CompanyName" "${VENDOR}"
VIAddVersionKey /LANG=1033 "FileDescription" "aisfw ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${VENDOR}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "aisfw and aisfw-gui, with the sample firmware" SectionPrograms
  SectionIn RO
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${STAGE}\aisfw.exe"
  File "${STAGE}\aisfw-gui.exe"
  File "${STAGE}\README.txt"
  SetOutPath "$INSTDIR\Bin"
  File "${STAGE}\Bin\App_700.SBIN"
  File "${STAGE}\Bin\App_701.SBIN"
  File "${STAGE}\Bin\App_702.SBIN"
  File "${STAGE}\Bin\App_703.SBIN"
  File "${STAGE}\Bin\App_704.SBIN"
  File "${STAGE}\Bin\Firmware.csv"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The window starts in the installed folder, where its firmware is.
  SetOutPath "$INSTDIR"
  CreateShortCut "${SHORTCUT}" "$INSTDIR\aisfw-gui.exe" "" "$INSTDIR\aisfw-gui.exe" 0

  ; Apps & features.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "aisfw ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${VENDOR}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\aisfw-gui.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "aisfw.exe on the PATH (for a command prompt in any folder)" SectionPath
  ; The system's PATH as it is stored (its %VARIABLES% unexpanded). This
  ; installer's texts hold at most ${NSIS_MAX_STRLEN} characters: a longer
  ; PATH would come back cut, so it is left alone and the user told.
  ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
  StrLen $1 "$0;$INSTDIR"
  ${If} $1 >= ${NSIS_MAX_STRLEN}
    DetailPrint "The PATH is too long for this installer to change: add $INSTDIR to it by hand."
    MessageBox MB_OK|MB_ICONEXCLAMATION "The PATH is too long for this installer to change.$\r$\nAdd $INSTDIR to it by hand (System, Environment Variables)." /SD IDOK
    Return
  ${EndIf}
  ${StrStr} $2 ";$0;" ";$INSTDIR;"
  ${If} $2 == ""
    ${If} $0 == ""
      StrCpy $0 "$INSTDIR"
    ${Else}
      StrCpy $0 "$0;$INSTDIR"
    ${EndIf}
    WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$0"
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}
SectionEnd

Function .onInit
  ; /PATH on the command line ticks the PATH box (a silent install has no
  ; page to tick it on).
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PATH" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SectionPath} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "${SHORTCUT}"

  ; The folder's entry in the PATH, wherever it stands; the PATH is written
  ; back only when it held one, and never when it was too long to read whole.
  ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
  StrLen $1 ";$0;"
  ${If} $1 < ${NSIS_MAX_STRLEN}
    ${UnStrRep} $2 ";$0;" ";$INSTDIR;" ";"
    ${If} $2 != ";$0;"
      ; Without the semicolons put around it.
      StrCpy $2 $2 "" 1
      StrCpy $2 $2 -1
      WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$2"
      SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
  ${EndIf}

  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The files last, the folder at the very end: once it has gone, the
  ; uninstaller has done everything. Only what the installer put there:
  ; files the user added stay, and so do their folders.
  Delete "$INSTDIR\aisfw.exe"
  Delete "$INSTDIR\aisfw-gui.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\Bin\App_700.SBIN"
  Delete "$INSTDIR\Bin\App_701.SBIN"
  Delete "$INSTDIR\Bin\App_702.SBIN"
  Delete "$INSTDIR\Bin\App_703.SBIN"
  Delete "$INSTDIR\Bin\App_704.SBIN"
  Delete "$INSTDIR\Bin\Firmware.csv"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR\Bin"
  RMDir "$INSTDIR"
SectionEnd
