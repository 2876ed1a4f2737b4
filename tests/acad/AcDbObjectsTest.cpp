// The objects of the objects section on small files written from the DXF
// reference's group codes: dictionaries and their lookup, xrecords, layouts,
// materials, groups, draw orders and the shells of the other objects; each
// read into its typed fields and written back group for group.

#include "DxfObjectFixture.h"

#include "acad/AcDbEntities.h"
#include "acad/AcDbObjects.h"
#include "acad/AcDbSymbolTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace DxfObjectFixture;

namespace
{
// The named objects dictionary with a group dictionary that owns its
// entries hard, a material dictionary, and an entry naming an object the
// drawing lacks.
const std::string kDictionaries =
    Dxf({{0, "DICTIONARY"},
         {5, "C"},
         {330, "0"},
         {100, "AcDbDictionary"},
         {281, "1"},
         {3, "ACAD_GROUP"},
         {350, "D"},
         {3, "ACAD_MATERIAL"},
         {350, "72"},
         {3, "KESTRIN"},
         {350, "ABC"}}) +
    Dxf({{0, "DICTIONARY"},
         {5, "D"},
         {102, "{ACAD_REACTORS"},
         {330, "C"},
         {102, "}"},
         {330, "C"},
         {100, "AcDbDictionary"},
         {280, "1"},
         {281, "2"},
         {3, "*A1"},
         {360, "E0"}}) +
    Dxf({{0, "GROUP"},
         {5, "E0"},
         {330, "D"},
         {100, "AcDbGroup"},
         {300, "Chairs"},
         {70, "1"},
         {71, "1"}}) +
    Dxf({{0, "DICTIONARY"},
         {5, "72"},
         {330, "C"},
         {100, "AcDbDictionary"},
         {281, "1"},
         {3, "Oak"},
         {350, "73"}}) +
    Dxf({{0, "MATERIAL"}, {5, "73"}, {330, "72"}, {100, "AcDbMaterial"}, {1, "Oak"}});

// The groups of the object of the handle in the text.
std::vector<std::string> GivenLines(const std::string& text, const std::string& handle)
{
    // The whole text is parsed first and the wanted object then copied out of it, so a test can
    // keep several objects in one string and compare them one at a time. The handle is compared as
    // text, so it has to be spelled as the fixture spells it: "72" finds the material dictionary,
    // "072" would not. A handle that the text lacks leaves the list empty.
    std::vector<DxfGroup> groups = Groups(text), object;
    // An object is known by a 0 group with a 5 directly behind it, so fixtures must give the
    // handle right after the type. A 5 further in, such as the sort handles FFF and 1 of the draw
    // order table, is thereby not taken for an object's handle. Writing i + 1 < size() instead of
    // i < size() - 1 keeps the unsigned size from wrapping on an empty text. The test k == i lets
    // the object's own 0 through; the next 0 ends the copy.
    for (std::size_t i = 0; i + 1 < groups.size(); ++i)
        if (groups[i].code == 0 && groups[i + 1].code == 5 && groups[i + 1].text == handle)
            for (std::size_t k = i; k < groups.size() && (k == i || groups[k].code != 0); ++k)
                object.push_back(groups[k]);
    // Both sides of a round trip pass through the same formatting, so values are compared and not
    // their spelling: a 10 group given as "1.0" appears as "10 1" on either side. Without this the
    // written file would have to repeat each number's trailing zeros to compare equal.
    return Lines(object);
}

// Covers the ways into a dictionary: name to id, id to name, and name to opened object. The three
// entries of the fixture include one whose object, ABC, is not in the drawing; it still counts as
// an entry, since dropping it at reading would lose it from the written file.
TEST(Dictionary, EntriesAreFoundByNameWithoutRegardToCase)
{
    Read r(Drawing({.objects = kDictionaries}));
    ASSERT_EQ(r.status, Acad::eOk);
    // Objects are fetched by the handle's number, while the fixtures spell handles in hexadecimal:
    // the text "C" is 0xC. The ASSERT after each such fetch ends the test on a null pointer,
    // because the lines below dereference it.
    auto* named = r.Object<AcDbDictionary>(0xC);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->numEntries(), 3u);
    AcDbObjectId id;
    EXPECT_EQ(named->getAt("acad_group", id), Acad::eOk);
    EXPECT_EQ(id.handle(), 0xDu);
    EXPECT_TRUE(named->has("Acad_Material"));
    // A failed lookup must also clear the id. It still holds 0xD from the lookup of the groups
    // above, so the null test that follows would fail if getAt left its argument alone. Callers
    // can thus go by the id without picking up a stale one.
    EXPECT_EQ(named->getAt("ACAD_LAYOUT", id), Acad::eKeyNotFound);
    EXPECT_TRUE(id.isNull());
    // An entry whose object is missing gets a status of its own, apart from eKeyNotFound: the name
    // is there, but no id can be given for it. Code that treats both alike would take KESTRIN for
    // a free name.
    EXPECT_EQ(named->getAt("KESTRIN", id), Acad::eNullObjectId) << "its object is not there";
    std::string name;
    // The reverse lookup goes by id and gives the name as the file spells it, in capitals here,
    // although lookups by name ignore case.
    EXPECT_EQ(named->nameAt(r.db.getAcDbObjectId(0x72), name), Acad::eOk);
    EXPECT_EQ(name, "ACAD_MATERIAL");

    // This form of getAt opens the object instead of giving its id. It hands out the base class,
    // so each result goes through a cast, which gives null for another type, and the ASSERT comes
    // before the use. The same pointer serves for the dictionary and then for the material within
    // it, which is why the first result is kept in a variable of its own.
    AcDbObject* object = nullptr;
    ASSERT_EQ(named->getAt("ACAD_MATERIAL", object, AcDb::kForRead), Acad::eOk);
    auto* materials = AcDbDictionary::cast(object);
    ASSERT_NE(materials, nullptr);
    AcDbMaterial* oak = nullptr;
    ASSERT_EQ(materials->getAt("OAK", object, AcDb::kForRead), Acad::eOk);
    oak = AcDbMaterial::cast(object);
    ASSERT_NE(oak, nullptr);
    // The name comes from the material's own group 1, not from the dictionary's key; the lookup
    // with "OAK" only leads to the object.
    EXPECT_EQ(oak->name(), "Oak");

    // The drawing's collections are the named objects dictionary's entries.
    EXPECT_EQ(r.db.namedObjectsDictionaryId().handle(), 0xCu);
    EXPECT_EQ(r.db.groupDictionaryId().handle(), 0xDu);
    EXPECT_EQ(r.db.materialDictionaryId().handle(), 0x72u);
    // No ACAD_LAYOUT entry exists in this fixture, so the layouts' id is null and not an error.
    // The test of setAt below adds an entry of that name, after which the same call gives its id.
    EXPECT_TRUE(r.db.layoutDictionaryId().isNull());
}

// The two dictionaries differ in both flags: D gives a 280 of 1 and a 281 of 2, hard ownership and
// replacing, while C leaves the 280 out and gives a 281 of 1, soft ownership and ignoring. A
// missing 280 therefore reads as false, and it must stay missing when C is written.
TEST(Dictionary, FlagsAndEntriesAreWrittenBackAsRead)
{
    Read r(Drawing({.objects = kDictionaries}));
    ASSERT_EQ(r.status, Acad::eOk);
    auto* groups = r.Object<AcDbDictionary>(0xD);
    ASSERT_NE(groups, nullptr);
    EXPECT_TRUE(groups->isTreatElementsAsHard());
    EXPECT_EQ(groups->mergeStyle(), AcDb::kDrcReplace);
    AcDbObjectId id;
    ASSERT_EQ(groups->getAt("*a1", id), Acad::eOk);
    EXPECT_NE(AcDbGroup::cast(id.object()), nullptr);
    // The owner is the dictionary that the group's 330 names. It is compared as an id, which shows
    // that the handle in the file was resolved to the object and not just stored.
    EXPECT_EQ(id.object()->ownerId(), groups->objectId());
    auto* named = r.Object<AcDbDictionary>(0xC);
    ASSERT_NE(named, nullptr);
    EXPECT_FALSE(named->isTreatElementsAsHard());
    EXPECT_EQ(named->mergeStyle(), AcDb::kDrcIgnore);

    // The hard ownership keeps its 360, the entry naming nothing its handle.
    for (const char* handle : {"C", "D", "72"})
    {
        SCOPED_TRACE(handle);
        // All three dictionaries are compared in full, so the order of the entries, the reactors
        // in their 102 braces and the choice between 350 and 360 count as much as the values. The
        // entry KESTRIN has a null id in memory, hence its handle ABC has to be kept beside the id
        // for this to hold.
        EXPECT_EQ(Lines(Written(r.db, handle)), GivenLines(kDictionaries, handle));
    }
}

