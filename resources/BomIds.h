#pragma once
// String ids of the bill of materials and its report.

#define IDS_BOM_IMPORTED_SECTION 10022
#define IDS_BOM_MAIN_SECTION 10076
#define IDS_BOM_PENDRA_SECTION 10077
#define IDS_BOM_PROP_SECTION 10078
#define IDS_BOM_COMPANY 10079
