// A save of a compound file that loses nothing: the notes and in-place
// annotations are written into a staged copy that takes the file's place only
// when every step has succeeded. With a failure at any one step the file on
// disk (and any file of a Save As target) keeps its bytes, no temporary file
// stays behind, the document stays open and locked, and a later save
// succeeds.
#include "kstIO/CompoundFile.h"

#include "kstIO/CompoundFileSave.h"
#include "kstIO/InPlaceEditStubManager.h"
#include "kstIO/KestrinFile.h"
#include "kstIO/StoredClasses.h"
#include "kstIO/Wksurf.h"
#include "tests/kstIO/ScratchFolder.h"
#include "tests/kstIO/ThrownStatus.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/FailingFileSteps.h"
#include "tests/support/TestDocumentReader.h"
#include "tests/support/TestDocumentWriter.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;
using kst::testdoc::ByteWriter;
using kst::testdoc::FailingFileSteps;
using kst::testdoc::InjectedFailure;
using kst::testdoc::StorageCall;
using kstiotest::OleStatusOf;
using kstiotest::ScratchFolder;

constexpr HRESULT kInjected = STG_E_MEDIUMFULL;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> FolderBytes(const ScratchFolder& folder)
{
    std::map<std::string, std::string> files;
    for (const std::string& name : folder.Files())
        files[name] = ReadFile(folder.Path(name));
    return files;
}

std::map<std::wstring, Bytes> Streams(const std::wstring& path)
{
    kst::testdoc::TestDocumentReader reader(path);
    std::map<std::wstring, Bytes> streams;
    for (const std::wstring& name : reader.ElementNames())
        streams[name] = reader.ReadStream(name).value_or(Bytes{});
    return streams;
}

// The status another program gets that opens the file for reading and
// writing now.
HRESULT ExclusiveOpenStatus(const std::wstring& path)
{
    kst::ComRef<IStorage> storage;
    return ::StgOpenStorage(path.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr,
                            0, storage.put());
}

bool IsLocked(const std::wstring& path)
{
    const HRESULT hr = ExclusiveOpenStatus(path);
    return hr == STG_E_SHAREVIOLATION || hr == STG_E_LOCKVIOLATION;
}

// A save as the document makes it: the notes, the in-place annotations, the
// commit, and read mode again whatever happens.
void Save(CKestrinFile& file, const std::string& path, CWksurf& model)
{
    struct ReadModeAgain
    {
        CKestrinFile& file;
        ~ReadModeAgain() { file.SetLoading(TRUE); }
    } readMode{file};
    CCompoundFileSave save(file, path.c_str());
    file.SetLoading(FALSE);
    file.SerializeAnnotations(model);
    file.SerializeInPlaceAnnotations(XInPlaceEditStubManager::GetInstance());
    save.Commit();
}

std::vector<std::string> NotesOf(CKestrinFile& file)
{
    CWksurf model;
    file.SerializeAnnotations(model);
    std::vector<std::string> notes;
    const CStringList& list = *model.GetNotes();
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        notes.push_back(list.GetNext(pos).GetString());
    return notes;
}

// One row of the tables: where the save fails.
struct FaultRow
{
    const char* label;
    InjectedFailure failure;
};

InjectedFailure AtStep(FileStep step)
{
    return InjectedFailure{step, std::nullopt, L"", kInjected};
}

InjectedFailure AtCall(StorageCall call, const wchar_t* element = L"")
{
    return InjectedFailure{std::nullopt, call, element, kInjected};
}

