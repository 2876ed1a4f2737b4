#pragma once
// Ids of the printing resources: the print dialog's template with its tree
// of sections, the pagination progress dialog, and the texts of the printed
// pages.

// The print dialog: the system's controls and the tree of sections.
#define IDD_PRINT 42
#define IDC_PRINT_TREE 126
#define IDC_PRINT_SELECTION 127

// Section titles of the tree and of the printed pages.
#define IDS_PRINT_ALL 65
#define IDS_PRINT_LAYOUT 69
#define IDS_PRINT_PARTS_ORDER 71
#define IDS_PRINT_3D_VIEW 73

// Page number in a footer: the page of the section, and the section's pages.
#define IDS_PAGE_OF_PAGES 10047

// Pagination progress.
#define IDD_PAGINATION 10049
#define IDC_PAGINATION_PAGES 10050
#define IDC_PAGINATION_PROGRESS 10051
#define IDS_PROCEED_WITH_PRINTING 10052
#define IDS_NOTHING_TO_PRINT 10053

// Headers and footers.
#define IDS_PRINT_COMPANY 10079
#define IDS_OFFICE_PRINTED 10080