// Follows one entry through its life: added, found in order, written to a file, read back by a
// second database, then removed. The steps build on each other, since the removal at the end needs
// the id that setAt gave at the start.
TEST(Dictionary, SetAtAddsInNameOrderAndRemoveTakesTheEntryOut)
{
    Read r(Drawing({.objects = kDictionaries}));
    ASSERT_EQ(r.status, Acad::eOk);
    auto* named = r.Object<AcDbDictionary>(0xC);
    ASSERT_NE(named, nullptr);
    auto record = std::make_unique<AcDbXrecord>();
    // Once release() has handed the record over, the unique_ptr is empty, so the plain pointer is
    // taken before. It does not own the record and must not be deleted here.
    AcDbXrecord* raw = record.get();
    AcDbObjectId id;
    ASSERT_EQ(named->setAt("ACAD_LAYOUT", record.release(), id), Acad::eOk);
    // Adding does three things at once: the record gets an id, the dictionary becomes its owner,
    // and the drawing's layout dictionary id follows from the new key. The last depends on the
    // name alone, since the object stored under it is an xrecord.
    EXPECT_EQ(raw->objectId(), id);
    EXPECT_EQ(raw->ownerId(), named->objectId());
    EXPECT_EQ(r.db.layoutDictionaryId(), id);

    std::vector<std::string> names;
    // The caller owns the iterator that newIterator gives, so it goes straight into a unique_ptr.
    std::unique_ptr<AcDbDictionaryIterator> it(named->newIterator());
    for (; !it->done(); it->next())
        names.push_back(it->name());
    // ACAD_LAYOUT was added last but stands second, between G and M: iteration follows the names
    // and not the order in which they were added.
    EXPECT_EQ(names,
              (std::vector<std::string>{"ACAD_GROUP", "ACAD_LAYOUT", "ACAD_MATERIAL", "KESTRIN"}));

    // The new entry is in the file our writer writes, with its object.
    std::string bytes;
    ASSERT_EQ(r.db.dxfOutToMemory(bytes, 16, AcDb::kDHL_1032, false), Acad::eOk);
    // A second database reads the bytes, so what it finds under the layouts' name can only have
    // come from the file and not from the memory of the first.
    Read again(bytes);
    ASSERT_EQ(again.status, Acad::eOk);
    EXPECT_NE(AcDbXrecord::cast(again.db.layoutDictionaryId().object()), nullptr);

    AcDbObjectId removed;
    // Removal finds the entry without regard to case too, and gives back the id it held.
    EXPECT_EQ(named->remove("acad_layout", removed), Acad::eOk);
    EXPECT_EQ(removed, id);
    // Taking the entry out clears the record's owner but does not destroy the record, which is
    // still read here through the plain pointer. A second removal of the same name is then an
    // unknown key and not a success.
    EXPECT_TRUE(raw->ownerId().isNull());
    EXPECT_FALSE(named->has("ACAD_LAYOUT"));
    EXPECT_EQ(named->remove("ACAD_LAYOUT"), Acad::eKeyNotFound);
    EXPECT_EQ(named->setAt("", new AcDbXrecord, id), Acad::eInvalidInput);
}

// The dictionary with a default has two parts, each behind its 100 marker: the entries as in a
// plain dictionary, then the 340 that names the default. Entry and default both give F here, the
// placeholder, so the default resolves to an object that the dictionary already holds.
TEST(Dictionary, ADictionaryWithADefaultNamesOneOfItsEntries)
{
    const std::string objects = Dxf({{0, "ACDBDICTIONARYWDFLT"},
                                     {5, "E"},
                                     {330, "0"},
                                     {100, "AcDbDictionary"},
                                     {281, "1"},
                                     {3, "Normal"},
                                     {350, "F"},
                                     {100, "AcDbDictionaryWithDefault"},
                                     {340, "F"}}) +
                                Dxf({{0, "ACDBPLACEHOLDER"}, {5, "F"}, {330, "E"}});
    Read r(Drawing({.objects = objects}));
    ASSERT_EQ(r.status, Acad::eOk);
    auto* styles = r.Object<AcDbDictionaryWithDefault>(0xE);
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(styles->defaultId().handle(), 0xFu);
    EXPECT_NE(AcDbPlaceHolder::cast(styles->defaultId().object()), nullptr);
    // The dictionary's own id is a valid id of the drawing but not one of its entries, which is
    // enough to refuse it. The comparison below then still finds the 340 of F, so a refused
    // default leaves the old one in place.
    EXPECT_EQ(styles->setDefaultId(styles->objectId()), Acad::eInvalidInput)
        << "the default is one of the entries";
    EXPECT_EQ(Lines(Written(r.db, "E")), GivenLines(objects, "E"));
    EXPECT_EQ(Lines(Written(r.db, "F")), GivenLines(objects, "F"));
}

// The data of an xrecord are free groups, so codes that mean something elsewhere have to pass as
// plain data here. The 102 is the trap: its text starts with a brace like an application's group,
// yet no closing 102 follows, and a reader that waited for one would swallow the rest of the
// record.
TEST(Xrecord, ItsDataAreTheGroupsInTheirOrderWithTheirKinds)
{
    // Among the data: a 102 that opens nothing, a marker, a point, a
    // handle and a 1070 without an application; the 1001 begins the
    // extended data.
    const std::string objects = Dxf({{0, "XRECORD"},
                                     {5, "A0"},
                                     {100, "AcDbXrecord"},
                                     {280, "3"},
                                     {1, "text"},
                                     {102, "{NOT_AN_APPLICATION"},
                                     {40, "2.5"},
                                     {70, "7"},
                                     {100, "Marker"},
                                     {10, "1.0"},
                                     {20, "2.0"},
                                     {30, "3.0"},
                                     {330, "A0"},
                                     {290, "1"},
                                     {1070, "9"},
                                     {1001, "KESTRIN"},
                                     {1000, "extended"}});
    Read r(Drawing({.objects = objects}));
    ASSERT_EQ(r.status, Acad::eOk);
    auto* record = r.Object<AcDbXrecord>(0xA0);
    ASSERT_NE(record, nullptr);
    // The 280 directly behind the marker is the cloning flag and is taken out of the data. That
    // leaves eleven groups, from the 1 to the 1070.
    EXPECT_EQ(record->mergeStyle(), AcDb::kDrcXrefMangleName);
    const std::vector<DxfGroup>& data = record->data();
    EXPECT_EQ(Lines(data), (std::vector<std::string>{"1 text", "102 {NOT_AN_APPLICATION", "40 2.5",
                                                     "70 7", "100 Marker", "10 1", "20 2", "30 3",
                                                     "330 A0", "290 1", "1070 9"}));
    // The size is asserted before the items are reached by index: 2 is the 40, 3 the 70 and 9 the
    // 290. Each group's kind follows from its code, so the 7, written like any whole number, is an
    // Int16 and the 1 of the 290 a Bool.
    ASSERT_EQ(data.size(), 11u);
    EXPECT_EQ(data[2].kind, DxfValueKind::Real);
    EXPECT_EQ(data[3].kind, DxfValueKind::Int16);
    EXPECT_EQ(data[9].kind, DxfValueKind::Bool);
    // Extended data start at the 1001 and not at the first code above 1000: the 1070 before it
    // stays with the record's data, and only the 1001 and the 1000 behind it land here.
    ASSERT_EQ(record->xData().size(), 2u);
    EXPECT_TRUE(record->xData().front().Is(1001, "KESTRIN"));
    EXPECT_EQ(Lines(Written(r.db, "A0")), GivenLines(objects, "A0"));

    // A 5 would read as a handle in the file, so it is no code for data and the call is refused.
    EXPECT_EQ(record->setData({DxfGroup::Text(5, "1")}), Acad::eInvalidDxfCode);
    EXPECT_EQ(record->setData({DxfGroup::Real(40, 1.5)}), Acad::eOk);
    // The new list replaces the eleven groups read from the file; it is not added to them.
    EXPECT_EQ(Lines(record->data()), (std::vector<std::string>{"40 1.5"}));
}

