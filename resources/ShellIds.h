#pragma once
// The task dialog: its empty template and the arrow picture of its command
// buttons (32 bits with alpha).
#define IDB_TASK_ARROW 10130
#define IDD_TASKDIALOG 10131
