// The document's stream operations: their stored forms, written by hand from
// the format, and what each does when its stream is missing or damaged.
#include "kstIO/KestrinFile.h"

#include "kstIO/FormatVersion.h"
#include "kstIO/StoredClasses.h"
#include "kstIO/Wksurf.h"
#include "tests/kstIO/KestrinFileFixture.h"
#include "tests/kstIO/ScratchFolder.h"
#include "tests/kstIO/ThrownStatus.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/TestDocumentReader.h"
#include "tests/support/TestDocumentWriter.h"
#include "tests/support/VersionClassIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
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
using kstiotest::OleStatusOf;
using Notes = std::vector<std::string>;

// The notes are copied from head to tail, so comparing the results also checks their order.
Notes NotesOf(const CWksurf& model)
{
    Notes notes;
    const CStringList* list = model.GetNotes();
    // GetNext returns the note at pos and moves pos on, becoming null after the last one. An empty
    // list has a null head position, so the loop does not run.
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
        notes.emplace_back(list->GetNext(pos).GetString());
    return notes;
}

// The old notes stream: a count, then the strings.
Bytes OldNotes(const Notes& notes)
{
    ByteWriter bytes;
    bytes.I32(static_cast<std::int32_t>(notes.size()));
    for (const std::string& note : notes)
        bytes.AnsiString(note);
    return bytes.Take();
}

// The new notes stream: the list as an object record.
Bytes NoteList(const Notes& notes)
{
    ByteWriter bytes;
    // Unlike the old form, this one begins with a class record, here with schema 0, and writes its
    // length with Count instead of a plain 32-bit number.
    bytes.ClassRecord(0, "CStringList").Count(notes.size());
    for (const std::string& note : notes)
        bytes.AnsiString(note);
    return bytes.Take();
}

using KestrinFileTest = kstiotest::KestrinFileFixture;

TEST_F(KestrinFileTest, ReadingTheVersionSetsTheFormatVersion)
{
    // The fixture writes version 74 first and runs this function afterwards, so 73 must replace
    // it. A result of 74 would mean the later write was lost.
    WriteDocument([](TestDocumentWriter& w) { w.WriteKestrinVersion(73); });
    CKestrinFile file(NarrowPath());
    // A file opened by path alone starts in loading mode; the tests that write switch it with
    // SetLoading(FALSE).
    EXPECT_TRUE(file.IsLoading());
    DWORD word = 0;
    file.SerializeVersion(word);
    EXPECT_EQ(word, kst::testdoc::VersionWord(73));
    // Reading the word also sets the file's format version, which is a side effect besides the
    // returned value.
    EXPECT_EQ(file.GetFormatVersion(), 73);
}

TEST_F(KestrinFileTest, VersionStreamIsRequired)
{
    // The fixture's WriteDocument adds a version stream each time, so the writer is used directly
    // here. It is closed before the file is opened again.
    TestDocumentWriter(Path()).Close();
    CKestrinFile file(NarrowPath());
    DWORD word = 0;
    EXPECT_EQ(OleStatusOf([&] { file.SerializeVersion(word); }), STG_E_FILENOTFOUND);
}

TEST_F(KestrinFileTest, VersionIsWrittenMajorThenMinor)
{
    struct Case
    {
        int version;
        Bytes stored;
    };
    // The stream holds two little-endian 16-bit numbers, major and then minor. Version 74 is
    // stored as 74 and 0, version 1 as 1 and 1, and version 0 as 1 and 0.
    const Case cases[] = {{74, {0x4A, 0x00, 0x00, 0x00}},
                          {1, {0x01, 0x00, 0x01, 0x00}},
                          {0, {0x01, 0x00, 0x00, 0x00}}};
    for (const Case& c : cases)
    {
        {
            // Each round creates the document anew. The inner block ends the file's life, so that
            // it is closed before the reader opens the same path.
            CKestrinFile file(NarrowPath(), CCompoundFile::modeCreate);
            file.SetLoading(FALSE);
            DWORD word = EncodeVersion(c.version);
            file.SerializeVersion(word);
        }
        EXPECT_EQ(TestDocumentReader(Path()).ReadBlobStream(L"KestrinVersion"), c.stored)
            << c.version;
    }
}

