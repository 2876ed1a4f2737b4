// The in-place annotation list: its front-to-back order, its drawing, its
// stream in a document, and the text size that new annotations take.
#include "kstIO/InPlaceEditStubManager.h"

#include "foundation/ProgramSettings.h"
#include "framework/WinApp.h"
#include "kstIO/KestrinFile.h"
#include "kstIO/NoteTextSize.h"
#include "kstIO/StoredClasses.h"
#include "tests/kstIO/ScratchFolder.h"
#include "tests/kstIO/ThrownStatus.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/RecordingRenderer2D.h"
#include "tests/support/TestDocumentReader.h"
#include "tests/support/TestDocumentWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using kst::testdoc::ByteWriter;
using kst::testdoc::TestDocumentReader;
using kst::testdoc::TestDocumentWriter;
using kstiotest::ArchiveCauseOf;
using Texts = std::vector<std::string>;

constexpr wchar_t kStreamName[] = L"InPlaceAnnotations";

// The stub's record after its object tag, in the schema given.
ByteWriter& StubRecord(ByteWriter& bytes, std::uint16_t schema, const char* text, double x,
                       double y, double size, double angle)
{
    bytes.AnsiString(text).F64(x).F64(y + 10.0).F64(x + 20.0).F64(y);
    if (schema >= 2)
        bytes.F64(size);
    if (schema >= 3)
        bytes.F64(angle);
    return bytes;
}

// Two stubs, the class record with the first, the second by its class index.
Bytes TwoStubs(std::uint16_t schema)
{
    ByteWriter bytes;
    bytes.Count(2).ClassRecord(schema, "XInPlaceEditStub");
    StubRecord(bytes, schema, "Front", 0.0, 0.0, 16.0, 30.0);
    bytes.ObjectOfClass(1);
    StubRecord(bytes, schema, "Back", 100.0, 50.0, 24.0, 0.0);
    return bytes.Take();
}

class InPlaceEditStubManagerTest : public testing::Test
{
protected:
    void SetUp() override { RegisterStoredClasses(); }
    // The list outlives every test: leave it empty for the next.
    void TearDown() override { Manager().DeleteAll(); }

    static XInPlaceEditStubManager& Manager() { return XInPlaceEditStubManager::GetInstance(); }

    // Three stubs over x 0..20, 10..30 and 15..35, y 0..10, added back first.
    static void AddOverlapping()
    {
        for (const char* text : {"C", "B", "A"})
        {
            const double x = text[0] == 'A' ? 0.0 : text[0] == 'B' ? 10.0 : 15.0;
            Manager().Add(new XInPlaceEditStub(text, CPoint2(x, 10), CPoint2(x + 20, 0), 8, 0));
        }
    }

    // The texts of the list, front first.
    static Texts Order()
    {
        Texts texts;
        const auto& stubs = Manager().GetStubs();
        for (POSITION pos = stubs.GetHeadPosition(); pos != nullptr;)
            texts.emplace_back(stubs.GetNext(pos)->GetText().GetString());
        return texts;
    }

    // A version 74 document, with the stream when bytes are given.
    void WriteDocument(const std::optional<Bytes>& stream)
    {
        TestDocumentWriter writer(folder.WidePath("document.kst"));
        writer.SetClassOfVersion(74);
        writer.WriteKestrinVersion(74);
        if (stream)
            writer.WriteBlobStream(kStreamName, *stream);
        writer.Close();
    }

    void ReadDocument()
    {
        CKestrinFile file(folder.Path("document.kst").c_str());
        file.SerializeInPlaceAnnotations(Manager());
    }

    kstiotest::ScratchFolder folder;
};

