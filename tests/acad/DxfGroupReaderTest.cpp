/*
 * Builds small DXF files in memory, ASCII and binary, and checks which groups come out of them and
 * whether the reading ends cleanly or with a fault. Most tests pass their bytes through ReadAll,
 * which picks the reader from the bytes themselves and gathers groups until Next returns something
 * else; that final result tells End from Error. Binary files are put together field by field with
 * ByteWriter, except where the group writer makes the file and the reader must give the same
 * values back. Number and handle parsing are also called directly, without a reader.
 */
#include "acad/DxfGroupReader.h"
#include "acad/DxfGroupWriter.h"
#include "tests/support/ByteWriter.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using kst::testdoc::ByteWriter;

// Groups read before a fault are still returned, so a caller that cares whether the file was sound
// must pass last and check it. It holds End or Error afterwards, since the loop stops at the first
// result that is not Group.
std::vector<DxfGroup> ReadAll(std::string_view bytes, DxfGroupReader::Result* last = nullptr)
{
    auto reader = DxfGroupReader::For(bytes);
    std::vector<DxfGroup> groups;
    DxfGroup g;
    DxfGroupReader::Result r;
    while ((r = reader->Next(g)) == DxfGroupReader::Result::Group)
        groups.push_back(g);
    if (last)
        *last = r;
    return groups;
}

std::string AsString(const ByteWriter& w)
{
    // The size is given because binary DXF holds zero bytes, at which a plain C string would end.
    return std::string(reinterpret_cast<const char*>(w.Data().data()), w.Size());
}

TEST(DxfGroupReader, AsciiGroupsTakeTheKindTheirCodeGives)
{
    // Eight code and value pairs go in, but the 999 pair is a comment, so seven groups come out
    // and the 40 after it lands at index 6.
    const std::string text = "  0\r\nLINE\r\n  8\r\nWalls\r\n 10\r\n1.5\r\n 62\r\n     3\r\n"
                             "290\r\n1\r\n310\r\n0A0b\r\n999\r\na comment\r\n 40\r\n-2e3\r\n";
    DxfGroupReader::Result last;
    auto groups = ReadAll(text, &last);
    EXPECT_EQ(last, DxfGroupReader::Result::End);
    ASSERT_EQ(groups.size(), 7u);
    EXPECT_TRUE(groups[0].Is(0, "LINE"));
    EXPECT_TRUE(groups[1].Is(8, "Walls"));
    EXPECT_EQ(groups[2].kind, DxfValueKind::Real);
    EXPECT_DOUBLE_EQ(groups[2].real, 1.5);
    EXPECT_EQ(groups[3].kind, DxfValueKind::Int16);
    EXPECT_EQ(groups[3].integer, 3);
    EXPECT_EQ(groups[4].kind, DxfValueKind::Bool);
    EXPECT_EQ(groups[5].kind, DxfValueKind::Binary);
    EXPECT_EQ(groups[5].text, std::string("\x0a\x0b", 2));
    EXPECT_DOUBLE_EQ(groups[6].real, -2000.0); // the comment is skipped
}

TEST(DxfGroupReader, AnAsciiTextsCaretAndLetterIsItsControlCharacter)
{
    const struct
    {
        const char* file;
        // A std::string rather than a C string, because one expected text starts with a zero byte
        // and needs its length given. The character after the caret stands 64 above the control
        // character: "^I" is 73 - 64 = 9, a tab. A caret and a blank stand for the caret itself.
        std::string text;
    } cases[] = {
        {"two^Jlines", "two\nlines"},
        {"^@^I^[^_", std::string("\0\t\x1b\x1f", 4)},
        {"x^ 2", "x^2"},
        // No control character: kept as it stands.
        {"x^2 ^a ^", "x^2 ^a ^"},
    };
    for (const auto& c : cases)
    {
        // The 40 group behind the text shows that a decoded line break does not end the value: the
        // file is split into lines before carets are decoded, so two groups come back.
        const auto groups = ReadAll(std::string("  1\n") + c.file + "\n 40\n1.0\n");
        ASSERT_EQ(groups.size(), 2u) << c.file;
        EXPECT_EQ(groups[0].text, c.text) << c.file;
    }
}