TEST_F(KestrinFileTest, NewNotesListReplacesTheOldNotes)
{
    struct Case
    {
        const char* what;
        // No value means that the stream is not written at all, which differs from a stream
        // holding an empty list.
        std::optional<Notes> oldStream;
        std::optional<Notes> newStream;
        Notes expected;
    };
    // The new stream replaces the whole list, including the note already in the model, and the old
    // stream is then ignored. The old stream alone appends to what is there: "earlier", "a", "b".
    // Without either stream the model is left as it was.
    const Case cases[] = {
        {"both", Notes{"a", "b"}, Notes{"x", "yz", "w"}, Notes{"x", "yz", "w"}},
        {"old only", Notes{"a", "b"}, std::nullopt, Notes{"earlier", "a", "b"}},
        {"new only", std::nullopt, Notes{"x"}, Notes{"x"}},
        {"neither", std::nullopt, std::nullopt, Notes{"earlier"}},
    };
    for (const Case& c : cases)
    {
        WriteDocument(
            [&](TestDocumentWriter& w)
            {
                if (c.oldStream)
                    w.WriteBlobStream(L"KestrinAnnotations", OldNotes(*c.oldStream));
                if (c.newStream)
                    w.WriteBlobStream(L"KestrinAnnotations2", NoteList(*c.newStream));
            });
        CWksurf model;
        // This note is there before the read, so the result tells replacing from appending.
        model.GetNotes()->AddTail("earlier");
        CKestrinFile file(NarrowPath());
        file.SerializeAnnotations(model);
        EXPECT_EQ(NotesOf(model), c.expected) << c.what;
    }
}

TEST_F(KestrinFileTest, DamagedNotesFailTheRead)
{
    // Five notes said, one there.
    ByteWriter damaged;
    // The read gets one note and runs out of data at the second.
    damaged.I32(5).AnsiString("only");
    WriteDocument([&](TestDocumentWriter& w)
                  { w.WriteBlobStream(L"KestrinAnnotations", damaged.Data()); });
    CWksurf model;
    CKestrinFile file(NarrowPath());
    EXPECT_EQ(ArchiveCauseOf([&] { file.SerializeAnnotations(model); }),
              CArchiveException::endOfFile);
    // The note that could be read must not stay behind, so a failed read leaves the list as empty
    // as it was before.
    EXPECT_TRUE(model.GetNotes()->IsEmpty());
}

TEST_F(KestrinFileTest, SavingNotesReplacesTheOldStreamAndTouchesNothingElse)
{
    WriteDocument(
        [](TestDocumentWriter& w)
        {
            w.WriteBlobStream(L"KestrinAnnotations", OldNotes({"a"}));
            w.WriteBlobStream(L"KestrinFloorColor", ByteWriter().I32(0x102030).Data());
            // An unrelated stream with arbitrary bytes shows that saving the notes leaves alone
            // what it does not handle.
            w.WriteStream(L"KestrinPlanView", Bytes{9, 8, 7, 6, 5});
        });
    std::vector<std::wstring> names;
    // Entry i holds the bytes of the stream called names[i], so both vectors must grow together.
    std::vector<Bytes> before;
    {
        TestDocumentReader reader(Path());
        for (const std::wstring& name : reader.ElementNames())
        {
            // Saving removes the old notes stream, so it is left out of the comparison and checked
            // separately.
            if (name == L"KestrinAnnotations")
                continue;
            names.push_back(name);
            before.push_back(*reader.ReadStream(name));
        }
    }
    {
        CWksurf model;
        model.GetNotes()->AddTail("p");
        model.GetNotes()->AddTail("q");
        CKestrinFile file(NarrowPath());
        file.SetLoading(FALSE);
        file.SerializeAnnotations(model);
    }
    TestDocumentReader reader(Path());
    EXPECT_FALSE(reader.HasStream(L"KestrinAnnotations"));
    EXPECT_EQ(reader.ReadBlobStream(L"KestrinAnnotations2"), NoteList({"p", "q"}));
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(reader.ReadStream(names[i]), before[i]) << i;
    // The class id that the fixture stamped on the document for version 74 has to survive the save
    // too.
    EXPECT_TRUE(::IsEqualCLSID(reader.ClassId(), kst::testdoc::ClassIdOfVersion(74)));
}

TEST_F(KestrinFileTest, ColoursReadTheirStreamOrTheirDefault)
{
    WriteDocument(
        [](TestDocumentWriter& w)
        {
            w.WriteBlobStream(L"Kestrin3DBackgroundColor", ByteWriter().I32(0x00FF8040).Data());
            w.WriteBlobStream(L"KestrinFloorColor", ByteWriter().I32(0x00010203).Data());
        });
    {
        CKestrinFile file(NarrowPath());
        // The start value 7 matches neither a stored colour nor a default, so it shows up if a
        // call leaves its argument untouched.
        COLORREF background = 7;
        COLORREF floor = 7;
        file.SerializeBackgroundColor(background);
        file.SerializeFloorColor(floor);
        EXPECT_EQ(background, 0x00FF8040u);
        EXPECT_EQ(floor, 0x00010203u);
    }
    // The document is written again without colour streams. The block above has already closed the
    // first file on this path.
    WriteDocument();
    CKestrinFile file(NarrowPath());
    COLORREF background = 7;
    COLORREF floor = 7;
    file.SerializeBackgroundColor(background);
    file.SerializeFloorColor(floor);
    EXPECT_EQ(background, 0u);
    // The floor has a default of its own, with red 0x80 and green and blue 0xB3, while the
    // background falls back to black.
    EXPECT_EQ(floor, 0x00B3B380u);
}

