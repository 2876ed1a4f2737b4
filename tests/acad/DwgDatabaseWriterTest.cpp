// Drawings the kit builds in code, saved as DWG in each release it writes
// and read back by its reader.

#include "acad/DwgDatabaseWriter.h"
#include "DwgWrittenObject.h"
#include "DxfSnippets.h"
#include "acad/AcDbDatabase.h"
#include "acad/AcDbEntities.h"
#include "acad/AcDbLinetypeTableRecord.h"
#include "acad/AcDbPolylines.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/AcDbSymbolTableRecord.h"
#include "acad/DrawingDump.h"
#include "acad/DwgFileR13.h"
#include "acad/DwgFileR18.h"
#include "acad/DwgObjectDecoder.h"
#include "acad/DwgTypeWriters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace
{
// Oldest to newest, so a failure in the traces shows from which release on it begins. The first
// three are files with one linear layout, and AC1018 is the paged one that LinksToNothing reads
// with another reader.
constexpr AcDb::AcDbDwgVersion kReleases[] = {AcDb::kDHL_1012, AcDb::kDHL_1014, AcDb::kDHL_1015,
                                              AcDb::kDHL_1018};

// Hands the entity over to the block. The unique_ptr gives it up only after the append, and the
// plain pointer is taken before that because release() empties the unique_ptr. The pointer
// returned stays usable while the block's database lives, which lets callers go on setting
// properties.
template <typename T>
T* Add(AcDbBlockTableRecord& block, std::unique_ptr<T> entity)
{
    T* e = entity.get();
    EXPECT_EQ(block.appendAcDbEntity(entity.get()), Acad::eOk);
    entity.release();
    return e;
}

// Hands the record to the table, which owns it from then on; the caller's pointer may still be
// used to change it. The table id has to open as a symbol table, because the cast's result is used
// straight away.
AcDbObjectId AddRecord(AcDbDatabase& db, AcDbObjectId table, AcDbSymbolTableRecord* record)
{
    AcDbObjectId id;
    EXPECT_EQ(AcDbSymbolTable::cast(table.object())->add(id, record), Acad::eOk);
    return id;
}

// The links of a written file that name no object of it: a block header's
// first, last and listed entities, an entity's previous and next.
std::vector<std::string> LinksToNothing(const std::vector<std::uint8_t>& bytes)
{
    // The first six bytes of a DWG name its release, and these names sort as text in the order of
    // the releases: "AC1015" is below "AC1018" and takes the linear reader. The bytes must hold at
    // least those six.
    const bool paged = std::string(bytes.begin(), bytes.begin() + 6) >= "AC1018";
    DwgFileR13 linear;
    DwgFileR18 container;
    // A file that does not read comes back as one entry of the list, so a caller that reports each
    // link reports this as well.
    if ((paged ? container.read(bytes.data(), bytes.size())
               : linear.read(bytes.data(), bytes.size())) != Acad::eOk)
        return {"the file does not read"};
    const auto& objects = paged ? container.objects() : linear.objects();
    // The type number of a class means something only through the class list of the same file, so
    // the decoder is given that list, with the mark that tells entities from other objects.
    std::vector<DwgClassEntry> classes;
    for (const DwgClass& c : paged ? container.classes() : linear.classes())
        classes.push_back({c.number, c.dxfName, c.isEntity()});
    const DwgObjectDecoder decoder(paged ? container.version() : linear.version(), classes);
    std::vector<DwgObjectRecord> records;
    // All handles are gathered before any link is checked, since a next or last link may name an
    // object that stands later in the file. Checking while decoding would report such links as
    // broken.
    std::set<std::uint64_t> present;
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        // Offsets count from the start of the unpacked objects section in a paged file, and from
        // the start of the file itself in a linear one. The size passed with each is all that
        // remains behind the offset, a bound for the decoder and not the object's own length.
        const std::uint8_t* base = paged ? container.objectsSection().data() : bytes.data();
        const std::size_t size = paged ? container.objectsSection().size() : bytes.size();
        records.push_back(decoder.decode(base + objects[i].offset, size - objects[i].offset));
        present.insert(records.back().handle);
    }
    std::vector<std::string> wrong;
    // A zero handle means no link, as at either end of a chain, and is passed over. Any other
    // handle must be among those present.
    auto check = [&](const DwgObjectRecord& r, std::uint64_t h, const char* what)
    {
        if (h != 0 && !present.count(h))
            wrong.push_back(FormatDxfHandle(r.handle) + " " + r.dxfName + ": " + what + " " +
                            FormatDxfHandle(h) + " is not in the file");
    };
    for (const DwgObjectRecord& r : records)
    {
        check(r, r.first, "first");
        check(r, r.last, "last");
        check(r, r.previous, "previous");
        check(r, r.next, "next");
        // Owned handles are followed for block headers alone; for the other records just the four
        // chain links count.
        if (r.dxfName == "BLOCK_RECORD")
            for (std::uint64_t h : r.owned)
                check(r, h, "entity");
    }
    return wrong;
}

