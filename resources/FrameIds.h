#pragma once
// Ids of the main window's menu, accelerators, tool bar, icon and logo, and of
// the application object's dialogs. Plain definitions, so that the resource
// scripts include this header as well.

#include "framework/CommandIds.h"

// The program's own commands.
#define ID_HELP_TOPICS 32768
// Undo and Redo of the in-place annotation commands.
#define ID_EDIT_UNDO_ACTION 32769
#define ID_EDIT_REDO_ACTION 32770
// The 2D view: show everything, and the zoom-window mode.
#define ID_VIEW_ZOOM_ALL 32771
#define ID_VIEW_ZOOM_IN 32772
// The Defaults dialog.
#define ID_TOOLS_DEFAULTS 32773

// Commands of the framework's frames that the menu and the accelerators
// carry; the framework handles them under these ids.
#ifndef ID_EDIT_COPY
#define ID_EDIT_COPY 0xE122
#endif
#ifndef ID_EDIT_CUT
#define ID_EDIT_CUT 0xE123
#endif
#ifndef ID_EDIT_PASTE
#define ID_EDIT_PASTE 0xE125
#endif
#ifndef ID_NEXT_PANE
#define ID_NEXT_PANE 0xE150
#endif
#ifndef ID_PREV_PANE
#define ID_PREV_PANE 0xE151
#endif
#ifndef ID_VIEW_TOOLBAR
#define ID_VIEW_TOOLBAR 0xE800
#endif
#ifndef ID_VIEW_STATUS_BAR
#define ID_VIEW_STATUS_BAR 0xE801
#endif

// The logo at the right of the rebar: its bitmap (32 bits with alpha) and
// the static control that shows it.
#define IDB_LOGO 48
#define IDW_LOGO 59394
// Width and height of the logo bitmap.
#define LOGO_WIDTH 270
#define LOGO_HEIGHT 20

// The Defaults dialog and its check box.
#define IDD_SETTINGS 138
#define IDC_USE_HW_ACCEL 140