// Whether a 280 is the flag or a piece of data depends on the release and on its place. The three
// cases are a 280 in first place in release 2000, a 280 in second place there, and a 280 in first
// place in release 14.
TEST(Xrecord, TheCloningFlagIsTheFirstGroupOfRelease2000AndLater)
{
    struct Case
    {
        const char* version;
        // These groups follow the 100 marker in this order, and the order is what the cases are
        // about, hence a vector of pairs and not a map.
        std::vector<std::pair<int, const char*>> groups;
        AcDb::DuplicateRecordCloning cloning;
        std::vector<std::string> data;
        // A file of release 2000 whose xrecord gives no flag gets the
        // default, as AutoCAD writes it; the rest is written as read.
        bool flagAdded = false;
    };
    const Case cases[] = {
        {"AC1015", {{280, "2"}, {1, "x"}}, AcDb::kDrcReplace, {"1 x"}},
        // Not first: a 280 of the data.
        {"AC1015", {{1, "x"}, {280, "2"}}, AcDb::kDrcIgnore, {"1 x", "280 2"}, true},
        // Release 14 has no cloning flag.
        {"AC1014", {{280, "2"}, {1, "x"}}, AcDb::kDrcIgnore, {"280 2", "1 x"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.version) + " " + c.data.front());
        std::string objects = Dxf({{0, "XRECORD"}, {5, "A0"}, {100, "AcDbXrecord"}});
        // The groups are added as raw lines of code and value behind the common head, which ends
        // with the marker. The first pair of a case is therefore the first group the xrecord
        // reader meets after it.
        for (const auto& [code, value] : c.groups)
            objects += std::to_string(code) + "\n" + value + "\n";
        Read r(Drawing({.objects = objects, .version = c.version}));
        ASSERT_EQ(r.status, Acad::eOk);
        auto* record = r.Object<AcDbXrecord>(0xA0);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->mergeStyle(), c.cloning);
        EXPECT_EQ(Lines(record->data()), c.data);
        // The object is written in the release it was read from. Writing the release 14 case as a
        // later one would bring in the flag and spoil the comparison.
        const auto version = AcDbDwgVersionFromName(c.version);
        std::vector<std::string> given = GivenLines(objects, "A0");
        // Three groups come first, the 0, the 5 and the 100, so position 3 is right behind the
        // marker. The second case thus expects "280 1", then "1 x" and "280 2": the added flag of
        // 1, the ignoring that the reader assumed, stands ahead of the data's own 280.
        if (c.flagAdded)
            given.insert(given.begin() + 3, "280 1");
        EXPECT_EQ(Lines(Written(r.db, "A0", version)), given);
    }
}

// The layout of a paper space from an AutoCAD drawing: its plot settings,
// its own part and its block record.
const std::string kPaperSpaceRecord = Dxf({{0, "TABLE"},
                                           {2, "BLOCK_RECORD"},
                                           {5, "1"},
                                           {100, "AcDbSymbolTable"},
                                           {70, "1"},
                                           {0, "BLOCK_RECORD"},
                                           {5, "58"},
                                           {100, "AcDbSymbolTableRecord"},
                                           {100, "AcDbBlockTableRecord"},
                                           {2, "*Paper_Space"},
                                           {340, "59"},
                                           {70, "0"},
                                           {280, "1"},
                                           {281, "0"},
                                           {0, "ENDTAB"}});
// Codes repeat between the two parts: the 1, the 70 and the 76 appear under both markers with
// different meanings, so a group can only be placed by the marker before it. Neighbouring values
// differ on purpose in what they test, such as the four margins 6.35, 6.3, 6.25 and 6.2, so two
// fields read the wrong way round would show.
const std::string kLayout = Dxf({{0, "LAYOUT"},
                                 {5, "59"},
                                 {100, "AcDbPlotSettings"},
                                 {1, ""},
                                 {2, "none_device"},
                                 {4, "Letter_(8.50_x_11.00_Inches)"},
                                 {6, ""},
                                 {40, "6.35"},
                                 {41, "6.3"},
                                 {42, "6.25"},
                                 {43, "6.2"},
                                 {44, "215.9"},
                                 {45, "279.4"},
                                 {46, "1.5"},
                                 {47, "2.5"},
                                 {48, "-1.0"},
                                 {49, "-2.0"},
                                 {140, "10.0"},
                                 {141, "20.0"},
                                 {142, "1.0"},
                                 {143, "2.0"},
                                 {70, "688"},
                                 {72, "1"},
                                 {73, "1"},
                                 {74, "5"},
                                 {7, "monochrome.ctb"},
                                 {75, "16"},
                                 {147, "0.5"},
                                 {76, "2"},
                                 {77, "5"},
                                 {78, "600"},
                                 {148, "0.1"},
                                 {149, "0.2"},
                                 {100, "AcDbLayout"},
                                 {1, "Layout1"},
                                 {70, "1"},
                                 {71, "2"},
                                 {10, "-0.25"},
                                 {20, "-0.5"},
                                 {11, "10.75"},
                                 {21, "8.25"},
                                 {12, "1.0"},
                                 {22, "2.0"},
                                 {32, "3.0"},
                                 {14, "1.05"},
                                 {24, "0.8"},
                                 {34, "0.0"},
                                 {15, "9.45"},
                                 {25, "7.2"},
                                 {35, "0.0"},
                                 {146, "4.5"},
                                 {13, "1.0"},
                                 {23, "1.0"},
                                 {33, "0.0"},
                                 {16, "0.0"},
                                 {26, "1.0"},
                                 {36, "0.0"},
                                 {17, "-1.0"},
                                 {27, "0.0"},
                                 {37, "0.0"},
                                 {76, "1"},
                                 {330, "58"},
                                 {331, "240"},
                                 {1001, "ACAD_PSEXT"},
                                 {1000, "None"}});

// Reads every part of the layout above together with its block record, which has to be in the
// tables for the layout's 330 to resolve. The getters are checked in two blocks, first the plot
// settings and then the layout's own part.
TEST(Layout, ItsPlotSettingsAndItsOwnPartAreReadIntoTheirFields)
{
    Read r(Drawing({.tables = kPaperSpaceRecord, .objects = kLayout}));
    ASSERT_EQ(r.status, Acad::eOk);
    auto* layout = r.Object<AcDbLayout>(0x59);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getPlotSettingsName(), "");
    EXPECT_EQ(layout->getPlotCfgName(), "none_device");
    EXPECT_EQ(layout->getCanonicalMediaName(), "Letter_(8.50_x_11.00_Inches)");
    // These four variables are reused by the calls below, each of which overwrites those it takes.
    // The exact comparison of doubles is sound here, as no arithmetic happens between the text and
    // the field: the same decimal gives the same double on both sides.
    double a, b, c, d;
    layout->getPlotPaperMargins(a, b, c, d);
    EXPECT_EQ((std::vector<double>{a, b, c, d}), (std::vector<double>{6.35, 6.3, 6.25, 6.2}));
    layout->getPlotPaperSize(a, b);
    EXPECT_EQ((std::vector<double>{a, b}), (std::vector<double>{215.9, 279.4}));
    layout->getPlotOrigin(a, b);
    EXPECT_EQ((std::vector<double>{a, b}), (std::vector<double>{1.5, 2.5}));
    // The window's corners are spread over two ranges of codes: 48 and 49 give the lower left, -1
    // and -2, and 140 and 141 the upper right, 10 and 20.
    layout->getPlotWindowArea(a, b, c, d);
    EXPECT_EQ((std::vector<double>{a, b, c, d}), (std::vector<double>{-1, -2, 10, 20}));
    layout->getCustomPrintScale(a, b);
    EXPECT_EQ((std::vector<double>{a, b}), (std::vector<double>{1, 2}));
    // 688 is 512 + 128 + 32 + 16. The 16 answers for the standard scale and the 128 for the
    // lineweights, while the 4 of a centred plot is not among them; the three calls below read
    // these bits from the one number.
    EXPECT_EQ(layout->plotLayoutFlags(), 688);
    EXPECT_TRUE(layout->useStandardScale());
    EXPECT_TRUE(layout->printLineweights());
    EXPECT_FALSE(layout->plotCentered());
    EXPECT_EQ(layout->plotPaperUnits(), AcDbPlotSettings::kMillimeters);
    EXPECT_EQ(layout->plotRotation(), AcDbPlotSettings::k90degrees);
    EXPECT_EQ(layout->plotType(), AcDbPlotSettings::kLayout);
    EXPECT_EQ(layout->getCurrentStyleSheet(), "monochrome.ctb");
    // The standard scale is held twice, as the type 16 from the 75 and as the factor 0.5 from the
    // 147. The two are read as given, neither worked out from the other, and the custom scale of 1
    // to 2 is a third pair of its own.
    EXPECT_EQ(layout->stdScaleType(), 16);
    EXPECT_EQ(layout->shadePlot(), 2);
    EXPECT_EQ(layout->shadePlotResLevel(), 5);
    EXPECT_EQ(layout->shadePlotCustomDPI(), 600);
    EXPECT_EQ(layout->stdScale(), 0.5);
    layout->getPaperImageOrigin(a, b);
    EXPECT_EQ((std::vector<double>{a, b}), (std::vector<double>{0.1, 0.2}));

    // The layout's own 1 and 70 are not its plot settings'.
    EXPECT_EQ(layout->getLayoutName(), "Layout1");
    // The value 1 is the layout's 70; the 688 that the plot settings gave under the same code must
    // not be overwritten by it, nor the other way round.
    EXPECT_EQ(layout->layoutFlags(), 1);
    EXPECT_EQ(layout->getTabOrder(), 2);
    AcGePoint2d low, high;
    layout->getLimits(low, high);
    EXPECT_EQ(low, AcGePoint2d(-0.25, -0.5));
    EXPECT_EQ(high, AcGePoint2d(10.75, 8.25));
    EXPECT_EQ(layout->getInsBase(), AcGePoint3d(1, 2, 3));
    AcGePoint3d min, max;
    layout->getExtents(min, max);
    EXPECT_EQ(min, AcGePoint3d(1.05, 0.8, 0));
    EXPECT_EQ(max, AcGePoint3d(9.45, 7.2, 0));
    EXPECT_EQ(layout->elevation(), 4.5);
    EXPECT_EQ(layout->ucsOrigin(), AcGePoint3d(1, 1, 0));
    EXPECT_EQ(layout->ucsXAxis(), AcGeVector3d(0, 1, 0));
    EXPECT_EQ(layout->ucsYAxis(), AcGeVector3d(-1, 0, 0));
    // The 76 behind the layout's marker gives the top view with its 1. The earlier 76, of value 2,
    // belongs to the plot settings and was checked as the shade plot above.
    EXPECT_EQ(layout->orthographicUcs(), AcDb::kTopView);
    EXPECT_EQ(layout->lastActiveViewportId(), AcDbObjectId()) << "the drawing has no 240";

    // The layout and its block record name each other.
    auto* space = r.Object<AcDbBlockTableRecord>(0x58);
    ASSERT_NE(space, nullptr);
    // Each direction of the link has a group of its own: the layout's 330 gives 58 and the
    // record's 340 gives 59. A change to one side needs the other to follow, or the space and its
    // layout no longer agree.
    EXPECT_EQ(layout->getBlockTableRecordId(), space->objectId());
    EXPECT_EQ(space->getLayoutId(), layout->objectId());
    EXPECT_TRUE(layout->getViewportArray().empty());

    // Two things here have no typed value to be written from: the 331 of 240, whose id is null
    // because the object is missing, and the extended data at the end. Both must come back, so the
    // handle is kept even where it resolves to nothing.
    EXPECT_EQ(Lines(Written(r.db, "59")), GivenLines(kLayout, "59"));
}