TEST_F(KestrinFileTest, ColoursAreWrittenAsSigned32BitValues)
{
    WriteDocument();
    {
        CKestrinFile file(NarrowPath());
        file.SetLoading(FALSE);
        COLORREF background = RGB(0x10, 0x20, 0x30);
        COLORREF floor = RGB(0x40, 0x50, 0x60);
        file.SerializeBackgroundColor(background);
        file.SerializeFloorColor(floor);
    }
    TestDocumentReader reader(Path());
    // RGB(0x10, 0x20, 0x30) is 0x00302010, so its lowest byte, red, comes first in the stream and
    // the unused high byte last.
    EXPECT_EQ(reader.ReadBlobStream(L"Kestrin3DBackgroundColor"), (Bytes{0x10, 0x20, 0x30, 0x00}));
    EXPECT_EQ(reader.ReadBlobStream(L"KestrinFloorColor"), (Bytes{0x40, 0x50, 0x60, 0x00}));
}

TEST_F(KestrinFileTest, DamagedOptionalStreamIsStillAnError)
{
    // Two bytes cannot hold a four-byte colour. A missing stream gives the default, but one that
    // is present and damaged must fail, so that damage does not pass for an absent setting.
    WriteDocument([](TestDocumentWriter& w) { w.WriteStream(L"KestrinFloorColor", Bytes{1, 2}); });
    CKestrinFile file(NarrowPath());
    COLORREF floor = 0;
    EXPECT_EQ(OleStatusOf([&] { file.SerializeFloorColor(floor); }), STG_E_DOCFILECORRUPT);
}

TEST_F(KestrinFileTest, DealerLogoGivesItsBytesOrNothing)
{
    struct Case
    {
        const char* what;
        std::optional<Bytes> stream;
        Bytes expected;
    };
    // The logo is a 32-bit count followed by that many bytes. A count of 100 with three bytes
    // behind it, or a count of -1, gives an empty image and no exception, unlike the notes and
    // colours, where damage fails the read.
    const Case cases[] = {
        {"present", ByteWriter().I32(4).Bytes(Bytes{0x89, 'P', 'N', 'G'}).Take(),
         Bytes{0x89, 'P', 'N', 'G'}},
        {"missing", std::nullopt, Bytes{}},
        {"cut short", ByteWriter().I32(100).Bytes(Bytes{1, 2, 3}).Take(), Bytes{}},
        {"negative count", ByteWriter().I32(-1).Take(), Bytes{}},
    };
    for (const Case& c : cases)
    {
        WriteDocument(
            [&](TestDocumentWriter& w)
            {
                if (c.stream)
                    w.WriteBlobStream(L"KestrinDealerLogo", *c.stream);
            });
        CKestrinFile file(NarrowPath());
        // The image starts with one byte in it, so an empty result proves that the call cleared
        // it.
        std::vector<BYTE> image{0xEE};
        file.SerializeDealerLogo("", image);
        EXPECT_EQ(image, c.expected) << c.what;
    }
}

TEST_F(KestrinFileTest, DealerLogoIsWrittenFromItsFile)
{
    const Bytes old = ByteWriter().I32(1).U8(0x42).Take();
    WriteDocument([&](TestDocumentWriter& w) { w.WriteBlobStream(L"KestrinDealerLogo", old); });
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(folder.Path("logo.png"), std::ios::binary) << "LOGO";
    {
        CKestrinFile file(NarrowPath());
        file.SetLoading(FALSE);
        // The image argument serves reading; when writing, the bytes come from the named file.
        std::vector<BYTE> unused;
        // A logo file that cannot be read leaves the stream as it was.
        file.SerializeDealerLogo(folder.Path("absent.png").c_str(), unused);
    }
    EXPECT_EQ(TestDocumentReader(Path()).ReadBlobStream(L"KestrinDealerLogo"), old);
    {
        CKestrinFile file(NarrowPath());
        file.SetLoading(FALSE);
        std::vector<BYTE> unused;
        file.SerializeDealerLogo(folder.Path("logo.png").c_str(), unused);
    }
    // The new count and bytes replace the old stream completely: 4 and "LOGO" instead of 1 and
    // 0x42.
    EXPECT_EQ(TestDocumentReader(Path()).ReadBlobStream(L"KestrinDealerLogo"),
              ByteWriter().I32(4).Chars("LOGO").Take());
}

} // namespace
