// Reading drawings through the host services, the drawing object and its
// stored form, the drawing cache and the handle's layer states.

#include "dwgimport/DWGDbObject.h"
#include "dwgimport/DWGException.h"
#include "dwgimport/DWGHandle.h"
#include "dwgimport/DWGModule.h"
#include "dwgimport/DbDatabaseCache.h"
#include "dwgimport/DwgDatabaseIO.h"
#include "dwgimport/DwgDbHelpers.h"
#include "dwgimport/DwgImportClasses.h"
#include "dwgimport/DwgTempFiles.h"
#include "dwgimport/LayerManager.h"
#include "framework/Handles.h"
#include "tests/dwgimport/DrawingFiles.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/CompressedBlob.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/PrivateTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace
{
using namespace dwgtest;
using kst::testdoc::LoadWith;
using kst::testdoc::StoreWith;

// Registered while statics are initialised, so the private folder is in place before the first
// test asks for a temporary path. GoogleTest owns the environment and deletes it; the variable
// exists for the registration alone.
[[maybe_unused]] testing::Environment* const g_tempFolder =
    testing::AddGlobalTestEnvironment(new kst::testdoc::PrivateTempFolder("dwgimport-tests"));

// The "XDWG-" files in the temporary folder now.
std::size_t CountDwgTempFilesOnDisk()
{
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    std::size_t count = 0;
    WIN32_FIND_DATAA found{};
    const kst::UniqueFindHandle search(
        ::FindFirstFileA((std::string(folder) + "XDWG-*").c_str(), &found));
    if (!search)
        return 0;
    // FindFirstFileA has already delivered the first match, so it is counted before the next one
    // is asked for.
    do
        ++count;
    while (::FindNextFileA(search.get(), &found));
    return count;
}

// Starts the kit and registers the import classes before a test, and empties the drawing cache
// after it. The cache is a single instance for the process, so a drawing left in it could
// otherwise answer an Open in a later test that uses the same path.
class DwgImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XDWGModule::GetInstance().StartRealDwg();
        RegisterDwgImportClasses();
    }
    void TearDown() override { DbDatabaseCache::GetInstance().Clear(); }
};

// Counts references placed directly in model space; one nested inside another block is not seen.
// The cast gives null for an entity of another type, which is why ref is tested before its name is
// read.
int CountReferencesTo(const DatabasePtr& db, const char* blockName)
{
    auto space = OpenModelSpace(db, AcDb::kForRead);
    int n = 0;
    for (auto it = NewBlockIterator(*space); !it->done(); it->step())
    {
        AcDbObjectId id;
        EXPECT_EQ(it->getEntityId(id), Acad::eOk);
        if (auto* ref = AcDbBlockReference::cast(id.object()); ref && ref->blockName() == blockName)
            ++n;
    }
    return n;
}

std::vector<std::string> TypesIn(const DatabasePtr& db, const char* blockName)
{
    auto blocks = OpenBlockTable(db, AcDb::kForRead);
    AcDbObjectId id;
    EXPECT_EQ(blocks->getAt(blockName, id), Acad::eOk);
    auto block = OpenDwgObjectAs<AcDbBlockTableRecord>(id, AcDb::kForRead);
    std::vector<std::string> types;
    for (auto it = NewBlockIterator(*block); !it->done(); it->step())
    {
        AcDbObjectId eid;
        EXPECT_EQ(it->getEntityId(eid), Acad::eOk);
        types.push_back(eid.object()->dxfName());
    }
    return types;
}

TEST(DWGException, CarriesTheStatusAndItsText)
{
    try
    {
        CheckDwgStatus(Acad::eFileNotFound);
        FAIL() << "no exception";
    }
    catch (CDWGException* e)
    {
        EXPECT_EQ(e->GetStatus(), 76);
        EXPECT_STREQ(e->GetText().GetString(), "eFileNotFound");
        // Room for three characters and the terminator, so "eFileNotFound" must come back cut to
        // "eFi" and still ended by a null.
        char shortBuffer[4];
        EXPECT_TRUE(e->GetErrorMessage(shortBuffer, sizeof shortBuffer));
        EXPECT_STREQ(shortBuffer, "eFi");
        e->Delete();
    }
    EXPECT_EQ(CheckDwgStatus(0), 0);
}

TEST(DwgFileKind, ComesFromTheExtensionWithoutRegardToCase)
{
    EXPECT_EQ(GetDwgFileKind("C:\\plans\\floor.DWG"), kDwgKind);
    EXPECT_EQ(GetDwgFileKind("floor.dxf"), kDxfKind);
    EXPECT_EQ(GetDwgFileKind("C:\\a.b\\FLOOR.DXB"), kDxbKind);
    EXPECT_EQ(GetDwgFileKind("notes.txt"), kUnknownKind);
    // The last dot of this path belongs to the folder, not to the file, so taking whatever follows
    // the last dot would not do. The extension has to be looked for after the last backslash.
    EXPECT_EQ(GetDwgFileKind("C:\\a.dxf\\noextension"), kUnknownKind);
}

