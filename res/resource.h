// Resource ids of Quillfen.exe, shared by Quillfen.rc and the code.
#pragma once

// Dialog templates
#define IDD_ABOUTBOX 100
#define IDD_CACHE_DIALOG 102

#define IDD_PACKAGE_REPORT 250

// Menu
#define IDR_MAIN_MENU 4

// Icon and bitmap
#define IDR_MAINFRAME 128
#define IDB_TARN 1000
#define IDB_TARN_150 1001  // the picture drawn for displays at 150 %
#define IDB_TARN_200 1002  // and at 200 %

// Strings
#define IDS_ABOUTBOX 101
#define IDS_WEB_ADDRESS 102

// System menu item: the low four bits are free for the system's use
#define IDM_ABOUTBOX 0x0010

// Menu commands
#define ID_FILE_OPEN_CACHE_INI 130
#define ID_FILE_EXIT 131
#define ID_HELP_ABOUT 135
#define ID_HELP_VISIT_OUR_WEBSITE 136
#define ID_FILE_EXPORT_REDIRECT 140
#define ID_TOOLS_CHECK_INSTALLED 141
#define ID_TOOLS_SELECT_INSTALLED 142
#define ID_TOOLS_SELECT_NOT_INSTALLED 143
#define ID_FILE_INSTALL_PACKAGES 144
#define ID_TOOLS_REMOVE_STALE 145
#define ID_TOOLS_SELECT_NEEDS 146
#define ID_FILE_PACK_ARCHIVE 147
// The File menu's other games found, one id each from the first.
#define ID_FILE_OTHER_GAME_FIRST 160
#define ID_FILE_OTHER_GAME_COUNT 16

// Controls of the main window
#define IDC_LIST 1000
#define IDC_MOVE_TO_FOLDERS 1001
#define IDC_DELETE_FROM_CACHE 1002
#define IDC_SELECT_ALL 1003
#define IDC_MAPS 1004
#define IDC_STATIC_MESHES 1005
#define IDC_TEXTURES 1006
#define IDC_SELECT_NONE 1007
#define IDC_SYSTEM 1008
#define IDC_SOUNDS 1009
#define IDC_KIND_6 1010  // a game's sixth and seventh kind buttons, hidden for UT2004
#define IDC_KIND_7 1011
#define IDC_PICTURE 1012
#define IDC_GAME_FOLDER 1015
#define IDC_WEB_ADDRESS 1016

// Controls of the package report
#define IDC_REPORT_LIST 251
#define IDC_REPORT_SUMMARY 252
#define IDC_REPORT_COPY 254

// Texts shown in more than one place
#define TB_WEB_ADDRESS "https://tarnbrook.example/"
// The address as button 1016 shows it: the whole address does not fit its width.
#define TB_WEB_ADDRESS_CAPTION "tarnbrook.example"
#define TB_CREDIT_LINE "Written by the Tarnbrook developers"
#define TB_COPYRIGHT_LINE "Copyright (C) 2026 the Tarnbrook developers"
// The About box's copyright line is 103 dialog units wide: the full line would wrap there.
#define TB_COPYRIGHT_SHORT "Copyright (C) 2026 Tarnbrook"

// File > Export for Redirect Server: the progress window
#define IDD_WORK_PROGRESS 200
#define IDC_EXPORT_PACKAGE 201
#define IDC_EXPORT_DETAIL 202
#define IDC_EXPORT_BAR 203
