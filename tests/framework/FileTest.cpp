// CFile on real files in the temporary folder.
#include "framework/File.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Checks CFile against the Win32 file system: flag values at compile time, then opening, reading,
// seeking, sharing, status, renaming and handle ownership at run time. The fixture supplies a path
// in the temporary folder where no file exists, so a test creates its own content, often through
// WriteFileBytes. Failures arrive either in a CFileException passed to Open or as one thrown by
// pointer, and FileFailure turns the thrown kind into a cause that can be compared.
static_assert((CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite) == 0x3002);
// The share modes are values of one field, not separate flags: 0x30 is also 0x10 | 0x20, so
// testing single bits would confuse shareDenyRead with the two before it.
static_assert(CFile::shareExclusive == 0x10 && CFile::shareDenyWrite == 0x20 &&
              CFile::shareDenyRead == 0x30 && CFile::shareDenyNone == 0x40);
static_assert(CFile::typeText == 0x4000 && CFile::typeBinary == 0x8000 &&
              CFile::modeNoInherit == 0x80);

// A fresh file name in the temporary folder, removed with the fixture.
class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[MAX_PATH] = {};
        ASSERT_GT(::GetTempPathA(MAX_PATH, folder), 0u);
        char name[MAX_PATH] = {};
        // With 0 as the number, GetTempFileName picks an unused name and also creates the file. It
        // is deleted again because the missing-file tests need the path to be free.
        ASSERT_NE(::GetTempFileNameA(folder, "kst", 0, name), 0u);
        m_path = name;
        ::DeleteFileA(m_path.c_str());
    }
    void TearDown() override
    {
        ::DeleteFileA(m_path.c_str());
        ::DeleteFileA((m_path + ".moved").c_str());
    }

    // Replaces whatever is at the path, and closes the file before returning so that this handle
    // cannot collide with the share modes a test opens with next.
    void WriteFileBytes(const std::string& bytes)
    {
        CFile file(m_path.c_str(), CFile::modeCreate | CFile::modeWrite);
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Close();
    }

    // The cause of the CFileException that f throws; -1 when it throws none.
    template <typename F>
    static int FileFailure(F&& f)
    {
        try
        {
            f();
        }
        catch (CFileException* e)
        {
            // The cause is copied out first, since Delete ends the exception object that was
            // thrown by pointer.
            const int cause = e->m_cause;
            e->Delete();
            return cause;
        }
        return -1;
    }

    std::string m_path;
};

TEST_F(FileTest, OpeningAMissingFileIsFileNotFound)
{
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(m_path.c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, ERROR_FILE_NOT_FOUND);
    // The temporary CFile is there to cut the file name out of the path. Opening it creates the
    // file, so it has to be deleted before the path can count as missing again below.
    EXPECT_NE(
        error.m_strFileName.Find(
            CFile(m_path.c_str(), CFile::modeCreate | CFile::modeWrite).GetFileName().GetString()),
        -1);
    ::DeleteFileA(m_path.c_str());
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);

    EXPECT_EQ(FileFailure([&] { CFile thrown(m_path.c_str(), CFile::modeRead); }),
              CFileException::fileNotFound);
    // modeCreate can make a missing file but not the folders above it, so this is badPath and not
    // fileNotFound.
    EXPECT_EQ(FileFailure(
                  [&]
                  {
                      CFile thrown((m_path + "\\no\\such\\folder\\x").c_str(),
                                   CFile::modeCreate | CFile::modeWrite);
                  }),
              CFileException::badPath);
}

TEST_F(FileTest, WritesReadsSeeksAndSetsTheLength)
{
    CFile file(m_path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    EXPECT_NE(file.m_hFile, CFile::hFileNull);
    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.GetPosition(), 10u);

    file.SeekToBegin();
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // Four bytes were read, so 2 on from position 4 is 6. That leaves 4 of the 10 bytes: a request
    // for 16 returns 4, and the next one returns 0 without throwing.
    EXPECT_EQ(file.Seek(2, CFile::current), 6u);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u); // short read at the end
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(file.Seek(-3, CFile::end), 7u);
    EXPECT_EQ(file.SeekToEnd(), 10u);
    // 11 back from an end at 10 would be position -1. That is an error, not a move to the start.
    EXPECT_EQ(FileFailure([&] { file.Seek(-11, CFile::end); }), CFileException::badSeek);

    // Cutting to 4 before growing to 12 shows that the old digits from '4' on are really dropped
    // and do not come back with the length.
    file.SetLength(4);
    EXPECT_EQ(file.GetLength(), 4u);
    file.SetLength(12);
    EXPECT_EQ(file.GetLength(), 12u);
    file.SeekToBegin();
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 12u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(buffer[4], '\0'); // the extension reads as zeros
    file.Flush();
    file.Close();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
}

