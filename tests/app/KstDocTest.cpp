// The program's document on real compound files: the open with its version
// messages and failures as the user reads them, the save of the notes alone
// (also as Save As), the Save commands, change counting through the undo
// container, and what reaches the main frame.
#include "app/KstDoc.h"

#include "app/KstDocFrame.h"
#include "app/UndoableCommand.h"
#include "bom/BOMData.h"
#include "foundation/LocaleFormat.h"
#include "framework/CmdUI.h"
#include "framework/CommandIds.h"
#include "framework/Handles.h"
#include "framework/WinThread.h"
#include "framework/Wnd.h"
#include "kstIO/FloorAndWallVariant.h"
#include "kstIO/LightSettings.h"
#include "kstIO/Wksurf.h"
#include "resources/resource.h"
#include "tests/kstIO/ScratchFolder.h"
#include "tests/render/LoggingCacheObjectRenderer.h"
#include "tests/support/BillOfMaterialsRecords.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/FailingFileSteps.h"
#include "tests/support/FloorAndWallRecordWriter.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/RecordedCommands.h"
#include "tests/support/TestDocumentReader.h"
#include "tests/support/TestDocumentWriter.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using Strings = std::vector<std::string>;
using kst::testdoc::ByteWriter;
using kst::testdoc::MessageBoxWatcher;
using kst::testdoc::TestDocumentReader;
using kst::testdoc::TestDocumentWriter;
using kstiotest::ScratchFolder;

std::string ResourceString(UINT id)
{
    CString text;
    EXPECT_TRUE(text.LoadString(id)) << id;
    return text.GetString();
}

// The box of a failed open or save: the cause's text with the file name,
// between "Operation failed." and the advice to call support.
std::string FailureText(const std::string& causeText, const std::string& path = "")
{
    std::string text = causeText;
    if (const auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, path);
    return "Operation failed.  " + text + ResourceString(IDS_CFE_CLOSING);
}

const std::string kCorrupt = "The file %s is corrupt or invalid.";
const std::string kAccessDenied =
    "Access denied.\nEither you don't have the permission to complete the operation\nor the "
    "file is being used by another process.";

// The archive of a CStringList as an object record.
Bytes NotesRecord(const Strings& notes, std::size_t count)
{
    ByteWriter bytes;
    bytes.ClassRecord(0, "CStringList").Count(count);
    for (const std::string& note : notes)
        bytes.AnsiString(note);
    return bytes.Take();
}
Bytes NotesRecord(const Strings& notes)
{
    return NotesRecord(notes, notes.size());
}

// The old notes stream: a signed count, then the strings.
Bytes OldNotes(const Strings& notes)
{
    ByteWriter bytes;
    bytes.I32(static_cast<std::int32_t>(notes.size()));
    for (const std::string& note : notes)
        bytes.AnsiString(note);
    return bytes.Take();
}

void WriteDocument(const std::wstring& path, int version, const Strings& notes)
{
    TestDocumentWriter writer(path);
    writer.SetClassOfVersion(version);
    writer.WriteKestrinVersion(version);
    writer.WriteBlobStream(L"KestrinAnnotations2", NotesRecord(notes));
    // These versions require a floor drawing stream; a null object record
    // stands for a floor without one.
    if (version >= 9 && version <= 45)
        writer.WriteBlobStream(L"KestrinFloorDrawing", ByteWriter().NullObject().Data());
    writer.Close();
}

Strings NotesOf(const CWksurf* model)
{
    Strings notes;
    if (model == nullptr)
        return notes;
    const CStringList& list = *model->GetNotes();
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        notes.push_back(list.GetNext(pos).GetString());
    return notes;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether another program could open the document now.
bool CanOpenExclusively(const std::wstring& path)
{
    kst::ComRef<IStorage> storage;
    return SUCCEEDED(::StgOpenStorage(path.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                      nullptr, 0, storage.put()));
}

// Whether the file is held open by nobody.
bool IsFree(const std::wstring& path)
{
    const kst::UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                                   nullptr, OPEN_EXISTING, 0, nullptr));
    return static_cast<bool>(file);
}

// Class id and every stream's stored bytes.
struct StoredDocument
{
    CLSID classId{};
    std::map<std::wstring, Bytes> streams;
    bool operator==(const StoredDocument& other) const
    {
        return ::IsEqualCLSID(classId, other.classId) && streams == other.streams;
    }
};

StoredDocument ReadDocument(const std::wstring& path)
{
    TestDocumentReader reader(path);
    StoredDocument document{reader.ClassId(), {}};
    for (const std::wstring& name : reader.ElementNames())
        document.streams[name] = reader.ReadStream(name).value_or(Bytes{});
    return document;
}