// Both markers are there but hardly a field behind them, so what the getters give is what the
// object holds before reading. These values must be usable as they stand, since nothing in the
// file will replace them.
TEST(Layout, ADefaultLayoutHasTheDefinitionsDefaults)
{
    const std::string layout = Dxf(
        {{0, "LAYOUT"}, {5, "59"}, {100, "AcDbPlotSettings"}, {100, "AcDbLayout"}, {1, "Empty"}});
    Read r(Drawing({.objects = layout}));
    ASSERT_EQ(r.status, Acad::eOk);
    auto* l = r.Object<AcDbLayout>(0x59);
    ASSERT_NE(l, nullptr);
    double numerator, denominator;
    // A scale of 1 to 1 and not 0 to 0: a default denominator of zero would break a division by
    // it.
    l->getCustomPrintScale(numerator, denominator);
    EXPECT_EQ(numerator, 1.0);
    EXPECT_EQ(denominator, 1.0);
    // The axes default to the unit vectors along X and Y, as zero vectors would span no plane.
    EXPECT_EQ(l->ucsXAxis(), AcGeVector3d(1, 0, 0));
    EXPECT_EQ(l->ucsYAxis(), AcGeVector3d(0, 1, 0));
    AcGePoint3d min, max;
    l->getExtents(min, max);
    // Minimum beyond maximum marks a box that holds no point. Zeros would instead describe a box
    // with one point, the origin.
    EXPECT_GT(min.x, max.x) << "empty extents";
}

TEST(Layout, ARelease2000FileGetsNoShadePlotSettings)
{
    Read r(Drawing({.tables = kPaperSpaceRecord, .objects = kLayout}));
    ASSERT_EQ(r.status, Acad::eOk);
    std::vector<std::string> lines = Lines(Written(r.db, "59", AcDb::kDHL_1015));
    // An empty result would satisfy each count of zero below, so this line makes sure first that
    // the layout was written at all.
    ASSERT_FALSE(lines.empty());
    for (const char* shade : {"76 2", "77 5", "78 600"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), shade), 0) << shade;
    // The shade plot's 76 and the layout's share their code and are told apart here by value, 2
    // and 1. Leaving out every 76 for release 2000 would pass the loop above and fail here.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "76 1"), 1) << "the layout's own 76 stays";
}

// A material of an AutoCAD drawing: its own ambient and diffuse colours,
// a diffuse map scaled by its mapper, a specular colour and gloss, maps of
// the scene, a bump map, refraction, reflectivity and channel flags.
const std::string kAsphalt = Dxf({{0, "MATERIAL"},
                                  {5, "DDE"},
                                  {100, "AcDbMaterial"},
                                  {1, "Asphalt - Wet"},
                                  {2, "Generic material."},
                                  {70, "1"},
                                  {90, "-1023410177"},
                                  {71, "1"},
                                  {91, "-1023410177"},
                                  {3, "Asphalt.Wet.png"},
                                  {43, "0.0833"},
                                  {43, "0.0"},
                                  {43, "0.0"},
                                  {43, "0.5"},
                                  {43, "0.0"},
                                  {43, "0.0833"},
                                  {43, "0.0"},
                                  {43, "0.25"},
                                  {43, "0.0"},
                                  {43, "0.0"},
                                  {43, "1.0"},
                                  {43, "0.0"},
                                  {43, "0.0"},
                                  {43, "0.0"},
                                  {43, "0.0"},
                                  {43, "1.0"},
                                  {44, "0.4"},
                                  {76, "1"},
                                  {92, "-1040171009"},
                                  {77, "0"},
                                  {171, "0"},
                                  {175, "0"},
                                  {143, "0.55"},
                                  {8, "Asphalt.Bump.png"},
                                  {144, "2.0"},
                                  {144, "0.0"},
                                  {144, "0.0"},
                                  {144, "0.0"},
                                  {144, "0.0"},
                                  {144, "2.0"},
                                  {144, "0.0"},
                                  {144, "0.0"},
                                  {144, "0.0"},
                                  {144, "0.0"},
                                  {144, "1.0"},
                                  {144, "0.0"},
                                  {144, "0.0"},
                                  {144, "0.0"},
                                  {144, "0.0"},
                                  {144, "1.0"},
                                  {145, "1.52"},
                                  {468, "0.6"},
                                  {94, "17"}});

