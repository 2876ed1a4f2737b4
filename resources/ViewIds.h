#pragma once
// Ids of the main views' resources: the document template's form, the plan
// view's texts and the 3D views' messages.

// The document template's view: an empty child form.
#define IDD_KSTVIEW 2

// The group of the plan that holds the imported floor drawing.
#define IDS_IMPORTED_FLOOR 62

// The 3D views: a picture for printing that no renderer could draw (followed
// by the support text of IDS_CFE_CLOSING), and the fallback from Direct3D to
// OpenGL.
#define IDS_PRINT_VIEW_FAILED 10074
// A Direct3D view without a device, also followed by that support text.
#define IDS_VIEW_UNAVAILABLE 10019
#define IDS_DIRECT3D_FALLBACK 10132

// The 3D view's reset button icon and the 3D office view's logo picture.
#define IDI_RESET_VIEW 10075
#define IDR_VIEW_LOGO 47
