/*
 * Round-trip tests for the writers of objects that are not entities. Each builds a record from DXF
 * groups with DwgTestObject, has DwgWriteAndRead write and read it in one release, and compares
 * the groups that come back, where an empty difference means agreement. The expected groups depart
 * from the given ones where a release holds less or where a left-out value gets a default. Types
 * that need a class are given a class number from 500 on, and input the format cannot hold must
 * throw std::invalid_argument.
 */
#include "DwgWrittenObject.h"

#include "acad/AcCmColor.h"
#include "acad/AcDbDatabase.h"
#include "acad/AcDbLinetypeTableRecord.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/AcDbSymbolTableRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace
{
using G = DxfGroup;

// Marks the releases whose files lack the cloning flag of dictionaries and xrecords and the hard
// owner flag of dictionaries, so the expected groups have to be adapted.
bool BeforeR2000(AcDb::AcDbDwgVersion v)
{
    return v < AcDb::kDHL_1015;
}

// A dictionary's entries by name, owned softly or, from R2000, outright.
TEST(DwgObjectWriters, DictionaryKeepsItsEntries)
{
    // The two settings that differ between dictionaries: whether the entries are owned outright,
    // and the cloning value for group 281.
    struct Case
    {
        bool hardOwner;
        std::int16_t cloning;
    };
    // The cloning value 0 checks that a zero is kept from R2000 on and not taken for a missing
    // value, which would read back as something else.
    for (const Case c : {Case{false, 1}, Case{true, 3}, Case{false, 0}})
        for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
        {
            SCOPED_TRACE(DwgReleaseName(version) + (c.hardOwner ? " hard owner" : " soft owner"));
            // The code of an entry's handle tells the ownership: 360 for a hard owner, 350 for a
            // soft one.
            const int entry = c.hardOwner ? 360 : 350;
            std::vector<DxfGroup> own = {G::Text(100, "AcDbDictionary")};
            // Group 280 is given only when set; a soft owner is expressed by leaving it out, and
            // must read back without it.
            if (c.hardOwner)
                own.push_back(G::Int(280, 1));
            own.push_back(G::Int(281, c.cloning));
            for (auto [name, handle] :
                 {std::pair{"ACAD_GROUP", "D"}, std::pair{"ACAD_LAYOUT", "1A"},
                  std::pair{"Ünïcode name", "2F0"}})
            {
                own.push_back(G::Text(3, name));
                own.push_back(G::Text(entry, handle));
            }
            // Before R2000 the file holds neither the owning nor the cloning.
            std::vector<DxfGroup> expected = own;
            // For the case of a hard owner with cloning 3, the groups 280 = 1, 281 = 3 and 360 "D"
            // are thus expected as 281 = 1 and 350 "D".
            if (BeforeR2000(version))
            {
                std::erase_if(expected, [](const DxfGroup& g) { return g.code == 280; });
                for (DxfGroup& g : expected)
                    if (g.code == 281)
                        g.integer = 1;
                    else if (g.code == 360)
                        g.code = 350;
            }
            const DwgObjectRecord back = DwgWriteAndRead(DwgTestObject("DICTIONARY", own), version);
            // No class number was passed, so the writer has to find the fixed type of a dictionary
            // by itself.
            EXPECT_EQ(back.type, 0x2A);
            EXPECT_EQ(DwgGroupsDifference(expected, DwgOwnGroups(back)), "");
        }
}

// This kind of dictionary is written under a class number, 501 here, and the number must come back
// as the record's type.
TEST(DwgObjectWriters, DictionaryWithDefaultKeepsItsDefault)
{
    // The entry and the default name the same object, F, once as 350 and once as 340 behind the
    // second subclass marker; neither may be dropped as a duplicate of the other.
    const std::vector<DxfGroup> own = {G::Text(100, "AcDbDictionary"),
                                       G::Int(281, 1),
                                       G::Text(3, "Normal"),
                                       G::Text(350, "F"),
                                       G::Text(100, "AcDbDictionaryWithDefault"),
                                       G::Text(340, "F")};
    for (AcDb::AcDbDwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1018})
    {
        SCOPED_TRACE(DwgReleaseName(version));
        const DwgObjectRecord back =
            DwgWriteAndRead(DwgTestObject("ACDBDICTIONARYWDFLT", own), version, 501);
        EXPECT_EQ(back.type, 501);
        EXPECT_EQ(DwgGroupsDifference(own, DwgOwnGroups(back)), "");
    }
}