// Holds the drawing to save and the one read back. SetUp fills the tables of db, a test adds its
// entities to model, and SaveAndRead then replaces back and summary, so ModelEntities may be
// called only after it. Pointers into back end with the next SaveAndRead.
class DwgSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One dash of 0.5 and a gap of 0.25, the minus sign marking the gap, which makes a pattern
        // 0.5 + 0.25 = 0.75 long. The number of dashes is set first because each length is placed
        // by its index.
        auto* dashed = new AcDbLinetypeTableRecord;
        dashed->setName("DASHED");
        dashed->setComments("__ __ __");
        dashed->setNumDashes(2);
        ASSERT_EQ(dashed->setDashLengthAt(0, 0.5), Acad::eOk);
        ASSERT_EQ(dashed->setDashLengthAt(1, -0.25), Acad::eOk);
        dashed->setPatternLength(0.75);
        // The linetype enters its table before the layer is made, as the layer points to it by the
        // id that adding it gives.
        const AcDbObjectId dashedId = AddRecord(db, db.linetypeTableId(), dashed);
        auto* walls = new AcDbLayerTableRecord;
        walls->setName("WALLS");
        AcCmColor red;
        red.setColorIndex(1);
        walls->setColor(red);
        AddRecord(db, db.layerTableId(), walls);
        ASSERT_EQ(walls->setLinetypeObjectId(dashedId), Acad::eOk);
        // Keeps its default colour and linetype, so what the circle on it shows in the tests can
        // come only from the circle's own fields.
        auto* doors = new AcDbLayerTableRecord;
        doors->setName("DOORS");
        AddRecord(db, db.layerTableId(), doors);
        model = AcDbBlockTableRecord::cast(db.modelSpaceId().object());
        ASSERT_NE(model, nullptr);
    }

    // A line, circle, arc and point on the layers, one in its own linetype
    // and colour.
    void AddCurves()
    {
        auto line = std::make_unique<AcDbLine>();
        line->setStartPoint({0, 0, 0});
        line->setEndPoint({3, 4, 0});
        // Layers are set after Add, when the entity is already in the database whose layer table
        // holds the name. The same order is kept for the other curves.
        Add(*model, std::move(line))->setLayer("WALLS");
        auto circle = std::make_unique<AcDbCircle>();
        circle->setCenter({10, 10, 0});
        circle->setRadius(2.5);
        AcDbCircle* c = Add(*model, std::move(circle));
        ASSERT_EQ(c->setLayer("DOORS"), Acad::eOk);
        ASSERT_EQ(c->setLinetype("DASHED"), Acad::eOk);
        ASSERT_EQ(c->setColorIndex(3), Acad::eOk);
        auto arc = std::make_unique<AcDbArc>();
        arc->setCenter({-5, 2, 0});
        arc->setRadius(1);
        arc->setStartAngle(0);
        // Angles are in radians, so the arc runs from 0 to about 86 degrees.
        arc->setEndAngle(1.5);
        Add(*model, std::move(arc))->setLayer("WALLS");
        auto point = std::make_unique<AcDbPoint>();
        point->setPosition({7, -3, 1});
        Add(*model, std::move(point))->setLayer("0");
    }

    // The drawing saved in the release and read back into back.
    void SaveAndRead(AcDb::AcDbDwgVersion version)
    {
        // The name carries the release, which keeps the files of one test's loop apart.
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            (std::string("kst-dwgsave-") + AcDbDwgVersionName(version) + ".dwg");
        ASSERT_EQ(db.saveAs(path.string().c_str(), false, version), Acad::eOk);
        // Built without the default drawing, so the tables and entities found in it afterwards
        // come from the file. A new database for each call also keeps the releases from mixing.
        back = std::make_unique<AcDbDatabase>(false, false);
        ASSERT_EQ(back->readDwgFile(path.string().c_str()), Acad::eOk);
        std::filesystem::remove(path);
        // Shows that the file was written in the release asked for and not in another that would
        // read just as well.
        EXPECT_EQ(back->originalFileVersion(), version);
        summary = DumpDrawing(*back);
    }

    // Goes through the model space of back in its own order. The dynamic_cast also takes classes
    // derived from T and passes over ids that give no object; a model space that cannot be opened
    // gives an empty list. back keeps ownership of what is returned.
    template <typename T>
    std::vector<T*> ModelEntities() const
    {
        std::vector<T*> found;
        auto* space = AcDbBlockTableRecord::cast(back->modelSpaceId().object());
        if (space)
            for (AcDbObjectId id : space->entityIds())
                if (auto* e = dynamic_cast<T*>(id.object()))
                    found.push_back(e);
        return found;
    }

    // Built with the default drawing, which supplies the model space and layer 0 that the tests
    // use.
    AcDbDatabase db{true, false};
    AcDbBlockTableRecord* model = nullptr;
    std::unique_ptr<AcDbDatabase> back;
    std::string summary;
};