// The notes a saved document holds, read by the frame and the record alone.
// The stream may hold more bytes after the record than it wrote.
bool HoldsNotes(const std::wstring& path, const Strings& notes)
{
    const auto content = TestDocumentReader(path).ReadBlobStream(L"KestrinAnnotations2");
    const Bytes expected = NotesRecord(notes);
    return content && content->size() >= expected.size() &&
           std::equal(expected.begin(), expected.end(), content->begin());
}

// The Save and Save As items as the document's update handler leaves them.
std::vector<BOOL> SaveCommandStates(CKstDoc& doc)
{
    class CEnableRecorder : public CCmdUI
    {
    public:
        void Enable(BOOL bOn) override
        {
            CCmdUI::Enable(bOn);
            m_bEnabled = bOn;
        }
        BOOL m_bEnabled = -1;
    };
    std::vector<BOOL> states;
    for (const UINT id : {ID_FILE_SAVE, ID_FILE_SAVE_AS})
    {
        CEnableRecorder item;
        item.m_nID = id;
        EXPECT_TRUE(item.DoUpdate(&doc, FALSE)) << id;
        states.push_back(item.m_bEnabled);
    }
    return states;
}
const std::vector<BOOL> kEnabled{TRUE, TRUE};
const std::vector<BOOL> kDisabled{FALSE, FALSE};

// What the test commands did, in order.
using Journal = std::vector<std::string>;

class CTestCommand : public CUndoableCommand
{
public:
    CTestCommand(Journal& journal, std::string tag, int nResult = 0)
        : CUndoableCommand(0), m_journal(journal), m_tag(std::move(tag)), m_nResult(nResult)
    {
        Prepare();
    }
    ~CTestCommand() override { m_journal.push_back("delete " + m_tag); }

    int Execute() override
    {
        (void)CUndoableCommand::Execute();
        m_journal.push_back("execute " + m_tag);
        return m_nResult;
    }
    int Undo() override
    {
        m_journal.push_back("undo " + m_tag);
        return CUndoableCommand::Undo();
    }

private:
    Journal& m_journal;
    std::string m_tag;
    int m_nResult;
};

class KstDocTest : public testing::Test
{
protected:
    std::string Path(const std::string& name) const { return folder.Path(name); }
    std::wstring WidePath(const std::string& name) const { return folder.WidePath(name); }

    ScratchFolder folder;
    // Declared after the folder: it answers the boxes until the documents of
    // a test are gone.
    MessageBoxWatcher boxes;
    Journal journal;
};

TEST_F(KstDocTest, EveryFormatVersionOpensAndOlderOnesAreFlagged)
{
    const std::string prior = ResourceString(IDS_PRIOR_VERSION_DATA);
    for (int version = 0; version <= 74; ++version)
    {
        const std::string name = "v" + std::to_string(version) + ".kst";
        WriteDocument(WidePath(name), version, {"note of " + name});
        boxes.Clear();

        CKstDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(Path(name).c_str())) << version;
        EXPECT_EQ(boxes.Texts(), version < 74 ? Strings{prior} : Strings{}) << version;
        EXPECT_TRUE(doc.IsLoaded()) << version;
        EXPECT_FALSE(doc.IsModified()) << version;
        EXPECT_EQ(NotesOf(doc.GetWorkSurface()), Strings{"note of " + name}) << version;
        ASSERT_NE(doc.GetKestrinFile(), nullptr);
        EXPECT_EQ(doc.GetKestrinFile()->GetFormatVersion(), version);
        EXPECT_EQ(doc.GetStoragePath(), CString(Path(name).c_str()));
        EXPECT_EQ(SaveCommandStates(doc), kEnabled) << version;
    }
}

TEST_F(KstDocTest, UnknownVersionWordIsRefusedBeforeAnythingIsRead)
{
    // Stored values, halves swapped: major 75; major 2 minor 1; major 0.
    for (const std::uint32_t stored : {0x0000004Bu, 0x00010002u, 0x00000000u})
    {
        boxes.Clear();
        const std::wstring path = WidePath("future.kst");
        {
            TestDocumentWriter writer(path);
            writer.WriteKestrinVersionValue(stored);
            // Reading this would fail the open with a message of its own.
            writer.WriteBlobStream(L"KestrinAnnotations", Bytes{1, 0});
            writer.WriteBlobStream(L"KestrinAnnotations2", NotesRecord({"unread"}));
        }

        CKstDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(Path("future.kst").c_str()));
        EXPECT_EQ(boxes.Texts(), Strings{ResourceString(IDS_UNSUPPORTED_FORMAT)}) << stored;
        // Nothing of the refused file is kept: an empty model goes to the
        // views, and the document is left modified so that it becomes a new
        // one.
        ASSERT_NE(doc.GetWorkSurface(), nullptr);
        EXPECT_EQ(NotesOf(doc.GetWorkSurface()), Strings{});
        EXPECT_FALSE(doc.IsLoaded());
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(SaveCommandStates(doc), kDisabled);
        EXPECT_EQ(doc.GetKestrinFile(), nullptr);
        EXPECT_TRUE(CanOpenExclusively(path));
    }
}

