// Raw values of extended and xrecord data: UTF-16 texts come out as their
// conversion gives them, whatever their mix of ASCII and other units, and
// the reading goes on behind them.

#include "acad/DwgRawBytes.h"
#include "acad/DwgBitReader.h"
#include "acad/DwgReadError.h"
#include "acad/DwgText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DwgRawBytes, Utf16TextsComeOutAsTheirConversionGivesThem)
{
    const std::u16string texts[] = {
        u"",
        u"ACAD",
        u"R\u00e9seau \u4e2d",
        u"\u00e9",
        u"ab\xD83D\xDE00z", // a pair
        u"a\xD800"
        u"b\xDC00", // lone halves
        std::u16string(u"a\0b", 3),
        std::u16string(40, u'x') + u"\u20ac",
    };
    for (const std::u16string& text : texts)
    {
        SCOPED_TRACE(DwgUtf16ToUtf8(text));
        std::vector<std::uint8_t> bytes;
        for (char16_t unit : text)
            bytes.insert(bytes.end(), {static_cast<std::uint8_t>(unit & 0xFF),
                                       static_cast<std::uint8_t>(unit >> 8)});
        bytes.push_back(0x5A);
        DwgRawBytes raw(bytes, "past the end");
        EXPECT_EQ(raw.Utf16Text(text.size()), DwgUtf16ToUtf8(text));
        EXPECT_EQ(raw.Byte(), 0x5A);
        EXPECT_TRUE(raw.AtEnd());
        DwgRawBytes shorter(bytes, "past the end");
        EXPECT_THROW((void)shorter.Utf16Text(text.size() + 1), DwgReadError);
    }
}

// The values where they stand in an object's bits, at every alignment: the
// same values as from the bytes alone, nothing read past the size given,
// and the object's own reader left where it was.
TEST(DwgRawBytes, ReadsTheValuesAtAnyBitOfTheirObject)
{
    const std::vector<std::uint8_t> values = {
        0x34, 0x12,                                     // 2 bytes
        0x78, 0x56, 0x34, 0x12,                         // 4 bytes
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F, // 1.5
        0x0B, 0x0A, 0x09,                               // 3 bytes
        'A',  'B',  'C',                                // a text
        'x',  0x00, 0xAC, 0x20,                         // "x\u20ac" in UTF-16
        0x5A,
    };
    for (unsigned shift = 0; shift < 8; ++shift)
    {
        SCOPED_TRACE(shift);
        // One byte of the object's bits, then the values from that bit on,
        // then a byte more that is not theirs.
        std::vector<std::uint8_t> object(values.size() + 3, 0);
        object[0] = 0xFF;
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            object[1 + i] |= static_cast<std::uint8_t>(values[i] >> shift);
            if (shift != 0)
                object[2 + i] |= static_cast<std::uint8_t>(values[i] << (8 - shift));
        }
        object[values.size() + 1] |= static_cast<std::uint8_t>(0xEE >> shift);
        DwgBitReader bits(object.data(), object.size(), AcDb::kDHL_1015);
        bits.setBitPosition(8 + shift);

        DwgRawBytes raw(bits, values.size(), "past the end");
        EXPECT_EQ(raw.Unsigned(2), 0x1234u);
        EXPECT_EQ(raw.Unsigned(4), 0x12345678u);
        EXPECT_EQ(raw.Real(), 1.5);
        EXPECT_EQ(raw.Unsigned(3), 0x090A0Bu);
        EXPECT_EQ(raw.Text(3), "ABC");
        EXPECT_EQ(raw.Utf16Text(2), "x\xE2\x82\xAC");
        EXPECT_FALSE(raw.AtEnd());
        EXPECT_THROW((void)raw.Unsigned(2), DwgReadError);
        EXPECT_EQ(raw.Byte(), 0x5A);
        EXPECT_TRUE(raw.AtEnd());
        EXPECT_THROW((void)raw.Byte(), DwgReadError);
        raw.Rewind();
        EXPECT_EQ(raw.Unsigned(2), 0x1234u);
        EXPECT_EQ(bits.bitPosition(), 8 + shift);
        EXPECT_THROW(DwgRawBytes(bits, object.size(), "past the end"), DwgReadError);
    }
}
