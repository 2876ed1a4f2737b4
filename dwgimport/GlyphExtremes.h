#pragma once
// Where a placed glyph's corners reach least and farthest: the bound points
// at which each placed coordinate is least and greatest. A placed coordinate
// is the products of the point's coordinates with the placement's row,
// summed, plus the row's translation last; the sum grows with what is added
// to it, rounding and all, so the points that give the least and greatest
// coordinate under one placement give them under every placement of the
// same linear part. A text's glyphs share their linear part, and so do most
// of a drawing's texts: each glyph's points are found once per linear part
// it is placed with, and only those few are placed after.

#include "acad/AcGe.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct CachedGlyph;

class GlyphExtremes
{
public:
    // Least x, greatest x, least y, greatest y, least z, greatest z.
    using Points = std::array<std::uint32_t, 6>;

    // The glyph's bound points at which its corners placed by the placement
    // reach least and farthest in each coordinate; the glyph has bound
    // points. Kept, and the glyph with them, until Clear.
    [[nodiscard]] const Points& Of(const std::shared_ptr<const CachedGlyph>& glyph,
                                   const AcGeMatrix3d& placement);
    void Clear() noexcept { m_entries.clear(); }

private:
    struct Entry
    {
        std::shared_ptr<const CachedGlyph> glyph;
        std::array<double, 9> linear{};
        Points points{};
    };
    std::unordered_map<const CachedGlyph*, Entry> m_entries;
    std::vector<AcGePoint3d> m_gathered;
    std::vector<AcGePoint3d> m_placed;
};