TEST(DxfGroupReader, AsciiFaultsStopTheReading)
{
    DxfGroupReader::Result last;
    ReadAll("  0\nLINE\nxyz\nfoo\n", &last);
    EXPECT_EQ(last, DxfGroupReader::Result::Error);
    // The code is valid here, and the fault lies in the value: code 10 wants a real.
    ReadAll(" 10\nnot a number\n", &last);
    EXPECT_EQ(last, DxfGroupReader::Result::Error);
    // A code whose value line is missing.
    ReadAll("  0\nLINE\n  8\n", &last);
    EXPECT_EQ(last, DxfGroupReader::Result::Error);
    // Three digits make one byte and a half, which is refused rather than rounded down to one
    // byte.
    ReadAll("310\nABC\n", &last);
    EXPECT_EQ(last, DxfGroupReader::Result::Error);
}

TEST(DxfGroupReader, AsciiChunksDecodeEveryDigitAndRefuseAnyOther)
{
    // Every byte value once, in both cases of the letters, on lines longer
    // than the sixteen bytes the line ends are looked for at once.
    std::string bytes, upper, lower;
    for (int b = 0; b < 256; ++b)
    {
        bytes.push_back(static_cast<char>(b));
        // Two digits and the terminating zero that snprintf writes.
        char two[3];
        std::snprintf(two, sizeof two, "%02X", b);
        upper += two;
        std::snprintf(two, sizeof two, "%02x", b);
        lower += two;
    }
    for (const std::string& digits : {upper, lower})
    {
        // The two blanks behind the digits belong to the line, not to the chunk, and must be
        // dropped before the digits are paired.
        const auto groups = ReadAll("310\r\n" + digits + "  \r\n  0\r\nEOF");
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[0].text, bytes);
        EXPECT_TRUE(groups[1].Is(0, "EOF")); // the last line has no line end
    }
    // A byte that is no digit, at either place of a pair and anywhere in a
    // long chunk: in the first sixteen bytes, a later sixteen or the rest.
    for (const char* bad : {"0G", "g0", "0\xc0",
                            "\xb0"
                            "0",
                            "0:", "/0", "0@", "`0"})
        for (std::size_t before : {0, 40, 66})
        {
            DxfGroupReader::Result last;
            // The line has 72 digits wherever the bad pair stands (before + 2 + 70 - before), and
            // before is even. The length is therefore sound and the pairs stay aligned, so the
            // error can come only from the bad character. Several of these are neighbours of the
            // valid ranges, such as '/' below '0' and ':' above '9', or a digit with its high bit
            // set (0xb0).
            ReadAll("310\n" + upper.substr(0, before) + bad + upper.substr(0, 70 - before) + "\n",
                    &last);
            EXPECT_EQ(last, DxfGroupReader::Result::Error) << bad << " after " << before;
        }
}

TEST(DxfGroupReader, AsciiGroupCodesAreTheCodesOfTheReference)
{
    const struct
    {
        const char* line;
        // The marker must lie outside the valid codes, since negative ones exist: -5 is accepted
        // and -6 is not.
        int code; // -100: not a code
    } cases[] = {
        {"0", 0},       {"  10", 10}, {"0010", 10},  {"1071", 1071}, {"1072", -100},
        {"9999", -100}, {"-5", -5},   {"-6", -100},  {"+5", -100},   {"1 0", -100},
        {"00001", 1},   {"10\t", 10}, {"1e1", -100}, {"x", -100},    {"   ", -100},
    };
    for (const auto& c : cases)
    {
        DxfGroupReader::Result last;
        // The value "1" reads as a text, a real or an integer alike, so whatever kind the code
        // gives, an error here comes from the code line.
        const auto groups = ReadAll(std::string(c.line) + "\n1\n  0\nEOF\n", &last);
        if (c.code == -100)
        {
            EXPECT_EQ(last, DxfGroupReader::Result::Error) << c.line;
            continue;
        }
        EXPECT_EQ(last, DxfGroupReader::Result::End) << c.line;
        ASSERT_FALSE(groups.empty()) << c.line;
        EXPECT_EQ(groups[0].code, c.code) << c.line;
    }
}

