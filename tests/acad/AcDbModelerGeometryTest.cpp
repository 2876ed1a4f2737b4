// Regions, solids and bodies keep the modeller's data in either of its
// forms: the coded text of files before release 2013, or the id of the data
// in the ACDSDATA section from then on; each is written back as read, and
// the data of that section gives the text to files before 2013.

#include "acad/AcDbModelerGeometry.h"
#include "acad/AcDbDatabase.h"
#include "tests/acad/DxfTestDrawing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace
{
using dxftest::Drawing;

TEST(ModelerGeometry, CodedLinesDecodeToTheModellersText)
{
    // "400 42 1 0" and "16 Autodesk AutoCAD" coded as the drawing program
    // codes them (159 minus each character but the blank), the second split
    // over a 3; an ASCII file writes each "^" of the coded text as "^ ".
    const std::string region = "  0\nREGION\n  5\nD69\n100\nAcDbEntity\n  8\n0\n"
                               "100\nAcDbModelerGeometry\n 70\n1\n  1\nkoo km n o\n"
                               "  1\nni ^ *+0;:,4\n  3\n ^ *+0\\^ [\n";
    Drawing d(dxftest::File(region));
    ASSERT_EQ(d.status, Acad::eOk);
    auto* shape = d.Entity<AcDbRegion>();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->modelerVersion(), 1);
    EXPECT_EQ(shape->acisLines().size(), 3u);
    EXPECT_EQ(shape->satText(), "400 42 1 0\n16 Autodesk AutoCAD\n");
    EXPECT_FALSE(shape->hasExternalData());
    EXPECT_EQ(dxftest::WithoutOwner(dxftest::Lines(dxftest::WrittenGroups(d.db, "D69"))),
              dxftest::Lines(region));
}

// A solid of a file of 2018, whose data the data storage holds.
const std::string kStoredSolid = "  0\n3DSOLID\n  5\nD65\n100\nAcDbEntity\n  8\n0\n"
                                 "100\nAcDbModelerGeometry\n290\n1\n"
                                 "  2\n{1A113328-EB6D-D44D-824D-78B33E7A1F19}\n"
                                 "100\nAcDb3dSolid\n350\n0\n";

dxftest::Sections StoredSolidFile()
{
    dxftest::Sections s;
    s.version = "AC1032";
    s.entities = kStoredSolid;
    return s;
}

TEST(ModelerGeometry, LaterFilesGiveTheDatasIdAndASolidItsHistory)
{
    const std::string& solid = kStoredSolid;
    Drawing d(dxftest::File(StoredSolidFile()));
    ASSERT_EQ(d.status, Acad::eOk);
    auto* shape = d.Entity<AcDb3dSolid>();
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->hasExternalData());
    EXPECT_EQ(shape->dataId(), "{1A113328-EB6D-D44D-824D-78B33E7A1F19}");
    EXPECT_TRUE(shape->acisLines().empty());
    EXPECT_TRUE(shape->historyId().isNull());
    EXPECT_EQ(
        dxftest::WithoutOwner(dxftest::Lines(dxftest::WrittenGroups(d.db, "D65", AcDb::kDHL_1032))),
        dxftest::Lines(solid));
}

// The data of the solid in the ACDSDATA section, a body of no lumps: the
// solid's text is written to files before 2013 alone, and a solid without
// it is left out of a DWG of 2004.
TEST(ModelerGeometry, StoredDataGivesTheTextOfFilesBefore2013Only)
{
    std::string sab = "ACIS BinaryFile";
    auto le = [&](std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            sab += static_cast<char>(v >> (8 * i));
    };
    le(21800), le(0), le(1), le(0);
    sab += std::string("\x07\x03"
                       "ASM") +
           "\x0d\x04"
           "body" +
           "\x0c";
    le(0xFFFFFFFF);
    sab += "\x11\x0e\x03"
           "End"
           "\x0e\x02"
           "of"
           "\x0e\x03"
           "ASM"
           "\x0d\x04"
           "data";
    std::string hex;
    for (unsigned char c : sab)
    {
        static const char digits[] = "0123456789ABCDEF";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    std::string file = dxftest::File(StoredSolidFile());
    file.insert(file.rfind("  0\nEOF"),
                "  0\nSECTION\n  2\nACDSDATA\n 70\n2\n 71\n1\n  0\nACDSRECORD\n 90\n1\n"
                "  2\nAcDbDs::ID\n280\n10\n320\nD65\n  2\nASM_Data\n280\n15\n 94\n" +
                    std::to_string(sab.size()) + "\n310\n" + hex + "\n  0\nENDSEC\n");
    Drawing d(file);
    ASSERT_EQ(d.status, Acad::eOk);
    auto* shape = d.Entity<AcDb3dSolid>();
    ASSERT_NE(shape, nullptr);
    // The records' count in a field of twelve; no header numbers.
    EXPECT_EQ(shape->satText(), "21800 1 1 0" + std::string(11, ' ') + "\n3 ASM \n\nbody $-1 #\n");
    EXPECT_EQ(
        dxftest::WithoutOwner(dxftest::Lines(dxftest::WrittenGroups(d.db, "D65", AcDb::kDHL_1032))),
        dxftest::Lines(kStoredSolid));
    // Before 2013: the version and the coded lines, no id.
    std::set<int> codes;
    for (const DxfGroup& g : dxftest::WrittenGroups(d.db, "D65", AcDb::kDHL_1021))
        codes.insert(g.code);
    EXPECT_TRUE(codes.count(70) && codes.count(1));
    EXPECT_FALSE(codes.count(290) || codes.count(2));

    // Saved as 2004 and read back: with its text, and without.
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kst-stored.dwg";
    Drawing bare(dxftest::File(StoredSolidFile()));
    for (AcDbDatabase* db : {&d.db, &bare.db})
    {
        ASSERT_EQ(db->saveAs(path.string().c_str(), false, AcDb::kDHL_1018), Acad::eOk);
        AcDbDatabase back(false, false);
        ASSERT_EQ(back.readDwgFile(path.string().c_str()), Acad::eOk);
        auto* saved = AcDbModelerGeometry::cast(back.getAcDbObjectId(0xD65).object());
        if (db == &d.db)
        {
            ASSERT_NE(saved, nullptr);
            EXPECT_EQ(saved->satText(), shape->satText());
        }
        else
            EXPECT_EQ(saved, nullptr);
    }
    std::filesystem::remove(path);
}
} // namespace