TEST_F(DwgImport, AFailedReadIsLoggedAndGivesAnEmptyDrawingThatIsNotPrepared)
{
    const std::string path =
        WriteTempDrawing("damaged.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\nxx\n");
    const std::string before = kst::testdoc::ReadErrorLog();
    DatabasePtr db;
    EXPECT_NO_THROW(db = OpenDrawingDatabase(path.c_str(), true));
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(db->layerTableId().isNull()) << "a new empty database";
    const std::string log = kst::testdoc::ReadErrorLog();
    // The search starts at the length the log had before the read, so the same error left by an
    // earlier test cannot satisfy the check.
    EXPECT_NE(log.find("DWG Read Error: exception = eBadDxfFile", before.size()),
              std::string::npos);
    // The drawing object of such a file stays usable: no layers, no throw.
    DWGDbObject object(path.c_str(), false);
    EXPECT_TRUE(object.GetLayerInformation().IsEmpty());
}

TEST_F(DwgImport, AFileOfNoDrawingKindReadsNothingAndIsNoError)
{
    const std::string path = WriteTempDrawing("notes.txt", "hello");
    // Starts as true so that the check below proves the guard has cleared it.
    bool failed = true;
    DatabasePtr db = ReadDwgDatabaseGuarded(
        [&](DatabasePtr& d)
        { d = ReadDwgDatabase(GetDwgFileKind(path.c_str()), path.c_str(), 3, false, L""); },
        &failed);
    EXPECT_FALSE(failed);
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(db->modelSpaceId().isNull());
}

TEST_F(DwgImport, AFloorKeepsOnlyTheCurrentViewportInTileMode)
{
    const std::string path = WriteTempDrawing("floor.dxf", SmallDrawing());
    DatabasePtr db = OpenDrawingDatabase(path.c_str(), false);
    auto table = OpenViewportTable(db, AcDb::kForRead);
    std::vector<std::string> names;
    for (auto it = NewViewportIterator(*table); !it->done(); it->step())
        names.push_back(OpenTableRecord<AcDbViewportTableRecord>(*it, AcDb::kForRead)->getName());
    // The file has three viewports; "Named1" and "Named2" have to be gone.
    EXPECT_EQ(names, std::vector<std::string>{"*ACTIVE"});
    EXPECT_TRUE(db->tilemode());
    EXPECT_EQ(CountReferencesTo(db, DWGDbObject::kInsertedBlockName), 0);
}

TEST_F(DwgImport, ASymbolIsOneInsertedBlockAndItsLockedLayersStayLocked)
{
    const std::string path = WriteTempDrawing("symbol.dxf", SmallDrawing());
    DatabasePtr db = OpenDrawingDatabase(path.c_str(), true);
    EXPECT_EQ(CountReferencesTo(db, DWGDbObject::kInsertedBlockName), 1);
    EXPECT_EQ(TypesIn(db, DWGDbObject::kInsertedBlockName),
              (std::vector<std::string>{"LINE", "CIRCLE"}));
    auto space = OpenModelSpace(db, AcDb::kForRead);
    std::size_t live = 0;
    for (auto it = NewBlockIterator(*space); !it->done(); it->step())
        ++live;
    EXPECT_EQ(live, 1u);
    auto layers = OpenLayerTable(db, AcDb::kForRead);
    AcDbObjectId locked;
    ASSERT_EQ(layers->getAt("Locked", locked), Acad::eOk);
    // The line lies on this locked layer, so it has to be moved into the block without leaving the
    // layer unlocked. "Walls" shows that a layer that was free does not become locked.
    EXPECT_TRUE(AcDbLayerTableRecord::cast(locked.object())->isLocked());
    AcDbObjectId walls;
    ASSERT_EQ(layers->getAt("Walls", walls), Acad::eOk);
    EXPECT_FALSE(AcDbLayerTableRecord::cast(walls.object())->isLocked());
}