TEST(DxfGroupReader, BinaryFilesOfRelease13AndLaterHaveTwoByteCodes)
{
    // Nothing tells the reader how wide the codes are, so it must find out from the bytes: here
    // two zero bytes stand before "SECTION", in the one-byte form a single one.
    ByteWriter w;
    w.Chars(kBinaryDxfSentinel);
    w.U16(0).Chars("SECTION").U8(0);
    w.U16(10).F64(2.25);
    // A 16-bit value is signed, so 0xFFFF must come back as -1 and not as 65535.
    w.U16(70).U16(0xFFFF);
    w.U16(90).I32(-70000);
    w.U16(160).I64(1LL << 40);
    w.U16(290).U8(1);
    // A binary chunk starts with its length in one byte, here 3, and has no terminator; texts end
    // with a zero byte instead.
    w.U16(310).U8(3).U8(1).U8(2).U8(3);
    w.U16(1071).I32(12);
    DxfGroupReader::Result last;
    auto groups = ReadAll(AsString(w), &last);
    EXPECT_EQ(last, DxfGroupReader::Result::End);
    ASSERT_EQ(groups.size(), 8u);
    EXPECT_TRUE(groups[0].Is(0, "SECTION"));
    EXPECT_DOUBLE_EQ(groups[1].real, 2.25);
    EXPECT_EQ(groups[2].integer, -1);
    EXPECT_EQ(groups[3].integer, -70000);
    EXPECT_EQ(groups[4].integer, 1LL << 40);
    EXPECT_EQ(groups[5].integer, 1);
    EXPECT_EQ(groups[6].text, std::string("\1\2\3", 3));
    EXPECT_EQ(groups[7].integer, 12);
}

TEST(DxfGroupReader, BinaryFilesOfRelease12HaveOneByteCodes)
{
    ByteWriter w;
    w.Chars(kBinaryDxfSentinel);
    w.U8(0).Chars("SECTION").U8(0);
    w.U8(2).Chars("ENTITIES").U8(0);
    w.U8(62).U16(5);
    // The byte 255 is no code itself but announces a two-byte code, here 1001.
    w.U8(255).U16(1001).Chars("APP").U8(0); // codes beyond 254
    auto groups = ReadAll(AsString(w));
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_TRUE(groups[1].Is(2, "ENTITIES"));
    EXPECT_EQ(groups[2].integer, 5);
    EXPECT_TRUE(groups[3].Is(1001, "APP"));
}

TEST(DxfGroupReader, TruncatedBinaryFilesFailAtEveryByte)
{
    ByteWriter w;
    w.Chars(kBinaryDxfSentinel);
    w.U16(0).Chars("SECTION").U8(0);
    w.U16(10).F64(1.0);
    w.U16(310).U8(4).U8(1).U8(2).U8(3).U8(4);
    std::string bytes = AsString(w);
    for (std::size_t cut = kBinaryDxfSentinel.size() + 1; cut < bytes.size(); ++cut)
    {
        DxfGroupReader::Result last;
        // The view is shortened but the bytes behind it stay in memory. A reader that looked past
        // its end, for the zero after "SECTION" say, would find it and miss the fault.
        ReadAll(std::string_view(bytes).substr(0, cut), &last);
        // Cuts between groups end cleanly; all others are faults.
        bool between =
            cut == kBinaryDxfSentinel.size() + 10 || cut == kBinaryDxfSentinel.size() + 20;
        // The first group takes 2 bytes of code, 7 of text and 1 zero, 10 in all; the second takes
        // 2 and 8 for the double, which ends it at 20. The chunk's end at 27 is the whole file,
        // which the loop leaves out.
        EXPECT_EQ(last, between ? DxfGroupReader::Result::End : DxfGroupReader::Result::Error)
            << "cut at " << cut;
    }
}