// The fixture leaves out many groups, so this test checks the defaults as much as the values read.
// Colour and map are filled by each getter in turn, and a value left from the call before would
// show, since neighbouring maps differ in source or file.
TEST(Material, ColoursMapsAndMappersAreWhatTheDrawingInterfacesTake)
{
    Read r(Drawing({.objects = kAsphalt}));
    ASSERT_EQ(r.status, Acad::eOk);
    auto* m = r.Object<AcDbMaterial>(0xDDE);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name(), "Asphalt - Wet");
    EXPECT_EQ(m->description(), "Generic material.");

    // -1023410177 is 0xC2FFFFFF: a true colour (method 0xC2), white.
    AcGiMaterialColor color;
    m->ambient(color);
    EXPECT_EQ(color.method(), AcGiMaterialColor::kOverride);
    // The ambient colour gives its method and value but no factor, so 1.0 is the default: the
    // colour at full strength.
    EXPECT_EQ(color.factor(), 1.0);
    EXPECT_TRUE(color.color().isByColor());
    EXPECT_EQ(color.color().red(), 255);
    EXPECT_EQ(color.color().blue(), 255);

    AcGiMaterialMap map;
    m->diffuse(color, map);
    EXPECT_EQ(color.method(), AcGiMaterialColor::kOverride);
    // The fixture names a file for the diffuse map but gives no source and no blend factor; these
    // come out as a file and 1.0.
    EXPECT_EQ(map.source(), AcGiMaterialMap::kFile);
    EXPECT_EQ(map.sourceFileName(), L"Asphalt.Wet.png");
    EXPECT_EQ(map.blendFactor(), 1.0);
    EXPECT_EQ(map.mapper().projection(), AcGiMapper::kPlanar);
    EXPECT_EQ(map.mapper().uTiling(), AcGiMapper::kTile);
    EXPECT_EQ(map.mapper().vTiling(), AcGiMapper::kTile);
    // Left out: AutoCAD's default, which its DWG of the same material holds.
    EXPECT_EQ(map.mapper().autoTransform(), AcGiMapper::kObject);
    // Sixteen values row by row.
    const AcGeMatrix3d& t = map.mapper().transform();
    // Value number 4 * row + column of the 43 groups goes to entry[row][column]. The fourth value,
    // 0.5, is thus entry[0][3] and the eighth, 0.25, entry[1][3], which puts the shift in the last
    // column. Read column by column they would land in the last row.
    EXPECT_EQ(t.entry[0][0], 0.0833);
    EXPECT_EQ(t.entry[0][3], 0.5);
    EXPECT_EQ(t.entry[1][1], 0.0833);
    EXPECT_EQ(t.entry[1][3], 0.25);
    EXPECT_EQ(t.entry[3][3], 1.0);

    double gloss = 0;
    m->specular(color, map, gloss);
    EXPECT_EQ(gloss, 0.4);
    EXPECT_EQ(color.method(), AcGiMaterialColor::kOverride);
    // -1040171009 is 0xC2003FFF: red 0, green 0x3F, blue 0xFF.
    EXPECT_EQ(color.color().red(), 0);
    EXPECT_EQ(color.color().green(), 0x3F);
    EXPECT_EQ(color.color().blue(), 0xFF);
    EXPECT_EQ(map.source(), AcGiMaterialMap::kScene);
    EXPECT_TRUE(map.sourceFileName().empty()) << "no file: no map";
    // Specular, reflection and opacity each give a source of 0, the scene, and no file. Opacity
    // itself is left out as well and reads as 1.0, fully opaque.
    m->reflection(map);
    EXPECT_EQ(map.source(), AcGiMaterialMap::kScene);
    double opacity = 0;
    m->opacity(opacity, map);
    EXPECT_EQ(opacity, 1.0);
    EXPECT_EQ(map.source(), AcGiMaterialMap::kScene);
    m->bump(map);
    // The bump map has a blend factor, a file and a matrix of its own, 0.55 and a scale of 2,
    // against 1.0 and 0.0833 for the diffuse map. Its matrix comes under code 144, not 43, so the
    // sixteen values of one map cannot run on into the other.
    EXPECT_EQ(map.blendFactor(), 0.55);
    EXPECT_EQ(map.sourceFileName(), L"Asphalt.Bump.png");
    EXPECT_EQ(map.mapper().transform().entry[0][0], 2.0);
    double index = 0;
    // Only the index is given for the refraction, so the map is all defaults. Its source is the
    // scene, whereas the diffuse map, also without a source but with a file name, came out as a
    // file: the default for a missing source is not the same for the two.
    m->refraction(index, map);
    EXPECT_EQ(index, 1.52);
    EXPECT_EQ(map.source(), AcGiMaterialMap::kScene) << "left out: AutoCAD's default";
    EXPECT_EQ(map.mapper().autoTransform(), AcGiMapper::kObject);
    EXPECT_TRUE(map.mapper().transform().isIdentity());
    EXPECT_EQ(m->reflectivity(), 0.6);
    // The 94 of 17 is 16 + 1, the bits for bump and diffuse, the two maps for which the fixture
    // names a file.
    EXPECT_EQ(m->channelFlags(), AcDbMaterial::kUseDiffuse | AcDbMaterial::kUseBump);

    // The defaults checked above must not turn up here: a group that the file left out stays out,
    // although its getter gives a value. A writer that wrote each field regardless would add
    // groups and fail.
    EXPECT_EQ(Lines(Written(r.db, "DDE")), GivenLines(kAsphalt, "DDE"));
}

// Several codes occur twice in this material with different owners, so the reader has to go by
// what came before and not by the code alone. The checks pair the fields that compete for a code,
// the diffuse map against the normal map above all.
TEST(Material, CodesTheNormalMapSharesGoToTheFieldsTheirPlaceSays)
{
    // The normal map gives the diffuse map's codes again (42, 72, 3,
    // 73-75, 43); the bump map leaves its projection (270) out, so the 270
    // that comes is the luminance mode; the procedural table sits before
    // the translucence.
    std::string groups = Dxf({{0, "MATERIAL"},
                              {5, "80"},
                              {100, "AcDbMaterial"},
                              {1, "Glass"},
                              {42, "0.9"},
                              {3, "diffuse.png"},
                              {73, "2"},
                              {8, "bump.png"},
                              {464, "0.5"},
                              {270, "2"},
                              {271, "1"},
                              {465, "2.5"},
                              {42, "0.7"},
                              {3, "normal.png"},
                              {73, "3"},
                              {74, "2"},
                              {75, "4"}});
    // Every fifth of the sixteen values, at 0, 5, 10 and 15, is the diagonal of a four by four
    // matrix. The result is a scale by 3 that no default would give, and with the diffuse map left
    // at the identity it shows which map took the 43 groups.
    for (int k = 0; k < 16; ++k)
        groups += "43\n" + std::string(k % 5 == 0 ? "3.0" : "0.0") + "\n";
    groups += Dxf({{293, "1"},
                   {272, "1"},
                   {273, "1"},
                   {300, "Wood"},
                   {291, "1"},
                   {271, "3"},
                   {469, "0.5"},
                   {301, "grain"},
                   {292, "1"},
                   {148, "0.25"},
                   {90, "3"},
                   {94, "127"}});
    Read r(Drawing({.objects = groups}));
    ASSERT_EQ(r.status, Acad::eOk);
    auto* m = r.Object<AcDbMaterial>(0x80);
    ASSERT_NE(m, nullptr);
    AcGiMaterialColor color;
    AcGiMaterialMap diffuse, bump, normal;
    m->diffuse(color, diffuse);
    // The 42, 3 and 73 before the 465 go to the diffuse map: 0.9, diffuse.png and a box. Those
    // after it go to the normal map: 0.7, normal.png and a cylinder. Were the second set given to
    // the diffuse map, it would silently replace the first.
    EXPECT_EQ(diffuse.blendFactor(), 0.9);
    EXPECT_EQ(diffuse.sourceFileName(), L"diffuse.png");
    EXPECT_EQ(diffuse.mapper().projection(), AcGiMapper::kBox);
    // The only 74 and the only 43 groups of this material come after the normal map's start, so
    // the diffuse map keeps its default tiling and an identity matrix.
    EXPECT_EQ(diffuse.mapper().uTiling(), AcGiMapper::kTile);
    EXPECT_TRUE(diffuse.mapper().transform().isIdentity());
    m->bump(bump);
    EXPECT_EQ(bump.sourceFileName(), L"bump.png");
    EXPECT_EQ(bump.mapper().projection(), AcGiMapper::kPlanar) << "the 270 is the luminance's";
    EXPECT_EQ(m->luminance(), 0.5);
    EXPECT_EQ(m->luminanceMode(), 2);
    AcDbMaterial::NormalMapMethod method;
    double strength = 0;
    m->normalMap(normal, method, strength);
    EXPECT_EQ(strength, 2.5);
    EXPECT_EQ(normal.blendFactor(), 0.7);
    EXPECT_EQ(normal.sourceFileName(), L"normal.png");
    EXPECT_EQ(normal.mapper().projection(), AcGiMapper::kCylinder);
    EXPECT_EQ(normal.mapper().uTiling(), AcGiMapper::kCrop);
    EXPECT_EQ(normal.mapper().autoTransform(), AcGiMapper::kModel);
    EXPECT_EQ(normal.mapper().transform().entry[1][1], 3.0);
    EXPECT_TRUE(m->isAnonymous());
    // The 272 and 273 follow the 293 here and are read as these two settings, not as fields of a
    // map.
    EXPECT_EQ(m->globalIllumination(), 1);
    EXPECT_EQ(m->finalGather(), 1);
    // The table is kept as raw groups, from the 300 up to the 292 before the 148. Its 271 of 3 has
    // to stay within it, as a 271 outside the table came earlier in the material with another
    // meaning.
    EXPECT_EQ(
        Lines(m->proceduralGroups()),
        (std::vector<std::string>{"300 Wood", "291 1", "271 3", "469 0.5", "301 grain", "292 1"}));
    EXPECT_EQ(m->translucence(), 0.25);
    // The asphalt above uses the 90 for its ambient colour. This material has a single 90, behind
    // the translucence, so its place makes it the self illumination.
    EXPECT_EQ(m->selfIllumination(), 3.0) << "the last 90";
    EXPECT_EQ(m->channelFlags(), AcDbMaterial::kUseAll);

    EXPECT_EQ(Lines(Written(r.db, "80")), GivenLines(groups, "80"));
    // Release 2000 knows none of release 2007's fields.
    const std::vector<std::string> old = Lines(Written(r.db, "80", AcDb::kDHL_1015));
    // One group from each of several later fields is looked for: strength and file of the normal
    // map, the procedural table, the channel flags and the translucence. "3 normal.png" matters
    // most, since its code is also the diffuse map's.
    for (const char* newer : {"465 2.5", "3 normal.png", "300 Wood", "94 127", "148 0.25"})
        EXPECT_EQ(std::count(old.begin(), old.end(), newer), 0) << newer;
    // The diffuse map's 3 must still be there, so the writer has to leave out the normal map as a
    // field and not filter by code.
    EXPECT_EQ(std::count(old.begin(), old.end(), "3 diffuse.png"), 1);
}

