#pragma once
// Reading helpers shared by the records of the 3D model stream. Counts are
// checked against the bytes the archive still holds before anything is
// allocated, and a record whose values cannot be right fails as a damaged
// document (the document reports it as a corrupt file).

#include "framework/Archive.h"

#include <cstddef>

namespace kst::model3d
{

// The archive exception that the document reports as a corrupt file.
[[noreturn]] void ThrowDamagedRecord();

// A signed 32-bit count of items that each take at least minBytesPerItem
// bytes of the archive: a negative count is a damaged record, a count that
// the rest of the archive cannot hold fails with endOfFile.
[[nodiscard]] int ReadBoundedItemCount(CArchive& ar, std::size_t minBytesPerItem);

// The two-byte tags of old documents, read and ignored.
void SkipTag(CArchive& ar);

} // namespace kst::model3d
