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
#define IDD_JOB_COUNT 135

// Strings of our own beside the two the system menu and the list need.
#define IDS_DRIVE_BUSY 103
#define IDS_SOURCE_UNUSABLE 104
#define IDS_BROWSE_TITLE 105
#define IDS_BROWSE_FILTER 106
#define IDS_OUTPUT_LINE 107
#define IDS_OUTPUT_TITLE 108
#define IDS_EXISTING_FILES 109
#define IDS_MORE_FILES 110
#define IDS_REPLACE 111
#define IDS_SKIP_MOVIES 112
#define IDS_CANCEL 113
#define IDS_FOLDER_UNUSABLE 114
#define IDS_STOPPED_FILES 115
#define IDS_OPEN_FOLDER 116
#define IDS_QUIT_DURING_JOB 117
#define IDS_NO_DISC 118
#define IDS_OTHER_DISC 119
#define IDS_UNKNOWN_SIZE 120
// The file choice's line, one string for each choice in the order of FileChoice.
#define IDS_FILES_PARTS 121
#define IDS_FILES_MATROSKA 122
#define IDS_FILES_BOTH 123
// The text of a progress bar stopped short of the job's end.
#define IDS_PROGRESS_STOPPED 124
#define IDS_NOT_IMAGE 125
// The job's time under the progress bar, "%1" being the time.
#define IDS_TIME_ELAPSED 126
#define IDS_TIME_LEFT 127
// The line of the marked movies under the list, "%1" being their count.
#define IDS_MARKED_COUNT 128
#define IDS_EJECT_FAILED 129

#define IDC_MOVIE_LIST 1004
#define IDC_START 1005
#define IDC_ABORT 1006
#define IDC_STATUS_LINE1 1007
#define IDC_STATUS_LINE2 1008
#define IDC_DRIVE_LIST 1009
#define IDC_SELECT 1010
#define IDC_BROWSE 1011
#define IDC_PROGRESS 1012
#define IDC_OUTPUT_FOLDER 1013
#define IDC_FILES 1014
#define IDC_JOB_TIME 1015
#define IDC_MARKED 1016
#define IDC_JOB_COUNT 1017
#define IDC_JOB_COUNT_SPIN 1018

// The buttons of the boxes that MessageBox cannot make.
#define IDC_OPEN_FOLDER 1101
#define IDC_REPLACE 1102
#define IDC_SKIP_MOVIES 1103

#define IDM_ABOUTBOX 0x0010
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665
#define ID_SELECT_DRIVE 32790
#define ID_OUTPUT_FOLDER 32791
// The file choice's menu items, in the order of FileChoice.
#define ID_FILES_PARTS 32792
#define ID_FILES_MATROSKA 32793
#define ID_FILES_BOTH 32794
// The Edit menu's items, in the order of MarkCommand.
#define ID_MARK_ALL 32795
#define ID_CLEAR_MARKS 32796
#define ID_INVERT_MARKS 32797
#define ID_EJECT_WHEN_DONE 32798
#define ID_JOB_COUNT 32799