// Entities on layers with linetypes come back with their layers, the
// layers with their colours and linetypes, and the entities' own fields.
TEST_F(DwgSaveTest, EntitiesOnLayersWithLinetypesReadBackInEveryRelease)
{
    // The drawing is built once and saved four times, so a save that changed db would show in the
    // releases after it.
    AddCurves();
    for (AcDb::AcDbDwgVersion version : kReleases)
    {
        SCOPED_TRACE(AcDbDwgVersionName(version));
        SaveAndRead(version);
        // A summary line gives type, layer and count. The line end belongs to the search, as
        // without it a count of 1 would also match 10 or 12.
        EXPECT_NE(summary.find("ENTITY LINE WALLS 1\n"), std::string::npos) << summary;
        EXPECT_NE(summary.find("ENTITY CIRCLE DOORS 1\n"), std::string::npos) << summary;
        EXPECT_NE(summary.find("ENTITY ARC WALLS 1\n"), std::string::npos) << summary;
        EXPECT_NE(summary.find("ENTITY POINT 0 1\n"), std::string::npos) << summary;
        auto* walls =
            AcDbLayerTableRecord::cast(FindSymbolRecord(back.get(), "LAYER", "WALLS").object());
        ASSERT_NE(walls, nullptr);
        EXPECT_EQ(walls->color().colorIndex(), 1);
        EXPECT_EQ(walls->linetypeName(), "DASHED");
        auto* dashed =
            AcDbLinetypeTableRecord::cast(FindSymbolRecord(back.get(), "LTYPE", "DASHED").object());
        ASSERT_NE(dashed, nullptr);
        ASSERT_EQ(dashed->numDashes(), 2);
        // Compared exactly, which is sound because 0.25 and 0.75 are sums of powers of two and
        // lose nothing in a double.
        EXPECT_EQ(dashed->dashLengthAt(1), -0.25);
        EXPECT_EQ(dashed->patternLength(), 0.75);

        const std::vector<AcDbLine*> lines = ModelEntities<AcDbLine>();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->endPoint(), AcGePoint3d(3, 4, 0));
        const std::vector<AcDbCircle*> circles = ModelEntities<AcDbCircle>();
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_EQ(circles[0]->center(), AcGePoint3d(10, 10, 0));
        EXPECT_EQ(circles[0]->radius(), 2.5);
        // DOORS has no such linetype or colour of its own, so these two show that the entity's own
        // settings were written, not those of its layer.
        EXPECT_EQ(circles[0]->linetype(), "DASHED");
        EXPECT_EQ(circles[0]->colorIndex(), 3);
        const std::vector<AcDbArc*> arcs = ModelEntities<AcDbArc>();
        ASSERT_EQ(arcs.size(), 1u);
        // Leaves room for a few units in the last place, unlike the exact comparison of the
        // radius.
        EXPECT_DOUBLE_EQ(arcs[0]->endAngle(), 1.5);
        const std::vector<AcDbPoint*> points = ModelEntities<AcDbPoint>();
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0]->position(), AcGePoint3d(7, -3, 1));
    }
}

