// Enhanced metafiles stored in and read from archives, including damaged
// counts and bytes that are no metafile.

#include "render2d/EnhMetaFileArchive.h"
#include "framework/Archive.h"
#include "framework/Handles.h"
#include "framework/MemFile.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

kst::UniqueEnhMetaFile MakeLineMetafile(int endX)
{
    kst::UniqueEnhMetaFileDC dc(::CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr));
    ::MoveToEx(dc.get(), 0, 0, nullptr);
    ::LineTo(dc.get(), endX, 7);
    return kst::FinishEnhMetaFile(dc);
}

std::vector<BYTE> BitsOf(HENHMETAFILE metafile)
{
    std::vector<BYTE> bits(::GetEnhMetaFileBits(metafile, 0, nullptr));
    EXPECT_EQ(::GetEnhMetaFileBits(metafile, static_cast<UINT>(bits.size()), bits.data()),
              bits.size());
    return bits;
}

std::vector<BYTE> Store(HENHMETAFILE metafile)
{
    return kst::testdoc::StoreWith([&](CArchive& ar) { SerializeEnhMetaFile(ar, metafile); });
}

// Loads bytes into metafile; the archive exception's cause, or -1 when none.
int Load(std::vector<BYTE> bytes, HENHMETAFILE& metafile)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    try
    {
        SerializeEnhMetaFile(ar, metafile);
    }
    catch (CArchiveException* e)
    {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

std::vector<BYTE> Count(std::int32_t n)
{
    const auto u = static_cast<std::uint32_t>(n);
    return {BYTE(u), BYTE(u >> 8), BYTE(u >> 16), BYTE(u >> 24)};
}

TEST(EnhMetaFileArchiveTest, NullMetafileIsFourZeroBytesAndLoadingThemKeepsTheHandle)
{
    EXPECT_EQ(Store(nullptr), (std::vector<BYTE>{0, 0, 0, 0}));

    kst::UniqueEnhMetaFile kept = MakeLineMetafile(5);
    HENHMETAFILE handle = kept.get();
    EXPECT_EQ(Load({0, 0, 0, 0}, handle), -1);
    EXPECT_EQ(handle, kept.get());
}

TEST(EnhMetaFileArchiveTest, StoredMetafileReadsBackWithTheSameBytesAndReplacesTheOldOne)
{
    kst::UniqueEnhMetaFile original = MakeLineMetafile(10);
    const std::vector<BYTE> bits = BitsOf(original.get());
    const std::vector<BYTE> stored = Store(original.get());

    std::vector<BYTE> expected = Count(static_cast<std::int32_t>(bits.size()));
    expected.insert(expected.end(), bits.begin(), bits.end());
    EXPECT_EQ(stored, expected);

    // The handle held before loading is the loader's to free.
    HENHMETAFILE handle = MakeLineMetafile(3).release();
    ASSERT_EQ(Load(stored, handle), -1);
    kst::UniqueEnhMetaFile loaded(handle);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(BitsOf(loaded.get()), bits);
}

TEST(EnhMetaFileArchiveTest, DamagedInputFailsAndLeavesTheHandle)
{
    const std::vector<BYTE> bits = BitsOf(MakeLineMetafile(10).get());
    std::vector<BYTE> negative = Count(-8);
    negative.insert(negative.end(), 8, 0);
    std::vector<BYTE> pastTheData = Count(static_cast<std::int32_t>(bits.size()) + 1);
    pastTheData.insert(pastTheData.end(), bits.begin(), bits.end());
    std::vector<BYTE> huge = Count(0x7fffffff);
    huge.insert(huge.end(), 16, 0);
    std::vector<BYTE> garbage = Count(24);
    for (int i = 0; i < 24; ++i)
        garbage.push_back(static_cast<BYTE>(0x5a + i));

    const struct
    {
        const char* name;
        std::vector<BYTE> bytes;
        int cause;
    } cases[] = {
        {"negative count", negative, CArchiveException::generic},
        {"count one past the data", pastTheData, CArchiveException::endOfFile},
        {"largest count", huge, CArchiveException::endOfFile},
        {"bytes that are no metafile", garbage, CArchiveException::generic},
    };
    kst::UniqueEnhMetaFile kept = MakeLineMetafile(5);
    for (const auto& c : cases)
    {
        HENHMETAFILE handle = kept.get();
        EXPECT_EQ(Load(c.bytes, handle), c.cause) << c.name;
        EXPECT_EQ(handle, kept.get()) << c.name;
    }
}

} // namespace