// Builds a material without any file, hands it to a dictionary and looks at the groups it would be
// written as. This tests the path from the setters to the writer, which the round trips above do
// not touch.
TEST(Material, TheSettersAreWrittenAsTheFileWouldGiveThem)
{
    AcDbDatabase db;
    auto* dictionary = new AcDbDictionary;
    AcDbObjectId id;
    ASSERT_EQ(db.addAcDbObject(id, dictionary), Acad::eOk);
    // Adding the dictionary to the database gives it an id; its place in the objects section is a
    // separate step, done by hand here. The material needs no such line, as it comes in through
    // the dictionary's setAt.
    db.objectsSection().push_back(id);
    auto material = std::make_unique<AcDbMaterial>();
    ASSERT_EQ(material->setName("Steel"), Acad::eOk);
    // An empty name is refused and the old one stays, as the "1 Steel" among the lines below
    // shows.
    EXPECT_EQ(material->setName(""), Acad::eInvalidInput);
    AcGiMaterialColor color;
    color.setMethod(AcGiMaterialColor::kOverride);
    color.setFactor(0.5);
    AcCmColor red;
    // An indexed colour and not a true one, so the value written takes the other method byte. As a
    // signed number of 32 bits, 0xC3000001 is -1023410175; without the cast in the check below the
    // text would be 3271557121, which the file does not hold.
    red.setColorIndex(1);
    color.setColor(red);
    AcGiMaterialMap map;
    map.setSourceFileName(L"steel.png");
    // Mapper, map and material are filled from the inside out, each one finished before it is
    // handed to the next.
    AcGiMapper mapper;
    mapper.setProjection(AcGiMapper::kSphere);
    map.setMapper(mapper);
    material->setDiffuse(color, map);
    material->setOpacity(0.25, AcGiMaterialMap());
    // The dictionary takes the material over in the next line, so the pointer for the later checks
    // has to be taken now.
    AcDbMaterial* raw = material.get();
    ASSERT_EQ(dictionary->setAt("Steel", material.release(), id), Acad::eOk);

    // The handle exists only since setAt put the material into the database, and it is turned into
    // text because the written objects are looked up by the file's spelling.
    const std::vector<std::string> lines = Lines(Written(db, FormatDxfHandle(raw->handle())));
    // Each line must appear exactly once, which rules out a field written twice as well as one
    // left out. The "73 4" is the sphere: the projection is written by its number, as the 2 and
    // the 3 in the test above stand for box and cylinder.
    for (const char* expected : {"1 Steel", "71 1", "41 0.5", "3 steel.png", "73 4", "140 0.25"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1) << expected;
    // Colour index 1 as an entity colour: method 0xC3 in the top byte.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "91 " + std::to_string(static_cast<std::int32_t>(0xC3000001u))),
              1);
    // The values are also read back through the getter, to show that the colour kept its index in
    // memory and was not turned into red, green and blue.
    AcGiMaterialMap back;
    raw->diffuse(color, back);
    EXPECT_EQ(color.color().colorIndex(), 1);
    EXPECT_EQ(back.mapper().projection(), AcGiMapper::kSphere);
}