TEST(DxfGroupWriter, WrittenGroupsReadBackInBothForms)
{
    for (bool binary : {false, true})
        for (bool shortCodes : {false, true})
        {
            // Short codes exist only in the binary form, which leaves three combinations to test.
            if (!binary && shortCodes)
                continue;
            DxfGroupWriter out(binary, shortCodes, 0);
            out.Text(0, "LINE");
            out.Real(10, 0.1);
            out.Int(62, -7);
            // This needs more than 16 bits, and in the short form its code does not fit one byte,
            // so both the wider value and the longer code are exercised.
            out.Int(420, 0x123456);
            out.Write(DxfGroup::Bytes(310, std::string("\xff\x00", 2)));
            out.Int(1071, 5);
            // A line break and a caret inside a text keep the text one group.
            out.Text(1, "two\nlines ^J");
            // A group after the difficult text: had the line break been written raw in the ASCII
            // form, the codes and values from here on would be out of step.
            out.Real(40, 2.5);
            auto groups = ReadAll(out.Bytes());
            ASSERT_EQ(groups.size(), 8u);
            // The break and the literal "^J" must stay different. If the writer left the caret as
            // it is, the ASCII reader would turn "^J" into a second line break.
            EXPECT_EQ(groups[6].text, "two\nlines ^J");
            EXPECT_DOUBLE_EQ(groups[7].real, 2.5);
            EXPECT_DOUBLE_EQ(groups[1].real, 0.1); // the shortest text that reads back exactly
            EXPECT_EQ(groups[2].integer, -7);
            EXPECT_EQ(groups[3].integer, 0x123456);
            EXPECT_EQ(groups[4].text, std::string("\xff\x00", 2));
            EXPECT_EQ(groups[5].integer, 5);
        }
}

TEST(DxfGroup, HandlesAreHexadecimalOfAtMostSixteenDigits)
{
    EXPECT_EQ(ParseDxfHandle("1A"), 0x1Au);
    EXPECT_EQ(ParseDxfHandle("ffffFFFFffffFFFF"), ~0ull);
    // Seventeen digits give 0 instead of losing their top digit. Text that is no number gives 0
    // too, so a caller cannot tell a bad handle from handle 0.
    EXPECT_EQ(ParseDxfHandle("1ffffFFFFffffFFFF"), 0u);
    EXPECT_EQ(ParseDxfHandle("xyz"), 0u);
    EXPECT_EQ(FormatDxfHandle(0x2F), "2F");
    // Upper case without leading zeros, "0" for none, all sixteen digits.
    EXPECT_EQ(FormatDxfHandle(0), "0");
    EXPECT_EQ(FormatDxfHandle(0xA), "A");
    EXPECT_EQ(FormatDxfHandle(0x100), "100");
    EXPECT_EQ(FormatDxfHandle(0xFEDCBA9876543210ull), "FEDCBA9876543210");
    EXPECT_EQ(FormatDxfHandle(~0ull), "FFFFFFFFFFFFFFFF");
}

