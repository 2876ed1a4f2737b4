// One in-place annotation: its stored record in each schema, its outline and
// hit test, its drawing and how a transform moves it.
#include "kstIO/InPlaceEditStub.h"

#include "framework/Archive.h"
#include "framework/MemFile.h"
#include "kstIO/StoredClasses.h"
#include "tests/kstIO/ThrownStatus.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/RecordingRenderer2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using kst::testdoc::ByteWriter;
using kstiotest::ArchiveCauseOf;

// A quarter-turned stub: its box spans x 0..20 and y 0..10 around (10, 5).
XInPlaceEditStub QuarterTurned()
{
    // The anchor (0, 10) is the upper left corner and (20, 0) the lower right one, so the centre
    // is their midpoint, ((0 + 20) / 2, (10 + 0) / 2) = (10, 5).
    return XInPlaceEditStub("Door", CPoint2(0, 10), CPoint2(20, 0), 8.0, 90.0);
}

class InPlaceEditStubTest : public testing::Test
{
protected:
    // This runs before each test in the same process, so registering the classes has to tolerate
    // being repeated.
    void SetUp() override { RegisterStoredClasses(); }

    // The stub held by the bytes as one object record, and whether the
    // record was read to its end.
    std::unique_ptr<XInPlaceEditStub> Load(Bytes bytes, bool* pConsumedAll = nullptr)
    {
        // The memory file works on a raw pointer into m_bytes, so the vector must not be resized
        // or replaced while file and ar exist.
        m_bytes = std::move(bytes);
        CMemFile file(m_bytes.data(), static_cast<UINT>(m_bytes.size()));
        CArchive ar(&file, CArchive::load);
        // The caller owns the object that ReadObject creates. A failed read leaves Load as an
        // exception, which the damaged record test relies on.
        std::unique_ptr<XInPlaceEditStub> stub(
            static_cast<XInPlaceEditStub*>(ar.ReadObject(RUNTIME_CLASS(XInPlaceEditStub))));
        // This has to be asked while the archive is still alive. When the read throws, the flag
        // keeps the caller's value, so callers start it at false.
        if (pConsumedAll)
            *pConsumedAll = ar.GetBytesLeft() == 0;
        return stub;
    }

private:
    Bytes m_bytes;
};

// Each schema appends its new field at the end, so one writing sequence serves all three: schema 1
// stops after the four coordinates, schema 2 adds the text size and schema 3 adds the angle after
// that.
TEST_F(InPlaceEditStubTest, ReadsTheFieldsOfEachStoredSchema)
{
    struct Case
    {
        std::uint16_t schema;
        // A record without a text size must give 8. The stored size is 16, so a default cannot be
        // mistaken for a value that was read.
        double expectedSize;
        double expectedAngle;
    };
    // Schema 1 has neither text size nor angle, schema 2 no angle.
    const Case cases[] = {{1, 8.0, 0.0}, {2, 16.0, 0.0}, {3, 16.0, 45.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.schema);
        ByteWriter bytes;
        bytes.ClassRecord(c.schema, "XInPlaceEditStub").AnsiString("Door");
        // The order is anchor x, anchor y, corner x, corner y. The midpoint of (1, 12) and (21, 2)
        // is the centre (11, 7) expected below.
        bytes.F64(1.0).F64(12.0).F64(21.0).F64(2.0);
        if (c.schema >= 2)
            bytes.F64(16.0);
        if (c.schema >= 3)
            bytes.F64(45.0);
        bool bConsumedAll = false;
        const auto stub = Load(bytes.Take(), &bConsumedAll);
        // The lines below dereference the stub, so a null must end the test here instead of only
        // being recorded.
        ASSERT_NE(stub, nullptr);
        // A reader that stopped before the angle of a schema 3 record would still give plausible
        // earlier fields, but would leave eight bytes unread.
        EXPECT_TRUE(bConsumedAll);
        EXPECT_EQ(std::string(stub->GetText().GetString()), "Door");
        EXPECT_EQ(stub->GetAnchor(), CPoint2(1.0, 12.0));
        EXPECT_EQ(stub->GetCorner(), CPoint2(21.0, 2.0));
        EXPECT_EQ(stub->GetTextSize(), c.expectedSize);
        EXPECT_EQ(stub->GetAngle(), c.expectedAngle);
        // The derived fields follow the record.
        EXPECT_EQ(stub->GetCenter(), CPoint2(11.0, 7.0));
        // The record holds no colour, so each schema must end with the same one. In COLORREF order
        // the high byte is blue.
        EXPECT_EQ(stub->GetColor(), 0xFF0000u);
    }
}

