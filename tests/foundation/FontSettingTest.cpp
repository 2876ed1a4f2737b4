/*
 * Checks how binary registry values are read and turned into LOGFONTA records, with defaults where
 * nothing usable is stored. WriteRaw puts bytes straight into the registry, and the setting
 * objects then read them by name through their own path. The key tree is shared state under
 * HKEY_CURRENT_USER, so the fixture deletes it before and after each test.
 */
#include "foundation/FontSetting.h"
#include "foundation/BinarySetting.h"
#include "foundation/ProgramSettings.h"
#include "framework/Handles.h"
#include "framework/WinApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// Must spell the path the settings read: the name given to SetRegistryKey in SetUp, then the name
// given to CWinApp. If one changes alone, WriteRaw fills a key that nothing reads.
constexpr char kFontsPath[] = "Software\\KestrinFontSettingsTests\\Kestrin\\Settings\\Fonts";

void DeleteTestKey()
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KestrinFontSettingsTests");
}

// A failed ASSERT leaves only this function, and the calling test goes on. An empty vector stores
// a value that exists but has no data.
void WriteRaw(const char* name, DWORD type, const std::vector<BYTE>& bytes)
{
    kst::UniqueRegKey key;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kFontsPath, 0, nullptr, 0, KEY_WRITE, nullptr,
                                key.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(
        ::RegSetValueExA(key.get(), name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())),
        ERROR_SUCCESS);
}

// Bytes 1, 2, 3, ... so that every position is told apart.
std::vector<BYTE> Pattern(std::size_t count)
{
    std::vector<BYTE> bytes(count);
    // Up to 255 bytes the values are distinct and never zero, so a zero-filled tail stands out
    // against them.
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<BYTE>(i + 1);
    return bytes;
}

// Comparing raw bytes also covers the part of the face name behind its terminator, which a string
// comparison would skip.
std::vector<BYTE> BytesOf(const LOGFONTA& font)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&font);
    return std::vector<BYTE>(p, p + sizeof font);
}

class FontSettingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an aborted earlier run may have left behind.
        DeleteTestKey();
        app.SetRegistryKey("KestrinFontSettingsTests");
    }
    void TearDown() override { DeleteTestKey(); }

    CWinApp app{"Kestrin"};
};

TEST_F(FontSettingTest, BinaryReadHonoursTheRequestedSize)
{
    WriteRaw("Short", REG_BINARY, Pattern(40));
    WriteRaw("Long", REG_BINARY, Pattern(80));
    WriteRaw("Empty", REG_BINARY, {});
    WriteRaw("Text", REG_SZ, {'a', 'b', 0});

    CBinarySetting shortValue("Short");
    // The size works both ways: it goes in as the largest length accepted and comes back as the
    // length read, here 60 in and 40 out.
    DWORD size = 60;
    const unsigned char* bytes = shortValue.Read(size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 40u);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + size), Pattern(40));

    CBinarySetting longValue("Long");
    size = 60;
    EXPECT_EQ(longValue.Read(size), nullptr);
    // Zero means no limit, so the 80 bytes refused under a limit of 60 are now returned.
    size = 0;
    bytes = longValue.Read(size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 80u);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + size), Pattern(80));

    for (const char* name : {"Missing", "Empty", "Text"})
    {
        CBinarySetting refused(name);
        for (DWORD asked : {0u, 60u})
        {
            // Set again for each call, because Read may change it.
            size = asked;
            EXPECT_EQ(refused.Read(size), nullptr) << name << " " << asked;
        }
    }
}

TEST_F(FontSettingTest, MissingFontsGiveTheDefaultRecords)
{
    const struct
    {
        const FontSetting& setting;
        const char* name;
        LONG points;
        LONG weight;
        BYTE italic;
    } cases[] = {
        {FootersFontSetting, "Footers", 6, 400, 0},
        {HeadersFontSetting, "Headers", 6, 400, 0},
        {CoverTitleFontSetting, "FontCoverTitle", 10, 400, 0},
        {CoverTextFontSetting, "FontCoverText", 6, 400, 0},
        {PartsTitleFontSetting, "FontPartsTitle", 10, 400, 0},
        {PartsTextFontSetting, "FontPartsText", 6, 400, 0},
        {ViewLabelFontSetting, "FontViewLabel", 6, 400, 0},
        {ViewNoteFontSetting, "FontViewNote", 8, 400, 0},
        {OptionsTitleFontSetting, "OptionsTitle", 8, 700, 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.setting.GetKey(), c.name);
        LOGFONTA font = c.setting.Read();
        LOGFONTA expected{};
        // The record holds ten times the table's number: 6 becomes 60.
        expected.lfHeight = c.points * 10;
        expected.lfWeight = c.weight;
        expected.lfItalic = c.italic;
        expected.lfPitchAndFamily = 0x20;
        // Six bytes are the five letters and the terminator.
        std::memcpy(expected.lfFaceName, "Arial", 6);
        EXPECT_EQ(BytesOf(font), BytesOf(expected)) << c.name;
    }
}

TEST_F(FontSettingTest, StoredRecordsAreUsedWithinTheirSize)
{
    // A whole record is used as stored, except that the face name is cut to
    // end within its array.
    WriteRaw("FontViewNote", REG_BINARY, Pattern(60));
    std::vector<BYTE> whole = Pattern(60);
    // The face name fills bytes 28 to 59, so the last byte of the record is where its terminator
    // must go.
    whole[59] = 0;
    EXPECT_EQ(BytesOf(ViewNoteFontSetting.Read()), whole);

    // A short one fills the start of the record; the rest stays zero.
    WriteRaw("Footers", REG_BINARY, Pattern(40));
    std::vector<BYTE> partial = Pattern(40);
    // The 40 stored bytes end inside the face name. The remaining 20 are zero and are not filled
    // from the defaults.
    partial.resize(60, 0);
    EXPECT_EQ(BytesOf(FootersFontSetting.Read()), partial);

    // A longer one is not a record at all.
    WriteRaw("OptionsTitle", REG_BINARY, Pattern(80));
    // The 80 bytes exceed the 60 of a LOGFONTA, so this setting gives its own defaults, including
    // weight 700 and italic.
    LOGFONTA font = OptionsTitleFontSetting.Read();
    EXPECT_STREQ(font.lfFaceName, "Arial");
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
}

} // namespace