// An entity the file cannot hold (a line weight no index stands for) is
// left out and logged, not a failed save: the block's chain (R2000) or list
// (R2004) goes round it, and the others read back.
TEST_F(DwgSaveTest, AnEntityThatCannotBeWrittenIsLeftOutAndTheRestReads)
{
    AddCurves();
    auto odd = std::make_unique<AcDbLine>();
    odd->setEndPoint({1, 1, 0});
    AcDbLine* line = Add(*model, std::move(odd));
    // Behind it in the chain, so that the chain has to go around it.
    auto after = std::make_unique<AcDbCircle>();
    after->setRadius(9);
    Add(*model, std::move(after))->setLayer("WALLS");
    // Line weights came with R2000, so the older releases have no field that could refuse the
    // value. These two also cover both ways a block keeps its entities.
    for (AcDb::AcDbDwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1018})
    {
        SCOPED_TRACE(AcDbDwgVersionName(version));
        std::vector<std::uint8_t> bytes;
        DwgWriteReport whole, without;
        // The same drawing is written twice and differs only in this weight: -1 stands for by
        // layer and can be written, while 33 lies between the standard weights 30 and 35. The
        // order matters, as bytes must end up holding the file without the line.
        ASSERT_EQ(line->setLineWeight(-1), Acad::eOk);
        ASSERT_EQ(WriteDatabaseAsDwg(db, version, bytes, &whole), Acad::eOk);
        ASSERT_EQ(line->setLineWeight(33), Acad::eOk);
        ASSERT_EQ(WriteDatabaseAsDwg(db, version, bytes, &without), Acad::eOk);
        // Only the difference counts, because the first file may leave out objects too: with n
        // left out and m written there, the second must have n + 1 and m - 1.
        EXPECT_EQ(without.leftOut, whole.leftOut + 1);
        EXPECT_EQ(without.written + 1, whole.written);
        for (const std::string& link : LinksToNothing(bytes))
            ADD_FAILURE() << link;
        SaveAndRead(version);
        // The weight is still 33 here, so of the two lines only the one from AddCurves returns.
        // The circles are that of radius 2.5 on DOORS and that of radius 9 behind the odd line.
        EXPECT_EQ(ModelEntities<AcDbLine>().size(), 1u) << summary;
        EXPECT_EQ(ModelEntities<AcDbCircle>().size(), 2u) << summary;
        EXPECT_NE(summary.find("ENTITY CIRCLE WALLS 1\n"), std::string::npos) << summary;
    }
}

