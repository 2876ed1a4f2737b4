// Raw values of extended and xrecord data: UTF-16 texts come out as their
// conversion gives them, whatever their mix of ASCII and other units, and
// the reading goes on behind them.

#include "acad/DwgRawBytes.h"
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
