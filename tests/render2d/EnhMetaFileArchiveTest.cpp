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

// Records the system walks by their sizes: a record whose size is 0 (found
// by the fuzzer, which made the system's enumeration walk on the spot for
// ever), one that runs past the metafile's size, and a metafile whose end
// record is missing are refused before the system sees them.
TEST(EnhMetaFileArchiveTest, RecordChainsThatDoNotEndAreRefused)
{
    const std::vector<BYTE> bits = BitsOf(MakeLineMetafile(10).get());
    const std::uint32_t headerSize = bits[4] | bits[5] << 8 | bits[6] << 16 | bits[7] << 24;
    ASSERT_LT(headerSize + 8, bits.size());
    auto withSecondRecordSize = [&](std::uint32_t size)
    {
        std::vector<BYTE> changed = bits;
        for (int i = 0; i < 4; ++i)
            changed[headerSize + 4 + i] = static_cast<BYTE>(size >> (8 * i));
        return changed;
    };
    std::vector<BYTE> noEnd = bits;
    noEnd.resize(bits.size() - 20);
    // The header's size of the whole metafile follows the cut.
    const auto cut = static_cast<std::uint32_t>(noEnd.size());
    for (int i = 0; i < 4; ++i)
        noEnd[48 + i] = static_cast<BYTE>(cut >> (8 * i));

    // Eight bytes after the end record, inside the header's size: a record
    // of size 0 (found by the fuzzer in an old document's floor).
    std::vector<BYTE> afterEnd = bits;
    afterEnd.insert(afterEnd.end(), {1, 0, 0, 0, 0, 0, 0, 0});
    const auto longer = static_cast<std::uint32_t>(afterEnd.size());
    for (int i = 0; i < 4; ++i)
        afterEnd[48 + i] = static_cast<BYTE>(longer >> (8 * i));

    const struct
    {
        const char* name;
        std::vector<BYTE> bits;
    } cases[] = {
        {"a record of size 0", withSecondRecordSize(0)},
        {"a record past the end", withSecondRecordSize(static_cast<std::uint32_t>(bits.size()))},
        {"a record size that is no multiple of 4", withSecondRecordSize(14)},
        {"no end record", noEnd},
        // The system walks on past the end record to the header's size.
        {"a record of size 0 after the end record", afterEnd},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(EnhMetaFileFromBytes(c.bits.data(), static_cast<UINT>(c.bits.size())), nullptr)
            << c.name;
        std::vector<BYTE> stored = Count(static_cast<std::int32_t>(c.bits.size()));
        stored.insert(stored.end(), c.bits.begin(), c.bits.end());
        HENHMETAFILE handle = nullptr;
        EXPECT_EQ(Load(stored, handle), CArchiveException::generic) << c.name;
        EXPECT_EQ(handle, nullptr) << c.name;
    }
    const kst::UniqueEnhMetaFile whole(
        EnhMetaFileFromBytes(bits.data(), static_cast<UINT>(bits.size())));
    ASSERT_NE(whole.get(), nullptr);
    EXPECT_EQ(BitsOf(whole.get()), bits);
}

} // namespace
