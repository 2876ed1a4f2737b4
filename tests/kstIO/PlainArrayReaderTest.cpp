#include "kstIO/PlainArrayReader.h"

#include "framework/Archive.h"
#include "framework/Array.h"
#include "framework/MemFile.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using kst::model3d::ReadPlainArray;
using kst::testdoc::ArchiveFailure;
using kst::testdoc::LoadWith;
using kst::testdoc::StoreWith;

// A memory file that states more bytes than it holds, as a stream whose
// stated size its sectors do not hold: the count check passes and the
// element bytes come short.
class CLongerStatedFile : public CMemFile
{
public:
    CLongerStatedFile(BYTE* data, UINT size, ULONGLONG extra) : CMemFile(data, size), m_extra(extra)
    {
    }
    [[nodiscard]] ULONGLONG GetLength() const override { return CMemFile::GetLength() + m_extra; }

private:
    ULONGLONG m_extra;
};

std::vector<UINT> Pattern(std::size_t count)
{
    std::vector<UINT> values(count);
    std::uint32_t x = 0x9e3779b9u;
    for (auto& v : values)
    {
        x = x * 1664525u + 1013904223u;
        v = x;
    }
    return values;
}

// Two stored arrays (indices, then floats) and a marker after them.
Bytes StoredArrays(const std::vector<UINT>& indices, const std::vector<float>& floats)
{
    return StoreWith(
        [&](CArchive& ar)
        {
            CUIntArray a;
            for (UINT v : indices)
                a.Add(v);
            CArray<float, float> f;
            for (float v : floats)
                f.Add(v);
            a.Serialize(ar);
            f.Serialize(ar);
            ar << 0x5a5aa5a5u;
        });
}

template <class Array>
std::vector<std::uint8_t> RawOf(const Array& array)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(array.GetData());
    return {p, p + array.GetSize() * sizeof(*array.GetData())};
}

// What ReadPlainArray reads is what CArray::Serialize reads, bit for bit, and
// the archive ends at the same place, in one allocation and in slices.
void ExpectSameAsSerialize(std::size_t count, std::size_t wholeLimit)
{
    const std::vector<UINT> indices = Pattern(count);
    std::vector<float> floats;
    for (UINT v : Pattern(count / 2 + 1))
    {
        float f = 0;
        std::memcpy(&f, &v, sizeof f); // any bits, NaNs included
        floats.push_back(f);
    }
    const Bytes bytes = StoredArrays(indices, floats);

    CUIntArray oldIndices;
    CArray<float, float> oldFloats;
    UINT oldMarker = 0;
    LoadWith(bytes,
             [&](CArchive& ar)
             {
                 oldIndices.Serialize(ar);
                 oldFloats.Serialize(ar);
                 ar >> oldMarker;
             });

    CUIntArray newIndices;
    newIndices.Add(7); // replaced, not appended to
    CArray<float, float> newFloats;
    UINT newMarker = 0;
    LoadWith(bytes,
             [&](CArchive& ar)
             {
                 ReadPlainArray(ar, newIndices, wholeLimit);
                 ReadPlainArray(ar, newFloats, wholeLimit);
                 ar >> newMarker;
             });

    ASSERT_EQ(newIndices.GetSize(), static_cast<INT_PTR>(count));
    EXPECT_EQ(RawOf(newIndices), RawOf(oldIndices));
    ASSERT_EQ(newFloats.GetSize(), oldFloats.GetSize());
    EXPECT_EQ(RawOf(newFloats), RawOf(oldFloats));
    EXPECT_EQ(newMarker, 0x5a5aa5a5u);
    EXPECT_EQ(newMarker, oldMarker);
}

TEST(PlainArrayReaderTest, ReadsWhatArraySerializeReadsInOneAllocation)
{
    ExpectSameAsSerialize(0, kst::model3d::kWholeArrayReadLimit);
    ExpectSameAsSerialize(1, kst::model3d::kWholeArrayReadLimit);
    ExpectSameAsSerialize(1000, kst::model3d::kWholeArrayReadLimit);
    ExpectSameAsSerialize(150001, kst::model3d::kWholeArrayReadLimit);
}

TEST(PlainArrayReaderTest, ReadsWhatArraySerializeReadsInSlicesAboveTheLimit)
{
    // 100,000 indices above a 64-byte limit: several growing slices.
    ExpectSameAsSerialize(100000, 64);
    ExpectSameAsSerialize(17, 64);
}

TEST(PlainArrayReaderTest, ACountLargerThanTheArchiveIsEndOfFileAndLeavesTheArrayAsSerializeDoes)
{
    Bytes bytes = StoredArrays(Pattern(1000), {});
    // Without the marker (4 bytes), the float count (2) and three bytes of the
    // indices.
    bytes.resize(bytes.size() - 9);
    for (std::size_t limit : {kst::model3d::kWholeArrayReadLimit, std::size_t{64}})
    {
        CUIntArray indices;
        indices.Add(1);
        const std::optional<int> cause = ArchiveFailure(
            [&] { LoadWith(bytes, [&](CArchive& ar) { ReadPlainArray(ar, indices, limit); }); });
        EXPECT_EQ(cause, CArchiveException::endOfFile);

        CUIntArray serialized;
        serialized.Add(1);
        const std::optional<int> serializeCause = ArchiveFailure(
            [&] { LoadWith(bytes, [&](CArchive& ar) { serialized.Serialize(ar); }); });
        EXPECT_EQ(serializeCause, cause);
        EXPECT_EQ(RawOf(indices), RawOf(serialized));
    }
}

TEST(PlainArrayReaderTest, AShortReadPastTheCountCheckIsEndOfFileAndLeavesTheArrayEmpty)
{
    // The count passes (the file states enough bytes), the element bytes end
    // early: in one allocation and in slices the read fails and no element,
    // read or not, is left in the array.
    for (std::size_t count : {std::size_t{10}, std::size_t{100000}})
    {
        Bytes bytes = StoredArrays(Pattern(count), {});
        // Without the marker (4 bytes), the float count (2) and five index bytes.
        const std::size_t cut = bytes.size() - 4 - 2 - 5;
        for (std::size_t limit : {kst::model3d::kWholeArrayReadLimit, std::size_t{64}})
        {
            Bytes copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            copy.push_back(0);
            CLongerStatedFile file(copy.data(), static_cast<UINT>(cut), 1u << 20);
            CUIntArray indices;
            const std::optional<int> cause = ArchiveFailure(
                [&]
                {
                    CArchive ar(&file, CArchive::load);
                    ReadPlainArray(ar, indices, limit);
                });
            EXPECT_EQ(cause, CArchiveException::endOfFile) << count << " " << limit;
            EXPECT_EQ(indices.GetSize(), 0) << count << " " << limit;
        }
    }
}

} // namespace