TEST_F(KstDocTest, FilesThatCannotBeReadLeaveAnEmptyModifiedDocument)
{
    WriteFile(Path("text.kst"), "just some text, not a compound file");
    {
        TestDocumentWriter writer(WidePath("noversion.kst"));
        writer.WriteBlobStream(L"KestrinAnnotations2", NotesRecord({"a"}));
    }
    {
        // Two notes announced, one there: the archive ends early, after the
        // old stream was read.
        TestDocumentWriter writer(WidePath("truncated.kst"));
        writer.WriteKestrinVersion(73);
        writer.WriteBlobStream(L"KestrinAnnotations", OldNotes({"old"}));
        writer.WriteBlobStream(L"KestrinAnnotations2", NotesRecord({"first"}, 2));
    }
    {
        const Bytes record = NotesRecord({"first"});
        TestDocumentWriter writer(WidePath("badblob.kst"));
        writer.WriteKestrinVersion(74);
        writer.WriteBlobStream(L"KestrinAnnotations2", record,
                               {static_cast<std::int32_t>(record.size() + 4), std::nullopt});
    }

    struct Case
    {
        std::string name;
        std::string text;
        Strings notes;
        bool exists = true;
    };
    const std::string prior = ResourceString(IDS_PRIOR_VERSION_DATA);
    const Case cases[] = {
        // A file that is not there is not found, not corrupt.
        {"missing.kst",
         FailureText("The file %s was not found at the path specified.", Path("missing.kst")),
         {},
         false},
        {"nofolder\\doc.kst",
         FailureText("The file %s was not found at the path specified.", Path("nofolder\\doc.kst")),
         {},
         false},
        {"text.kst", FailureText(kCorrupt, Path("text.kst")), {}},
        {"noversion.kst", FailureText(kCorrupt, Path("noversion.kst")), {}},
        {"truncated.kst", FailureText(kCorrupt, Path("truncated.kst")), {"old"}},
        {"badblob.kst", FailureText(kCorrupt, Path("badblob.kst")), {}},
    };
    for (const Case& c : cases)
    {
        boxes.Clear();
        CKstDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(Path(c.name).c_str())) << c.name;
        const Strings expected =
            c.name == "truncated.kst" ? Strings{prior, c.text} : Strings{c.text};
        EXPECT_EQ(boxes.Texts(), expected) << c.name;
        EXPECT_TRUE(doc.IsModified()) << c.name;
        EXPECT_FALSE(doc.IsLoaded()) << c.name;
        EXPECT_EQ(doc.GetKestrinFile(), nullptr) << c.name;
        EXPECT_EQ(SaveCommandStates(doc), kDisabled) << c.name;
        // Nothing read so far is kept: the views get an empty model.
        ASSERT_NE(doc.GetWorkSurface(), nullptr) << c.name;
        EXPECT_EQ(NotesOf(doc.GetWorkSurface()), Strings{}) << c.name;
        if (c.exists)
        {
            EXPECT_TRUE(IsFree(WidePath(c.name))) << c.name;
        }
    }
}

TEST_F(KstDocTest, DocumentOpenInOneDocumentCannotBeOpenedByAnother)
{
    WriteDocument(WidePath("office.kst"), 74, {"shared"});
    auto first = std::make_unique<CKstDoc>();
    ASSERT_TRUE(first->OnOpenDocument(Path("office.kst").c_str()));

    CKstDoc second;
    EXPECT_FALSE(second.OnOpenDocument(Path("office.kst").c_str()));
    EXPECT_EQ(boxes.Texts(), Strings{FailureText(kAccessDenied)});
    EXPECT_TRUE(second.IsModified());
    EXPECT_TRUE(first->IsLoaded());

    first.reset();
    boxes.Clear();
    EXPECT_TRUE(second.OnOpenDocument(Path("office.kst").c_str()));
    EXPECT_EQ(boxes.Texts(), Strings{});
    EXPECT_FALSE(second.IsModified());
}

class KstDocSaveTest : public KstDocTest
{
protected:
    void SetUp() override
    {
        TestDocumentWriter writer(WidePath("office.kst"));
        writer.SetClassOfVersion(74);
        writer.WriteKestrinVersion(74);
        writer.WriteBlobStream(L"KestrinAnnotations", OldNotes({"old"}));
        writer.WriteBlobStream(L"KestrinAnnotations2", NotesRecord({"first", "second"}));
        writer.WriteBlobStream(L"KestrinFloorColor", ByteWriter().I32(0x00123456).Data());
        // No in-place annotations, and a plan view with nothing but its end.
        writer.WriteBlobStream(L"InPlaceAnnotations", ByteWriter().Count(0).Data());
        writer.WriteBlobStream(L"KestrinPlanView", ByteWriter().U8(0).U8(0).Chars("EF").Data());
        writer.Close();
        original = ReadDocument(WidePath("office.kst"));

        ASSERT_TRUE(doc->OnOpenDocument(Path("office.kst").c_str()));
        // An edit of the notes and an in-place command, both to be saved.
        doc->GetWorkSurface()->GetNotes()->AddTail("third");
        ASSERT_EQ(doc->Execute(new CTestCommand(journal, "edit")), 0);
        ASSERT_TRUE(doc->IsModified());
    }