// Every kind of value an xrecord's data holds, behind the cloning flag of
// R2000 on.
TEST(DwgObjectWriters, XrecordKeepsEveryValueKind)
{
    // Covers texts, points, reals, integers of several widths, references and bytes. The value of
    // group 160 does not fit 32 bits, the reference "0" is null, and the binary chunk is built
    // with an explicit length because its first byte is zero and would otherwise end the string.
    const std::vector<DxfGroup> data = {
        G::Text(1, "text in a code page: \xC3\xA9t\xC3\xA9"),
        G::Real(10, 1.5),
        G::Real(20, -2.25),
        G::Real(30, 1e10),
        G::Real(11, 0.0),
        G::Real(21, 0.0),
        G::Real(31, -0.5),
        G::Real(40, 3.14159),
        G::Int(70, -5),
        G::Int(90, 123456789),
        G::Int(160, 0x123456789ABCLL),
        G::Int(280, -3),
        G::Int(290, 1),
        G::Text(300, ""),
        G::Text(330, "2C"),
        G::Text(340, "2D"),
        G::Text(360, "0"),
        G::Bytes(310, std::string("\x00\x01\xFF\x7F", 4)),
        G::Real(1040, 0.125),
        G::Int(1071, -7),
    };
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        std::vector<DxfGroup> own = {G::Text(100, "AcDbXrecord")};
        // The cloning flag stands directly behind the subclass marker. The data holds a group 280
        // of its own, with -3, so the two are told apart by their place and not by their code.
        if (!BeforeR2000(version))
            own.push_back(G::Int(280, 2));
        own.insert(own.end(), data.begin(), data.end());
        const DwgObjectRecord back = DwgWriteAndRead(DwgTestObject("XRECORD", own), version);
        // Without a class number the xrecord gets its fixed type; the second round below writes
        // the same groups as type 500, and both must read alike.
        EXPECT_EQ(back.type, 0x4F);
        EXPECT_EQ(DwgGroupsDifference(own, DwgOwnGroups(back)), "");
        // The same as a class's type.
        EXPECT_EQ(DwgGroupsDifference(own, DwgOwnGroups(DwgWriteAndRead(
                                               DwgTestObject("XRECORD", own), version, 500))),
                  "");
    }
}

// A point whose class leaves its z out comes back with z 0.
TEST(DwgObjectWriters, XrecordPointWithoutZ)
{
    const DwgObjectRecord given =
        DwgTestObject("XRECORD", {G::Text(100, "AcDbXrecord"), G::Int(280, 1), G::Real(10, 4),
                                  G::Real(20, 5), G::Int(70, 9)});
    // The added z stands right behind its y and before the 70, as part of the point, not at the
    // end of the data.
    const std::vector<DxfGroup> expected = {G::Text(100, "AcDbXrecord"),
                                            G::Int(280, 1),
                                            G::Real(10, 4),
                                            G::Real(20, 5),
                                            G::Real(30, 0),
                                            G::Int(70, 9)};
    EXPECT_EQ(DwgGroupsDifference(expected, DwgOwnGroups(DwgWriteAndRead(given, AcDb::kDHL_1015))),
              "");
}

// A chunk of 256 bytes is the first whose length one byte cannot count. It has to be refused,
// since a wrapped length of 0 would make the reader take the bytes for further groups.
TEST(DwgObjectWriters, XrecordChunkPast255BytesFails)
{
    const DwgObjectRecord given = DwgTestObject(
        "XRECORD", {G::Text(100, "AcDbXrecord"), G::Bytes(310, std::string(256, 'x'))});
    EXPECT_THROW((void)DwgWriteAndRead(given, AcDb::kDHL_1015), std::invalid_argument);
}

