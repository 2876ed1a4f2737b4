// The font of a catalog form's dialog template, rescaled for the screen so
// that the form keeps the pixel size it has at 96 pixels per inch. The
// templates are built field by field as the resource compiler lays them out.
#include "catalog/CatDialog.h"
#include "tests/support/ByteWriter.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{

using kst::testdoc::ByteWriter;

// A zero-terminated UTF-16 name of a template field.
void Name(ByteWriter& writer, std::u16string_view name)
{
    for (const char16_t unit : name)
        (void)writer.U16(static_cast<std::uint16_t>(unit));
    (void)writer.U16(0);
}

struct Template
{
    std::vector<BYTE> bytes;
    std::size_t pointsOffset = 0;
};

// A plain template: style, extended style, item count, place and size, an
// ordinal menu, a named class, the caption, then the font.
Template Plain(DWORD style, std::uint16_t points)
{
    ByteWriter writer;
    (void)writer.U32(style).U32(0).U16(0);
    (void)writer.U16(0).U16(0).U16(120).U16(30);
    (void)writer.U16(0xFFFF).U16(7);
    Name(writer, u"FormClass");
    Name(writer, u"Form");
    Template result;
    result.pointsOffset = writer.Size();
    (void)writer.U16(points);
    Name(writer, u"MS Shell Dlg");
    result.bytes.assign(writer.Data().begin(), writer.Data().end());
    return result;
}

// An extended template: version 1, signature 0xFFFF, help id, extended
// style, style, item count, place and size, a named menu, no class, an
// empty caption, then size, weight, italic, charset and the face.
Template Extended(DWORD style, std::uint16_t points)
{
    ByteWriter writer;
    (void)writer.U16(1).U16(0xFFFF).U32(0x55).U32(WS_EX_CONTROLPARENT).U32(style).U16(1);
    (void)writer.U16(0).U16(0).U16(120).U16(30);
    Name(writer, u"MENU");
    (void)writer.U16(0);
    (void)writer.U16(0);
    Template result;
    result.pointsOffset = writer.Size();
    (void)writer.U16(points).U16(FW_NORMAL).U8(0).U8(DEFAULT_CHARSET);
    Name(writer, u"MS Shell Dlg");
    result.bytes.assign(writer.Data().begin(), writer.Data().end());
    return result;
}

std::uint16_t PointsOf(const Template& tpl)
{
    std::uint16_t points = 0;
    std::memcpy(&points, tpl.bytes.data() + tpl.pointsOffset, sizeof points);
    return points;
}

// Every byte but the two of the font size is as it was.
void ExpectOnlyThePointsChanged(const Template& before, const Template& after)
{
    ASSERT_EQ(before.bytes.size(), after.bytes.size());
    for (std::size_t i = 0; i < before.bytes.size(); ++i)
    {
        if (i != before.pointsOffset && i != before.pointsOffset + 1)
        {
            EXPECT_EQ(before.bytes[i], after.bytes[i]) << "byte " << i;
        }
    }
}

TEST(CatDialogTemplateTest, APlainTemplatesFontShrinksOnAFinerScreen)
{
    const Template original = Plain(DS_SETFONT | WS_CHILD, 8);
    Template tpl = original;
    ASSERT_TRUE(CCatDialog::RescaleTemplateFont(tpl.bytes, 120));
    EXPECT_EQ(PointsOf(tpl), 6) << "8 * 96 / 120, rounded";
    ExpectOnlyThePointsChanged(original, tpl);

    tpl = original;
    ASSERT_TRUE(CCatDialog::RescaleTemplateFont(tpl.bytes, 144));
    EXPECT_EQ(PointsOf(tpl), 5);
}

TEST(CatDialogTemplateTest, AnExtendedTemplatesFontIsFoundPastItsNamedMenu)
{
    const Template original = Extended(DS_SHELLFONT | WS_CHILD, 10);
    Template tpl = original;
    ASSERT_TRUE(CCatDialog::RescaleTemplateFont(tpl.bytes, 192));
    EXPECT_EQ(PointsOf(tpl), 5);
    ExpectOnlyThePointsChanged(original, tpl);
}

TEST(CatDialogTemplateTest, TheFontStaysAtNinetySixPixelsPerInch)
{
    const Template original = Extended(DS_SETFONT | WS_CHILD, 9);
    Template tpl = original;
    ASSERT_TRUE(CCatDialog::RescaleTemplateFont(tpl.bytes, 96));
    EXPECT_EQ(tpl.bytes, original.bytes);
    // A screen that answers no resolution counts as 96.
    ASSERT_TRUE(CCatDialog::RescaleTemplateFont(tpl.bytes, 0));
    EXPECT_EQ(tpl.bytes, original.bytes);
}

TEST(CatDialogTemplateTest, ACoarserScreenGrowsTheFont)
{
    Template tpl = Plain(DS_SETFONT | WS_CHILD, 8);
    ASSERT_TRUE(CCatDialog::RescaleTemplateFont(tpl.bytes, 72));
    EXPECT_EQ(PointsOf(tpl), 11) << "8 * 96 / 72, rounded";
}

TEST(CatDialogTemplateTest, ATinyFontKeepsASize)
{
    Template tpl = Plain(DS_SETFONT | WS_CHILD, 1);
    ASSERT_TRUE(CCatDialog::RescaleTemplateFont(tpl.bytes, 400));
    EXPECT_EQ(PointsOf(tpl), 1) << "0 would be no size at all";
}

TEST(CatDialogTemplateTest, ATemplateWithoutAFontIsLeftAlone)
{
    // Without DS_SETFONT the two bytes after the caption are no font size.
    const Template original = Plain(WS_CHILD, 8);
    Template tpl = original;
    ASSERT_TRUE(CCatDialog::RescaleTemplateFont(tpl.bytes, 120));
    EXPECT_EQ(tpl.bytes, original.bytes);
}

TEST(CatDialogTemplateTest, ATemplateThatEndsBeforeItsFontSizeIsRefused)
{
    const Template whole = Extended(DS_SETFONT | WS_CHILD, 8);
    for (const std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{20},
                                     whole.pointsOffset - 1, whole.pointsOffset + 1})
    {
        std::vector<BYTE> cut(whole.bytes.begin(),
                              whole.bytes.begin() + static_cast<std::ptrdiff_t>(length));
        const std::vector<BYTE> before = cut;
        EXPECT_FALSE(CCatDialog::RescaleTemplateFont(cut, 120)) << length;
        EXPECT_EQ(cut, before) << length;
    }
    // A caption that never ends runs to the end of the bytes.
    ByteWriter writer;
    (void)writer.U32(DS_SETFONT | WS_CHILD).U32(0).U16(0).U16(0).U16(0).U16(10).U16(10);
    (void)writer.U16(0).U16(0).U16('A').U16('B');
    std::vector<BYTE> endless(writer.Data().begin(), writer.Data().end());
    EXPECT_FALSE(CCatDialog::RescaleTemplateFont(endless, 120));
}

} // namespace