TEST_F(DwgImport, AStoredSymbolReopensFromItsImageAsOneInsertedBlock)
{
    const std::string path = WriteTempDrawing("stored.dxf", SmallDrawing());
    const std::size_t tempBefore = CountDwgTempFilesOnDisk();
    auto stored = std::make_unique<DWGDbObject>(path.c_str(), true);
    const auto bytes = StoreWith([&](CArchive& ar) { stored->Serialize(ar); });
    EXPECT_EQ(CountDwgTempFilesOnDisk(), tempBefore) << "the temporary file is gone";
    // The source file may go: the document holds the drawing.
    DeleteFileA(path.c_str());
    DWGDbObject read;
    LoadWith(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(CountDwgTempFilesOnDisk(), tempBefore);
    ASSERT_NE(read.GetDatabase(), nullptr);
    EXPECT_TRUE(read.IsSymbolDrawing());
    EXPECT_STREQ(read.GetPath().GetString(), path.c_str());
    EXPECT_EQ(read.GetSourceSize(), stored->GetSourceSize());
    EXPECT_EQ(CountReferencesTo(read.GetDatabase(), DWGDbObject::kInsertedBlockName), 1);
    EXPECT_EQ(TypesIn(read.GetDatabase(), DWGDbObject::kInsertedBlockName),
              (std::vector<std::string>{"LINE", "CIRCLE"}));
    EXPECT_EQ(read.GetLayerInformation().GetCount(), 3u);
    EXPECT_EQ(XDWGModule::GetInstance().GetFileResolver(), nullptr);
}

TEST(DwgTempFiles, AreXdwgFilesMadeAndGoneAgain)
{
    const CString path = CreateDwgTempPath();
    ASSERT_FALSE(path.IsEmpty());
    // Either separator may come last, so the later of the two is taken. For a name "XDWG-ab.tmp"
    // the system's own file is "ab.tmp" in the same folder.
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    const CString name = path.Mid(slash + 1);
    EXPECT_EQ(name.Left(5), CString("XDWG-"));
    EXPECT_NE(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES) << "made at once";
    // The system's unique file behind the name is made too.
    const CString system = path.Left(slash + 1) + name.Mid(5);
    EXPECT_NE(GetFileAttributesA(system), INVALID_FILE_ATTRIBUTES);
    const CString other = CreateDwgTempPath();
    EXPECT_NE(other.CompareNoCase(path), 0);
    // The "XDWG-" names are passed in, yet system is expected to be gone as well: deleting one of
    // the pair has to delete both.
    DeleteDwgTempFile(path);
    DeleteDwgTempFile(other);
    for (const CString& gone : {path, system, other})
        EXPECT_EQ(GetFileAttributesA(gone), INVALID_FILE_ATTRIBUTES) << gone.GetString();
}

TEST_F(DwgImport, AnUnusedInsertedBlockIsErasedAllTheSame)
{
    // A block definition with one point and no reference to it in model space. Its name has to
    // equal DWGDbObject::kInsertedBlockName, or the checks below would hold without showing
    // anything.
    Groups block = {{0, "BLOCK"},  {8, "0"},     {2, "MorvikInsertedBlock"},
                    {70, "0"},     {10, "0"},    {20, "0"},
                    {30, "0"},     {0, "POINT"}, {8, "0"},
                    {10, "5"},     {20, "5"},    {30, "0"},
                    {0, "ENDBLK"}, {8, "0"}};
    const std::string path = WriteTempDrawing("unused.dxf", SmallDrawing(block));
    DatabasePtr db = OpenDrawingDatabase(path.c_str(), false);
    ExplodeInsertedBlocks(db);
    auto blocks = OpenBlockTable(db, AcDb::kForRead);
    EXPECT_FALSE(blocks->has(DWGDbObject::kInsertedBlockName));
    EXPECT_EQ(CountReferencesTo(db, DWGDbObject::kInsertedBlockName), 0);
}

TEST_F(DwgImport, AReferenceGetsAttributesOfItsNonConstantDefinitionsOnly)
{
    // Group 70 is 2 in both records: for the BLOCK it says that attribute definitions are present,
    // for the ATTDEF that the attribute is constant. A constant text is drawn from the definition
    // itself, so a reference carries no attribute of its own for it.
    Groups block = {{0, "BLOCK"}, {8, "0"},      {2, "MorvikInsertedBlock"},
                    {70, "2"},    {10, "0"},     {20, "0"},
                    {30, "0"},    {0, "ATTDEF"}, {8, "0"},
                    {10, "0"},    {20, "0"},     {30, "0"},
                    {40, "1"},    {1, "fixed"},  {3, "Code?"},
                    {2, "CODE"},  {70, "2"},     {0, "ENDBLK"},
                    {8, "0"}};
    const std::string path = WriteTempDrawing("constant.dxf", SmallDrawing(block));
    DatabasePtr db = OpenDrawingDatabase(path.c_str(), true);
    auto space = OpenModelSpace(db, AcDb::kForRead);
    for (auto it = NewBlockIterator(*space); !it->done(); it->step())
    {
        AcDbObjectId id;
        ASSERT_EQ(it->getEntityId(id), Acad::eOk);
        auto* ref = AcDbBlockReference::cast(id.object());
        ASSERT_NE(ref, nullptr);
        EXPECT_TRUE(ref->attributeIds().empty());
    }
}

TEST_F(DwgImport, PlacementsOfOneFileShareOneDrawingAndAFloorIsNoSymbol)
{
    const std::string path = WriteTempDrawing("Shared.dxf", SmallDrawing());
    std::string upper = path;
    for (char& c : upper)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    auto& cache = DbDatabaseCache::GetInstance();
    auto a = cache.Open(path.c_str(), false);
    auto b = cache.Open(upper.c_str(), false);
    EXPECT_EQ(a, b);
    // The symbol flag helps to tell entries apart: a symbol's entities are gathered into a block,
    // so it cannot share a floor's database.
    auto symbol = cache.Open(path.c_str(), true);
    EXPECT_NE(a, symbol);
    // The address is kept but not compared with that of again, because the allocator may give a
    // new object the place of the freed one.
    DWGDbObject* first = a.get();
    a.reset();
    b.reset();
    auto again = cache.Open(path.c_str(), false);
    EXPECT_NE(again, nullptr);
    (void)first; // the object of the first open is gone; a new one was read
}

TEST_F(DwgImport, ADrawingReadFromADocumentIsKeptByTheLiveOneOnceAndFreedWithIt)
{
    const std::string path = WriteTempDrawing("adopted.dxf", SmallDrawing());
    auto& cache = DbDatabaseCache::GetInstance();
    auto live = cache.Open(path.c_str(), false);
    DWGDbObject source(path.c_str(), false);
    const auto bytes = StoreWith([&](CArchive& ar) { source.Serialize(ar); });
    // Made with new and not deleted here, as Adopt takes ownership: the object ends up as the
    // duplicate of live or, with no live one, as the entry itself.
    auto* read = new DWGDbObject;
    LoadWith(bytes, [&](CArchive& ar) { read->Serialize(ar); });
    auto adopted = cache.Adopt(read);
    EXPECT_EQ(adopted, live);
    EXPECT_EQ(live->GetDuplicate(), read);
    EXPECT_EQ(read->GetDatabase(), nullptr) << "its database is freed at once";
    // Handed in again (two handles naming one stored object): taken over once.
    EXPECT_EQ(cache.Adopt(read), live);
    EXPECT_EQ(live->GetDuplicate(), read);
}

TEST_F(DwgImport, ADrawingReadFromADocumentWithoutALiveOneBecomesTheEntry)
{
    const std::string path = WriteTempDrawing("entry.dxf", SmallDrawing());
    DWGDbObject source(path.c_str(), false);
    const auto bytes = StoreWith([&](CArchive& ar) { source.Serialize(ar); });
    auto* read = new DWGDbObject;
    LoadWith(bytes, [&](CArchive& ar) { read->Serialize(ar); });
    auto& cache = DbDatabaseCache::GetInstance();
    auto entry = cache.Adopt(read);
    EXPECT_EQ(entry.get(), read);
    // Two independent owners of one pointer would each delete it, so the cache has to find the
    // owner it already made.
    EXPECT_EQ(cache.Adopt(read), entry) << "a second adoption shares the one owner";
    EXPECT_EQ(cache.Open(path.c_str(), false), entry);
}

TEST_F(DwgImport, AHandleKeepsItsOwnLayerStates)
{
    const std::string path = WriteTempDrawing("handle.dxf", SmallDrawing());
    auto handle = DWGHandle::Open(path.c_str(), false);
    ASSERT_TRUE(handle->IsLoaded());
    ASSERT_EQ(handle->GetLayers()->GetCount(), 3u);
    LayerInformation* walls = handle->GetLayerInfo("Walls");
    EXPECT_EQ(walls->colorValue, static_cast<int>(RGB(255, 0, 0)));
    // The checks here tell the flags apart: flags[0] is on, flags[1] is hidden and flags[3] is
    // locked. "Locked" is off through its colour of -5 and locked through its flag of 4.
    EXPECT_TRUE(walls->flags[0]);
    EXPECT_FALSE(handle->GetLayerInfo("Locked")->flags[0]) << "the layer is off in the file";
    EXPECT_TRUE(handle->GetLayerInfo("Locked")->flags[3]) << "and locked";
    handle->HideLayer("Walls");
    EXPECT_TRUE(handle->GetLayerInfo("Walls")->flags[1]);
    EXPECT_FALSE(handle->GetSourceLayers()->Find("Walls")->flags[1]) << "the drawing's own stay";
    // The order of these calls on an unknown name matters. HideLayer and GetLayerColor pass over
    // it, and the throw of GetLayerInfo then proves that neither has added an entry.
    // GetOrAddLayerInfo comes last because it does add one, with an empty name and switched off.
    handle->HideLayer("Nowhere");
    EXPECT_EQ(handle->GetLayerColor("Nowhere"), ColorRGBA(0));
    EXPECT_THROW((void)handle->GetLayerInfo("Nowhere"), std::out_of_range);
    LayerInformation* added = handle->GetOrAddLayerInfo("Nowhere");
    EXPECT_TRUE(added->name.IsEmpty());
    EXPECT_FALSE(added->flags[0]);
}

TEST_F(DwgImport, AHandleStoredInItsOldFormShowsOnlyTheListedLayers)
{
    const std::string path = WriteTempDrawing("oldform.dxf", SmallDrawing());
    DWGDbObject source(path.c_str(), false);
    const auto bytes = StoreWith(
        [&](CArchive& ar)
        {
            // The old form is the number 1, the names of the visible layers and then the drawing
            // object. "Locked" is left out of the list, so it has to come back hidden.
            ar << 1;
            CStringList visible;
            visible.AddTail("0");
            visible.AddTail("Walls");
            visible.Serialize(ar);
            ar.WriteObject(&source);
        });
    DWGHandle handle;
    try
    {
        LoadWith(bytes, [&](CArchive& ar) { handle.Read(ar); });
    }
    catch (CException* e)
    {
        ADD_FAILURE() << e->GetErrorMessageText().GetString();
        e->Delete();
    }
    ASSERT_TRUE(handle.IsLoaded());
    EXPECT_FALSE(handle.GetLayerInfo("0")->flags[1]);
    EXPECT_FALSE(handle.GetLayerInfo("Walls")->flags[1]);
    EXPECT_TRUE(handle.GetLayerInfo("Locked")->flags[1]);
}

TEST(DwgDbHelpers, ColoursConvertBetweenIndexesAndPackedRgb)
{
    // Black and index 7 stand for each other in both directions, while white is 255 and not 7. So
    // 7 is kept out of the loop below, and the loop stops at 254.
    EXPECT_EQ(AciFromColorRef(RGB(0, 0, 0)), 7);
    EXPECT_EQ(AciFromColorRef(RGB(255, 255, 255)), 255);
    EXPECT_EQ(AciFromColorRef(0x0000FF), 1) << "red is in the low byte";
    EXPECT_EQ(ColorIndexToRgb(1), RGB(255, 0, 0));
    EXPECT_EQ(ColorIndexToRgb(5), RGB(0, 0, 255));
    EXPECT_EQ(ColorIndexToRgb(7), RGB(0, 0, 0));
    EXPECT_EQ(ColorIndexToRgb(255), RGB(255, 255, 255));
    for (int index = 1; index < 255; ++index)
    {
        // The result is compared with the kit's lookup and not with index, because indexes can
        // share a colour: 1 and 10 are both pure red, so an index need not come back as itself.
        if (index != 7)
        {
            EXPECT_EQ(AciFromColorRef(ColorIndexToRgb(index)),
                      AcCmEntityColor::lookUpACI(GetRValue(ColorIndexToRgb(index)),
                                                 GetGValue(ColorIndexToRgb(index)),
                                                 GetBValue(ColorIndexToRgb(index))));
        }
    }
}

TEST(XDWGModule, FindsNamesAsGivenAndNeverACutPath)
{
    XDWGModule& module = XDWGModule::GetInstance();
    const std::string path = WriteTempDrawing("font.shx", "x");
    wchar_t buffer[MAX_PATH] = {};
    CStringW wide(path.c_str());
    ASSERT_EQ(module.findFile(buffer, MAX_PATH, wide, nullptr, AcDb::kCompiledShapeFile),
              Acad::eOk);
    EXPECT_STREQ(buffer, wide.GetString());
    // Space for seven characters and the terminator, which the full path exceeds. A cut path could
    // name another file, so the answer has to be "not found" and not a shortened name.
    wchar_t tiny[8] = L"keep";
    EXPECT_EQ(module.findFile(tiny, 8, wide, nullptr, AcDb::kCompiledShapeFile), 76);
    EXPECT_STREQ(tiny, L"keep") << "the buffer is left as it was";
    EXPECT_EQ(module.findFile(buffer, MAX_PATH, L"NoSuchEnabler", nullptr, AcDb::kARXApplication),
              76);
}

TEST(XDWGModule, FatalErrorsBecomeExceptions)
{
    try
    {
        // Format and arguments are joined into the text, L"bad %d" with 7 giving "bad 7". The
        // status is 0, as the call carries a message and no status code.
        XDWGModule::GetInstance().fatalError(L"bad %d", 7);
    }
    catch (CDWGException* e)
    {
        EXPECT_EQ(e->GetStatus(), 0);
        EXPECT_STREQ(e->GetText().GetString(), "bad 7");
        e->Delete();
    }
}
} // namespace