TEST(Group, ItsEntitiesAreIdsOfTheDrawing)
{
    const std::string entities =
        Dxf({{0, "LINE"}, {5, "30"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbLine"}}) +
        Dxf({{0, "CIRCLE"},
             {5, "31"},
             {100, "AcDbEntity"},
             {8, "0"},
             {100, "AcDbCircle"},
             {40, "1.0"}});
    // The group names the circle before the line, against their order in the drawing, and ends
    // with a handle that no entity has.
    const std::string objects = Dxf({{0, "GROUP"},
                                     {5, "E0"},
                                     {100, "AcDbGroup"},
                                     {300, "Furniture"},
                                     {70, "0"},
                                     {71, "0"},
                                     {340, "31"},
                                     {340, "30"},
                                     {340, "99"}});
    Read r(Drawing({.objects = objects, .entities = entities}));
    ASSERT_EQ(r.status, Acad::eOk);
    auto* group = r.Object<AcDbGroup>(0xE0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->description(), "Furniture");
    EXPECT_FALSE(group->isAnonymous());
    EXPECT_FALSE(group->isSelectable());
    // The missing entity keeps its place in the list as a null id, so the count is three. Code
    // that walks the ids has to expect nulls among them.
    ASSERT_EQ(group->numEntities(), 3u);
    const AcDbObjectIdArray ids = group->allEntityIds();
    EXPECT_EQ(ids[0].handle(), 0x31u);
    EXPECT_EQ(ids[1].handle(), 0x30u);
    EXPECT_TRUE(ids[2].isNull()) << "the drawing has no 99";
    EXPECT_TRUE(group->has(ids[0]));
    // This comparison comes before the changes below, while the group is still as the file gave
    // it. The 340 of 99 must be written although its id is null.
    EXPECT_EQ(Lines(Written(r.db, "E0")), GivenLines(objects, "E0"));

    // Membership is kept free of duplicates by append, and an id of a non-graphical object is
    // refused; neither call changes the list, as the count after the removal shows: 3 - 1 = 2,
    // with the null entry still counted.
    EXPECT_EQ(group->append(ids[0]), Acad::eDuplicateKey);
    EXPECT_EQ(group->append(group->objectId()), Acad::eInvalidInput) << "not an entity";
    EXPECT_EQ(group->remove(ids[1]), Acad::eOk);
    EXPECT_EQ(group->numEntities(), 2u);
    EXPECT_EQ(group->remove(ids[1]), Acad::eKeyNotFound);
}

TEST(Sortents, ABlocksEntitiesDrawInTheOrderOfTheirSortHandles)
{
    // Model space's extension dictionary holds the draw order: the line A
    // goes to the top (FFF), the circle C to the bottom (1); B keeps its
    // own handle.
    const std::string tables = Dxf({{0, "TABLE"},
                                    {2, "BLOCK_RECORD"},
                                    {5, "1"},
                                    {100, "AcDbSymbolTable"},
                                    {70, "2"},
                                    {0, "BLOCK_RECORD"},
                                    {5, "1F"},
                                    {102, "{ACAD_XDICTIONARY"},
                                    {360, "15D"},
                                    {102, "}"},
                                    {330, "1"},
                                    {100, "AcDbSymbolTableRecord"},
                                    {100, "AcDbBlockTableRecord"},
                                    {2, "*Model_Space"},
                                    {0, "BLOCK_RECORD"},
                                    {5, "20"},
                                    {100, "AcDbSymbolTableRecord"},
                                    {100, "AcDbBlockTableRecord"},
                                    {2, "*Paper_Space"},
                                    {0, "ENDTAB"}});
    // Each line names 1F, the model space record, as its owner, which makes it one of the entities
    // that the draw order covers. Only the handle differs.
    auto line = [](const char* handle)
    {
        return Dxf({{0, "LINE"},
                    {5, handle},
                    {330, "1F"},
                    {100, "AcDbEntity"},
                    {8, "0"},
                    {100, "AcDbLine"}});
    };
    // The way from the block to its draw order has three steps: the record's extension dictionary
    // 15D, the entry ACAD_SORTENTS in it, and the table 355. In the table the 330 before the
    // marker is the owner and the one behind it the block. Then come pairs, a 331 for the entity
    // and a 5 for its sort handle.
    const std::string objects = Dxf({{0, "DICTIONARY"},
                                     {5, "15D"},
                                     {330, "1F"},
                                     {100, "AcDbDictionary"},
                                     {280, "1"},
                                     {281, "1"},
                                     {3, "ACAD_SORTENTS"},
                                     {360, "355"}}) +
                                Dxf({{0, "SORTENTSTABLE"},
                                     {5, "355"},
                                     {330, "15D"},
                                     {100, "AcDbSortentsTable"},
                                     {330, "1F"},
                                     {331, "A"},
                                     {5, "FFF"},
                                     {331, "C"},
                                     {5, "1"}});
    // Members named this way have to follow the order in which the struct declares them, a rule of
    // C++20, so the tables stand before the objects and the objects before the entities.
    Read r(Drawing(
        {.tables = tables, .objects = objects, .entities = line("A") + line("B") + line("C")}));
    ASSERT_EQ(r.status, Acad::eOk);
    auto* space = AcDbBlockTableRecord::cast(r.db.modelSpaceId().object());
    ASSERT_NE(space, nullptr);
    AcDbSortentsTable* order = nullptr;
    ASSERT_EQ(space->getSortentsTable(order, AcDb::kForRead), Acad::eOk);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->blockId(), space->objectId());
    AcDbObjectIdArray ids;
    // The full order covers entities without a pair too. The sort keys are 1 for C, B for B itself
    // and FFF for A; rising, this gives C, B, A, the first being drawn lowest.
    ASSERT_EQ(order->getFullDrawOrder(ids), Acad::eOk);
    std::vector<std::uint64_t> handles;
    for (AcDbObjectId id : ids)
        handles.push_back(id.handle());
    EXPECT_EQ(handles, (std::vector<std::uint64_t>{0xC, 0xB, 0xA}));
    std::uint64_t sort = 0;
    // An entity that the table does not list is no error: its own handle is its sort handle. FFF,
    // on the other hand, is a bare number for sorting, and no object of that handle needs to
    // exist.
    ASSERT_EQ(order->getSortHandle(r.db.getAcDbObjectId(0xB), sort), Acad::eOk);
    EXPECT_EQ(sort, 0xBu);
    ASSERT_EQ(order->getSortHandle(r.db.getAcDbObjectId(0xA), sort), Acad::eOk);
    EXPECT_EQ(sort, 0xFFFu);
    EXPECT_EQ(Lines(Written(r.db, "355")), GivenLines(objects, "355"));

    auto* paper = AcDbBlockTableRecord::cast(r.db.paperSpaceId().object());
    ASSERT_NE(paper, nullptr);
    // Paper space has no extension dictionary in this drawing, so no table is found. The pointer
    // still holds model space's table from above and must be cleared, or a caller would go on to
    // use the order of another block.
    EXPECT_EQ(paper->getSortentsTable(order, AcDb::kForRead), Acad::eKeyNotFound);
    EXPECT_EQ(order, nullptr);
}

// The objects the kit keeps as shells: each with the fields that name it,
// the rest as its groups, all written back as read.
TEST(Shells, TheirFieldsAreReadAndEveryGroupIsWrittenBack)
{
    // The objects share one drawing because some name others: the image definition and its reactor
    // each other, the id buffer the image definition and the dictionary variable, the dimension's
    // association the field. Each handle must therefore occur once, and a change to one can reach
    // the checks of another.
    const std::string objects =
        Dxf({{0, "IMAGEDEF"},
             {5, "8C4"},
             {102, "{ACAD_REACTORS"},
             {330, "8C5"},
             {102, "}"},
             {100, "AcDbRasterImageDef"},
             {90, "0"},
             {1, ".\\image.JPG"},
             {10, "994.0"},
             {20, "965.0"},
             {11, "0.26"},
             {21, "0.27"},
             {280, "1"},
             {281, "5"}}) +
        Dxf({{0, "IMAGEDEF_REACTOR"},
             {5, "8C5"},
             {100, "AcDbRasterImageDefReactor"},
             {90, "2"},
             {330, "8C4"}}) +
        Dxf({{0, "RASTERVARIABLES"},
             {5, "8C3"},
             {100, "AcDbRasterVariables"},
             {90, "0"},
             {70, "0"},
             {71, "0"},
             {72, "5"}}) +
        Dxf({{0, "WIPEOUTVARIABLES"}, {5, "44E"}, {100, "AcDbWipeoutVariables"}, {70, "1"}}) +
        Dxf({{0, "DICTIONARYVAR"},
             {5, "F0"},
             {100, "DictionaryVariables"},
             {280, "0"},
             {1, "1:1"}}) +
        Dxf({{0, "SCALE"},
             {5, "B7"},
             {100, "AcDbScale"},
             {70, "0"},
             {300, "1:2"},
             {140, "1.0"},
             {141, "2.0"},
             {290, "0"}}) +
        Dxf({{0, "DBCOLOR"},
             {5, "996"},
             {100, "AcDbColor"},
             {62, "42"},
             {420, "14848000"},
             {430, "RAL CLASSIC$RAL 1006"}}) +
        Dxf({{0, "VISUALSTYLE"},
             {5, "9F"},
             {100, "AcDbVisualStyle"},
             {2, "2dWireframe"},
             {70, "4"},
             {177, "3"},
             {291, "0"},
             {70, "58"},
             {90, "0"},
             {176, "1"}}) +
        Dxf({{0, "SUN"},
             {5, "A1"},
             {100, "AcDbSun"},
             {90, "1"},
             {290, "1"},
             {63, "7"},
             {421, "16777215"},
             {40, "1.5"},
             {291, "1"},
             {91, "2455000"},
             {92, "43200"},
             {292, "0"},
             {70, "1"},
             {71, "512"},
             {280, "2"}}) +
        Dxf({{0, "FIELD"},
             {5, "A2"},
             {100, "AcDbField"},
             {1, "AcVar"},
             {2, "%<\\AcVar Da"},
             {3, "te \\f \"M/d/yyyy\">%"},
             {90, "0"},
             {97, "0"}}) +
        Dxf({{0, "IDBUFFER"}, {5, "A4"}, {100, "AcDbIdBuffer"}, {330, "8C4"}, {330, "F0"}}) +
        Dxf({{0, "LAYER_FILTER"},
             {5, "A6"},
             {100, "AcDbFilter"},
             {100, "AcDbLayerFilter"},
             {8, "Walls"},
             {8, "Doors"}}) +
        Dxf({{0, "DIMASSOC"},
             {5, "A7"},
             {100, "AcDbDimAssoc"},
             {330, "A2"},
             {90, "2"},
             {70, "0"},
             {71, "1"},
             {1, "AcDbOsnapPointRef"},
             {72, "3"},
             {331, "51D"},
             {73, "2"},
             {91, "0"},
             {40, "0.0"},
             {10, "0.0"},
             {20, "0.0"},
             {30, "0.0"},
             {75, "0"}}) +
        Dxf({{0, "CELLSTYLEMAP"},
             {5, "A8"},
             {100, "AcDbCellStyleMap"},
             {90, "1"},
             {300, "CELLSTYLE"},
             {1, "TABLEFORMAT_BEGIN"},
             {309, "TABLEFORMAT_END"}});
    Read r(Drawing({.objects = objects}));
    ASSERT_EQ(r.status, Acad::eOk);

    auto* image = r.Object<AcDbRasterImageDef>(0x8C4);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sourceFileName(), ".\\image.JPG");
    // Size and resolution are both pairs, split over 10 and 20 and over 11 and 21. The units' 5 is
    // inches, the same numbering as the 72 of the raster variables further down.
    EXPECT_EQ(image->size(), AcGeVector2d(994, 965));
    EXPECT_EQ(image->resolutionMMPerPixel(), AcGeVector2d(0.26, 0.27));
    EXPECT_TRUE(image->isLoaded());
    EXPECT_EQ(image->resolutionUnits(), AcDbRasterImageDef::kInch);
    auto* reactor = r.Object<AcDbRasterImageDefReactor>(0x8C5);
    ASSERT_NE(reactor, nullptr);
    EXPECT_EQ(reactor->classVersion(), 2);
    // The image is named before its reactor in the file, yet the image's reactor list names the
    // reactor, so handles have to resolve in either direction whatever the order.
    EXPECT_EQ(reactor->imageId(), image->objectId());
    auto* raster = r.Object<AcDbRasterVariables>(0x8C3);
    ASSERT_NE(raster, nullptr);
    EXPECT_FALSE(raster->imageFrame());
    EXPECT_EQ(raster->imageQuality(), AcDbRasterVariables::kDraft);
    EXPECT_EQ(raster->userScale(), AcDbRasterImageDef::kInch);
    auto* wipeout = r.Object<AcDbWipeoutVariables>(0x44E);
    ASSERT_NE(wipeout, nullptr);
    EXPECT_TRUE(wipeout->showFrame());
    auto* var = r.Object<AcDbDictionaryVar>(0xF0);
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->schema(), 0);
    EXPECT_EQ(var->value(), "1:1");
    auto* scale = r.Object<AcDbScale>(0xB7);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->scaleName(), "1:2");
    // The scale is paper units over drawing units, 1.0 / 2.0 = 0.5, worked out from the 140 and
    // the 141 and not from the name "1:2".
    EXPECT_EQ(scale->scale(), 0.5);
    EXPECT_FALSE(scale->isUnitScale());
    auto* color = r.Object<AcDbColor>(0x996);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->colorName(), "RAL CLASSIC$RAL 1006");
    // The object gives an index of 42 as well as a true colour; the true colour wins in the colour
    // that the getter gives, while the 62 still has to be written back.
    ASSERT_TRUE(color->cmColor().isByColor());
    // 14848000 is 0xE29000.
    EXPECT_EQ(color->cmColor().red(), 0xE2);
    EXPECT_EQ(color->cmColor().green(), 0x90);
    EXPECT_EQ(color->cmColor().blue(), 0x00);
    auto* style = r.Object<AcDbVisualStyle>(0x9F);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->description(), "2dWireframe");
    EXPECT_EQ(style->type(), 4) << "the second 70 is a property's";
    auto* sun = r.Object<AcDbSun>(0xA1);
    ASSERT_NE(sun, nullptr);
    EXPECT_TRUE(sun->isOn());
    // As with the colour above, the 421 is read apart from the index 7 of the 63. The 43200
    // seconds further down are 12 * 3600, noon.
    EXPECT_EQ(sun->trueColor(), 0xFFFFFF);
    EXPECT_EQ(sun->intensity(), 1.5);
    EXPECT_EQ(sun->julianDay(), 2455000);
    EXPECT_EQ(sun->secondsPastMidnight(), 43200);
    EXPECT_EQ(sun->shadowType(), 1);
    EXPECT_EQ(sun->shadowMapSize(), 512);
    EXPECT_EQ(sun->shadowSoftness(), 2);
    auto* field = r.Object<AcDbField>(0xA2);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->evaluatorId(), "AcVar");
    // The code is split over the 2 and the 3 in the middle of the word "Date", so the pieces are
    // joined with nothing between them. A blank or a line break added there would spoil the field.
    EXPECT_EQ(field->getFieldCode(), "%<\\AcVar Date \\f \"M/d/yyyy\">%");
    auto* buffer = r.Object<AcDbIdBuffer>(0xA4);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->numIds(), 2u);
    EXPECT_EQ(buffer->ids()[0], image->objectId());
    EXPECT_EQ(buffer->ids()[1], var->objectId());
    auto* filter = r.Object<AcDbLayerFilter>(0xA6);
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filter->layerCount(), 2);
    // The 8 groups are a list in the file's order and counted from 0, so index 1 is the second
    // layer.
    EXPECT_EQ(filter->getAt(1), "Doors");
    auto* assoc = r.Object<AcDbDimAssoc>(0xA7);
    ASSERT_NE(assoc, nullptr);
    // The 330 is resolved to whatever object has the handle, here the field A2. The 331 further in
    // names 51D, which the drawing lacks, and like the rest of the point's groups it is checked
    // only by the comparison at the end.
    EXPECT_EQ(assoc->dimObjId(), field->objectId());
    EXPECT_EQ(assoc->assocFlag(), 2);
    EXPECT_EQ(assoc->rotatedDimType(), 1);
    EXPECT_NE(r.Object<AcDbCellStyleMap>(0xA8), nullptr);

    // All fourteen objects are compared, also in the groups for which there is no getter, such as
    // the properties of the visual style or the table format of the cell style map. A shell that
    // kept only its typed fields would lose those.
    for (const char* handle :
         {"8C4", "8C5", "8C3", "44E", "F0", "B7", "996", "9F", "A1", "A2", "A4", "A6", "A7", "A8"})
    {
        SCOPED_TRACE(handle);
        EXPECT_EQ(Lines(Written(r.db, handle)), GivenLines(objects, handle));
    }
}