TEST_F(InPlaceEditStubManagerTest, MoveToFrontTakesTheFirstStubFromTheFront)
{
    AddOverlapping();
    ASSERT_EQ(Order(), (Texts{"A", "B", "C"}));

    // Inside all three: the front one, and the order stays.
    XInPlaceEditStub* pFound = Manager().MoveToFront(CPoint2(17, 5));
    ASSERT_NE(pFound, nullptr);
    EXPECT_EQ(std::string(pFound->GetText().GetString()), "A");
    EXPECT_EQ(Order(), (Texts{"A", "B", "C"}));

    // Inside the back one only: it comes to the front.
    pFound = Manager().MoveToFront(CPoint2(33, 5));
    ASSERT_NE(pFound, nullptr);
    EXPECT_EQ(std::string(pFound->GetText().GetString()), "C");
    EXPECT_EQ(Order(), (Texts{"C", "A", "B"}));

    EXPECT_EQ(Manager().MoveToFront(CPoint2(50, 5)), nullptr);
    EXPECT_EQ(Order(), (Texts{"C", "A", "B"}));
}

TEST_F(InPlaceEditStubManagerTest, RemoveHandsTheStubBackUndeleted)
{
    AddOverlapping();
    auto* pMiddle = Manager().GetStubs().GetAt(Manager().GetStubs().FindIndex(1));
    Manager().Remove(pMiddle);
    EXPECT_EQ(Order(), (Texts{"A", "C"}));
    // Still a live stub that the caller owns; removing it again does nothing.
    std::unique_ptr<XInPlaceEditStub> owned(pMiddle);
    EXPECT_EQ(std::string(owned->GetText().GetString()), "B");
    Manager().Remove(pMiddle);
    EXPECT_EQ(Order(), (Texts{"A", "C"}));
}

TEST_F(InPlaceEditStubManagerTest, DrawsBackToFrontInTheColourSet)
{
    AddOverlapping();
    for (const bool printing : {true, false})
    {
        SCOPED_TRACE(printing);
        RecordingRenderer2D renderer;
        renderer.printing = printing;
        // As the plan view does before drawing the list.
        Manager().SetColor(renderer.IsPrinting() ? 0 : 0xFF0000);
        renderer.Clear();
        Manager().DrawAll(renderer);

        const std::string color = printing ? "SetColor(0x000000)" : "SetColor(0xFF0000)";
        Texts drawn;
        Texts colors;
        for (std::size_t i = 0; i < renderer.calls.size(); ++i)
        {
            const std::string& call = renderer.calls[i];
            if (call.rfind("DrawScaledText(", 0) == 0)
                drawn.push_back(call.substr(16, 1));
            // Each stub sets its own colour first, then puts the previous one
            // back.
            if (i % 7 == 0)
                colors.push_back(call);
        }
        EXPECT_EQ(drawn, (Texts{"C", "B", "A"}));
        EXPECT_EQ(colors, (Texts{color, color, color}));
        EXPECT_EQ(renderer.calls.size(), 21u);
    }
}

TEST_F(InPlaceEditStubManagerTest, DocumentStreamReadsFrontFirstAndWritesSchemaThree)
{
    WriteDocument(TwoStubs(2));
    // Reading appends after what the list holds.
    Manager().Add(new XInPlaceEditStub("Kept", CPoint2(), CPoint2(1, 1), 8, 0));
    ReadDocument();
    ASSERT_EQ(Order(), (Texts{"Kept", "Front", "Back"}));
    const auto& stubs = Manager().GetStubs();
    const XInPlaceEditStub* pFront = stubs.GetAt(stubs.FindIndex(1));
    EXPECT_EQ(pFront->GetAnchor(), CPoint2(0, 10));
    EXPECT_EQ(pFront->GetCorner(), CPoint2(20, 0));
    EXPECT_EQ(pFront->GetTextSize(), 16.0);
    // Schema 2 stores no angle.
    EXPECT_EQ(pFront->GetAngle(), 0.0);

    delete stubs.GetHead();
    Manager().GetStubs().RemoveHead();
    {
        CKestrinFile file(folder.Path("document.kst").c_str());
        file.SetLoading(FALSE);
        file.SerializeInPlaceAnnotations(Manager());
    }
    ByteWriter expected;
    expected.Count(2).ClassRecord(3, "XInPlaceEditStub");
    StubRecord(expected, 3, "Front", 0.0, 0.0, 16.0, 0.0);
    expected.ObjectOfClass(1);
    StubRecord(expected, 3, "Back", 100.0, 50.0, 24.0, 0.0);
    EXPECT_EQ(TestDocumentReader(folder.WidePath("document.kst")).ReadBlobStream(kStreamName),
              expected.Data());

    // And back again, all five fields.
    Manager().DeleteAll();
    ReadDocument();
    EXPECT_EQ(Order(), (Texts{"Front", "Back"}));
    EXPECT_EQ(Manager().GetStubs().GetTail()->GetTextSize(), 24.0);
}