// Checks a full group and a bare one. The full one has 71 at 0, which shows that a given value
// wins over the default of 1 used when the group is missing.
TEST(DwgObjectWriters, GroupKeepsItsEntities)
{
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        const std::vector<DxfGroup> own = {
            G::Text(100, "AcDbGroup"), G::Text(300, "Desks"), G::Int(70, 0),     G::Int(71, 0),
            G::Text(340, "3A"),        G::Text(340, "3B"),    G::Text(340, "3C")};
        EXPECT_EQ(DwgGroupsDifference(
                      own, DwgOwnGroups(DwgWriteAndRead(DwgTestObject("GROUP", own), version))),
                  "");
        // Selectable where its class leaves that out.
        const std::vector<DxfGroup> bare = {G::Text(100, "AcDbGroup"), G::Text(300, "")};
        // Both left-out values are filled in, 70 with 0 and 71 with 1, and a group without
        // entities gets no 340.
        const std::vector<DxfGroup> expected = {G::Text(100, "AcDbGroup"), G::Text(300, ""),
                                                G::Int(70, 0), G::Int(71, 1)};
        EXPECT_EQ(DwgGroupsDifference(expected, DwgOwnGroups(DwgWriteAndRead(
                                                    DwgTestObject("GROUP", bare), version))),
                  "");
    }
}

TEST(DwgObjectWriters, SortentsTableKeepsItsOrder)
{
    // Each 331 names an entity and the 5 behind it the handle it is sorted by; this 5 is not the
    // object's own handle. The sort handles run from 90 down to 8F, so a writer that sorted the
    // pairs would be noticed.
    const std::vector<DxfGroup> own = {G::Text(100, "AcDbSortentsTable"),
                                       G::Text(330, "1F"),
                                       G::Text(331, "40"),
                                       G::Text(5, "90"),
                                       G::Text(331, "41"),
                                       G::Text(5, "8F")};
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        EXPECT_EQ(DwgGroupsDifference(own, DwgOwnGroups(DwgWriteAndRead(
                                               DwgTestObject("SORTENTSTABLE", own), version, 502))),
                  "");
    }
}

// A filter its class writes without its transforms: the identity.
TEST(DwgObjectWriters, SpatialFilterTransformsDefaultToIdentity)
{
    // The 70 counts the two boundary points behind it. The 40 with 2.5 is there because 72
    // switches the front clipping on; 73 is 0, so no back distance follows it, and any further 40
    // belongs to the transforms.
    const std::vector<DxfGroup> head = {G::Text(100, "AcDbFilter"),
                                        G::Text(100, "AcDbSpatialFilter"),
                                        G::Int(70, 2),
                                        G::Real(10, 0),
                                        G::Real(20, 0),
                                        G::Real(10, 5),
                                        G::Real(20, 4),
                                        G::Real(210, 0),
                                        G::Real(220, 0),
                                        G::Real(230, 1),
                                        G::Real(11, 1),
                                        G::Real(21, 2),
                                        G::Real(31, 0),
                                        G::Int(71, 1),
                                        G::Int(72, 1),
                                        G::Real(40, 2.5),
                                        G::Int(73, 0)};
    std::vector<DxfGroup> expected = head;
    // Two matrices of 12 values follow, each with three rows of four. The ones of the diagonal are
    // at 0, 5 and 10 of each, so at 0, 5, 10, 12, 17 and 22 in all, and the rest is 0.
    for (int i = 0; i < 24; ++i)
        expected.push_back(G::Real(40, i % 12 == 0 || i % 12 == 5 || i % 12 == 10 ? 1.0 : 0.0));
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        EXPECT_EQ(DwgGroupsDifference(
                      expected, DwgOwnGroups(DwgWriteAndRead(DwgTestObject("SPATIAL_FILTER", head),
                                                             version, 503))),
                  "");
    }
}

