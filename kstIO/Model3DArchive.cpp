/*
 * Checks item counts before callers loop on them, and gives the model's readers one shared way to
 * report a damaged record.
 */
#include "kstIO/Model3DArchive.h"

#include "framework/Exception.h"
#include "render/RenderRecordIO.h"

#include <cstdint>

namespace kst::model3d
{

void ThrowDamagedRecord()
{
    AfxThrowArchiveException(CArchiveException::badIndex);
}

int ReadBoundedItemCount(CArchive& ar, std::size_t minBytesPerItem)
{
    std::int32_t count = 0;
    ar >> count;
    // Must come before the unsigned cast, which would turn -1 into an enormous count.
    if (count < 0)
        ThrowDamagedRecord();
    kst::render::RequireElementsLeft(ar, static_cast<std::uint64_t>(count), minBytesPerItem);
    return count;
}

void SkipTag(CArchive& ar)
{
    WORD tag = 0;
    ar >> tag;
}

} // namespace kst::model3d
