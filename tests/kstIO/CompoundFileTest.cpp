// The compound file: opening and its failures by status code, the lock held
// while open, the version set on open and create, and Save As with the
// setting aside of an existing file.
#include "kstIO/CompoundFile.h"

#include "framework/Handles.h"
#include "kstIO/FileSetAside.h"
#include "kstIO/KestrinFile.h"
#include "tests/kstIO/ScratchFolder.h"
#include "tests/kstIO/ThrownStatus.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/TestDocumentReader.h"
#include "tests/support/TestDocumentWriter.h"
#include "tests/support/VersionClassIds.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using kst::testdoc::ByteWriter;
using kstiotest::OleStatusOf;
using kstiotest::ScratchFolder;
using Names = std::vector<std::string>;

void WriteDocument(const std::wstring& path, int version = 74)
{
    kst::testdoc::TestDocumentWriter writer(path);
    writer.SetClassOfVersion(version);
    writer.WriteKestrinVersion(version);
    writer.WriteBlobStream(L"KestrinFloorColor", ByteWriter().I32(0x00123456).Data());
    writer.WriteStream(L"KestrinPlanView", Bytes{1, 2, 3, 4});
    writer.Close();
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
    kst::testdoc::TestDocumentReader reader(path);
    StoredDocument document{reader.ClassId(), {}};
    for (const std::wstring& name : reader.ElementNames())
        document.streams[name] = reader.ReadStream(name).value_or(Bytes{});
    return document;
}

// Whether another program could open the file for reading and writing now.
bool CanOpenExclusively(const std::wstring& path)
{
    kst::ComRef<IStorage> storage;
    return SUCCEEDED(::StgOpenStorage(path.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                      nullptr, 0, storage.put()));
}

TEST(CompoundFileTest, DefaultFlagsDependOnModeAndClass)
{
    EXPECT_EQ(CCompoundFile("a.kst", CCompoundFile::modeOpen).GetStorageFlags(), 0x20u);
    EXPECT_EQ(CCompoundFile("a.kst", CCompoundFile::modeCreate).GetStorageFlags(), 0x1012u);
    EXPECT_EQ(CCompoundFile("a.kst", 7).GetStorageFlags(), 0x1012u);
    EXPECT_EQ(CKestrinFile("a.kst").GetStorageFlags(), 0x12u);
    EXPECT_EQ(CKestrinFile("a.kst", CCompoundFile::modeCreate).GetStorageFlags(), 0x1012u);
    EXPECT_EQ(CKestrinFile("a.kst", CCompoundFile::modeOpen, STGM_READ | STGM_SHARE_DENY_NONE)
                  .GetStorageFlags(),
              static_cast<DWORD>(STGM_READ | STGM_SHARE_DENY_NONE));
}

TEST(CompoundFileTest, FilesThatCannotBeOpenedFailWithTheirStatus)
{
    ScratchFolder folder;
    WriteFile(folder.Path("text.kst"), "just some text, not a compound file");
    ::CreateDirectoryW(folder.WidePath("folder.kst").c_str(), nullptr);

    struct Case
    {
        const char* name;
        SCODE status;
    };
    const Case cases[] = {{"missing.kst", STG_E_FILENOTFOUND},
                          {"text.kst", STG_E_FILEALREADYEXISTS},
                          {"folder.kst", STG_E_ACCESSDENIED}};
    for (const Case& c : cases)
    {
        CKestrinFile file(folder.Path(c.name).c_str());
        EXPECT_EQ(OleStatusOf([&] { (void)file.GetRootStorage(); }), c.status) << c.name;
        EXPECT_EQ(file.GetFormatVersion(), -1) << c.name;
    }
}

TEST(CompoundFileTest, OpenDocumentIsLockedUntilItsFileObjectGoes)
{
    ScratchFolder folder;
    const std::string path = folder.Path("held.kst");
    WriteDocument(folder.WidePath("held.kst"));

    auto first = std::make_unique<CKestrinFile>(path.c_str());
    ASSERT_NE(first->GetRootStorage(), nullptr);
    CKestrinFile second(path.c_str());
    EXPECT_EQ(OleStatusOf([&] { (void)second.GetRootStorage(); }), STG_E_SHAREVIOLATION);

    first.reset();
    EXPECT_NE(second.GetRootStorage(), nullptr);
}

