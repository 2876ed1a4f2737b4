#pragma once
// Ids of the main views' resources: the document template's form and the
// plan view's texts.

// The document template's view: an empty child form.
#define IDD_KSTVIEW 2

// The group of the plan that holds the imported floor drawing.
#define IDS_IMPORTED_FLOOR 62
