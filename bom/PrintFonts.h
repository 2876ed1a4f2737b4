#pragma once
// The nine fonts of printed output (page headers and footers, the printed
// bill of materials), each a LOGFONT that the user may store under
// "Settings\Fonts", else Arial at the row's size. A font is made on first
// use, scaled to the resolution of the device it is first asked for on, and
// kept until the program ends: later devices get the same font.

#include "foundation/FontSetting.h"

#include <windows.h>

enum PrintFontIndex : int
{
    printFontFooters = 0,
    printFontHeaders = 1,
    printFontCoverTitle = 2,
    printFontCoverText = 3,
    printFontPartsTitle = 4,
    printFontPartsText = 5,
    printFontViewLabel = 6,
    printFontViewNote = 7,
    printFontOptionsTitle = 8,
    printFontCount = 9
};

// The cached font of the row (0 to 8), made on first use for dc; null for an
// index outside the table.
[[nodiscard]] HFONT GetPrintFont(int index, HDC dc);
// The absolute height of that font in device units.
[[nodiscard]] int GetPrintFontHeight(int index, HDC dc);
// The stored record of the row, or its default.
void ReadFontSetting(LOGFONTA& font, const FontSetting& setting);
// Arial at the size, the height in tenths of a point, weight 400, pitch and
// family 0x20.
[[nodiscard]] LOGFONTA MakeDefaultLogFont(int points);
// The setting of a row of the table.
[[nodiscard]] const FontSetting& GetPrintFontSetting(int index);