TEST_F(InPlaceEditStubTest, WritesEveryFieldUnderSchemaThree)
{
    const XInPlaceEditStub stub("Door", CPoint2(1.0, 12.0), CPoint2(21.0, 2.0), 16.0, 45.0);
    const Bytes written = kst::testdoc::StoreWith([&](CArchive& ar) { ar.WriteObject(&stub); });
    const Bytes expected = ByteWriter()
                               .ClassRecord(3, "XInPlaceEditStub")
                               .AnsiString("Door")
                               .F64(1.0)
                               .F64(12.0)
                               .F64(21.0)
                               .F64(2.0)
                               .F64(16.0)
                               .F64(45.0)
                               .Take();
    // Comparing whole byte sequences pins the field order and the schema number, which a round
    // trip alone would miss if reader and writer were wrong in the same way.
    EXPECT_EQ(written, expected);
    // Load takes its bytes by value, so written itself is not consumed. The two fields checked are
    // the ones that schemas 2 and 3 added.
    const auto back = Load(written);
    EXPECT_EQ(back->GetTextSize(), 16.0);
    EXPECT_EQ(back->GetAngle(), 45.0);
}

TEST_F(InPlaceEditStubTest, DamagedRecordFailsWithTheArchiveError)
{
    // The first record holds two of its six numbers, so the read runs out at corner x. The second
    // announces 0x7FFFFFF0 characters and holds none, and must fail with the same cause, not with
    // some other error from trying to make room for them.
    const Bytes cases[] = {
        // Cut short in the corner.
        ByteWriter().ClassRecord(3, "XInPlaceEditStub").AnsiString("Door").F64(1).F64(2).Take(),
        // A text length far beyond the record.
        ByteWriter().ClassRecord(3, "XInPlaceEditStub").StringPrefix(0x7FFFFFF0).Take(),
    };
    for (const Bytes& bytes : cases)
        EXPECT_EQ(ArchiveCauseOf([&] { (void)Load(bytes); }), CArchiveException::endOfFile);
}

// A quarter turn about (10, 5) takes (x, y) to (15 - y, x - 5). The anchor (0, 10) becomes (5, -5)
// and the corner (20, 0) becomes (15, 15).
TEST_F(InPlaceEditStubTest, OutlineIsTheBoxTurnedAboutItsCentre)
{
    const XInPlaceEditStub stub = QuarterTurned();
    EXPECT_EQ(stub.GetCenter(), CPoint2(10.0, 5.0));
    // Anchor, (corner x, anchor y), corner, (anchor x, corner y), each turned
    // a quarter turn anticlockwise about (10, 5).
    const float expected[4][2] = {{5, -5}, {5, 15}, {15, 15}, {15, -5}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(stub.GetOutline()[i].x, expected[i][0], 1e-5) << i;
        EXPECT_NEAR(stub.GetOutline()[i].y, expected[i][1], 1e-5) << i;
    }
    // The extents enclose the turned outline, so the 20 by 10 box now measures 10 across and 20
    // up.
    const CRegion2 extents = stub.GetRotatedExtents();
    EXPECT_NEAR(extents.x.largest, 15.0, 1e-5);
    EXPECT_NEAR(extents.x.smallest, 5.0, 1e-5);
    EXPECT_NEAR(extents.y.largest, 15.0, 1e-5);
    EXPECT_NEAR(extents.y.smallest, -5.0, 1e-5);
}

