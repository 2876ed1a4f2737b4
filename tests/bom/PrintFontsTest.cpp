// The print fonts: Arial defaults at their sizes, scaled to the first device
// they are asked for on and kept for later devices.
#include "bom/PrintFonts.h"

#include "framework/Handles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

LOGFONTA RecordOf(HFONT font)
{
    LOGFONTA record{};
    EXPECT_NE(::GetObjectA(font, sizeof(record), &record), 0);
    return record;
}

TEST(PrintFontsTest, DefaultsAreArialAtTheirSizes)
{
    const LOGFONTA parts = MakeDefaultLogFont(6);
    EXPECT_EQ(parts.lfHeight, 60);
    EXPECT_EQ(parts.lfWeight, FW_NORMAL);
    EXPECT_EQ(parts.lfPitchAndFamily, 0x20);
    EXPECT_STREQ(parts.lfFaceName, "Arial");
    EXPECT_EQ(GetPrintFontSetting(printFontOptionsTitle).GetKey(), "OptionsTitle");
    EXPECT_EQ(GetPrintFontSetting(printFontHeaders).GetKey(), "Headers");
}

TEST(PrintFontsTest, FontsScaleToTheFirstDeviceAndStay)
{
    kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
    const int dpi = ::GetDeviceCaps(screen.get(), LOGPIXELSY);
    // Tenths of a point to device units: 6 points are 60 × dpi / 720.
    EXPECT_EQ(GetPrintFontHeight(printFontHeaders, screen.get()), ::MulDiv(60, dpi, 720));
    EXPECT_EQ(GetPrintFontHeight(printFontPartsTitle, screen.get()), ::MulDiv(100, dpi, 720));
    const HFONT headers = GetPrintFont(printFontHeaders, screen.get());
    ASSERT_NE(headers, nullptr);

    // A device of another resolution gets the same font.
    kst::UniqueEnhMetaFileDC other(::CreateEnhMetaFileA(screen.get(), nullptr, nullptr, nullptr));
    EXPECT_EQ(GetPrintFont(printFontHeaders, other.get()), headers);

    const LOGFONTA options = RecordOf(GetPrintFont(printFontOptionsTitle, screen.get()));
    EXPECT_EQ(options.lfWeight, FW_BOLD);
    EXPECT_TRUE(options.lfItalic);
    EXPECT_STREQ(options.lfFaceName, "Arial");
    EXPECT_EQ(GetPrintFont(printFontCount, screen.get()), nullptr);
    EXPECT_EQ(GetPrintFont(-1, screen.get()), nullptr);
}

} // namespace
