#pragma once
// The task dialog: its empty template and the arrow picture of its command
// buttons (32 bits with alpha).
#define IDB_TASK_ARROW 10130
#define IDD_TASKDIALOG 10131

// The About box: its template and the controls that show the product name
// and the version (a click on the version with Shift and Ctrl held speaks).
#define IDD_ABOUTBOX 1
#define IDC_ABOUT_NAME 1001
#define IDC_ABOUT_VERSION 1002
#define IDC_ABOUT_SUPPORT 1003

// The framework's message when the help viewer shows nothing.
#ifndef AFX_IDP_FAILED_TO_LAUNCH_HELP
#define AFX_IDP_FAILED_TO_LAUNCH_HELP 0xF107
#endif
