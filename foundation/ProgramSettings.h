#pragma once
// Every setting of the program's profile, each with its type and default.
// Users that keep a value for the whole run say so where they read it.

#include "foundation/FontSetting.h"
#include "foundation/Setting.h"

#include <windows.h>

// String-table texts that serve as defaults.
inline constexpr UINT IDS_BOM_HEADER_DEFAULT = 10085; // "Product Order"
inline constexpr UINT IDS_LEASE_TEXT_DEFAULT = 10028; // the lease notice

// Section "Settings".

// Hardware acceleration for printing, as the Defaults dialog shows it.
inline const IntSetting UseHwAccelSetting{"UseHwAccel", 0};
// Whether 3D printing renders in software; follows UseHwAccel.
inline const BoolSetting PrintForceSoftwareRenderSetting{"PrintForceSoftwareRender", true};
// Asks OpenGL for a generic (software) pixel format.
inline const BoolSetting ForceSoftwareRendererSetting{"ForceSoftwareRenderer", false};
// The 3D renderer by first letter: "D" Direct3D, "O" OpenGL, else automatic.
inline const StringSetting Renderer3DSetting{"3DRenderer", "O"};
// The 2D renderer by upper-case first letter: "G" GDI, "O" OpenGL.
inline const StringSetting Renderer2DSetting{"2DRendererV2", "OpenGL"};
// Multisample counts of the Direct3D device, on screen and off screen.
inline const IntSetting OnscreenMultisampling3DSetting{"3DOnscreenMultisampling", 4};
inline const IntSetting OffscreenMultisampling3DSetting{"3DOffscreenMultisampling", 4};
// 0 runs the program's parallel loops serially. Read once per run.
inline const BoolSetting EnableConcurrencySetting{"EnableConcurrency", true};
// Bit mask of diagnostic features. Read once per run.
inline const IntSetting DiagnosticsSetting{"Diagnostics", 0};
// Text size of new annotation notes. Read once per run; a store updates the
// kept copy.
inline const DoubleSetting NoteTextSizeSetting{"NoteTextSize", 8.0};
// The 2D view's grid.
inline const BoolSetting ShowGridSetting{"ShowGrid", true};
// Point display mode applied to an opened AutoCAD drawing.
inline const IntSetting DwgPdModeSetting{"DwgPdMode", 0};
// Sort order of the bill of materials (1, 3 or 15).
inline const IntSetting BOMSortOrderSetting{"BOMSortOrder", 1};
// Heading and lease block of the bill of materials.
inline const StringSetting BomHeaderSetting{"BomHeader", IDS_BOM_HEADER_DEFAULT};
inline const StringSetting LeaseTextSetting{"LeaseText", IDS_LEASE_TEXT_DEFAULT};
// Page margins of the page set-up.
inline const IntSetting PrintMarginLeftSetting{"PrintMarginLeft", 500};
inline const IntSetting PrintMarginTopSetting{"PrintMarginTop", 500};
inline const IntSetting PrintMarginRightSetting{"PrintMarginRight", 500};
inline const IntSetting PrintMarginBottomSetting{"PrintMarginBottom", 500};

// Section "Settings\Fonts": the print fonts. Nothing in the program writes
// them.
inline const FontSetting FootersFontSetting{"Footers", 6};
inline const FontSetting HeadersFontSetting{"Headers", 6};
inline const FontSetting CoverTitleFontSetting{"FontCoverTitle", 10};
inline const FontSetting CoverTextFontSetting{"FontCoverText", 6};
inline const FontSetting PartsTitleFontSetting{"FontPartsTitle", 10};
inline const FontSetting PartsTextFontSetting{"FontPartsText", 6};
inline const FontSetting ViewLabelFontSetting{"FontViewLabel", 6};
inline const FontSetting ViewNoteFontSetting{"FontViewNote", 8};
inline const FontSetting OptionsTitleFontSetting{"OptionsTitle", 8, FW_BOLD, true};