    // What the save must make of the original: new notes, no old stream.
    StoredDocument Saved(const std::wstring& path) const
    {
        StoredDocument saved = ReadDocument(path);
        EXPECT_TRUE(HoldsNotes(path, {"first", "second", "third"}));
        EXPECT_EQ(saved.streams.count(L"KestrinAnnotations"), 0u);
        saved.streams[L"KestrinAnnotations"] = original.streams.at(L"KestrinAnnotations");
        saved.streams[L"KestrinAnnotations2"] = original.streams.at(L"KestrinAnnotations2");
        // Every save writes the in-place annotations again.
        saved.streams[L"InPlaceAnnotations"] = original.streams.at(L"InPlaceAnnotations");
        return saved;
    }

    void ExpectSaved()
    {
        EXPECT_EQ(boxes.Texts(), Strings{});
        EXPECT_FALSE(doc->IsModified());
        EXPECT_FALSE(doc->CanUndo());
        EXPECT_TRUE(doc->GetKestrinFile()->IsLoading());
        EXPECT_EQ(SaveCommandStates(*doc), kEnabled);
    }

    StoredDocument original;
    std::unique_ptr<CKstDoc> doc = std::make_unique<CKstDoc>();
};

TEST_F(KstDocSaveTest, SaveWritesTheNotesAndLeavesEveryOtherStreamAsItWas)
{
    // The same file under another spelling is no Save As.
    const std::string path = Path("office.kst");
    std::string spelled = path.substr(0, path.size() - 10) + "sub\\..\\OFFICE.KST";
    EXPECT_TRUE(doc->OnSaveDocument(spelled.c_str()));
    ExpectSaved();
    EXPECT_EQ(doc->GetStoragePath(), CString(path.c_str()));
    EXPECT_EQ(folder.Files(), Strings{"office.kst"});

    doc.reset();
    EXPECT_EQ(Saved(WidePath("office.kst")), original);
}

TEST_F(KstDocSaveTest, SaveAsMovesTheDocumentToTheNewFile)
{
    EXPECT_TRUE(doc->OnSaveDocument(Path("copy.kst").c_str()));
    ExpectSaved();
    EXPECT_EQ(doc->GetStoragePath(), CString(Path("copy.kst").c_str()));
    EXPECT_EQ(folder.Files(), (Strings{"copy.kst", "office.kst"}));
    EXPECT_FALSE(CanOpenExclusively(WidePath("copy.kst")));
    EXPECT_EQ(ReadDocument(WidePath("office.kst")), original);

    doc.reset();
    EXPECT_EQ(Saved(WidePath("copy.kst")), original);
}

TEST_F(KstDocSaveTest, SaveAsOntoAnExistingFileReplacesIt)
{
    WriteFile(Path("other.kst"), "an older file of that name");
    EXPECT_TRUE(doc->OnSaveDocument(Path("other.kst").c_str()));
    ExpectSaved();
    // No temporary file is left behind.
    EXPECT_EQ(folder.Files(), (Strings{"office.kst", "other.kst"}));

    doc.reset();
    EXPECT_EQ(Saved(WidePath("other.kst")), original);
    EXPECT_EQ(ReadDocument(WidePath("office.kst")), original);
}