namespace
{
// Opens the small drawing as a floor and keeps its handle for the test. The tests change the
// overrides in the handle, run ApplyLayerStates and then read the layer records of the database
// through Layer, so they see what was truly written.
class LayerStates : public DwgImport
{
protected:
    void SetUp() override
    {
        // The base comes first, as opening a drawing needs the kit started. A failed ASSERT_TRUE
        // in SetUp keeps the test body from running, so the tests use handle without checking it.
        DwgImport::SetUp();
        const std::string path = WriteTempDrawing("states.dxf", SmallDrawing());
        handle = DWGHandle::Open(path.c_str(), false);
        ASSERT_TRUE(handle->IsLoaded());
    }
    AcDbLayerTableRecord* Layer(const char* name)
    {
        auto table = OpenLayerTable(handle->GetDrawing()->GetDatabase(), AcDb::kForRead);
        AcDbObjectId id;
        EXPECT_EQ(table->getAt(name, id), Acad::eOk);
        return AcDbLayerTableRecord::cast(id.object());
    }
    std::unique_ptr<DWGHandle> handle;
};

TEST_F(LayerStates, EmptyOverridesLeaveEveryLayerAsInTheFile)
{
    // An empty map means that there are no overrides, which is not the same as a map that lacks a
    // layer; the next test has that case. "Locked" is off already in the file through its negative
    // colour.
    handle->GetLayers()->RemoveAll();
    XLayerManager().ApplyLayerStates(*handle);
    EXPECT_FALSE(Layer("Walls")->isFrozen());
    EXPECT_FALSE(Layer("Walls")->isOff());
    EXPECT_TRUE(Layer("Locked")->isOff());
}

TEST_F(LayerStates, LayersWithoutAnEntryAreFrozenAndOff)
{
    LayerInformationMap only;
    // The map names "0" alone, as switched on. "Walls" is on and thawed in the file, so a result
    // of frozen and off comes from its missing entry.
    only.AddLayer("0", 0, true, false, false, false, false);
    handle->SetLayers(&only);
    XLayerManager().ApplyLayerStates(*handle);
    EXPECT_TRUE(Layer("Walls")->isFrozen());
    EXPECT_TRUE(Layer("Walls")->isOff());
    EXPECT_FALSE(Layer("0")->isOff());
}

TEST_F(LayerStates, AFrozenCurrentLayerEndsOffAndItsOverrideSaysSo)
{
    // "0" is the current layer by $CLAYER, and a current layer cannot be frozen. The hiding is
    // therefore carried out by switching it off, and ApplyLayerStates writes that back into the
    // handle: flags[0] turns false.
    handle->HideLayer("0");
    XLayerManager().ApplyLayerStates(*handle);
    EXPECT_FALSE(Layer("0")->isFrozen());
    EXPECT_TRUE(Layer("0")->isOff());
    EXPECT_FALSE(handle->GetLayerInfo("0")->flags[0]);
}

TEST_F(LayerStates, ColoursGoAsIndexesWhereAnIndexIsExactElseAsTrueColours)
{
    handle->SetLayerColor("Walls", RGB(255, 0, 0));
    handle->SetLayerColor("0", RGB(0, 0, 0));
    // No colour index matches 1, 2, 3 exactly, so it has to stay a true colour, where red becomes
    // index 1 and black index 7. It replaces the file's -5, whose sign also said off, so the off
    // state must survive on its own.
    handle->SetLayerColor("Locked", RGB(1, 2, 3));
    XLayerManager().ApplyLayerStates(*handle);
    EXPECT_TRUE(Layer("Walls")->color().isByACI());
    EXPECT_EQ(Layer("Walls")->color().colorIndex(), 1);
    EXPECT_EQ(Layer("0")->color().colorIndex(), 7);
    AcCmColor odd = Layer("Locked")->color();
    EXPECT_TRUE(odd.isByColor());
    EXPECT_EQ(ColorToRgb(odd), RGB(1, 2, 3));
    EXPECT_TRUE(Layer("Locked")->isOff()) << "its override keeps it off";
}
} // namespace