// A multiline style's flags, and its elements' linetypes by their place in
// the linetype table: by name through the database, by block and by layer.
TEST(DwgObjectWriters, MultilineStyleNamesLinetypesByTheirPlace)
{
    // The file stores an element's linetype as a number, so the writer needs a database whose
    // linetype table it can search for the name.
    AcDbDatabase database;
    auto* table = AcDbSymbolTable::cast(database.linetypeTableId().object());
    ASSERT_NE(table, nullptr);
    for (const char* name : {"CONTINUOUS", "DASHED"})
    {
        // The record is handed to the table by add and is not deleted here afterwards.
        auto* record = new AcDbLinetypeTableRecord();
        ASSERT_EQ(record->setName(name), Acad::eOk);
        AcDbObjectId id;
        ASSERT_EQ(table->add(id, record), Acad::eOk);
    }
    const AcDbObjectId dashed = FindSymbolRecord(&database, "LTYPE", "DASHED");
    ASSERT_FALSE(dashed.isNull());
    // The place is counted from 0 in the table's own list. It is looked up rather than fixed,
    // since it depends on what the new database already holds; with only the two records added
    // above it would be 1.
    const auto& ids = table->recordIds();
    const auto place =
        static_cast<std::int16_t>(std::find(ids.begin(), ids.end(), dashed) - ids.begin());

    // The 71 counts three elements, each made of an offset 49, a colour 62 and a linetype 6; the
    // 62 before it is the style's own. The first linetype is spelled "Dashed" while the table has
    // "DASHED", so the search must ignore case.
    const std::vector<DxfGroup> own = {G::Text(100, "AcDbMlineStyle"),
                                       G::Text(2, "WALL"),
                                       G::Int(70, 2 | 16 | 1024),
                                       G::Text(3, "Two lines"),
                                       G::Int(62, 256),
                                       G::Real(51, 90),
                                       G::Real(52, 45),
                                       G::Int(71, 3),
                                       G::Real(49, 0.5),
                                       G::Int(62, 1),
                                       G::Text(6, "Dashed"),
                                       G::Real(49, 0),
                                       G::Int(62, 0),
                                       G::Text(6, "BYBLOCK"),
                                       G::Real(49, -0.5),
                                       G::Int(62, 256),
                                       G::Text(6, "BYLAYER")};
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        // The 0 passes no class number, as the style has a fixed type; the database is what the
        // writer looks up the names in.
        const DwgObjectRecord back =
            DwgWriteAndRead(DwgTestObject("MLINESTYLE", own), version, 0, &database);
        // A record read back alone has no table to name its linetypes from, so each group 6 holds
        // BYLAYER for now, whatever was written. The real linetypes are checked through
        // linetypesAt.
        std::vector<DxfGroup> expected = own;
        // The reading names them once the linetype table is read.
        for (DxfGroup& g : expected)
            if (g.code == 6)
                g.text = "BYLAYER";
        EXPECT_EQ(DwgGroupsDifference(expected, DwgOwnGroups(back)), "");
        // Only the numbers are compared, in the order of the elements: the place of DASHED, then
        // 32766 for by block and 32767 for by layer, which are no places in the table.
        std::vector<std::int16_t> places;
        for (auto [at, index] : back.linetypesAt)
            places.push_back(index);
        EXPECT_EQ(places, (std::vector<std::int16_t>{place, 32766, 32767}));
    }
}

// The database is given but does not know the name. The writer must throw, since any number it put
// in would point to another linetype.
TEST(DwgObjectWriters, MultilineStyleLinetypeNotInTheTableFails)
{
    AcDbDatabase database;
    const DwgObjectRecord style = DwgTestObject(
        "MLINESTYLE", {G::Text(100, "AcDbMlineStyle"), G::Text(2, "WALL"), G::Int(71, 1),
                       G::Real(49, 0.5), G::Int(62, 1), G::Text(6, "NO_SUCH_LINETYPE")});
    EXPECT_THROW((void)DwgWriteAndRead(style, AcDb::kDHL_1015, 0, &database),
                 std::invalid_argument);
}
} // namespace