TEST_F(InPlaceEditStubTest, HitTestFollowsTheTurnedOutline)
{
    const XInPlaceEditStub stub = QuarterTurned();
    struct Case
    {
        CPoint2 point;
        bool inside;
    };
    // The turned box spans x 5..15 and y -5..15. The points (6, 14) and (10, -4) lie in it but
    // outside the unturned box, and (10, 16) lies outside both. No point is on an edge, so the
    // test leaves the result there open.
    const Case cases[] = {
        {{10, 5}, true},
        {{6, 14}, true},
        {{10, -4}, true},
        // Inside the unturned box only.
        {{18, 5}, false},
        {{1, 2}, false},
        {{10, 16}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stub.HitTest(c.point), c.inside) << c.point.x << ", " << c.point.y;
}

TEST_F(InPlaceEditStubTest, DrawsScaledTextInItsBoxAndRestoresTheRenderer)
{
    // Corners given right to left: the box is still largest then smallest.
    const XInPlaceEditStub stub("Door", CPoint2(20, 0), CPoint2(0, 10), 16.0, 30.0);
    // The renderer starts with a colour, background mode and font that all differ from those Draw
    // sets, so a missing restore shows up in the recorded calls.
    RecordingRenderer2D renderer;
    renderer.textColor = RGB(1, 2, 3);
    renderer.bkMode = OPAQUE;
    std::strcpy(renderer.font.lfFaceName, "Courier");
    renderer.font.lfHeight = -13;
    renderer.font.lfWeight = FW_BOLD;

    stub.Draw(renderer);

    // The whole list is compared, so an added, dropped or reordered call fails. The first three
    // calls set up the drawing and the last three put back the starting values: RGB(1, 2, 3) is
    // 0x030201, OPAQUE is 2 and FW_BOLD is 700. The font is chosen with size 8, while the stub's
    // own size 16 and angle 30 go to DrawScaledText.
    const std::vector<std::string> expected = {
        "SetColor(0xFF0000)", "SetFontByName(\"Arial\", 8, 0)",
        "SetBkMode(1)",       "DrawScaledText(\"Door\", {x 0..20, y 0..10}, 16, 30)",
        "SetColor(0x030201)", "SetFont(\"Courier\", -13, 700)",
        "SetBkMode(2)",
    };
    EXPECT_EQ(renderer.calls, expected);
}

TEST_F(InPlaceEditStubTest, TransformMovesAndTurnsButKeepsTheBoxSize)
{
    CMatrix identity;
    identity.SetIdentity();
    CMatrix translation = identity;
    // Elements 12 and 13 hold the translation along x and y; elements 0 and 5, set further down,
    // hold the scale along x and y.
    translation[12] = 5.0;
    translation[13] = 5.0;
    CMatrix rotation;
    rotation.SetRotationZ(30.0);
    CMatrix scale = identity;
    scale[0] = 2.0;
    scale[5] = 2.0;

    struct Case
    {
        const char* what;
        // This is a reference to one of the matrices above, so they must outlive the table.
        const CMatrix& matrix;
        double angleBefore;
        CPoint2 anchor;
        CPoint2 corner;
        double angle;
    };
    // The box spans x 0..20, y 0..10 around (10, 5) before each transform.
    const Case cases[] = {
        // Nothing happens, so an angle outside [0, 360) stays.
        {"identity", identity, 370.0, {0, 10}, {20, 0}, 370.0},
        {"translation", translation, 90.0, {5, 15}, {25, 5}, 90.0},
        // The centre turns about the origin to (6.16.., 9.33..).
        {"rotation",
         rotation,
         350.0,
         {-3.8397459621556, 14.3301270189222},
         {16.1602540378444, 4.3301270189222},
         20.0},
        // The centre moves to (20, 10); the box stays 20 by 10.
        {"scale", scale, 90.0, {10, 15}, {30, 5}, 90.0},
    };
    // In the rotation case the centre goes to (10 cos 30 - 5 sin 30, 10 sin 30 + 5 cos 30) =
    // (6.16, 9.33). The anchor keeps its offset (-10, 5) from the centre and lands at (-3.84,
    // 14.33). The angle becomes 350 + 30 = 380, which is brought back to 20.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Transform changes the stub in place, so each case needs a new one.
        XInPlaceEditStub stub("Door", CPoint2(0, 10), CPoint2(20, 0), 8.0, c.angleBefore);
        stub.Transform(c.matrix);
        EXPECT_NEAR(stub.GetAnchor().x, c.anchor.x, 1e-9);
        EXPECT_NEAR(stub.GetAnchor().y, c.anchor.y, 1e-9);
        EXPECT_NEAR(stub.GetCorner().x, c.corner.x, 1e-9);
        EXPECT_NEAR(stub.GetCorner().y, c.corner.y, 1e-9);
        EXPECT_NEAR(stub.GetAngle(), c.angle, 1e-9);
        // The stored centre must stay the midpoint of the moved anchor and corner, or the outline
        // would turn about the wrong point.
        EXPECT_NEAR(stub.GetCenter().x, (c.anchor.x + c.corner.x) / 2, 1e-9);
        EXPECT_NEAR(stub.GetCenter().y, (c.anchor.y + c.corner.y) / 2, 1e-9);
    }
}

} // namespace