namespace
{
using kst::testdoc::ByteWriter;

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST_F(DwgImport, AnObjectOfSchemaOneReadsWithoutSizeTimeAndLayersOfItsOwn)
{
    // The stored form built field by field: class record of schema 1, path,
    // symbol flag, image length and the compressed image of the DXF file.
    const std::string path = "C:\\plans\\gone.dxf";
    const auto image = kst::testdoc::MakeBlob(Bytes(SmallDrawing()));
    ByteWriter w;
    w.ClassRecord(1, "DWGDbObject");
    // Schema 1 puts the length right after the symbol flag; schema 3, as in the tests below, has
    // the source size and time in between and a layer map after the image. The length counts the
    // compressed bytes, not the DXF text.
    w.AnsiString(path).U8(0).I32(static_cast<std::int32_t>(image.size())).Bytes(image);
    const auto bytes = w.Take();
    CObject* object = nullptr;
    LoadWith(bytes, [&](CArchive& ar) { object = ar.ReadObject(RUNTIME_CLASS(DWGDbObject)); });
    std::unique_ptr<DWGDbObject> read(dynamic_cast<DWGDbObject*>(object));
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetPath().GetString(), path.c_str());
    EXPECT_EQ(read->GetSourceSize(), 0u);
    EXPECT_EQ(read->GetSourceTime(), 0);
    ASSERT_EQ(read->GetLayerInformation().GetCount(), 3u) << "taken from the drawing";
    EXPECT_TRUE(read->GetLayerInformation().Find("Locked")->flags[3]);
    ASSERT_NE(read->GetDatabase(), nullptr);
    EXPECT_EQ(OpenModelSpace(read->GetDatabase(), AcDb::kForRead)->entityIds().size(), 2u);
}

