#include "render/GLRendererIndexCheck.h"

#include "render/PrimitiveSet.h"

#include <cstdint>

namespace
{

// Whether valueCount values hold `perVertex` values for every vertex up to
// and including lastVertex.
bool Covers(std::int64_t valueCount, std::int64_t perVertex, std::uint32_t lastVertex) noexcept
{
    return (static_cast<std::int64_t>(lastVertex) + 1) * perVertex <= valueCount;
}

} // namespace

namespace
{

// The check with last as the largest index of the set.
const char* FaultWithLargest(const XPrimitiveSet& set, bool normalsBound, bool texCoordsBound,
                             std::uint32_t last) noexcept
{
    if (!Covers(set.vertexValueCount, 3, last))
        return "an index past the vertices";
    if (normalsBound && set.normals && !Covers(set.normalValueCount, 3, last))
        return "an index past the normals";
    if (texCoordsBound && set.texCoords && !Covers(set.texValueCount, set.texCoordSize, last))
        return "an index past the texture coordinates";
    return nullptr;
}

} // namespace

const char* FindPrimitiveSetRangeFault(const XPrimitiveSet& set, bool normalsBound,
                                       bool texCoordsBound,
                                       const std::uint32_t* knownLargest) noexcept
{
    if (set.indexCount < 0)
        return "negative index count";
    if (set.indexCount == 0)
        return nullptr;
    if (!set.indices)
        return "no index array";
    if (!set.vertices || set.vertexValueCount <= 0)
        return "no vertex array";
    if (texCoordsBound && set.texCoords && (set.texCoordSize < 1 || set.texCoordSize > 4))
        return "texture coordinate size outside 1 to 4";

    // An index no smaller than the set's that the arrays cover settles it;
    // one they do not cover may belong to another part of its array.
    if (knownLargest && !FaultWithLargest(set, normalsBound, texCoordsBound, *knownLargest))
        return nullptr;

    // A negative index becomes a huge one here, which no array covers.
    std::uint32_t last = 0;
    const auto* indices = reinterpret_cast<const std::uint32_t*>(set.indices);
    for (std::int32_t i = 0; i < set.indexCount; ++i)
        last = indices[i] > last ? indices[i] : last;
    return FaultWithLargest(set, normalsBound, texCoordsBound, last);
}