TEST_F(KstDocSaveTest, FailedSaveAsKeepsTheExistingFileAndTheChanges)
{
    WriteFile(Path("locked.kst"), "held open elsewhere");
    {
        const kst::UniqueFileHandle lock(::CreateFileW(WidePath("locked.kst").c_str(), GENERIC_READ,
                                                       0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(lock);
        EXPECT_FALSE(doc->OnSaveDocument(Path("locked.kst").c_str()));
    }
    // The file in use cannot be set aside, which is reported as the
    // storage reports a file in use.
    EXPECT_EQ(boxes.Texts(), Strings{FailureText(kAccessDenied)});
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->CanUndo());
    EXPECT_TRUE(doc->GetKestrinFile()->IsLoading());
    EXPECT_EQ(doc->GetStoragePath(), CString(Path("office.kst").c_str()));
    EXPECT_EQ(folder.Files(), (Strings{"locked.kst", "office.kst"}));
    EXPECT_EQ(ReadFile(Path("locked.kst")), "held open elsewhere");

    // The document is still on its own file and saves there.
    boxes.Clear();
    EXPECT_TRUE(doc->OnSaveDocument(Path("office.kst").c_str()));
    ExpectSaved();
    doc.reset();
    EXPECT_EQ(Saved(WidePath("office.kst")), original);
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> FolderBytes(const ScratchFolder& folder)
{
    std::map<std::string, std::string> files;
    for (const std::string& name : folder.Files())
        files[name] = ReadFile(folder.Path(name));
    return files;
}

// Where a save fails: each step on its way to the disk, with the status the
// system would give it.
struct SaveFault
{
    const char* label;
    kst::testdoc::InjectedFailure failure;
};

std::vector<SaveFault> SaveFaults()
{
    using kst::testdoc::InjectedFailure;
    using kst::testdoc::StorageCall;
    constexpr HRESULT kFull = STG_E_MEDIUMFULL;
    auto step = [](FileStep s) { return InjectedFailure{s, std::nullopt, L"", kFull}; };
    auto call = [](StorageCall c, const wchar_t* name) {
        return InjectedFailure{std::nullopt, c, name, kFull};
    };
    return {
        {"create the copy", step(FileStep::createCopy)},
        {"copy the storage", step(FileStep::copyStorage)},
        {"set the class", step(FileStep::setClass)},
        {"create the notes stream", call(StorageCall::createStream, L"KestrinAnnotations2")},
        {"write the notes", call(StorageCall::write, L"KestrinAnnotations2")},
        {"create the annotation stream", call(StorageCall::createStream, L"InPlaceAnnotations")},
        {"write the annotations", call(StorageCall::write, L"InPlaceAnnotations")},
        {"commit", call(StorageCall::commit, L"")},
        {"close", step(FileStep::closeFile)},
        {"set the target aside", step(FileStep::setTargetAside)},
        {"move the copy into place", step(FileStep::moveCopyIntoPlace)},
        {"open the saved file", step(FileStep::openSaved)},
        {"remove the set-aside file", step(FileStep::removeSetAside)},
    };
}

const std::string kMediumFull =
    "The media you are trying to save to is full.\nPlease free up some space and try again.";

TEST_F(KstDocSaveTest, ASaveThatFailsAtAnyStepLosesNothingAndTheNextSaveSucceeds)
{
    // Save under the document's own name, Save As to a new name, and Save
    // As over an existing file.
    for (const std::string target : {"office.kst", "copy.kst", "other.kst"})
    {
        for (const SaveFault& fault : SaveFaults())
        {
            const std::string label = target + ": " + fault.label;
            const bool bExisting = target != "copy.kst";
            // Without a file to set aside, those steps are never reached.
            if (!bExisting && (fault.failure.step == FileStep::setTargetAside ||
                               fault.failure.step == FileStep::removeSetAside))
                continue;
            if (target == "other.kst")
                WriteFile(Path("other.kst"), "a file of that name");
            const auto before = FolderBytes(folder);

            kst::testdoc::FailingFileSteps steps({fault.failure});
            doc->GetKestrinFile()->SetStepHook(&steps);
            EXPECT_FALSE(doc->OnSaveDocument(Path(target).c_str())) << label;
            EXPECT_TRUE(steps.AllFailed()) << label;
            EXPECT_EQ(boxes.Texts(), Strings{FailureText(kMediumFull)}) << label;
            // Nothing on disk changed, the document is still open on its
            // own file, and its changes and their undo are still there.
            EXPECT_EQ(FolderBytes(folder), before) << label;
            EXPECT_FALSE(CanOpenExclusively(WidePath("office.kst"))) << label;
            EXPECT_TRUE(doc->IsModified()) << label;
            EXPECT_TRUE(doc->CanUndo()) << label;
            EXPECT_TRUE(doc->GetKestrinFile()->IsLoading()) << label;
            EXPECT_EQ(doc->GetStoragePath(), CString(Path("office.kst").c_str())) << label;

            boxes.Clear();
            doc->GetKestrinFile()->SetStepHook(nullptr);
            EXPECT_TRUE(doc->OnSaveDocument(Path(target).c_str())) << label;
            ExpectSaved();
            EXPECT_FALSE(CanOpenExclusively(WidePath(target))) << label;
            doc.reset();
            EXPECT_EQ(Saved(WidePath(target)), original) << label;
            if (target != "office.kst")
            {
                EXPECT_EQ(ReadDocument(WidePath("office.kst")), original) << label;
                std::filesystem::remove(Path(target));
            }

            // The next row starts from the original document, open and
            // edited.
            doc = std::make_unique<CKstDoc>();
            SetUp();
        }
    }
}

TEST_F(KstDocSaveTest, NewDocumentAfterAnOpenLeavesNothingToSaveOverTheFile)
{
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ(doc->GetWorkSurface(), nullptr);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_FALSE(doc->IsLoaded());
    EXPECT_EQ(SaveCommandStates(*doc), kDisabled);
    EXPECT_EQ(journal, (Journal{"execute edit", "delete edit"}));
    CList<UINT, UINT> ids;
    doc->GetSelectedItemIds(ids);
    EXPECT_TRUE(ids.IsEmpty());

    // The file is closed, and a save asked for all the same writes nothing.
    EXPECT_EQ(doc->GetKestrinFile(), nullptr);
    EXPECT_TRUE(CanOpenExclusively(WidePath("office.kst")));
    EXPECT_FALSE(doc->OnSaveDocument(Path("office.kst").c_str()));
    EXPECT_EQ(boxes.Texts(), Strings{});
    EXPECT_EQ(ReadDocument(WidePath("office.kst")), original);
}

TEST_F(KstDocTest, ChangesCountedThroughTheUndoContainerDriveTheModifiedFlag)
{
    WriteDocument(WidePath("office.kst"), 74, {});
    CKstDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("office.kst").c_str()));

    // Nothing to redo is no change.
    EXPECT_EQ(doc.Redo(), 0);
    EXPECT_FALSE(doc.IsModified());

    // Undoing the only change leaves nothing to save; redoing it brings it
    // back.
    EXPECT_EQ(doc.Execute(new CTestCommand(journal, "a")), 0);
    EXPECT_TRUE(doc.IsModified());
    doc.Undo();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.CanRedo());
    EXPECT_EQ(doc.Redo(), 0);
    EXPECT_TRUE(doc.IsModified());
    doc.Undo();
    EXPECT_FALSE(doc.IsModified());

    // A failing command is deleted and changes nothing, not even the
    // history.
    EXPECT_EQ(doc.Execute(new CTestCommand(journal, "fails", 3)), 3);
    EXPECT_EQ(journal.back(), "delete fails");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.CanRedo());

    // Nothing to undo takes back no change, so a change made outside the
    // count (an edit in the annotation pane) stays to be saved.
    ASSERT_FALSE(doc.CanUndo());
    doc.SetModifiedFlag(TRUE);
    doc.Undo();
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(KstDocTest, TwentyFiveChangesKeepTwentyAndUndoingThemLeavesTheDocumentModified)
{
    WriteDocument(WidePath("office.kst"), 74, {});
    CKstDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("office.kst").c_str()));
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(doc.Execute(new CTestCommand(journal, std::to_string(i))), 0);
    int nUndone = 0;
    for (; doc.CanUndo(); ++nUndone)
        doc.Undo();
    EXPECT_EQ(nUndone, 20);
    EXPECT_EQ(journal.back(), "undo 5");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "delete 4"), 1);
    EXPECT_TRUE(doc.IsModified());
}

