// The modeller's binary data as its text: records line by line, flags by
// their records' words, and what has no known text refused.

#include "acad/AcisSabText.h"
#include "acad/DwgBitReader.h"
#include "acad/DwgReadError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// SAB bytes as the modeller writes them: a tag before each value.
class Sab
{
public:
    Sab& Raw(std::string_view text)
    {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    Sab& Le(std::uint64_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    Sab& Int(std::int32_t v) { return Tag(0x04).Le(static_cast<std::uint32_t>(v), 4); }
    Sab& Ptr(std::int32_t v) { return Tag(0x0C).Le(static_cast<std::uint32_t>(v), 4); }
    Sab& Real(double v) { return Tag(0x06).Double(v); }
    Sab& Vec(int tag, double x, double y, double z)
    {
        return Tag(tag).Double(x).Double(y).Double(z);
    }
    Sab& Text(int tag, std::string_view text)
    {
        Tag(tag).Le(text.size(), tag == 0x07 || tag == 0x0D || tag == 0x0E ? 1
                                 : tag == 0x08                             ? 2
                                                                           : 4);
        return Raw(text);
    }
    Sab& Flag(bool set) { return Tag(set ? 0x0A : 0x0B); }
    Sab& End() { return Tag(0x11); }
    Sab& Tag(int tag)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(tag));
        return *this;
    }
    // The signature, the numbers and the header's texts and reals.
    Sab& Header()
    {
        Raw("ACIS BinaryFile").Le(21200, 4).Le(0, 4).Le(1, 4).Le(26, 4);
        Text(0x07, "Autodesk AutoCAD").Text(0x07, "ASM 230").Text(0x07, "Tue Dec  2 10:27:20 2025");
        return Real(25.4).Real(1e-6).Real(1e-10);
    }
    Sab& Marker()
    {
        return Text(0x0E, "End").Text(0x0E, "of").Text(0x0E, "ASM").Text(0x0D, "data");
    }

    [[nodiscard]] const std::vector<std::uint8_t>& bytes() const noexcept { return m_bytes; }

private:
    Sab& Double(double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return Le(bits, 8);
    }
    std::vector<std::uint8_t> m_bytes;
};

std::vector<std::string> Lines(const Sab& sab, std::uint64_t* bitsLeft = nullptr)
{
    DwgBitReader r(sab.bytes().data(), sab.bytes().size(), AcDb::kDHL_1021);
    std::vector<std::string> lines = AcisSatLinesOfSab(r);
    if (bitsLeft)
        *bitsLeft = r.bitsLeft();
    return lines;
}
} // namespace

TEST(AcisSabText, GivesEachRecordAsItsLineBehindTheHeader)
{
    Sab sab;
    sab.Header();
    sab.Text(0x0D, "body").Ptr(-1).Int(-1).Ptr(-1).Ptr(2).Ptr(-1).Ptr(3).End();
    sab.Text(0x0D, "face").Ptr(4).Int(-1).Ptr(-1).Flag(true).Flag(true).Flag(false).End();
    sab.Text(0x0E, "straight").Text(0x0D, "curve").Ptr(-1).Int(-1).Ptr(-1);
    sab.Vec(0x13, 17.77672546982375934, -0.0, 2.5).Vec(0x14, 1, 0, 0);
    sab.Flag(true).Real(0).Flag(false).End();
    sab.Text(0x0D, "edge").Ptr(5).Real(-2.5).Flag(false).Text(0x07, "unknown").End();
    sab.Text(0x0E, "persubent").Text(0x0D, "attrib").Text(0x08, "long").Text(0x09, "longer").End();
    sab.Text(0x0D, "transform").Real(1).Flag(true).Flag(false).Flag(true).End();
    sab.Marker().Raw("wireframe behind");

    std::uint64_t bitsLeft = 0;
    const std::vector<std::string> want{
        "21200 6 1 26           ",
        "16 Autodesk AutoCAD 7 ASM 230 24 Tue Dec  2 10:27:20 2025 ",
        "25.39999999999999858 9.999999999999999547e-07 1.000000000000000036e-10 ",
        "body $-1 -1 $-1 $2 $-1 $3 #",
        "face $4 -1 $-1 reversed double out #",
        "straight-curve $-1 -1 $-1 17.77672546982375934 -0 2.5 1 0 0 F 0 I #",
        "edge $5 -2.5 forward @7 unknown #",
        "persubent-attrib @4 long @6 longer #",
        "transform 1 rotate no_reflect shear #",
    };
    EXPECT_EQ(Lines(sab, &bitsLeft), want);
    // The reading stops behind the marker.
    EXPECT_EQ(bitsLeft, 8 * std::string_view("wireframe behind").size());
}

TEST(AcisSabText, AcisEndMarkerEndsTooAndTheCountTakesItsField)
{
    Sab sab;
    sab.Header();
    for (int i = 0; i < 123; ++i)
        sab.Text(0x0D, "point").Ptr(-1).Int(-1).Ptr(-1).Vec(0x13, i, 0, 0).End();
    sab.Text(0x0E, "End").Text(0x0E, "of").Text(0x0E, "ACIS").Text(0x0D, "data");
    const std::vector<std::string> lines = Lines(sab);
    ASSERT_EQ(lines.size(), 126u);
    EXPECT_EQ(lines[0], "21200 123 1 26         ");
    EXPECT_EQ(lines.back(), "point $-1 -1 $-1 122 0 0 #");
}

TEST(AcisSabText, RefusesWhatHasNoKnownText)
{
    struct Case
    {
        const char* what;
        Sab sab;
    };
    std::vector<Case> cases;
    cases.push_back({"another signature", Sab().Raw("ACIS TextFile  ").Le(21200, 4)});
    {
        Sab s;
        s.Header().Text(0x0D, "body").Ptr(-1).End();
        cases.push_back({"no end marker", s});
    }
    {
        Sab s;
        s.Header().Text(0x0D, "body").Tag(0x15).Le(1, 4).End().Marker();
        cases.push_back({"a value of a kind not read", s});
    }
    {
        Sab s;
        s.Header().Text(0x0E, "cone").Text(0x0D, "surface").Flag(false).End().Marker();
        cases.push_back({"a flag of a record without words", s});
    }
    {
        Sab s;
        s.Header().Text(0x0E, "plane").Text(0x0D, "surface").Flag(true).End().Marker();
        cases.push_back({"a flag's unknown word", s});
    }
    {
        Sab s;
        s.Header()
            .Text(0x0D, "face")
            .Flag(false)
            .Flag(false)
            .Flag(false)
            .Flag(false)
            .End()
            .Marker();
        cases.push_back({"more flags than the record has", s});
    }
    {
        Sab s;
        s.Header().Text(0x0D, "body").Tag(0x09).Le(0x7FFFFFFF, 4).Raw("short").End().Marker();
        cases.push_back({"a text longer than the data", s});
    }
    {
        Sab s;
        s.Header().Ptr(1).Marker();
        cases.push_back({"a pointer among the header's values", s});
    }
    {
        Sab s;
        s.Header().Text(0x0D, "body").End().Int(1).End().Marker();
        cases.push_back({"a record without a name", s});
    }
    for (const Case& c : cases)
        EXPECT_THROW((void)Lines(c.sab), DwgReadError) << c.what;
}
