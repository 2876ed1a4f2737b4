// CMemFile: growth, short reads, seeking, and memory supplied from outside.
#include "framework/MemFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Reads the whole content from the start, wherever the position was, and leaves the position at
// the end.
std::string ReadAll(CMemFile& file)
{
    file.SeekToBegin();
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    EXPECT_EQ(file.Read(bytes.data(), static_cast<UINT>(bytes.size())), bytes.size());
    return bytes;
}

// Runs f and returns the cause of the CFileException it throws, or -1 when it throws nothing.
// Other exceptions pass through.
template <typename F>
int FailureCause(F&& f)
{
    try
    {
        f();
    }
    catch (CFileException* e)
    {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

TEST(MemFile, GrowsAsWrittenAndReadsBackShortAtTheEnd)
{
    // Both writes are far larger than the grow step of 16, so a single step is not enough for
    // either.
    CMemFile file(16);
    std::string data;
    for (int i = 0; i < 300; ++i)
        data += static_cast<char>('a' + i % 26);
    file.Write(data.data(), 100);
    file.Write(data.data() + 100, 200);
    EXPECT_EQ(file.GetLength(), 300u);
    EXPECT_EQ(file.GetPosition(), 300u);
    EXPECT_EQ(ReadAll(file), data);

    char buffer[64];
    // From 300 - 10 = 290 there are 10 bytes left for a buffer of 64, and the next read returns 0
    // instead of throwing.
    EXPECT_EQ(file.Seek(-10, CFile::end), 290u);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 10u);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
}

TEST(MemFile, SeekingPastTheEndThenWritingLeavesZeros)
{
    CMemFile file;
    file.Write("ab", 2);
    EXPECT_EQ(file.Seek(6, CFile::begin), 6u);
    EXPECT_EQ(file.GetLength(), 2u);
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    file.Write("z", 1);
    // Bytes 2 to 5 are the gap and z lands at 6, which makes 7 bytes. The length is given because
    // a plain literal would end at its first zero.
    EXPECT_EQ(ReadAll(file), std::string("ab\0\0\0\0z", 7));

    EXPECT_EQ(FailureCause([&] { file.Seek(-1, CFile::begin); }), CFileException::badSeek);
    // With a length of 7, going back by 7 reaches exactly 0, the lowest position allowed.
    EXPECT_EQ(file.Seek(-7, CFile::end), 0u);
}

TEST(MemFile, SetLengthCutsOrExtendsWithZeros)
{
    CMemFile file(4);
    file.Write("abcdef", 6);
    file.SetLength(3);
    EXPECT_EQ(file.GetLength(), 3u);
    // The position was 6 and is pulled back to the new end.
    EXPECT_EQ(file.GetPosition(), 3u);
    file.SetLength(9);
    // The old d, e and f must not come back when the file is extended over their places.
    EXPECT_EQ(ReadAll(file), std::string("abc\0\0\0\0\0\0", 9));
}

TEST(MemFile, AFixedBufferIsTheContentAndDoesNotGrow)
{
    BYTE buffer[4] = {'w', 'x', 'y', 'z'};
    CMemFile file(buffer, sizeof buffer);
    EXPECT_EQ(file.GetLength(), 4u);
    EXPECT_EQ(ReadAll(file), "wxyz");
    file.SeekToBegin();
    file.Write("A", 1);
    EXPECT_EQ(buffer[0], 'A');
    file.SeekToEnd();
    try
    {
        // The position is at 4 of 4 bytes, so even one more byte would need memory the file may
        // not get.
        file.Write("!", 1);
        FAIL() << "nothing thrown";
    }
    catch (CMemoryException* e)
    {
        e->Delete();
    }
    EXPECT_EQ(file.GetLength(), 4u);
    file.Close(); // the caller's buffer is not freed
    EXPECT_EQ(buffer[1], 'x');
}

TEST(MemFile, AnAttachedGrowingBufferStartsEmptyAndIsTakenBackWithDetach)
{
    CMemFile file;
    file.Write("old", 3);
    // The block has to come from malloc, because the file may reallocate it and the test releases
    // the result with free.
    auto* block = static_cast<BYTE*>(std::malloc(8));
    file.Attach(block, 8, 8);
    EXPECT_EQ(file.GetLength(), 0u);
    const std::string data(50, 'q');
    file.Write(data.data(), static_cast<UINT>(data.size()));
    EXPECT_EQ(file.GetLength(), 50u);
    // Growing may have moved the content, so from here on only the returned pointer is valid, and
    // the caller has to free it.
    BYTE* result = file.Detach();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(result), 50), data);
    std::free(result);

    // Detached, the file is empty and can be written again.
    EXPECT_EQ(file.GetLength(), 0u);
    file.Write("new", 3);
    EXPECT_EQ(ReadAll(file), "new");
}

// Memory from a pool of its own, counting the calls.
class CCountingMemFile : public CMemFile
{
public:
    CCountingMemFile() : CMemFile(10) {}
    // Closing here still reaches the Free below. Once the base class's destructor runs, virtual
    // calls no longer arrive at this class.
    ~CCountingMemFile() override { Close(); }

    int m_allocs = 0;
    int m_reallocs = 0;
    int m_frees = 0;
    std::vector<SIZE_T> m_sizes;

protected:
    BYTE* Alloc(SIZE_T nBytes) override
    {
        ++m_allocs;
        m_sizes.push_back(nBytes);
        return static_cast<BYTE*>(std::malloc(nBytes));
    }
    BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes) override
    {
        ++m_reallocs;
        m_sizes.push_back(nBytes);
        return static_cast<BYTE*>(std::realloc(lpMem, nBytes));
    }
    void Free(BYTE* lpMem) override
    {
        ++m_frees;
        std::free(lpMem);
    }
};

TEST(MemFile, ASubclassSuppliesTheMemoryInGrowBySteps)
{
    CCountingMemFile file;
    file.Write("12345", 5);
    file.Write("1234567890", 10);
    file.Write("12345678901234567890123", 23);
    EXPECT_EQ(file.m_allocs, 1);
    EXPECT_EQ(file.m_reallocs, 2);
    // The lengths 5, 15 and 38 are rounded up to the next multiple of 10: one Alloc of 10, then
    // Realloc to 20 and to 40.
    EXPECT_EQ(file.m_sizes, (std::vector<SIZE_T>{10, 20, 40}));
    file.Close();
    EXPECT_EQ(file.m_frees, 1);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(MemFile, CannotBeOpenedByName)
{
    CMemFile file;
    CFileException error;
    EXPECT_FALSE(file.Open("anything.kst", CFile::modeRead, &error));
    EXPECT_EQ(file.GetFilePath(), "");
}

} // namespace