TEST(CompoundFileTest, ReadOnlyFileIsAccessDenied)
{
    ScratchFolder folder;
    const std::wstring path = folder.WidePath("readonly.kst");
    WriteDocument(path);
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));

    // Wine run as root lets a program write a read-only file all the same;
    // the storage then opens too.
    const kst::UniqueFileHandle writable(::CreateFileW(path.c_str(), GENERIC_WRITE,
                                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                       OPEN_EXISTING, 0, nullptr));
    if (writable)
        GTEST_SKIP() << "this system opens read-only files for writing";

    CKestrinFile file(folder.Path("readonly.kst").c_str());
    EXPECT_EQ(OleStatusOf([&] { (void)file.GetRootStorage(); }), STG_E_ACCESSDENIED);
}

TEST(CompoundFileTest, OpeningSetsTheFormatVersionFromTheStorage)
{
    ScratchFolder folder;
    WriteDocument(folder.WidePath("v12.kst"), 12);
    CKestrinFile file(folder.Path("v12.kst").c_str());
    EXPECT_EQ(file.GetFormatVersion(), -1);
    EXPECT_EQ(file.ProbeFormatVersion(), 12);

    CCompoundFile unnamed("", CCompoundFile::modeOpen);
    EXPECT_EQ(unnamed.GetRootStorage(), nullptr);
    EXPECT_EQ(unnamed.ProbeFormatVersion(), -1);
}

TEST(CompoundFileTest, CreatingMarksTheStorageAsTheCurrentVersion)
{
    ScratchFolder folder;
    {
        CCompoundFile file(folder.Path("new.kst").c_str(), CCompoundFile::modeCreate);
        ASSERT_NE(file.GetRootStorage(), nullptr);
        EXPECT_EQ(file.GetFormatVersion(), 74);
    }
    kst::testdoc::TestDocumentReader reader(folder.WidePath("new.kst"));
    EXPECT_TRUE(::IsEqualCLSID(reader.ClassId(), kst::testdoc::ClassIdOfVersion(74)));
}

TEST(CompoundFileTest, OnlyAMissingStreamWhileReadingIsSwallowed)
{
    struct Case
    {
        CException* e;
        BOOL loading;
        bool swallowed;
    };
    const Case cases[] = {
        {new COleException(STG_E_FILENOTFOUND), TRUE, true},
        {new COleException(STG_E_FILENOTFOUND), FALSE, false},
        {new COleException(E_FAIL), TRUE, false},
        {new CArchiveException(CArchiveException::endOfFile), TRUE, false},
        {new CFileException(CFileException::fileNotFound), TRUE, false},
    };
    for (const Case& c : cases)
    {
        const bool swallowed = CCompoundFile::SwallowMissingStream(c.e, c.loading);
        EXPECT_EQ(swallowed, c.swallowed) << c.e->GetRuntimeClass()->m_lpszClassName;
        if (!swallowed)
            c.e->Delete();
    }
}

TEST(CompoundFileTest, SameFileIsTheSameFullPathInAnyCase)
{
    EXPECT_TRUE(CCompoundFile::IsSameFile(L"C:\\Plans\\Office.kst", L"c:\\plans\\OFFICE.KST"));
    EXPECT_TRUE(
        CCompoundFile::IsSameFile(L"C:\\Plans\\Office.kst", L"C:\\Plans\\x\\..\\Office.kst"));
    EXPECT_TRUE(CCompoundFile::IsSameFile(L"C:\\Plans/Office.kst", L"C:\\Plans\\Office.kst"));
    EXPECT_FALSE(CCompoundFile::IsSameFile(L"C:\\Plans\\Office.kst", L"C:\\Plans\\Office2.kst"));
    EXPECT_FALSE(CCompoundFile::IsSameFile(L"C:\\Plans\\Office.kst", nullptr));
}

class SaveAsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        WriteDocument(folder.WidePath("office.kst"));
        original = ReadDocument(folder.WidePath("office.kst"));
        file = std::make_unique<CKestrinFile>(folder.Path("office.kst").c_str());
        ASSERT_NE(file->GetRootStorage(), nullptr);
    }

    ScratchFolder folder;
    StoredDocument original;
    std::unique_ptr<CKestrinFile> file;
};

