#pragma once
// Ids of the panes of the main window's client area, their side menus and
// their controls.

// Pane and menu dialogs. Each is a child dialog that a form view fills.
#define IDD_CATALOG_PANE 3
#define IDD_VIEW_PAGE_PANE 4
#define IDD_CATALOG_3D_MENU 5
#define IDD_ANNOTATE_PANE 6
#define IDD_CATALOG_2D_MENU 7
#define IDD_CATALOG_BOM_MENU 9

// View page pane: the three tabs above the view (statics that report clicks
// as commands) and the three status texts below it.
#define IDC_TAB_SELECT_2D 53
#define IDC_TAB_VIEW_3D 54
#define IDC_TAB_PRODUCT_ORDER 55
#define IDC_STATUS_MODE 56
#define IDC_STATUS_VALUE 57
#define IDC_STATUS_LEAD_TIME 58

// Annotation pane. The browse and edit buttons and the count have no
// function: they stay hidden.
#define IDC_ANNOTATION_PREVIOUS 99
#define IDC_ANNOTATION_NEXT 100
#define IDC_ANNOTATION_NEW 101
#define IDC_ANNOTATION_DELETE 102
#define IDC_ANNOTATION_EDIT 103
#define IDC_ANNOTATION_COUNT 104
#define IDC_ANNOTATION_TITLE 105

// 2D menu. Select None (button and label) stays hidden.
#define IDC_SELECT_ALL 106
#define IDC_SELECT_NONE 107
#define IDC_SELECT_NONE_LABEL 109
#define IDC_SELECT_ALL_LABEL 110
#define IDC_NOTE 132
#define IDC_NOTE_LABEL 133
#define IDC_TEXT_SIZE 138
#define IDC_TEXT_SIZE_LABEL 139
#define IDC_SHOW_GRID 141

// 3D menu.
#define IDC_NAV_UP 91
#define IDC_NAV_LEFT 92
#define IDC_NAV_RESET 93
#define IDC_NAV_RIGHT 94
#define IDC_NAV_DOWN 95
#define IDC_NAV_ZOOM_IN 97
#define IDC_NAV_ZOOM_OUT 98
#define IDC_FLOOR_TRANSPARENT 118
#define IDC_FLOOR_SOLID 119
#define IDC_FLOOR_FLAT 120
#define IDC_FLOOR_HEADING 121
#define IDC_FLOOR_TRANSPARENT_LABEL 122
#define IDC_FLOOR_SOLID_LABEL 123
#define IDC_FLOOR_FLAT_LABEL 124
#define IDC_DISPLAY_ALL 128
#define IDC_DISPLAY_PARTIAL 129
#define IDC_DISPLAY_ALL_LABEL 130
#define IDC_DISPLAY_PARTIAL_LABEL 131

// Pictures of the menus' buttons (79 x 79 pixels).
#define IDB_NAV_DOWN 28
#define IDB_NAV_ZOOM_OUT 29
#define IDB_NAV_LEFT 30
#define IDB_NAV_RESET 31
#define IDB_NAV_RIGHT 32
#define IDB_FLOOR_SOLID 33
#define IDB_FLOOR_TRANSPARENT 34
#define IDB_NAV_UP 35
#define IDB_SELECT_ALL 36
#define IDB_DISPLAY_PARTIAL 37
#define IDB_NAV_ZOOM_IN 39
#define IDB_FLOOR_FLAT 40
#define IDB_DISPLAY_ALL 41
#define IDB_NOTE_OFF 43
#define IDB_NOTE_ON 44
#define IDB_NOTE_DISABLED 45
// The "not allowed" sign laid over a catalog button that cannot be used.
#define IDB_NOT_ALLOWED 10072
// The drop-down button of a catalog title that offers its menu's submenus.
#define IDI_CATALOG_DROP_DOWN 10084

// Texts of the panes.
#define IDS_ANNOTATION_NEEDS_FILE 108
#define IDS_COMPLETE_OFFICE 112
#define IDS_PARTIAL_OFFICE 113
#define IDS_LEAD_TIME_STANDARD 114
#define IDS_LEAD_TIME_10_DAYS 115
#define IDS_LEAD_TIME_20_DAYS 116
#define IDS_LEAD_TIME_ASSIGNED 127
#define IDS_LEAD_TIME_5_DAYS 135
#define IDS_ANNOTATION_TITLE 136
#define IDS_LEAD_TIME_SMB_10_DAYS 142