TEST_F(InPlaceEditStubManagerTest, MissingStreamAddsNothing)
{
    WriteDocument(std::nullopt);
    ReadDocument();
    EXPECT_TRUE(Manager().GetStubs().IsEmpty());
}

TEST_F(InPlaceEditStubManagerTest, DamagedStreamFailsWithTheArchiveError)
{
    struct Case
    {
        const char* what;
        Bytes stream;
        int cause;
        Texts kept;
    };
    ByteWriter shortList;
    shortList.Count(3).ClassRecord(3, "XInPlaceEditStub");
    StubRecord(shortList, 3, "Only", 0, 0, 8, 0);
    ByteWriter repeated;
    repeated.Count(2).ClassRecord(3, "XInPlaceEditStub");
    StubRecord(repeated, 3, "Once", 0, 0, 8, 0);
    // Index 1 is the class, 2 the stub.
    repeated.ObjectReference(2);
    const Case cases[] = {
        {"fewer stubs than counted", shortList.Take(), CArchiveException::endOfFile, {"Only"}},
        {"count beyond the stream",
         ByteWriter().Count(0xFFFFFF).Take(),
         CArchiveException::endOfFile,
         {}},
        {"the same stub twice", repeated.Take(), CArchiveException::badIndex, {"Once"}},
        {"no stub", ByteWriter().Count(1).NullObject().Take(), CArchiveException::badIndex, {}},
        {"another class",
         ByteWriter().Count(1).ClassRecord(1, "XNoSuchStub").Take(),
         CArchiveException::badClass,
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteDocument(c.stream);
        EXPECT_EQ(ArchiveCauseOf([&] { ReadDocument(); }), c.cause);
        // What was read before the damage stays listed, once.
        EXPECT_EQ(Order(), c.kept);
        Manager().DeleteAll();
    }
}

class NoteTextSizeTest : public testing::Test
{
protected:
    static constexpr char kRoot[] = "Software\\KestrinNoteTextSizeTests";

    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kRoot);
        app.SetRegistryKey("KestrinNoteTextSizeTests");
    }
    void TearDown() override
    {
        SetNoteTextSize(NoteTextSizeSetting.GetDefault());
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kRoot);
    }

    CWinApp app{"Kestrin"};
};

TEST_F(NoteTextSizeTest, ChoosingASizeKeepsAndStoresIt)
{
    const double sizes[] = {4.0, 8.0, 16.0, 24.0, 32.0, 40.0, 48.0};
    for (int i = 0; i < kNoteTextSizeCount; ++i)
        EXPECT_EQ(GetNoteTextSizeByIndex(i), sizes[i]) << i;
    EXPECT_EQ(GetDefaultNoteAngle(), 0.0);

    SetNoteTextSize(GetNoteTextSizeByIndex(0));
    EXPECT_EQ(GetNoteTextSize(), 4.0);
    EXPECT_EQ(NoteTextSizeSetting.Get(), 4.0);

    // The kept value wins over the profile for the rest of the run.
    NoteTextSizeSetting.Set(32.0);
    EXPECT_EQ(GetNoteTextSize(), 4.0);
}

} // namespace