TEST_F(DwgImport, AnImageLongerThanTheDocumentFailsBeforeAnythingIsMade)
{
    ByteWriter w;
    w.ClassRecord(3, "DWGDbObject");
    // The length claims 0x7FFFFFF0 bytes, close to 2 GB, and two follow. It has to be held against
    // what the archive has left before a buffer of that size is asked for, or the read could end
    // in a memory error instead of endOfFile.
    w.AnsiString("a.dxf").U8(0).U64(0).I64(0).I32(0x7FFFFFF0).U8(1).U8(2);
    const auto bytes = w.Take();
    EXPECT_EQ(kst::testdoc::ArchiveFailure(
                  [&] {
                      LoadWith(bytes, [&](CArchive& ar)
                               { delete ar.ReadObject(RUNTIME_CLASS(DWGDbObject)); });
                  }),
              CArchiveException::endOfFile);
}

TEST_F(DwgImport, ADamagedImageGivesAnEmptyDrawingAndTheDocumentGoesOn)
{
    ByteWriter w;
    w.ClassRecord(3, "DWGDbObject");
    // The compressed blob itself is sound and its DXF text is not: "nonsense" stands where a group
    // code belongs. So the failure comes from the drawing reader and not from the archive.
    const auto image = kst::testdoc::MakeBlob(Bytes("0\nSECTION\n2\nENTITIES\nnonsense\n"));
    w.AnsiString("broken.dxf").U8(1).U64(0).I64(0).I32(static_cast<std::int32_t>(image.size()));
    w.Bytes(image).I32(0).I32(12345); // an empty layer map, then more of the document
    const auto bytes = w.Take();
    int after = 0;
    std::unique_ptr<CObject> object;
    LoadWith(bytes,
             [&](CArchive& ar)
             {
                 object.reset(ar.ReadObject(RUNTIME_CLASS(DWGDbObject)));
                 // 12345 arrives here if the object has read exactly its own bytes, the empty
                 // layer map included. Stopping at the bad image would leave after with the map's
                 // count of 0.
                 ar >> after;
             });
    auto* read = dynamic_cast<DWGDbObject*>(object.get());
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetDatabase(), nullptr);
    EXPECT_TRUE(read->GetDatabase()->modelSpaceId().isNull());
    EXPECT_EQ(after, 12345);
    EXPECT_EQ(XDWGModule::GetInstance().GetFileResolver(), nullptr);
}

