// The stream file over OLE streams: positions, lengths, reference ownership
// and failures as file exceptions carrying the status code.
#include "framework/OleStreamFile.h"

#include "framework/Archive.h"
#include "framework/Handles.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <string>

namespace
{

kst::ComRef<IStorage> MemoryStorage()
{
    kst::ComRef<ILockBytes> bytes;
    EXPECT_EQ(::CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    kst::ComRef<IStorage> storage;
    EXPECT_EQ(::StgCreateDocfileOnILockBytes(bytes.get(),
                                             STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                             storage.put()),
              S_OK);
    return storage;
}

// The file exception that fn throws: cause and status code.
template <typename Fn>
std::pair<int, LONG> FileFailureOf(Fn&& fn)
{
    try
    {
        fn();
    }
    catch (CFileException* e)
    {
        const std::pair<int, LONG> failure{e->m_cause, e->m_lOsError};
        e->Delete();
        return failure;
    }
    return {CFileException::none, 0};
}

TEST(OleStreamFileTest, MemoryStreamReadsWritesAndSeeks)
{
    COleStreamFile file;
    ASSERT_TRUE(file.CreateMemoryStream());
    file.Write("abcdef", 6);
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(file.GetPosition(), 6u);
    EXPECT_EQ(file.Seek(-4, CFile::end), 2u);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u);
    EXPECT_EQ(std::string(buffer, 4), "cdef");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);

    file.SetLength(3);
    EXPECT_EQ(file.GetLength(), 3u);
    file.SeekToBegin();
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");

    const auto failure = FileFailureOf([&] { file.Seek(-10, CFile::begin); });
    EXPECT_NE(failure.first, CFileException::none);
    file.Close();
    EXPECT_EQ(file.GetStream(), nullptr);
}

TEST(OleStreamFileTest, StreamsOfAStorageAreCreatedAndOpenedByName)
{
    const kst::ComRef<IStorage> storage = MemoryStorage();
    {
        COleStreamFile file;
        ASSERT_TRUE(file.CreateStream(storage.get(), "Notes"));
        EXPECT_EQ(file.GetFilePath(), CString("Notes"));
        CArchive ar(&file, CArchive::store);
        ar << static_cast<DWORD>(42);
        ar.Close();
    }
    COleStreamFile file;
    ASSERT_TRUE(file.OpenStream(storage.get(), "Notes", CFile::modeRead | CFile::shareExclusive));
    CArchive ar(&file, CArchive::load);
    DWORD value = 0;
    ar >> value;
    EXPECT_EQ(value, 42u);
    ar.Close();

    // Opened for reading only: the stream refuses writes.
    const auto failure = FileFailureOf([&] { file.Write("x", 1); });
    EXPECT_EQ(failure.first, CFileException::accessDenied);
    EXPECT_EQ(failure.second, static_cast<LONG>(STG_E_ACCESSDENIED));
}

TEST(OleStreamFileTest, FailedOpenFillsTheErrorAndThrowsNothing)
{
    const kst::ComRef<IStorage> storage = MemoryStorage();
    COleStreamFile file;
    CFileException error;
    EXPECT_FALSE(
        file.OpenStream(storage.get(), "Absent", CFile::modeRead | CFile::shareExclusive, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, static_cast<LONG>(STG_E_FILENOTFOUND));
    EXPECT_EQ(error.m_strFileName, CString("Absent"));
    EXPECT_EQ(file.GetStream(), nullptr);

    const auto closed = FileFailureOf([&] { (void)file.GetLength(); });
    EXPECT_EQ(closed.first, CFileException::invalidFile);
}

TEST(OleStreamFileTest, AttachTakesOverTheReferenceAndDetachGivesItBack)
{
    IStream* raw = nullptr;
    ASSERT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, &raw), S_OK);
    raw->AddRef();
    {
        COleStreamFile file(raw);
        EXPECT_EQ(file.GetStream(), raw);
    }
    // The file released the reference it took over; ours is the last.
    EXPECT_EQ(raw->AddRef(), 2u);
    raw->Release();

    COleStreamFile file;
    file.Attach(raw);
    IStream* back = file.Detach();
    EXPECT_EQ(back, raw);
    EXPECT_EQ(file.GetStream(), nullptr);
    EXPECT_EQ(back->Release(), 0u);
}

} // namespace