// A main frame that records what the document hands it.
class CRecordingFrame : public CWnd, public IKstDocFrame
{
public:
    bool HasActiveView() override { return true; }
    void ResetPanes() override { calls.push_back("ResetPanes"); }
    void CreateScene() override
    {
        calls.push_back("CreateScene");
        model = std::make_unique<CWksurf>();
    }
    void SetWorkSurface(std::unique_ptr<CWksurf> pModel) override
    {
        calls.push_back("SetWorkSurface");
        model = std::move(pModel);
    }
    void ClearBOM() override { calls.push_back("ClearBOM"); }
    void Enable2DMenu(bool bEnable) override
    {
        calls.push_back(bEnable ? "Enable2DMenu on" : "Enable2DMenu off");
    }
    void ShowOpenedOffice(std::unique_ptr<CBOMData> pBill) override
    {
        calls.push_back(pBill ? "ShowOpenedOffice with bill" : "ShowOpenedOffice");
        bill = std::move(pBill);
    }
    bool HasOfficeView() override { return hasOfficeView; }
    void SetOfficeLook(COLORREF colour, const CPoint3& first, const CPoint3& second,
                       const CPoint3& ambientColour) override
    {
        calls.push_back("SetOfficeLook");
        background = colour;
        lights = {first, second, ambientColour};
    }

    IRenderer* GetOfficeRenderer() override
    {
        ++officeRendererAsked;
        return officeRenderer;
    }

    Strings calls;
    std::unique_ptr<CWksurf> model;
    std::unique_ptr<CBOMData> bill;
    bool hasOfficeView = true;
    IRenderer* officeRenderer = nullptr;
    int officeRendererAsked = 0;
    COLORREF background = CLR_INVALID;
    std::vector<CPoint3> lights;
};

