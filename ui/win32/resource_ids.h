#pragma once
// Identifiers shared by the resource scripts and the program. The English language file
// carries every resource under the same type and identifier.

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDS_MARK 102
#define IDD_REELOUT_DIALOG 102
#define IDR_MAINFRAME 128
#define IDR_MENU 133
#define IDD_DRIVE_SELECT 134

// Strings of our own beside the two the system menu and the list need.
#define IDS_DRIVE_BUSY 103
#define IDS_SOURCE_UNUSABLE 104
#define IDS_BROWSE_TITLE 105
#define IDS_BROWSE_FILTER 106

#define IDC_MOVIE_LIST 1004
#define IDC_START 1005
#define IDC_ABORT 1006
#define IDC_STATUS_LINE1 1007
#define IDC_STATUS_LINE2 1008
#define IDC_DRIVE_LIST 1009
#define IDC_SELECT 1010
#define IDC_BROWSE 1011

#define IDM_ABOUTBOX 0x0010
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665
#define ID_SELECT_DRIVE 32790