TEST_F(DwgImport, ReferencesThatReferToEachOtherEnd)
{
    // Both files are made empty first to learn their paths, since each drawing's text names the
    // path of the other. They get their contents below.
    const std::string first = WriteTempDrawing("ref_a.dxf", "");
    const std::string second = WriteTempDrawing("ref_b.dxf", "");
    auto referencing = [](const std::string& other)
    {
        // Flag 4 in group 70 marks the block as an external reference, and group 1 gives the path
        // of its file.
        return SmallDrawing({{0, "BLOCK"},
                             {8, "0"},
                             {2, "XREF"},
                             {70, "4"},
                             {10, "0"},
                             {20, "0"},
                             {30, "0"},
                             {3, "XREF"},
                             {1, other},
                             {0, "ENDBLK"},
                             {8, "0"}});
    };
    WriteTempDrawing("ref_a.dxf", referencing(second));
    WriteTempDrawing("ref_b.dxf", referencing(first));
    DatabasePtr db = ReadDwgDatabase(kDxfKind, first.c_str(), 3, false, L"");
    auto blocks = OpenBlockTable(db, AcDb::kForRead);
    AcDbObjectId id;
    ASSERT_EQ(blocks->getAt("XREF", id), Acad::eOk);
    auto* block = AcDbBlockTableRecord::cast(id.object());
    ASSERT_TRUE(block->isFromExternalReference());
    ASSERT_NE(block->xrefDatabase, nullptr) << "the other drawing is read";
    auto* back = AcDbBlockTableRecord::cast(
        [&]
        {
            AcDbObjectId inner;
            auto* table = AcDbBlockTable::cast(block->xrefDatabase->blockTableId().object());
            EXPECT_EQ(table->getAt("XREF", inner), Acad::eOk);
            return inner;
        }()
            .object());
    ASSERT_NE(back, nullptr);
    // The chain is first, second, first: at the third step the drawing is already being read, so
    // its block is left without a database. Reading on would never end.
    EXPECT_EQ(back->xrefDatabase, nullptr) << "the first drawing is not read again";
}

TEST_F(DwgImport, ASymbolOfAFileOf2018StoredInADocumentKeepsItsAttributes)
{
    const std::string path = KST_ACAD_FIXTURES "/fixture_R2018_asc.dxf";
    DWGDbObject stored(path.c_str(), true);
    ASSERT_NE(stored.GetDatabase(), nullptr);
    ASSERT_EQ(CountReferencesTo(stored.GetDatabase(), DWGDbObject::kInsertedBlockName), 1);
    const auto before = TypesIn(stored.GetDatabase(), DWGDbObject::kInsertedBlockName);
    const auto bytes = StoreWith([&](CArchive& ar) { stored.Serialize(ar); });
    DWGDbObject read;
    LoadWith(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    ASSERT_NE(read.GetDatabase(), nullptr);
    EXPECT_EQ(read.GetDatabase()->originalFileVersion(), AcDb::kDHL_1032);
    EXPECT_EQ(CountReferencesTo(read.GetDatabase(), DWGDbObject::kInsertedBlockName), 1);
    EXPECT_EQ(TypesIn(read.GetDatabase(), DWGDbObject::kInsertedBlockName), before);
    auto blocks = OpenBlockTable(read.GetDatabase(), AcDb::kForRead);
    AcDbObjectId chair;
    ASSERT_EQ(blocks->getAt("CHAIR", chair), Acad::eOk);
    int chairs = 0;
    auto inserted = [&]
    {
        AcDbObjectId id;
        EXPECT_EQ(blocks->getAt(DWGDbObject::kInsertedBlockName, id), Acad::eOk);
        return AcDbBlockTableRecord::cast(id.object());
    }();
    // In a symbol the file's entities sit in the inserted block, so the chair is looked for there
    // and not in model space. The count at the end shows that it was found; without it the
    // attribute checks could be passed over unnoticed.
    for (AcDbObjectId id : inserted->entityIds())
        if (auto* ref = AcDbBlockReference::cast(id.object()); ref && ref->blockName() == "CHAIR")
        {
            ++chairs;
            ASSERT_FALSE(ref->attributeIds().empty());
            EXPECT_EQ(AcDbAttribute::cast(ref->attributeIds().front().object())->textString(),
                      "CH-01");
        }
    EXPECT_EQ(chairs, 1);
}
} // namespace