TEST_F(KstDocTest, MainFrameGetsTheModelOfEveryOpenThatReadTheFile)
{
    WriteDocument(WidePath("office.kst"), 74, {"note"});
    {
        TestDocumentWriter writer(WidePath("future.kst"));
        writer.WriteKestrinVersionValue(75);
    }
    CRecordingFrame frame;
    CWinThread thread;
    thread.m_pMainWnd = &frame;
    const CWinThreadScope scope(&thread);

    const Strings handed{"ResetPanes", "CreateScene", "SetWorkSurface", "ClearBOM"};
    auto with = [](Strings calls, const std::string& last)
    {
        calls.push_back(last);
        return calls;
    };
    {
        CKstDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(Path("office.kst").c_str()));
        EXPECT_EQ(frame.calls,
                  (Strings{"ResetPanes", "CreateScene", "ShowOpenedOffice", "SetOfficeLook",
                           "SetWorkSurface", "ClearBOM", "Enable2DMenu on"}));
        EXPECT_EQ(doc.GetWorkSurface(), frame.model.get());
        // Without their streams the office is black and lit in greys.
        EXPECT_EQ(frame.background, RGB(0, 0, 0));
        EXPECT_EQ(frame.lights, (std::vector<CPoint3>{XLightSettings::kDefaultFirstLightColor,
                                                      XLightSettings::kDefaultSecondLightColor,
                                                      XLightSettings::kDefaultAmbientColor}));
    }
    // The scene keeps the model after the document is gone.
    EXPECT_EQ(NotesOf(frame.model.get()), Strings{"note"});

    frame.calls.clear();
    {
        // A document that failed leaves an empty model in the views.
        CKstDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(Path("missing.kst").c_str()));
        EXPECT_EQ(frame.calls, with(handed, "Enable2DMenu off"));
        EXPECT_EQ(doc.GetWorkSurface(), frame.model.get());
        EXPECT_EQ(NotesOf(frame.model.get()), Strings{});
    }

    frame.calls.clear();
    {
        // A refused format is not read, and its views show an empty model
        // as after any open that failed, not the previous document's.
        CKstDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(Path("future.kst").c_str()));
        EXPECT_EQ(frame.calls, with(handed, "Enable2DMenu off"));
        EXPECT_EQ(doc.GetWorkSurface(), frame.model.get());
        EXPECT_EQ(NotesOf(frame.model.get()), Strings{});
    }
}

TEST_F(KstDocTest, TheBillOfMaterialsGoesToTheFrameAtItsStep)
{
    using namespace kst::testdoc::bom;
    BillSpec bill;
    bill.totals = Columns({{4, "(20)"}});
    ItemSpec desk;
    desk.columns = Columns({{3, "DSK-6030"}, {11, "100.00"}});
    desk.totalQuantity = 2;
    bill.main.items = {desk};
    for (SectionSpec* section : {&bill.main, &bill.pendra, &bill.props, &bill.imported})
        section->totals = Columns({});
    ByteWriter stream = BillRecord(bill, 6);
    stream.AnsiString("Order");
    {
        TestDocumentWriter writer(WidePath("priced.kst"));
        writer.SetClassOfVersion(74);
        writer.WriteKestrinVersion(74);
        writer.WriteBlobStream(L"KestrinBillOfMaterials", stream.Data());
        writer.Close();
    }
    CRecordingFrame frame;
    CWinThread thread;
    thread.m_pMainWnd = &frame;
    const CWinThreadScope scope(&thread);
    {
        CKstDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(Path("priced.kst").c_str()));
        EXPECT_EQ(frame.calls,
                  (Strings{"ResetPanes", "CreateScene", "ShowOpenedOffice with bill",
                           "SetOfficeLook", "SetWorkSurface", "ClearBOM", "Enable2DMenu on"}));
        ASSERT_NE(frame.bill, nullptr);
        EXPECT_EQ(frame.bill->GetLongestLeadTime(), "(20)");
        ASSERT_EQ(frame.bill->MainSection().GetItemCount(), 1);
        EXPECT_EQ(frame.bill->MainSection().GetItems()[0].columns[3], "DSK-6030");
    }
    SetCurrencyIndex(0);
}

TEST_F(KstDocTest, TheOfficeViewTakesTheDocumentsBackgroundAndLights)
{
    {
        TestDocumentWriter writer(WidePath("lit.kst"));
        writer.SetClassOfVersion(74);
        writer.WriteKestrinVersion(74);
        writer.WriteBlobStream(L"Kestrin3DBackgroundColor", ByteWriter().U32(0x00102030).Data());
        ByteWriter lighting;
        for (double value : {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9})
            lighting.F64(value);
        writer.WriteBlobStream(L"KestrinLighting", lighting.Data());
        writer.Close();
    }
    CRecordingFrame frame;
    CWinThread thread;
    thread.m_pMainWnd = &frame;
    const CWinThreadScope scope(&thread);
    {
        CKstDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(Path("lit.kst").c_str()));
        EXPECT_EQ(frame.background, COLORREF{0x00102030});
        EXPECT_EQ(frame.lights,
                  (std::vector<CPoint3>{CPoint3(0.1, 0.2, 0.3), CPoint3(0.4, 0.5, 0.6),
                                        CPoint3(0.7, 0.8, 0.9)}));
    }

    // A frame without a 3D office view is not asked.
    frame.hasOfficeView = false;
    frame.calls.clear();
    frame.background = CLR_INVALID;
    {
        CKstDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(Path("lit.kst").c_str()));
        EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), "SetOfficeLook"), 0);
        EXPECT_EQ(frame.background, CLR_INVALID);
    }
}