// Every step a save passes through on its way to the disk. The removal of
// the old notes stream is no such step: a failure there leaves a stream that
// the new one overrides (see the test of its own).
std::vector<FaultRow> SaveSteps(bool bExistingTarget)
{
    std::vector<FaultRow> rows = {
        {"create the copy", AtStep(FileStep::createCopy)},
        {"copy the storage", AtStep(FileStep::copyStorage)},
        {"set the class", AtStep(FileStep::setClass)},
        {"create the notes stream", AtCall(StorageCall::createStream, L"KestrinAnnotations2")},
        {"write the notes", AtCall(StorageCall::write, L"KestrinAnnotations2")},
        {"create the annotation stream", AtCall(StorageCall::createStream, L"InPlaceAnnotations")},
        {"write the annotations", AtCall(StorageCall::write, L"InPlaceAnnotations")},
        {"commit", AtCall(StorageCall::commit)},
        {"close", AtStep(FileStep::closeFile)},
        {"move the copy into place", AtStep(FileStep::moveCopyIntoPlace)},
        {"open the saved file", AtStep(FileStep::openSaved)},
    };
    if (bExistingTarget)
    {
        rows.push_back({"set the target aside", AtStep(FileStep::setTargetAside)});
        rows.push_back({"remove the set-aside file", AtStep(FileStep::removeSetAside)});
    }
    return rows;
}

class CompoundFileSaveTest : public testing::Test
{
protected:
    CompoundFileSaveTest() { model.GetNotes()->AddTail("saved note"); }

    void SetUp() override
    {
        // The notes list is read by its class name.
        RegisterStoredClasses();
        WriteOriginal();
    }

    void WriteOriginal()
    {
        kst::testdoc::TestDocumentWriter writer(folder.WidePath("office.kst"));
        writer.SetClassOfVersion(74);
        writer.WriteKestrinVersion(74);
        writer.WriteBlobStream(L"KestrinAnnotations", ByteWriter().I32(1).AnsiString("old").Data());
        writer.WriteBlobStream(L"KestrinFloorColor", ByteWriter().I32(0x00123456).Data());
        writer.WriteStream(L"KestrinPlanView", Bytes{1, 2, 3, 4});
        writer.Close();
    }

    void Open()
    {
        file = std::make_unique<CKestrinFile>(folder.Path("office.kst").c_str());
        ASSERT_NE(file->GetRootStorage(), nullptr);
    }

    // After a failed save: everything on disk as it was, the document still
    // open, locked and readable.
    void ExpectNothingChanged(const std::map<std::string, std::string>& before,
                              const std::string& label)
    {
        EXPECT_EQ(FolderBytes(folder), before) << label;
        EXPECT_FALSE(file->IsSaveStaged()) << label;
        EXPECT_TRUE(IsLocked(folder.WidePath("office.kst")))
            << label << std::hex << ExclusiveOpenStatus(folder.WidePath("office.kst"));
        COLORREF color = 0;
        file->SerializeFloorColor(color);
        EXPECT_EQ(color, 0x00123456u) << label;
        EXPECT_EQ(NotesOf(*file), (std::vector<std::string>{"old"})) << label;
    }

    // A save that succeeded: the target is open and locked, and once the
    // file object is gone it holds every stream of the original, the notes as
    // written and no old notes stream.
    void ExpectSavedAt(const std::string& name, const std::string& label)
    {
        EXPECT_TRUE(IsLocked(folder.WidePath(name))) << label;
        EXPECT_EQ(NotesOf(*file), (std::vector<std::string>{"saved note"})) << label;
        file.reset();
        std::map<std::wstring, Bytes> saved = Streams(folder.WidePath(name));
        EXPECT_EQ(saved.erase(L"KestrinAnnotations2"), 1u) << label;
        EXPECT_EQ(saved.erase(L"InPlaceAnnotations"), 1u) << label;
        std::map<std::wstring, Bytes> expected = original;
        expected.erase(L"KestrinAnnotations");
        EXPECT_EQ(saved, expected) << label;
    }

    ScratchFolder folder;
    CWksurf model;
    std::unique_ptr<CKestrinFile> file;
    std::map<std::wstring, Bytes> original = {};
};

