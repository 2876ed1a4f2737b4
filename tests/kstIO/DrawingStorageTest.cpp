// Stored drawings: every older form reads with the defaults of what it
// lacks, storing writes the current form, and a bad metafile count in a
// document is refused.
#include "kstIO/Drawing.h"
#include "kstIO/StoredDrawing.h"
#include "tests/kstIO/DrawingFixtures.h"
#include "tests/support/ByteWriter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>

namespace
{

using kst::testdoc::ByteWriter;
using namespace kst::drawingtest;

// An empty cache object record, a new class at archive index 3.
ByteWriter& EmptyCacheObject(ByteWriter& w)
{
    // Indexes 1 and 2 of the archive belong to the drawing's class and the drawing itself, hence 3
    // for this class. The 3 passed to ClassRecord is the schema and merely happens to be equal.
    return w.ClassRecord(3, "XCacheObject").Count(0).NullObject().NullObject().U8(0);
}

// What a writer of the schema put into a record; the fields it had not yet
// are left out.
struct SchemaCase
{
    int schema;
    bool angle;
    // A record carries the mode as a byte (schemas 3 to 10) or as an int (from 11), not both.
    bool modeByte;
    bool modeInt;
    bool firstColor;
    bool secondColor;
    bool centred;
    bool insertion;
    // What reading gives.
    int mode;
    // Without a stored second colour the first one serves for both, as schemas 3 to 10 show;
    // without either, both are 0.
    std::uint32_t first;
    std::uint32_t second;
    bool isCentred;
    CPoint3 insertionPoint;
};

// Stored values: angle 30, override byte 1 or mode 0, first colour
// 0x11223344, second colour 0x00FF0000, centred byte 0, insertion point
// (4, 5, 6).
const SchemaCase kSchemaCases[] = {
    {1, false, false, false, false, false, false, false, 2, 0, 0, true, {}},
    {2, true, false, false, false, false, false, false, 2, 0, 0, true, {}},
    {3, true, true, false, true, false, false, false, 1, 0x11223344, 0x11223344, true, {}},
    {5, true, true, false, true, false, false, false, 1, 0x11223344, 0x11223344, true, {}},
    {7, true, true, false, true, false, true, false, 1, 0x11223344, 0x11223344, false, {}},
    {8, true, true, false, true, false, true, true, 1, 0x11223344, 0x11223344, false, {4, 5, 6}},
    {10, true, true, false, true, false, true, true, 1, 0x11223344, 0x11223344, false, {4, 5, 6}},
    {11, true, false, true, true, true, true, true, 0, 0x11223344, 0x00FF0000, false, {4, 5, 6}},
    {12, true, false, true, true, true, true, true, 0, 0x11223344, 0x00FF0000, false, {4, 5, 6}},
};

// Builds one object record. The archive has no field names, so a reader finds each value by
// position alone: the order here, and which fields are skipped, is the format itself.
std::vector<std::uint8_t> RecordOf(const SchemaCase& c, const char* className,
                                   const std::vector<std::uint8_t>& metafile)
{
    ByteWriter w;
    w.ClassRecord(static_cast<std::uint16_t>(c.schema), className);
    w.AnsiString("C:/plans/desk.emf");
    EmptyCacheObject(w);
    // Limits are stored low then high, so -10, 10 reads back as CRange(10, -10), which takes the
    // high limit first.
    w.F64(-10).F64(10).F64(-5).F64(5).F64(0).F64(2);
    w.F64(100).F64(200).F64(0);
    if (c.angle)
        w.F64(30);
    if (c.modeByte)
        w.U8(1);
    // The stored 0 differs from the 1 that the byte form gives and from the default 2, so the
    // expected mode shows which path the reader took.
    if (c.modeInt)
        w.I32(0);
    if (c.firstColor)
        w.U32(0x11223344);
    if (c.secondColor)
        w.U32(0x00FF0000);
    if (c.centred)
        w.U8(0);
    if (c.insertion)
        w.F64(4).F64(5).F64(6);
    w.U32(static_cast<std::uint32_t>(metafile.size())).Bytes(metafile);
    return w.Take();
}

// ReadObject hands over a new object that the caller must delete, so the unique_ptr takes it
// within the callback.
std::unique_ptr<IDrawing> ReadDrawing(const std::vector<std::uint8_t>& bytes)
{
    std::unique_ptr<IDrawing> drawing;
    LoadWith(bytes, [&drawing](CArchive& ar)
             { drawing.reset(static_cast<IDrawing*>(ar.ReadObject(RUNTIME_CLASS(IDrawing)))); });
    return drawing;
}

class DrawingStorageTest : public testing::Test
{
protected:
    // Reading looks classes up by the name in the record, so they must be registered before a test
    // loads anything.
    void SetUp() override { RegisterOnce(); }
};

TEST_F(DrawingStorageTest, EverySchemaReadsWithTheDefaultsOfWhatItLacks)
{
    auto metafile = MakeLineMetafile();
    const auto metafileBytes = MetafileBytes(metafile.get());
    for (const SchemaCase& c : kSchemaCases)
    {
        // Both class names use the same field layout, so nine schemas give 18 reads.
        for (const char* className : {"IDrawing", "XStoredDrawing"})
        {
            SCOPED_TRACE("schema " + std::to_string(c.schema) + " " + className);
            auto drawing = ReadDrawing(RecordOf(c, className, metafileBytes));
            ASSERT_NE(drawing, nullptr);
            // The object must be of the class named in the record, not merely some kind of
            // IDrawing.
            EXPECT_STREQ(drawing->GetRuntimeClass()->m_lpszClassName, className);
            EXPECT_STREQ(drawing->GetSourcePath().GetFullPath().GetString(), "C:/plans/desk.emf");
            const CRegion3 bounds = drawing->Get3DBounds();
            EXPECT_EQ(bounds.x, CRange(10, -10));
            EXPECT_EQ(bounds.y, CRange(5, -5));
            EXPECT_EQ(bounds.z, CRange(2, 0));
            EXPECT_EQ(drawing->GetPlacement(), CPoint3(100, 200, 0));
            EXPECT_EQ(drawing->GetAngle(), c.angle ? 30.0 : 0.0);
            EXPECT_EQ(drawing->GetMode(), c.mode);
            EXPECT_EQ(drawing->GetFirstColor().GetValue(), c.first);
            EXPECT_EQ(drawing->GetSecondColor().GetValue(), c.second);
            EXPECT_EQ(drawing->IsCentred(), c.isCentred);
            EXPECT_EQ(drawing->GetInsertionPoint(), c.insertionPoint);
            EXPECT_EQ(MetafileBytes(drawing->GetSourceMetafile()), metafileBytes);
            // No recorded commands were stored, so there is no cache yet, but the cache object
            // itself has to exist.
            EXPECT_FALSE(drawing->HasCache());
            EXPECT_TRUE(drawing->GetCacheObject());
        }
    }
}

TEST_F(DrawingStorageTest, OlderEmptyLimitsAndAStoredNullCacheReadAsEmpty)
{
    ByteWriter w;
    w.ClassRecord(1, "IDrawing").AnsiString("").NullObject();
    // A low limit above the high one marks an empty axis. Here the limits are plus and minus
    // 2147483647; the current form uses DBL_MAX instead.
    for (int axis = 0; axis < 3; ++axis)
        w.F64(2147483647.0).F64(-2147483647.0);
    w.F64(0).F64(0).F64(0).U32(0);
    auto drawing = ReadDrawing(w.Take());
    ASSERT_NE(drawing, nullptr);
    EXPECT_TRUE(drawing->Get3DBounds().x.IsEmpty());
    EXPECT_TRUE(drawing->Get3DBounds().y.IsEmpty());
    EXPECT_TRUE(drawing->Get3DBounds().z.IsEmpty());
    EXPECT_EQ(drawing->GetSourceMetafile(), nullptr);
    // The drawing still has an object to record its 3D form into.
    EXPECT_TRUE(drawing->GetCacheObject());
}

TEST_F(DrawingStorageTest, StoringWritesTheCurrentForm)
{
    auto metafile = MakeLineMetafile();
    const auto metafileBytes = MetafileBytes(metafile.get());
    IDrawing drawing(metafile.release(), 10, -10, 5, -5);
    drawing.SetSourcePath(CFilePath("C:/plans/desk.emf"));
    drawing.SetPlacement({100, 200, 3});
    drawing.SetAngle(45);
    drawing.SetMode(1);
    drawing.SetFirstColor(ColorRGBA(0x000000FF));
    drawing.SetSecondColor(ColorRGBA(0x0000FF00));
    drawing.SetCentred(false);
    drawing.SetInsertionPoint({1, 2, 3});

    const auto stored = StoreWith([&drawing](CArchive& ar) { ar.WriteObject(&drawing); });

    ByteWriter w;
    w.ClassRecord(12, "IDrawing").AnsiString("C:/plans/desk.emf");
    w.ClassRecord(3, "XCacheObject").Count(0);
    // Cut at the cache object's colour override, which the colour change
    // set and the cache object's own tests cover.
    const auto head = w.Take();
    // The size checks come before the iterator arithmetic, which would otherwise leave the vector
    // when the output is too short.
    ASSERT_GE(stored.size(), head.size());
    EXPECT_EQ(std::vector<std::uint8_t>(stored.begin(), stored.begin() + head.size()), head);

    ByteWriter tail;
    // The constructor got x and y limits alone, so z is stored as its default 0 to 1.
    tail.F64(-10).F64(10).F64(-5).F64(5).F64(0).F64(1);
    tail.F64(100).F64(200).F64(3).F64(45).I32(1).U32(0x000000FF).U32(0x0000FF00).U8(0);
    tail.F64(1).F64(2).F64(3);
    tail.U32(static_cast<std::uint32_t>(metafileBytes.size())).Bytes(metafileBytes);
    const auto expectedTail = tail.Take();
    ASSERT_GE(stored.size(), expectedTail.size());
    EXPECT_EQ(std::vector<std::uint8_t>(stored.end() - expectedTail.size(), stored.end()),
              expectedTail);
}

TEST_F(DrawingStorageTest, ANewDrawingStoresExactlyTheCurrentForm)
{
    IDrawing drawing;
    const auto stored = StoreWith([&drawing](CArchive& ar) { ar.WriteObject(&drawing); });
    ByteWriter w;
    w.ClassRecord(12, "IDrawing").AnsiString("");
    EmptyCacheObject(w);
    for (int axis = 0; axis < 3; ++axis)
        w.F64(DBL_MAX).F64(-DBL_MAX);
    // In order: placement, angle 0, mode 2, two colours, centred 1, insertion point, and a
    // metafile count of 0 with no bytes after it.
    w.F64(0).F64(0).F64(0).F64(0).I32(2).U32(0).U32(0).U8(1).F64(0).F64(0).F64(0).U32(0);
    // Here the whole record can be compared, because no colour was set and the cache object
    // carries no override.
    EXPECT_EQ(stored, w.Take());
}

TEST_F(DrawingStorageTest, ALaterSchemaIsRefused)
{
    // Starting from the last valid case and changing its number to 13 leaves the schema as the
    // cause of the failure.
    SchemaCase later = kSchemaCases[std::size(kSchemaCases) - 1];
    later.schema = 13;
    EXPECT_EQ(ArchiveFailure([&] { ReadDrawing(RecordOf(later, "IDrawing", {})); }),
              CArchiveException::badSchema);
}

// The metafile count comes from the file: it must not be trusted.
TEST_F(DrawingStorageTest, BadMetafileCountsAreRefusedAndKeepTheMetafile)
{
    struct MetafileCase
    {
        const char* name;
        std::uint32_t count;
        std::size_t bytesThatFollow;
        int cause;
    };
    // As a signed 32-bit number 0xFFFFFFF0 is -16. The second count asks for 4096 bytes where 16
    // follow; the third fits the data, but sixteen 0x5A bytes make no metafile.
    const MetafileCase cases[] = {
        {"negative", 0xFFFFFFF0u, 16, CArchiveException::generic},
        {"beyond the data", 4096, 16, CArchiveException::endOfFile},
        {"no metafile in the bytes", 16, 16, CArchiveException::generic},
    };
    for (const MetafileCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ByteWriter w;
        // Serialize is called directly, so the data starts at the path without a class record; the
        // null stands for the cache object.
        w.AnsiString("").NullObject();
        for (int axis = 0; axis < 3; ++axis)
            w.F64(0).F64(1);
        w.F64(0).F64(0).F64(0).F64(0).I32(2).U32(0).U32(0).U8(1).F64(0).F64(0).F64(0);
        w.U32(c.count).Repeat(0x5A, c.bytesThatFollow);

        auto metafile = MakeLineMetafile();
        // The raw value is kept for comparison; release passes ownership to the drawing, which has
        // to free the metafile.
        const HENHMETAFILE held = metafile.get();
        IDrawing drawing(metafile.release(), 1, 0, 1, 0);
        // In place, outside an object record: the current form.
        EXPECT_EQ(ArchiveFailure(
                      [&] { LoadWith(w.Data(), [&](CArchive& ar) { drawing.Serialize(ar); }); }),
                  c.cause);
        // The old handle has to survive a failed load, so it may be freed only after the new
        // metafile has been made.
        EXPECT_EQ(drawing.GetSourceMetafile(), held);
        EXPECT_TRUE(IsLiveMetafile(held));
    }
}

TEST_F(DrawingStorageTest, ALoadedMetafileReplacesAndFreesTheOldOne)
{
    auto stored = MakeLineMetafile();
    const auto bytes = MetafileBytes(stored.get());
    ByteWriter w;
    w.AnsiString("").NullObject();
    for (int axis = 0; axis < 3; ++axis)
        w.F64(0).F64(1);
    w.F64(0).F64(0).F64(0).F64(0).I32(1).U32(0xFF).U32(0).U8(1).F64(0).F64(0).F64(0);
    w.U32(static_cast<std::uint32_t>(bytes.size())).Bytes(bytes);

    auto metafile = MakeLineMetafile();
    const HENHMETAFILE old = metafile.get();
    IDrawing drawing(metafile.release(), 1, 0, 1, 0);
    drawing.SetMode(1);
    // Makes one recoloured copy, so that the count of 0 at the end proves something was dropped.
    ASSERT_NE(drawing.GetPresentationMetafile(), nullptr);
    LoadWith(w.Data(), [&](CArchive& ar) { drawing.Serialize(ar); });
    EXPECT_NE(drawing.GetSourceMetafile(), old);
    EXPECT_FALSE(IsLiveMetafile(old));
    EXPECT_EQ(MetafileBytes(drawing.GetSourceMetafile()), bytes);
    // The recoloured copy of the old picture is gone with it.
    EXPECT_EQ(drawing.GetVariantCount(), 0u);
}

} // namespace