// The floor-and-wall lists are recorded for the 3D office view's renderer,
// and the model shows the one of the program's variant.
TEST_F(KstDocTest, TheFloorAndWallListsAreRecordedForTheOfficeView)
{
    using kst::testdoc::FloorAndWallRecordWriter;
    using kst::testdoc::RecordedCommands;
    {
        FloorAndWallRecordWriter records(74);
        records.Solid().Color(0, 1, 0, 1).Transparent().Color(1, 0, 0, 1).Flat().Color(0, 0, 1, 1);
        records.End();
        TestDocumentWriter writer(WidePath("walls.kst"));
        writer.SetClassOfVersion(74);
        writer.WriteKestrinVersion(74);
        writer.WriteFloorAndWallItems(records);
    }
    {
        FloorAndWallRecordWriter records(74);
        records.Solid().IndexedSegments({0, 1}).End();
        TestDocumentWriter writer(WidePath("broken.kst"));
        writer.SetClassOfVersion(74);
        writer.WriteKestrinVersion(74);
        writer.WriteFloorAndWallItems(records);
    }
    WriteDocument(WidePath("bare.kst"), 74, {"note"});

    kst::rendertest::LoggingCacheObjectRenderer renderer;
    CRecordingFrame frame;
    frame.officeRenderer = &renderer;
    CWinThread thread;
    thread.m_pMainWnd = &frame;
    const CWinThreadScope scope(&thread);
    struct VariantReset
    {
        ~VariantReset() { SetFloorAndWallVariant(nullptr, kFloorAndWallTransparent); }
    } variantReset;

    const struct
    {
        int variant;
        CWksurf::FloorAndWallList shown;
    } variants[] = {{kFloorAndWallTransparent, CWksurf::transparentList},
                    {kFloorAndWallSolid, CWksurf::solidList},
                    {kFloorAndWallFlat, CWksurf::flatList}};
    for (const auto& v : variants)
    {
        SCOPED_TRACE(v.variant);
        SetFloorAndWallVariant(nullptr, v.variant);
        CKstDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Path("walls.kst").c_str()));
        const CWksurf& model = *frame.model;
        EXPECT_EQ(RecordedCommands(*model.GetFloorAndWallList(CWksurf::solidList).Get()),
                  Strings{"SetColor(0, 1, 0, 1)"});
        EXPECT_EQ(RecordedCommands(*model.GetFloorAndWallList(CWksurf::transparentList).Get()),
                  Strings{"SetColor(1, 0, 0, 1)"});
        EXPECT_EQ(RecordedCommands(*model.GetFloorAndWallList(CWksurf::flatList).Get()),
                  Strings{"SetColor(0, 0, 1, 1)"});
        EXPECT_EQ(model.GetFloorAndWallList(CWksurf::solidList)->GetOwner(), &renderer);
        EXPECT_EQ(model.GetCurrentFloorAndWallList().Get(),
                  model.GetFloorAndWallList(v.shown).Get());
    }
    SetFloorAndWallVariant(nullptr, kFloorAndWallTransparent);

    // Without the stream the office opens with three empty lists.
    {
        CKstDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Path("bare.kst").c_str()));
        for (auto list : {CWksurf::solidList, CWksurf::transparentList, CWksurf::flatList})
            EXPECT_FALSE(frame.model->GetFloorAndWallList(list)->HasCommands()) << list;
        EXPECT_FALSE(frame.model->GetCurrentFloorAndWallList()->HasCommands());
        EXPECT_EQ(boxes.Texts(), Strings{});
    }

    // A damaged stream fails the open as a corrupt file; the model the views
    // get has no lists of it.
    {
        CKstDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(Path("broken.kst").c_str()));
        EXPECT_EQ(boxes.Texts(), Strings{FailureText(kCorrupt, Path("broken.kst"))});
        ASSERT_NE(frame.model, nullptr);
        EXPECT_FALSE(frame.model->GetFloorAndWallList(CWksurf::solidList)->HasCommands());
        // What was read before the failure still goes to the views.
        EXPECT_EQ(doc.GetWorkSurface(), frame.model.get());
    }

    // Without a 3D office view the stream is not read.
    frame.hasOfficeView = false;
    frame.officeRendererAsked = 0;
    {
        CKstDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Path("walls.kst").c_str()));
        EXPECT_EQ(frame.officeRendererAsked, 0);
        EXPECT_FALSE(frame.model->GetFloorAndWallList(CWksurf::solidList)->HasCommands());
    }
}

} // namespace