TEST_F(FileTest, CreateTruncatesUnlessAskedNotTo)
{
    WriteFileBytes("abcdef");
    {
        // The block closes this handle before the next open. The order matters too: truncating
        // first would leave no 6 bytes for modeNoTruncate to keep.
        CFile keep(m_path.c_str(),
                   CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
        EXPECT_EQ(keep.GetLength(), 6u);
    }
    {
        CFile truncate(m_path.c_str(), CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(truncate.GetLength(), 0u);
    }
}

TEST_F(FileTest, AnExclusiveOpenRefusesASecondOpen)
{
    WriteFileBytes("x");
    CFile first(m_path.c_str(), CFile::modeRead | CFile::shareExclusive);
    CFile second;
    CFileException error;
    // This open denies nothing itself, so the refusal comes from the exclusive hold of the first.
    EXPECT_FALSE(second.Open(m_path.c_str(), CFile::modeRead | CFile::shareDenyNone, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);

    CFile denyWrite;
    first.Close();
    ASSERT_TRUE(denyWrite.Open(m_path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
    // Denying writers still admits a reader, and a CFile whose Open failed can be opened again. As
    // second denies nothing, the refusal of writer below is due to denyWrite.
    EXPECT_TRUE(second.Open(m_path.c_str(), CFile::modeRead | CFile::shareDenyNone));
    CFile writer;
    EXPECT_FALSE(writer.Open(m_path.c_str(), CFile::modeWrite | CFile::shareDenyNone, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
}

TEST_F(FileTest, WritingAFileOpenedForReadingFails)
{
    WriteFileBytes("abc");
    CFile file(m_path.c_str(), CFile::modeRead);
    // Written out instead of going through FileFailure because the system error and the file name
    // are checked as well as the cause.
    try
    {
        file.Write("z", 1);
        FAIL() << "nothing thrown";
    }
    catch (CFileException* e)
    {
        EXPECT_EQ(e->m_cause, CFileException::accessDenied);
        EXPECT_EQ(e->m_lOsError, ERROR_ACCESS_DENIED);
        EXPECT_EQ(e->m_strFileName, file.GetFilePath());
        e->Delete();
    }
}

TEST_F(FileTest, NamesComeFromTheFullPath)
{
    CFile file(m_path.c_str(), CFile::modeCreate | CFile::modeWrite);
    char full[MAX_PATH] = {};
    ::GetFullPathNameA(m_path.c_str(), MAX_PATH, full, nullptr);
    EXPECT_EQ(file.GetFilePath(), full);
    const std::string name = m_path.substr(m_path.find_last_of('\\') + 1);
    EXPECT_EQ(file.GetFileName(), name.c_str());
    // The title is the name up to its last dot: kst1A2B.tmp would give kst1A2B.
    EXPECT_EQ(file.GetFileTitle(), name.substr(0, name.find_last_of('.')).c_str());
}

TEST_F(FileTest, StatusReportsSizeAttributesAndTimes)
{
    CFileStatus status;
    EXPECT_FALSE(CFile::GetStatus(m_path.c_str(), status));

    WriteFileBytes("12345");
    ASSERT_TRUE(CFile::GetStatus(m_path.c_str(), status));
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_EQ(status.m_attribute & CFile::directory, 0);
    // A FILETIME is split into two 32-bit halves, and or-ing them gives zero just when both are
    // zero.
    EXPECT_NE(status.m_mtime.dwLowDateTime | status.m_mtime.dwHighDateTime, 0u);
    char full[MAX_PATH] = {};
    ::GetFullPathNameA(m_path.c_str(), MAX_PATH, full, nullptr);
    EXPECT_STREQ(status.m_szFullName, full);

    CFile file(m_path.c_str(), CFile::modeRead);
    CFileStatus open;
    ASSERT_TRUE(file.GetStatus(open));
    EXPECT_EQ(open.m_size, 5u);
    // Nothing is written between the two queries, so asking by path and asking the open file must
    // give exactly the same time.
    EXPECT_EQ(CompareFileTime(&open.m_mtime, &status.m_mtime), 0);
}

TEST_F(FileTest, RemoveAndRenameThrowOnFailure)
{
    WriteFileBytes("a");
    const std::string moved = m_path + ".moved";
    CFile::Rename(m_path.c_str(), moved.c_str());
    CFileStatus status;
    EXPECT_FALSE(CFile::GetStatus(m_path.c_str(), status));
    EXPECT_TRUE(CFile::GetStatus(moved.c_str(), status));
    CFile::Remove(moved.c_str());
    EXPECT_FALSE(CFile::GetStatus(moved.c_str(), status));

    // The file was renamed away from m_path and then removed under its new name, so neither call
    // finds its source.
    EXPECT_EQ(FileFailure([&] { CFile::Remove(moved.c_str()); }), CFileException::fileNotFound);
    EXPECT_EQ(FileFailure([&] { CFile::Rename(moved.c_str(), m_path.c_str()); }),
              CFileException::fileNotFound);
}

TEST_F(FileTest, AFileMadeFromAHandleLeavesItOpenUntilClosed)
{
    HANDLE h = ::CreateFileA(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    {
        // Wrapping a handle does not hand over the duty to close it: the destructor leaves h open,
        // unlike that of a CFile which opened the file itself.
        CFile file(h);
        file.Write("abc", 3);
        EXPECT_EQ(static_cast<HANDLE>(file.m_hFile), h);
    }
    LARGE_INTEGER size{};
    EXPECT_TRUE(::GetFileSizeEx(h, &size)); // still open
    EXPECT_EQ(size.QuadPart, 3);
    {
        // An explicit Close does end a handle that was passed in. After this block h is a stale
        // value, used once more just to see the query fail.
        CFile file(h);
        file.Close();
    }
    EXPECT_FALSE(::GetFileSizeEx(h, &size)); // closed by Close
}

TEST_F(FileTest, TheDestructorClosesAFileItOpened)
{
    {
        // Exclusive sharing makes a leaked handle visible: if the destructor left it open, the
        // open below would be refused.
        CFile file(m_path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    }
    CFile again;
    EXPECT_TRUE(again.Open(m_path.c_str(), CFile::modeWrite | CFile::shareExclusive));
    again.Abort();
    EXPECT_EQ(again.m_hFile, CFile::hFileNull);
}

} // namespace
