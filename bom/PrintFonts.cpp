/*
 * Makes the print fonts on demand from their settings and keeps them in one process-wide cache.
 * The first request for a row fixes its size in device units, and later requests return the same
 * handle, which the cache owns.
 */
#include "bom/PrintFonts.h"

#include "foundation/ProgramSettings.h"
#include "framework/Handles.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace
{

// Tenths of a point to device units: points × resolution / 72, in tenths.
constexpr int kTenthsPerInch = 720;

struct PrintFontCache
{
    std::array<kst::UniqueGdiObject<HFONT>, printFontCount> fonts;
};

PrintFontCache& Cache()
{
    static PrintFontCache cache;
    return cache;
}

} // namespace

const FontSetting& GetPrintFontSetting(int index)
{
    static const FontSetting* const kRows[printFontCount] = {
        &FootersFontSetting,   &HeadersFontSetting,    &CoverTitleFontSetting,
        &CoverTextFontSetting, &PartsTitleFontSetting, &PartsTextFontSetting,
        &ViewLabelFontSetting, &ViewNoteFontSetting,   &OptionsTitleFontSetting};
    // An index outside the table falls back to row 0 here, while GetPrintFont answers it with
    // null.
    return *kRows[index >= 0 && index < printFontCount ? index : 0];
}

LOGFONTA MakeDefaultLogFont(int points)
{
    LOGFONTA font{};
    font.lfHeight = points * 10;
    font.lfWeight = FW_NORMAL;
    font.lfPitchAndFamily = 0x20;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

void ReadFontSetting(LOGFONTA& font, const FontSetting& setting)
{
    font = setting.Read();
}

HFONT GetPrintFont(int index, HDC dc)
{
    if (index < 0 || index >= printFontCount)
        return nullptr;
    kst::UniqueGdiObject<HFONT>& slot = Cache().fonts[static_cast<size_t>(index)];
    if (!slot)
    {
        LOGFONTA font{};
        ReadFontSetting(font, GetPrintFontSetting(index));
        const int resolution = dc != nullptr ? ::GetDeviceCaps(dc, LOGPIXELSY) : 96;
        // A 10-point font is stored as 100; at 600 dots per inch this gives 100 × 600 / 720,
        // rounded to 83.
        font.lfHeight = ::MulDiv(font.lfHeight, resolution, kTenthsPerInch);
        // If creation fails the slot stays empty, and the next request tries again.
        slot.reset(::CreateFontIndirectA(&font));
    }
    return slot.get();
}

int GetPrintFontHeight(int index, HDC dc)
{
    const HFONT font = GetPrintFont(index, dc);
    LOGFONTA record{};
    if (font == nullptr || ::GetObjectA(font, sizeof(record), &record) == 0)
        return 0;
    // A LOGFONT height may be negative, which selects by character height, so the sign is dropped.
    return std::abs(record.lfHeight);
}