TEST(DxfGroupReader, AsciiChunksEndWhereverTheirLineDoes)
{
    // Digits in runs of every length about the thirty-two looked at at once,
    // each line ended as files end them; the bytes by two digits each.
    std::string digits;
    // 7 and 22 share no factor, so the steps pass through all 22 characters before repeating: 0,
    // 7, e, F, 6 and so on. 300 digits cover the longest use, 254 + 2.
    for (int i = 0; i < 300; ++i)
        digits.push_back("0123456789abcdefABCDEF"[i * 7 % 22]);
    // A plain decoder of two digits at a time, independent of the reader, to give the expected
    // bytes. Writing the condition as i + 1 < size keeps it right for an empty text.
    auto decoded = [](std::string_view hex)
    {
        std::string bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(
                static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
        return bytes;
    };
    for (std::size_t length : {0, 2, 30, 32, 34, 62, 64, 66, 96, 254})
        for (const char* before : {"", "  ", "\t"})
            for (const char* after : {"\n", "\r\n", "  \r\n", "\t \n", ""})
            {
                SCOPED_TRACE(std::to_string(length) + " digits, " + std::to_string(strlen(before)) +
                             " before, ending " + std::to_string(strlen(after)));
                const bool last = *after == '\0';
                // With blanks before it the line exists and is an empty chunk; without them the
                // file ends after the code, which is a fault.
                if (last && length == 0 && *before == '\0')
                    continue; // no value line at all
                const std::string line = before + digits.substr(0, length) + after;
                DxfGroupReader::Result end;
                // Without a line end, a following group would run into the chunk's own line, so
                // EOF is added only when the line is ended.
                auto groups = ReadAll("310\n" + line + (last ? "" : "  0\nEOF\n"), &end);
                EXPECT_EQ(end, DxfGroupReader::Result::End);
                ASSERT_EQ(groups.size(), last ? 1u : 2u);
                EXPECT_EQ(groups[0].kind, DxfValueKind::Binary);
                EXPECT_EQ(groups[0].text, decoded(digits.substr(0, length)));
                if (!last)
                {
                    EXPECT_TRUE(groups[1].Is(0, "EOF"));
                }
                // One digit more is half a byte; a blank inside is no digit.
                ReadAll(std::string("310\n") + before + digits.substr(0, length + 1) + after, &end);
                EXPECT_EQ(end, DxfGroupReader::Result::Error);
                if (length >= 2)
                {
                    std::string blank = digits.substr(0, length + 2);
                    // The blank replaces the first digit of the last pair, so a digit still
                    // follows it and the length stays even: for length 2 the line holds "07 F".
                    // With length 0 it would merely be a leading blank, hence the condition above.
                    blank[length] = ' ';
                    ReadAll(std::string("310\n") + before + blank + after, &end);
                    EXPECT_EQ(end, DxfGroupReader::Result::Error);
                }
            }
}

TEST(DxfGroupReader, AsciiCodeLinesAreReadWhateverBlanksSurroundThem)
{
    const struct
    {
        const char* line;
        int code; // -100: not a code
    } cases[] = {
        {" 10\r", 10},   {"\t10 \t", 10},  {"10\r\r", 10}, {"  0 \r", 0},    {"1071\r", 1071},
        {"01071", 1071}, {"1072\r", -100}, {"10 1", -100}, {"10\x01", -100}, {"\r", -100},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        DxfGroupReader::Result last;
        const auto groups = ReadAll(std::string(c.line) + "\n1\n  0\nEOF\n", &last);
        if (c.code == -100)
        {
            EXPECT_EQ(last, DxfGroupReader::Result::Error);
            continue;
        }
        EXPECT_EQ(last, DxfGroupReader::Result::End);
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[0].code, c.code);
        EXPECT_TRUE(groups[1].Is(0, "EOF"));
    }
    // A code on the last line has no value; faults name the line they are on.
    const struct
    {
        const char* file;
        const char* message;
    } faults[] = {
        {"  0\nLINE\n 10", "group code 10 without a value at line 3"},
        {"  0\r\nLINE\r\n 10\r\n1.0\r\n 20\r\nx\r\n", "invalid value for group code 20 at line 6"},
        {"  0\nLINE\n310\n0A0B\n310\n0A0\n", "invalid value for group code 310 at line 6"},
        {"  0\nLINE\n999\nnote\n  x\n1\n", "invalid group code \"x\" at line 5"},
    };
    for (const auto& f : faults)
    {
        SCOPED_TRACE(f.file);
        // The ASCII reader is used directly because ReadAll gives back the groups and the result
        // but not the message.
        DxfAsciiReader reader(f.file);
        DxfGroup g;
        DxfGroupReader::Result r;
        while ((r = reader.Next(g)) == DxfGroupReader::Result::Group)
        {
        }
        EXPECT_EQ(r, DxfGroupReader::Result::Error);
        EXPECT_EQ(reader.Message(), f.message);
    }
}

