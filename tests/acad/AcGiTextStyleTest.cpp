// Text styles filled in from their records: the record's own settings, and
// the font that loadStyleRec completes from a record's extended data or its
// font file.

#include "acad/AcGiTextStyle.h"
#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/AcGiTextStyleRecords.h"
#include "acad/DxfGroupsFiler.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace
{
class TextStyleRecordTest : public ::testing::Test
{
protected:
    AcDbObjectId AddStyle(const std::string& name, std::vector<DxfGroup> groups)
    {
        auto* styles = AcDbSymbolTable::cast(db.textStyleTableId().object());
        EXPECT_NE(styles, nullptr);
        AcDbSymbolTableRecord* record = NewRecordOfTable("STYLE");
        groups.insert(groups.begin(),
                      {DxfGroup::Text(100, "AcDbSymbolTableRecord"),
                       DxfGroup::Text(100, "AcDbTextStyleTableRecord"), DxfGroup::Text(2, name)});
        EXPECT_EQ(ReadDxfGroupsInto(*record, std::move(groups), &db), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(styles->add(id, record), Acad::eOk);
        return id;
    }

    struct Font
    {
        std::wstring typeface;
        bool bold = false, italic = false;
        int charset = -1, pitchAndFamily = -1;
    };
    static Font FontOf(const AcGiTextStyle& style)
    {
        Font f;
        EXPECT_EQ(style.font(f.typeface, f.bold, f.italic, f.charset, f.pitchAndFamily), Acad::eOk);
        return f;
    }

    AcDbDatabase db;
};

TEST_F(TextStyleRecordTest, TheRecordGivesItsSettingsAndTrueTypeFont)
{
    AcDbObjectId id =
        AddStyle("Notes", {DxfGroup::Int(70, 4), DxfGroup::Real(40, 2.5), DxfGroup::Real(41, 0.8),
                           DxfGroup::Real(50, 15.0), DxfGroup::Int(71, 6), DxfGroup::Real(42, 2.5),
                           DxfGroup::Text(3, "arialbd.ttf"), DxfGroup::Text(4, ""),
                           DxfGroup::Text(1001, "ACAD"), DxfGroup::Text(1000, "Arial"),
                           // Bold, character set 0xA1 (Greek), variable pitch, Swiss.
                           DxfGroup::Int(1071, 0x2000000 | 0xA100 | 0x22)});
    AcGiTextStyle style;
    ASSERT_EQ(fromAcDbTextStyle(style, id), Acad::eOk);
    EXPECT_EQ(style.styleName(), L"Notes");
    EXPECT_EQ(style.fileName(), L"arialbd.ttf");
    EXPECT_DOUBLE_EQ(style.textSize(), 2.5);
    EXPECT_DOUBLE_EQ(style.xScale(), 0.8);
    EXPECT_NEAR(style.obliquingAngle(), 15.0 * std::numbers::pi / 180, 1e-15);
    EXPECT_TRUE(style.isVertical());
    EXPECT_TRUE(style.isBackward());
    EXPECT_TRUE(style.isUpsideDown());
    Font f = FontOf(style);
    EXPECT_EQ(f.typeface, L"Arial");
    EXPECT_TRUE(f.bold);
    EXPECT_FALSE(f.italic);
    EXPECT_EQ(f.charset, 0xA1);
    EXPECT_EQ(f.pitchAndFamily, 0x22);
    EXPECT_FALSE(style.isShxFont());
}

TEST_F(TextStyleRecordTest, LoadingTheRecordCompletesTheFontAndKeepsTheEntitysSettings)
{
    AddStyle("Notes",
             {DxfGroup::Real(40, 0), DxfGroup::Text(3, "timesi.ttf"),
              DxfGroup::Text(4, "bigfont.shx"), DxfGroup::Text(1001, "ACAD"),
              DxfGroup::Text(1000, "Times New Roman"), DxfGroup::Int(1071, 0x1000000 | 0x12)});
    AcGiTextStyle style;
    style.setStyleName(L"NOTES");
    style.setTextSize(7);
    style.setXScale(1.5);
    EXPECT_EQ(style.loadStyleRec(&db), AcGiTextStyle::kFontLoaded | AcGiTextStyle::kBigFontLoaded);
    EXPECT_EQ(style.fileName(), L"timesi.ttf");
    EXPECT_EQ(style.bigFontFileName(), L"bigfont.shx");
    EXPECT_DOUBLE_EQ(style.textSize(), 7);
    EXPECT_DOUBLE_EQ(style.xScale(), 1.5);
    Font f = FontOf(style);
    EXPECT_EQ(f.typeface, L"Times New Roman");
    EXPECT_TRUE(f.italic);
    EXPECT_FALSE(f.bold);
    EXPECT_EQ(f.pitchAndFamily, 0x12);
}

struct FileCase
{
    const char* fontFile;
    const wchar_t* typeface;
    bool shx;
};

class FontFileTest : public TextStyleRecordTest, public ::testing::WithParamInterface<FileCase>
{
};

// Without extended data a TrueType file names its typeface; a shape font
// has none.
TEST_P(FontFileTest, AFontFileWithoutExtendedDataNamesTheTypeface)
{
    AddStyle("S", {DxfGroup::Text(3, GetParam().fontFile)});
    AcGiTextStyle style;
    style.setStyleName(L"S");
    EXPECT_EQ(style.loadStyleRec(&db), AcGiTextStyle::kFontLoaded);
    EXPECT_EQ(FontOf(style).typeface, GetParam().typeface);
    EXPECT_EQ(style.isShxFont(), GetParam().shx);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FontFileTest,
    ::testing::Values(FileCase{"C:\\Windows\\Fonts\\consola.TTF", L"consola", false},
                      FileCase{"simsun.ttc", L"simsun", false}, FileCase{"txt", L"", true},
                      FileCase{"romans.shx", L"", true}));

TEST_F(TextStyleRecordTest, AStyleWithoutARecordKeepsItsOwnFont)
{
    AcGiTextStyle style;
    style.setStyleName(L"Missing");
    style.setFileName(L"verdana.ttf");
    EXPECT_EQ(style.loadStyleRec(&db), AcGiTextStyle::kFontLoaded);
    EXPECT_EQ(FontOf(style).typeface, L"verdana");
    AcGiTextStyle none;
    EXPECT_EQ(none.loadStyleRec(nullptr), 0);
    EXPECT_TRUE(none.isShxFont());
}

TEST_F(TextStyleRecordTest, OnlyTextStyleRecordsMakeAStyle)
{
    AcGiTextStyle style;
    EXPECT_EQ(fromAcDbTextStyle(style, {}), Acad::eNullObjectId);
    EXPECT_EQ(fromAcDbTextStyle(style, acdbSymUtil()->layerZeroId(&db)), Acad::eNotThatKindOfClass);
}

// Styles loaded through records kept load as they do from the database: a
// record with extended data and a big font, one of a font file only, a name
// without a record and no name; each name read once, and taken from what is
// kept after, even where no database is given.
TEST_F(TextStyleRecordTest, LoadingThroughKeptRecordsLoadsAsFromTheDatabase)
{
    AddStyle("Notes", {DxfGroup::Text(3, "timesi.ttf"), DxfGroup::Text(4, "bigfont.shx"),
                       DxfGroup::Text(1001, "ACAD"), DxfGroup::Text(1000, "Times New Roman"),
                       DxfGroup::Int(1071, 0x1000000 | 0x12)});
    AddStyle("S", {DxfGroup::Text(3, "romans.shx")});
    const struct
    {
        const wchar_t* name;
        const wchar_t* ownFile;
    } cases[] = {
        {L"NOTES", L""}, {L"S", L"verdana.ttf"}, {L"Missing", L"verdana.ttf"}, {L"", L"arial.ttf"}};
    AcGiTextStyleRecords kept;
    for (AcDbDatabase* database : {&db, static_cast<AcDbDatabase*>(nullptr)})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name))
                                            << (database ? " from the database" : " kept"));
            AcGiTextStyle fresh, throughKept;
            for (AcGiTextStyle* style : {&fresh, &throughKept})
            {
                style->setStyleName(c.name);
                style->setFileName(c.ownFile);
            }
            EXPECT_EQ(throughKept.loadStyleRec(database, kept), fresh.loadStyleRec(&db));
            EXPECT_EQ(throughKept.fileName(), fresh.fileName());
            EXPECT_EQ(throughKept.bigFontFileName(), fresh.bigFontFileName());
            const Font got = FontOf(throughKept), want = FontOf(fresh);
            EXPECT_EQ(got.typeface, want.typeface);
            EXPECT_EQ(got.bold, want.bold);
            EXPECT_EQ(got.italic, want.italic);
            EXPECT_EQ(got.charset, want.charset);
            EXPECT_EQ(got.pitchAndFamily, want.pitchAndFamily);
        }
    EXPECT_EQ(kept.size(), std::size(cases));
    AcGiTextStyle notes;
    notes.setStyleName(L"NOTES");
    static_cast<void>(notes.loadStyleRec(nullptr, kept));
    EXPECT_EQ(FontOf(notes).typeface, L"Times New Roman");
}
} // namespace