TEST_F(SaveAsTest, SwitchToANewNameMovesTheDocumentAndItsLock)
{
    file->SwitchToFile(folder.Path("copy.kst").c_str());
    EXPECT_EQ(folder.Files(), (Names{"copy.kst", "office.kst"}));
    EXPECT_FALSE(CanOpenExclusively(folder.WidePath("copy.kst")));
    EXPECT_TRUE(CanOpenExclusively(folder.WidePath("office.kst")));
    EXPECT_EQ(file->GetPath(), CString(folder.Path("office.kst").c_str()));

    // What is written from now on goes to the new file only.
    file->SetLoading(FALSE);
    COLORREF color = RGB(1, 2, 3);
    file->SerializeBackgroundColor(color);
    file.reset();

    StoredDocument copy = ReadDocument(folder.WidePath("copy.kst"));
    EXPECT_EQ(copy.streams.erase(L"Kestrin3DBackgroundColor"), 1u);
    EXPECT_EQ(copy, original);
    EXPECT_EQ(ReadDocument(folder.WidePath("office.kst")), original);
}

TEST_F(SaveAsTest, SwitchOntoAnExistingFileReplacesItAndLeavesNoTemporaryFile)
{
    WriteFile(folder.Path("other.kst"), "an older file of that name");
    file->SwitchToFile(folder.Path("other.kst").c_str());
    EXPECT_EQ(folder.Files(), (Names{"office.kst", "other.kst"}));
    file.reset();
    EXPECT_EQ(ReadDocument(folder.WidePath("other.kst")), original);
}

TEST_F(SaveAsTest, FailedSwitchLeavesTheExistingFileAndTheDocumentInPlace)
{
    const std::string target = folder.Path("locked.kst");
    WriteFile(target, "held open elsewhere");
    {
        const kst::UniqueFileHandle lock(::CreateFileW(folder.WidePath("locked.kst").c_str(),
                                                       GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                                       nullptr));
        ASSERT_TRUE(lock);
        const SCODE status = OleStatusOf([&] { file->SwitchToFile(target.c_str()); });
        EXPECT_TRUE(FAILED(status)) << std::hex << status;
    }
    EXPECT_EQ(folder.Files(), (Names{"locked.kst", "office.kst"}));
    EXPECT_EQ(ReadFile(target), "held open elsewhere");

    // The document stays open on its own file.
    EXPECT_FALSE(CanOpenExclusively(folder.WidePath("office.kst")));
    COLORREF color = 0;
    file->SerializeFloorColor(color);
    EXPECT_EQ(color, 0x00123456u);
}

TEST_F(SaveAsTest, SwitchToTheOpenFileInOtherLetterCaseChangesNothing)
{
    const std::string path = folder.Path("office.kst");
    const std::string upper = path.substr(0, path.size() - 10) + "OFFICE.KST";
    file->SwitchToFile(upper.c_str());
    EXPECT_EQ(folder.Files(), (Names{"office.kst"}));
    EXPECT_FALSE(CanOpenExclusively(folder.WidePath("office.kst")));
    COLORREF color = 0;
    file->SerializeFloorColor(color);
    EXPECT_EQ(color, 0x00123456u);
}

TEST(FileSetAsideTest, FailedWritingGetsTheFileBack)
{
    ScratchFolder folder;
    const std::string path = folder.Path("target.kst");
    WriteFile(path, "old");
    {
        CFileSetAside aside(path.c_str());
        ASSERT_TRUE(aside.IsSetAside());
        const CString temporary = aside.GetTemporaryPath();
        EXPECT_EQ(temporary.GetLength(), static_cast<int>(path.size()) + 6);
        EXPECT_EQ(temporary.Left(static_cast<int>(path.size())), CString(path.c_str()));
        EXPECT_EQ(folder.Files().size(), 1u);
        EXPECT_EQ(ReadFile(temporary.GetString()), "old");

        WriteFile(path, "half written");
        aside.Restore();
    }
    EXPECT_EQ(folder.Files(), (Names{"target.kst"}));
    EXPECT_EQ(ReadFile(path), "old");

    // Going out of scope without a verdict restores as well.
    {
        CFileSetAside aside(path.c_str());
        ASSERT_TRUE(aside.IsSetAside());
    }
    EXPECT_EQ(folder.Files(), (Names{"target.kst"}));
    EXPECT_EQ(ReadFile(path), "old");
}

TEST(FileSetAsideTest, SuccessfulWritingRemovesTheOldFile)
{
    ScratchFolder folder;
    const std::string path = folder.Path("target.kst");
    WriteFile(path, "old");
    {
        CFileSetAside aside(path.c_str());
        WriteFile(path, "new");
        aside.Discard();
    }
    EXPECT_EQ(folder.Files(), (Names{"target.kst"}));
    EXPECT_EQ(ReadFile(path), "new");

    CFileSetAside nothing(folder.Path("absent.kst").c_str());
    EXPECT_FALSE(nothing.IsSetAside());
}

} // namespace