TEST(DxfGroupReader, AsciiNumbersReadAsTheStandardLibraryReadsThem)
{
    // Reals of every length of digits with the point at every place, signs,
    // blanks, exponents and the lengths about where a double's 53 bits and
    // the 18 digits of the quick reading end: the same bits as
    // std::from_chars gives, and integers the same values.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "0.1",
                                      ".5",
                                      "5.",
                                      "-.5",
                                      "1e5",
                                      "-2E-3",
                                      "1.5e+2",
                                      "007",
                                      "  42 \t",
                                      "+3.25",
                                      "9007199254740992",
                                      "9007199254740993",
                                      "0.30000000000000004",
                                      "123456789012345678",
                                      "1234567890123456789",
                                      "-999999999999999999",
                                      "1.7976931348623157e308",
                                      "4.9e-324"};
    // A fixed start gives the same digits on each run, so a failure can be repeated.
    std::uint64_t state = 12345;
    for (int length = 1; length <= 20; ++length)
        for (int point = 0; point <= length; ++point)
        {
            std::string digits;
            for (int i = 0; i < length; ++i)
            {
                state = state * 6364136223846793005ull + 1442695040888963407ull;
                // The high bits are used because the low bits of such a generator repeat after
                // short periods.
                digits.push_back(static_cast<char>('0' + (state >> 33) % 10));
            }
            texts.push_back(digits.substr(0, point) + "." + digits.substr(point));
            texts.push_back("-" + digits.substr(0, point) + "." + digits.substr(point));
            texts.push_back(digits);
        }
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text);
        std::string_view plain = text;
        // std::from_chars accepts neither leading blanks nor a plus sign and stops at trailing
        // blanks, so they are removed for the comparison: "  42 \t" becomes "42". ParseDxfValue
        // gets the text untouched and must cope with them itself.
        while (!plain.empty() &&
               (plain.front() == ' ' || plain.back() == ' ' || plain.back() == '\t'))
            plain = plain.front() == ' ' ? plain.substr(1) : plain.substr(0, plain.size() - 1);
        if (!plain.empty() && plain.front() == '+')
            plain.remove_prefix(1);
        double expected = 0;
        const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), expected);
        // The expected value counts only if the library read the text to its end.
        ASSERT_TRUE(ec == std::errc() && end == plain.data() + plain.size());
        DxfGroup real;
        // The code must be set before parsing, as it decides how the text is read: 40 as a real,
        // 90 below as an integer.
        real.code = 40;
        ASSERT_TRUE(ParseDxfValue(text, real));
        // Comparing bits rather than values tells -0 from 0, which compare equal as doubles.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(real.real), std::bit_cast<std::uint64_t>(expected));
        std::int64_t whole = 0;
        const auto [iend, iec] = std::from_chars(plain.data(), plain.data() + plain.size(), whole);
        // Texts with a point or exponent, and those too large for 64 bits, are left out here.
        // "1e5" stops after the 1, so its end does not match.
        if (iec == std::errc() && iend == plain.data() + plain.size())
        {
            DxfGroup integer;
            integer.code = 90;
            ASSERT_TRUE(ParseDxfValue(text, integer));
            EXPECT_EQ(integer.integer, whole);
        }
    }
}
} // namespace