// A block with an attribute definition, a reference to it with its
// attribute, and a polyline: the followers and ends the file keeps come
// back.
TEST_F(DwgSaveTest, ABlockWithAttributesAndAPolylineReadBack)
{
    for (const char* type :
         {"BLOCK", "ENDBLK", "INSERT", "ATTRIB", "ATTDEF", "SEQEND", "LWPOLYLINE"})
        if (!FindDwgWriter(type))
            GTEST_SKIP() << "no DWG writer of " << type << " yet";
    auto* blocks = AcDbBlockTable::cast(db.blockTableId().object());
    auto* record = new AcDbBlockTableRecord;
    record->setName("TAGGED");
    const AcDbObjectId blockId = AddRecord(db, db.blockTableId(), record);
    (void)blocks;
    auto circle = std::make_unique<AcDbCircle>();
    circle->setCenter({1, 1, 0});
    circle->setRadius(0.5);
    Add(*record, std::move(circle));
    auto definition = std::make_unique<AcDbAttributeDefinition>();
    // The defaults are taken before the height is set, so that 0.25 stands whatever they bring.
    definition->setDatabaseDefaults(&db);
    definition->setHeight(0.25);
    ASSERT_EQ(definition->setTextString("none"), Acad::eOk);
    definition->setPrompt("Part?");
    definition->setTag("PART");
    AcDbAttributeDefinition* def = Add(*record, std::move(definition));
    AcDbBlockReference* ref = Add(*model, std::make_unique<AcDbBlockReference>());
    ASSERT_EQ(ref->setBlockTableRecord(blockId), Acad::eOk);
    // Has to come before blockTransform() is called below, since the transform places the
    // attribute by the reference's position.
    ref->setPosition({10, 5, 0});
    auto attribute = std::make_unique<AcDbAttribute>();
    // The tag is never set on the attribute itself; the "PART" checked below comes from the
    // definition. The text is set after this call, so "P-7" stands and not the definition's
    // "none".
    ASSERT_EQ(attribute->setAttributeFromBlock(def, ref->blockTransform()), Acad::eOk);
    ASSERT_EQ(attribute->setTextString("P-7"), Acad::eOk);
    ASSERT_EQ(ref->appendAttribute(attribute.get()), Acad::eOk);
    // Given up only once the append has succeeded; if it fails, the unique_ptr still frees the
    // attribute.
    attribute.release();
    auto polyline = std::make_unique<AcDbPolyline>();
    polyline->addVertexAt(0, {0, 0, 0});
    // The bulge belongs to the segment that starts here, from (4, 0) to (4, 3). It is the tangent
    // of a quarter of the arc's angle, so 0.5 bends it through about 106 degrees.
    polyline->addVertexAt(1, {4, 0, 0}, 0.5);
    polyline->addVertexAt(2, {4, 3, 0});
    Add(*model, std::move(polyline))->setLayer("WALLS");
    for (AcDb::AcDbDwgVersion version : kReleases)
    {
        SCOPED_TRACE(AcDbDwgVersionName(version));
        SaveAndRead(version);
        // The two entities are the circle and the attribute definition.
        EXPECT_NE(summary.find("BLOCK TAGGED 2\n"), std::string::npos) << summary;
        const std::vector<AcDbBlockReference*> refs = ModelEntities<AcDbBlockReference>();
        ASSERT_EQ(refs.size(), 1u);
        EXPECT_EQ(refs[0]->position(), AcGePoint3d(10, 5, 0));
        // The attribute belongs to the reference and not to the model space, so it is reached
        // through the reference's own list.
        ASSERT_EQ(refs[0]->attributeIds().size(), 1u);
        auto* read = AcDbAttribute::cast(refs[0]->attributeIds().front().object());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->tag(), "PART");
        EXPECT_EQ(read->textString(), "P-7");
        const std::vector<AcDbPolyline*> polylines = ModelEntities<AcDbPolyline>();
        ASSERT_EQ(polylines.size(), 1u);
        EXPECT_EQ(polylines[0]->numVerts(), 3u);
    }
}