TEST_F(CompoundFileSaveTest, AFailureAtAnyStepOfASaveLeavesTheFileAsItWas)
{
    original = Streams(folder.WidePath("office.kst"));
    for (const FaultRow& row : SaveSteps(true))
    {
        Open();
        const auto before = FolderBytes(folder);
        FailingFileSteps steps({row.failure});
        file->SetStepHook(&steps);
        EXPECT_EQ(OleStatusOf([&] { Save(*file, folder.Path("office.kst"), model); }), kInjected)
            << row.label;
        EXPECT_TRUE(steps.AllFailed()) << row.label;
        ExpectNothingChanged(before, row.label);

        // The same file object saves once the fault is gone.
        file->SetStepHook(nullptr);
        EXPECT_EQ(OleStatusOf([&] { Save(*file, folder.Path("office.kst"), model); }), S_OK)
            << row.label;
        EXPECT_EQ(folder.Files(), Names{"office.kst"}) << row.label;
        ExpectSavedAt("office.kst", row.label);

        // The next row starts from the original again.
        WriteOriginal();
    }
}

TEST_F(CompoundFileSaveTest, AFailureAtAnyStepOfASaveAsLeavesBothFilesAsTheyWere)
{
    original = Streams(folder.WidePath("office.kst"));
    for (const bool bExisting : {false, true})
    {
        for (const FaultRow& row : SaveSteps(bExisting))
        {
            const std::string label =
                std::string(row.label) + (bExisting ? " (onto a file)" : " (new name)");
            if (bExisting)
                WriteFile(folder.Path("other.kst"), "a file of that name");
            Open();
            const auto before = FolderBytes(folder);
            FailingFileSteps steps({row.failure});
            file->SetStepHook(&steps);
            EXPECT_EQ(OleStatusOf([&] { Save(*file, folder.Path("other.kst"), model); }), kInjected)
                << label;
            EXPECT_TRUE(steps.AllFailed()) << label;
            ExpectNothingChanged(before, label);

            file->SetStepHook(nullptr);
            EXPECT_EQ(OleStatusOf([&] { Save(*file, folder.Path("other.kst"), model); }), S_OK)
                << label;
            EXPECT_EQ(folder.Files(), (Names{"office.kst", "other.kst"})) << label;
            // The document moved: its old file is free and as it was.
            EXPECT_EQ(ExclusiveOpenStatus(folder.WidePath("office.kst")), S_OK) << label;
            EXPECT_EQ(Streams(folder.WidePath("office.kst")), original) << label;
            ExpectSavedAt("other.kst", label);

            std::filesystem::remove(folder.Path("other.kst"));
            WriteOriginal();
        }
    }
}

TEST_F(CompoundFileSaveTest, AFailedRemovalOfTheOldNotesStreamStillSaves)
{
    Open();
    FailingFileSteps steps({AtCall(StorageCall::destroyElement, L"KestrinAnnotations")});
    file->SetStepHook(&steps);
    EXPECT_EQ(OleStatusOf([&] { Save(*file, folder.Path("office.kst"), model); }), S_OK);
    EXPECT_TRUE(steps.AllFailed());
    EXPECT_EQ(folder.Files(), Names{"office.kst"});
    EXPECT_TRUE(IsLocked(folder.WidePath("office.kst")));
    // The old stream stays, and the new one decides what the notes are.
    EXPECT_EQ(NotesOf(*file), (std::vector<std::string>{"saved note"}));
    file.reset();
    EXPECT_TRUE(kst::testdoc::TestDocumentReader(folder.WidePath("office.kst"))
                    .HasStream(L"KestrinAnnotations"));
}