TEST(Shells, ATableStyleOfRelease2007GivesNoVersionAndItsFirst280IsTheTitles)
{
    const std::string style = Dxf({{0, "TABLESTYLE"},
                                   {5, "87"},
                                   {100, "AcDbTableStyle"},
                                   {3, "Standard"},
                                   {70, "1"},
                                   {71, "0"},
                                   {40, "0.1"},
                                   {41, "0.2"},
                                   {280, "1"},
                                   {281, "0"},
                                   {7, "Standard"},
                                   {140, "0.18"}});
    // The release is part of the test: the reader needs it to decide what the first 280 means, and
    // the object is written as the same release below, so that the group keeps that meaning.
    Read r(Drawing({.objects = style, .version = "AC1021"}));
    ASSERT_EQ(r.status, Acad::eOk);
    auto* table = r.Object<AcDbTableStyle>(0x87);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->description(), "Standard");
    EXPECT_EQ(table->flowDirection(), AcDbTableStyle::kBtoT);
    EXPECT_EQ(table->horzCellMargin(), 0.1);
    EXPECT_EQ(table->vertCellMargin(), 0.2);
    // The 280 of 1 suppresses the title and the 281 of 0 leaves the header shown. Had the 280 been
    // taken for a version, the title would come out as not suppressed.
    EXPECT_TRUE(table->isTitleSuppressed());
    EXPECT_FALSE(table->isHeaderSuppressed());
    EXPECT_EQ(Lines(Written(r.db, "87", AcDb::kDHL_1021)), GivenLines(style, "87"));
}
} // namespace

namespace
{
TEST(Shells, UnderlaysViewStylesAndDynamicBlocksKeepWhatNamesThem)
{
    // The two view styles each have two parts, and the 70 and the 90 occur in both: the detail
    // style gives a 90 of 0 in the common part and a 90 of 3 in its own. The typed fields come
    // from the common part.
    const std::string objects = Dxf({{0, "PDFDEFINITION"},
                                     {5, "D06"},
                                     {100, "AcDbUnderlayDefinition"},
                                     {1, "..\\plan.pdf"},
                                     {2, "1"}}) +
                                Dxf({{0, "ACDBDETAILVIEWSTYLE"},
                                     {5, "1AC"},
                                     {100, "AcDbModelDocViewStyle"},
                                     {70, "0"},
                                     {3, "Imperial24"},
                                     {290, "0"},
                                     {300, "Imperial24"},
                                     {90, "0"},
                                     {100, "AcDbDetailViewStyle"},
                                     {70, "0"},
                                     {71, "0"},
                                     {90, "3"},
                                     {340, "11"}}) +
                                Dxf({{0, "ACDBSECTIONVIEWSTYLE"},
                                     {5, "1AA"},
                                     {100, "AcDbModelDocViewStyle"},
                                     {70, "0"},
                                     {3, "Metric50"},
                                     {290, "1"},
                                     {300, "Metric50"},
                                     {90, "0"},
                                     {100, "AcDbSectionViewStyle"},
                                     {70, "0"},
                                     {90, "78"}}) +
                                Dxf({{0, "ACDB_BLOCKREPRESENTATION_DATA"},
                                     {5, "ABD"},
                                     {100, "AcDbBlockRepresentationData"},
                                     {70, "1"},
                                     {340, "D06"}}) +
                                Dxf({{0, "ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION"},
                                     {5, "A8D"},
                                     {100, "AcDbDynamicBlockPurgePreventer"},
                                     {70, "1"}});
    Read r(Drawing({.objects = objects}));
    ASSERT_EQ(r.status, Acad::eOk);
    auto* pdf = r.Object<AcDbUnderlayDefinition>(0xD06);
    ASSERT_NE(pdf, nullptr);
    // The object keeps the name it has in the file, since the class alone speaks of an underlay
    // and not of its kind; the writer needs that name to give the same object back.
    EXPECT_EQ(pdf->dxfName(), "PDFDEFINITION");
    EXPECT_EQ(pdf->getSourceFileName(), "..\\plan.pdf");
    EXPECT_EQ(pdf->getItemName(), "1");
    // Both view styles are reached through the class of their common part. For the section style
    // below, dxfName still tells which of the two it is.
    auto* detail = r.Object<AcDbModelDocViewStyle>(0x1AC);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->description(), "Imperial24");
    EXPECT_EQ(detail->getName(), "Imperial24");
    auto* section = r.Object<AcDbModelDocViewStyle>(0x1AA);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->dxfName(), "ACDBSECTIONVIEWSTYLE");
    EXPECT_EQ(section->description(), "Metric50");
    auto* representation = r.Object<AcDbBlockRepresentationData>(0xABD);
    ASSERT_NE(representation, nullptr);
    // The 340 is resolved by handle alone, so the underlay definition serves as the target here
    // although it is no block.
    EXPECT_EQ(representation->blockId(), pdf->objectId());
    auto* preventer = r.Object<AcDbDynamicBlockPurgePreventer>(0xA8D);
    ASSERT_NE(preventer, nullptr);
    EXPECT_EQ(preventer->version(), 1);
    for (const char* handle : {"D06", "1AC", "1AA", "ABD", "A8D"})
    {
        SCOPED_TRACE(handle);
        // The groups of the second part, such as the detail style's 340 of 11, have no check
        // above. They count here, along with that handle, for which the objects given hold no
        // object.
        EXPECT_EQ(Lines(Written(r.db, handle)), GivenLines(objects, handle));
    }
}
} // namespace