// A DXF file may name layers, linetypes and text styles its tables lack
// (AutoCAD makes them as it reads). A DWG names them by handle alone, so the
// saved file defines them, and its entities keep their names.
TEST(DwgSave, RecordsADxfFileNamesWithoutDefiningThemAreDefined)
{
    // Group 8 names the layer, 6 the linetype and 7 the text style. The database read into starts
    // empty, so these names have no records made beforehand.
    const std::string entities =
        "  0\nLINE\n  5\n20\n100\nAcDbEntity\n  8\nWALLS\n  6\nHIDDENX\n"
        "100\nAcDbLine\n 10\n0\n 20\n0\n 30\n0\n 11\n4\n 21\n0\n 31\n0\n"
        "  0\nTEXT\n  5\n21\n100\nAcDbEntity\n  8\nLabels\n100\nAcDbText\n"
        " 10\n1\n 20\n2\n 30\n0\n 40\n0.5\n  1\nDesk\n  7\nFancy\n100\nAcDbText\n";
    AcDbDatabase db(false, false);
    ASSERT_EQ(db.dxfInFromMemory(DxfDrawing("AC1015", entities)), Acad::eOk);
    for (AcDb::AcDbDwgVersion version : kReleases)
    {
        SCOPED_TRACE(AcDbDwgVersionName(version));
        AcDbDatabase back(false, false);
        ASSERT_TRUE(DwgSaveAndRead(db, version, back));
        const std::string summary = DumpDrawing(back);
        EXPECT_NE(summary.find("ENTITY LINE WALLS 1\n"), std::string::npos) << summary;
        EXPECT_NE(summary.find("ENTITY TEXT Labels 1\n"), std::string::npos) << summary;
        // The first pair is spelled out because the loop takes its element type from it; the bare
        // braces after it could not give one.
        for (auto [table, name] : {std::pair{"LAYER", "WALLS"},
                                   {"LAYER", "Labels"},
                                   {"LTYPE", "HIDDENX"},
                                   {"STYLE", "Fancy"}})
            EXPECT_TRUE(FindSymbolRecord(&back, table, name).isValid()) << table << " " << name;
        auto* space = AcDbBlockTableRecord::cast(back.modelSpaceId().object());
        ASSERT_NE(space, nullptr);
        // Names are checked on the entities too, since a record might be defined and yet not be
        // the one the entity's handle leads to. The summary checks above fail if either entity is
        // missing, so a skipped branch does not go unnoticed.
        for (AcDbObjectId id : space->entityIds())
        {
            if (auto* line = AcDbLine::cast(id.object()))
            {
                EXPECT_EQ(line->linetype(), "HIDDENX");
            }
            if (auto* text = AcDbText::cast(id.object()))
            {
                EXPECT_EQ(text->textStyleName(), "Fancy");
            }
        }
    }
}

// Releases the kit does not write answer so, and write nothing.
TEST(DwgSave, OtherReleasesAreNotSupported)
{
    AcDbDatabase db(true, false);
    std::vector<std::uint8_t> bytes;
    // kDHL_CURRENT is refused like the others, so a caller of the writer has to name one of the
    // written releases itself.
    for (AcDb::AcDbDwgVersion version : {AcDb::kDHL_1009, AcDb::kDHL_1021, AcDb::kDHL_CURRENT})
    {
        EXPECT_EQ(WriteDatabaseAsDwg(db, version, bytes), Acad::eDwgNotSupported);
        EXPECT_TRUE(bytes.empty());
    }
    // The release is one that can be written, so the error can come only from the missing file
    // name.
    EXPECT_EQ(db.saveAs(nullptr, false, AcDb::kDHL_1015), Acad::eInvalidInput);
}
} // namespace