TEST_F(CompoundFileSaveTest, WhenTheOldFileCannotComeBackItIsKeptUnderItsTemporaryName)
{
    // The saved file does not open, and then the original cannot be moved
    // back over it: the original's bytes must survive somewhere, never be
    // deleted.
    Open();
    const std::string originalBytes = ReadFile(folder.Path("office.kst"));
    FailingFileSteps steps({AtStep(FileStep::openSaved), AtStep(FileStep::restoreSetAside)});
    file->SetStepHook(&steps);
    EXPECT_EQ(OleStatusOf([&] { Save(*file, folder.Path("office.kst"), model); }), kInjected);
    EXPECT_TRUE(steps.AllFailed());
    bool bKept = false;
    for (const auto& [name, bytes] : FolderBytes(folder))
        bKept = bKept || bytes == originalBytes;
    EXPECT_TRUE(bKept);
    // The document is open on its file again, which holds the complete copy.
    EXPECT_TRUE(IsLocked(folder.WidePath("office.kst")));
    EXPECT_EQ(NotesOf(*file), (std::vector<std::string>{"saved note"}));
}

TEST_F(CompoundFileSaveTest, AFileThatCannotBeOpenedAgainAfterAFailedSaveIsOpenedByTheNextRead)
{
    Open();
    const auto before = FolderBytes(folder);
    FailingFileSteps steps({AtStep(FileStep::openSaved), AtStep(FileStep::reopenOriginal)});
    file->SetStepHook(&steps);
    EXPECT_EQ(OleStatusOf([&] { Save(*file, folder.Path("office.kst"), model); }), kInjected);
    EXPECT_TRUE(steps.AllFailed());
    EXPECT_EQ(FolderBytes(folder), before);
    COLORREF color = 0;
    file->SerializeFloorColor(color);
    EXPECT_EQ(color, 0x00123456u);
    EXPECT_TRUE(IsLocked(folder.WidePath("office.kst")));
}

TEST_F(CompoundFileSaveTest, AfterASaveAsTheFileOpenedAgainIsTheNewOne)
{
    // Saved under another name, then a save there fails and the file cannot
    // be opened again at once: the next read opens the file the document
    // was saved in, not the one it was first opened from.
    Open();
    Save(*file, folder.Path("other.kst"), model);
    FailingFileSteps steps({AtStep(FileStep::openSaved), AtStep(FileStep::reopenOriginal)});
    file->SetStepHook(&steps);
    EXPECT_EQ(OleStatusOf([&] { Save(*file, folder.Path("other.kst"), model); }), kInjected);
    EXPECT_TRUE(steps.AllFailed());
    EXPECT_EQ(NotesOf(*file), (std::vector<std::string>{"saved note"}));
    EXPECT_TRUE(IsLocked(folder.WidePath("other.kst")));
    EXPECT_EQ(ExclusiveOpenStatus(folder.WidePath("office.kst")), S_OK);
}

TEST_F(CompoundFileSaveTest, ASaveAsThatCannotSetTheTargetAsideTouchesNeitherFile)
{
    // A file held open elsewhere cannot be moved: the save stops with the
    // storage's status for a file in use, and the user's file is untouched.
    WriteFile(folder.Path("held.kst"), "held open elsewhere");
    Open();
    const auto before = FolderBytes(folder);
    {
        const kst::UniqueFileHandle lock(::CreateFileW(folder.WidePath("held.kst").c_str(),
                                                       GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                                       nullptr));
        ASSERT_TRUE(lock);
        EXPECT_EQ(OleStatusOf([&] { Save(*file, folder.Path("held.kst"), model); }),
                  STG_E_SHAREVIOLATION);
    }
    EXPECT_EQ(FolderBytes(folder), before);
    EXPECT_TRUE(IsLocked(folder.WidePath("office.kst")));
}

TEST_F(CompoundFileSaveTest, TheStepsOfASaveComeInTheirOrder)
{
    WriteFile(folder.Path("other.kst"), "a file of that name");
    Open();
    FailingFileSteps steps;
    file->SetStepHook(&steps);
    Save(*file, folder.Path("other.kst"), model);
    EXPECT_EQ(steps.Steps(),
              (std::vector<FileStep>{FileStep::createCopy, FileStep::copyStorage,
                                     FileStep::setClass, FileStep::closeFile,
                                     FileStep::setTargetAside, FileStep::moveCopyIntoPlace,
                                     FileStep::openSaved, FileStep::removeSetAside}));
}

} // namespace