namespace
{
// The objects whose fields are a few values and references, written in
// each release and read back to the same groups: the text of a name kept
// whole, no reference and several.
TEST(DwgObjectWriters, SmallObjectsKeepTheirFields)
{
    // The type's name and the groups expected back unchanged; no release needs an exception here.
    struct Case
    {
        const char* type;
        std::vector<DxfGroup> own;
    };
    // The buffer is tried empty and with three references, whose handles take one or two bytes, so
    // that the count and the varying handle lengths are both read right. The path holds
    // backslashes and a letter outside ASCII.
    const Case cases[] = {
        {"IDBUFFER", {G::Text(100, "AcDbIdBuffer")}},
        {"IDBUFFER",
         {G::Text(100, "AcDbIdBuffer"), G::Text(330, "2A"), G::Text(330, "1F0"),
          G::Text(330, "12D1")}},
        {"PDFDEFINITION",
         {G::Text(100, "AcDbUnderlayDefinition"), G::Text(1, "..\\plans\\Étage 2.pdf"),
          G::Text(2, "3")}},
        {"DGNDEFINITION",
         {G::Text(100, "AcDbUnderlayDefinition"), G::Text(1, "site.dgn"), G::Text(2, "Default")}},
        {"ACDB_BLOCKREPRESENTATION_DATA",
         {G::Text(100, "AcDbBlockRepresentationData"), G::Int(70, 1), G::Text(340, "A7E")}},
        {"ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION",
         {G::Text(100, "AcDbDynamicBlockPurgePreventer"), G::Int(70, 2)}},
    };
    // One class number serves all types, because each call writes and reads a single object of its
    // own.
    for (const Case& c : cases)
        for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
        {
            SCOPED_TRACE(std::string(c.type) + " " + DwgReleaseName(version));
            EXPECT_EQ(DwgGroupsDifference(c.own, DwgOwnGroups(DwgWriteAndRead(
                                                     DwgTestObject(c.type, c.own), version, 502))),
                      "");
        }
}

// A colour book's colour, of an index or true with its name in its book or
// alone, reads back from R2004, the first release that holds one; before it
// is refused.
TEST(DwgObjectWriters, ColourBookColourFromR2004)
{
    // Red E2, green 90 and blue 00, the same parts that are passed to the lookup below.
    const std::int64_t rgb = 0xE29000;
    // The index given beside the true colour comes from the palette lookup itself, so the test
    // does not fix a number that would have to follow any change in the matching.
    const std::int16_t nearest = AcCmEntityColor::lookUpACI(0xE2, 0x90, 0x00);
    // The three forms are an index without a true colour, a true colour with book and name joined
    // by "$", and one with a name alone, which has no "$" and must not gain one.
    const std::vector<DxfGroup> colours[] = {
        {G::Text(100, "AcDbColor"), G::Int(62, 5)},
        {G::Text(100, "AcDbColor"), G::Int(62, nearest), G::Int(420, rgb),
         G::Text(430, "RAL CLASSIC$RAL 1006")},
        {G::Text(100, "AcDbColor"), G::Int(62, nearest), G::Int(420, rgb), G::Text(430, "Ochre")},
    };
    for (const std::vector<DxfGroup>& own : colours)
        for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
        {
            SCOPED_TRACE(DwgReleaseName(version));
            const DwgObjectRecord color = DwgTestObject("DBCOLOR", own);
            // A release that cannot hold the object must throw instead of leaving the colour out;
            // there is nothing to compare then, so the loop goes on to the next release.
            if (version < AcDb::kDHL_1018)
            {
                EXPECT_THROW((void)DwgWriteAndRead(color, version, 502), std::invalid_argument);
                continue;
            }
            EXPECT_EQ(DwgGroupsDifference(own, DwgOwnGroups(DwgWriteAndRead(color, version, 502))),
                      "");
        }
}
} // namespace
