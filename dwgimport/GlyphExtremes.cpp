#include "dwgimport/GlyphExtremes.h"

#include "dwgimport/GlyphCache.h"
#include "dwgimport/PointTransform.h"

namespace
{
std::array<double, 9> LinearPart(const AcGeMatrix3d& m) noexcept
{
    return {m.entry[0][0], m.entry[0][1], m.entry[0][2], m.entry[1][0], m.entry[1][1],
            m.entry[1][2], m.entry[2][0], m.entry[2][1], m.entry[2][2]};
}

double Coordinate(const AcGePoint3d& p, int axis) noexcept
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}
} // namespace

const GlyphExtremes::Points& GlyphExtremes::Of(const std::shared_ptr<const CachedGlyph>& glyph,
                                               const AcGeMatrix3d& placement)
{
    const std::array<double, 9> linear = LinearPart(placement);
    Entry& entry = m_entries[glyph.get()];
    if (entry.glyph == glyph && entry.linear == linear)
        return entry.points;
    entry.glyph = glyph;
    entry.linear = linear;
    // Placed without the translation, each coordinate is the sum the
    // translation is added to (plus 0, which leaves every sum as it is but
    // -0, and that compares equal).
    AcGeMatrix3d unmoved = placement;
    for (int row = 0; row < 3; ++row)
        unmoved.entry[row][3] = 0.0;
    const std::vector<std::uint32_t>& bound = glyph->boundPoints;
    m_gathered.resize(bound.size());
    m_placed.resize(bound.size());
    for (std::size_t i = 0; i < bound.size(); ++i)
        m_gathered[i] = glyph->points[bound[i]];
    static_cast<void>(TransformPoints(unmoved, m_gathered.data(), bound.size(), m_placed.data()));
    std::array<std::size_t, 6> at{};
    for (std::size_t i = 1; i < bound.size(); ++i)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            const double c = Coordinate(m_placed[i], axis);
            if (c < Coordinate(m_placed[at[2 * axis]], axis))
                at[2 * axis] = i;
            if (c > Coordinate(m_placed[at[2 * axis + 1]], axis))
                at[2 * axis + 1] = i;
        }
    }
    for (std::size_t k = 0; k < at.size(); ++k)
        entry.points[k] = bound[at[k]];
    return entry.points;
}