namespace
{
// A 2 x 2 24-bit bitmap (blue, green / red, white from the bottom row up) as
// the THUMBNAILIMAGE section of a drawing, in 310 groups of hexadecimal bytes.
std::string DrawingWithThumbnail()
{
    ByteWriter dib;
    // The 40-byte header, then the pixels. A row of two pixels takes 6 bytes and is padded to a
    // multiple of 4, which is 8; two rows give the 16 in the header. In all the bitmap has 56
    // bytes.
    dib.U32(40).I32(2).I32(2).U16(1).U16(24).U32(BI_RGB).U32(16).I32(0).I32(0).U32(0).U32(0);
    dib.U8(255).U8(0).U8(0).U8(0).U8(255).U8(0).U8(0).U8(0);     // blue, green, padding
    dib.U8(0).U8(0).U8(255).U8(255).U8(255).U8(255).U8(0).U8(0); // red, white, padding
    std::string hex;
    for (std::uint8_t b : dib.Data())
    {
        char two[3];
        std::snprintf(two, sizeof two, "%02X", b);
        hex += two;
    }
    std::string text = SmallDrawing();
    // The closing EOF pair is cut off so that the new section can follow the last ENDSEC; the list
    // below ends with an EOF again.
    text.resize(text.rfind("0\nEOF\n"));
    // The 56 bytes are 112 digits, split into groups of 60 and 52, so a reader has to join the 310
    // groups to get the whole bitmap. Group 90 gives the size in bytes, not digits.
    text += DxfText({{0, "SECTION"},
                     {2, "THUMBNAILIMAGE"},
                     {90, std::to_string(dib.Size())},
                     {310, hex.substr(0, 60)},
                     {310, hex.substr(60)},
                     {0, "ENDSEC"},
                     {0, "EOF"}});
    return text;
}

TEST_F(DwgImport, TheStoredPreviewBecomesAMetafileOfItsBitmap)
{
    const std::string path = WriteTempDrawing("preview.dxf", DrawingWithThumbnail());
    auto handle = DWGHandle::Open(path.c_str(), false);
    ASSERT_TRUE(handle->IsLoaded());
    kst::UniqueEnhMetaFile preview = handle->CreatePreviewMetafile();
    ASSERT_TRUE(preview);
    char description[64] = {};
    ASSERT_GT(GetEnhMetaFileDescriptionA(preview.get(), sizeof description, description), 0u);
    EXPECT_STREQ(description, "DWG IMPORT Preview");
    // Played into a bitmap, the top-left pixel is the red of the top row.
    kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
    kst::UniqueMemoryDC memory(CreateCompatibleDC(screen.get()));
    kst::UniqueGdiObject<HBITMAP> target(CreateCompatibleBitmap(screen.get(), 2, 2));
    // Declared after the DC and the bitmap and so destroyed before them: GDI does not delete a
    // bitmap that is still selected into a DC.
    kst::GdiSelection selected(memory.get(), target.get());
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(preview.get(), sizeof header, &header);
    RECT frame{0, 0, 2, 2};
    ASSERT_TRUE(PlayEnhMetaFile(memory.get(), preview.get(), &frame));
    // The mask keeps the three colour bytes. A failed GetPixel returns CLR_INVALID, which masks to
    // white, so it cannot be mistaken for red.
    EXPECT_EQ(GetPixel(memory.get(), 0, 0) & 0xFFFFFF, RGB(255, 0, 0));
    // The picture is the bitmap's own size (inclusive bounds).
    EXPECT_EQ(header.rclBounds.right - header.rclBounds.left + 1, 2);
    EXPECT_EQ(header.rclBounds.bottom - header.rclBounds.top + 1, 2);
}

TEST_F(DwgImport, ADrawingWithoutPreviewOrWithADamagedOneHasNone)
{
    auto plain = DWGHandle::Open(WriteTempDrawing("nopreview.dxf", SmallDrawing()).c_str(), false);
    EXPECT_FALSE(plain->CreatePreviewMetafile());
    std::string damaged = DrawingWithThumbnail();
    // The digits are the header size 40 and the low byte of the width, which goes from 2 to 255. A
    // row would then take 768 bytes where the whole image has 16. The text keeps its length, so
    // the size in group 90 still agrees.
    damaged.replace(damaged.find("2800000002"), 10, "28000000FF"); // a width beyond the bytes
    auto handle = DWGHandle::Open(WriteTempDrawing("badpreview.dxf", damaged).c_str(), false);
    ASSERT_TRUE(handle->IsLoaded());
    EXPECT_FALSE(handle->CreatePreviewMetafile());
}
} // namespace

namespace
{
TEST_F(DwgImport, AHandleStoresItsLayerStatesWithItsDrawing)
{
    const std::string path = WriteTempDrawing("states_stored.dxf", SmallDrawing());
    auto handle = DWGHandle::Open(path.c_str(), false);
    ASSERT_TRUE(handle->IsLoaded());
    handle->HideLayer("Walls");
    handle->SetLayerColor("0", RGB(10, 20, 30));
    const auto bytes = StoreWith([&](CArchive& ar) { handle->Write(ar); });
    // Stored form 2: the form, then the overrides' map.
    ASSERT_GE(bytes.size(), 8u);
    // The numbers are stored low byte first: the form fills bytes 0 to 3 and the layer count
    // begins at byte 4.
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[4], 3) << "three layers";
    DWGHandle read;
    LoadWith(bytes, [&](CArchive& ar) { read.Read(ar); });
    ASSERT_TRUE(read.IsLoaded());
    // The first handle is still open, so its drawing is live and the copy in the document must
    // give way to it. The layer states belong to the handle, so read gets its own from the
    // document.
    EXPECT_EQ(read.GetDrawing(), handle->GetDrawing()) << "the live drawing is shared";
    EXPECT_TRUE(read.GetLayerInfo("Walls")->flags[1]);
    EXPECT_EQ(read.GetLayerColor("0"), ColorRGBA(RGB(10, 20, 30)));
    EXPECT_FALSE(read.GetLayerInfo("Locked")->flags[1]);
}
} // namespace
