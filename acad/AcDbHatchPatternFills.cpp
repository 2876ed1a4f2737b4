#include "acad/AcDbHatchPatternFills.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace
{
static_assert(sizeof(AcGePoint3d) == 3 * sizeof(double) &&
                  std::is_trivially_copyable_v<AcGePoint3d> &&
                  sizeof(AcGeVector3d) == 3 * sizeof(double) &&
                  std::is_trivially_copyable_v<AcGeVector3d>,
              "points compared and hashed as their coordinates' bytes");

// Equal bytes, not equal values: -0 and 0 lay out apart to the bit.
template <typename T>
bool SameBits(const T* a, const T* b, std::size_t count) noexcept
{
    return count == 0 || std::memcmp(a, b, count * sizeof(T)) == 0;
}

template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) noexcept
{
    return a.size() == b.size() && SameBits(a.data(), b.data(), a.size());
}

bool SameBits(const AcDbHatchPatternLine& a, const AcDbHatchPatternLine& b) noexcept
{
    return SameBits(&a.angle, &b.angle, 1) && SameBits(&a.base, &b.base, 1) &&
           SameBits(&a.offset, &b.offset, 1) && SameBits(a.dashes, b.dashes);
}

class Hash
{
public:
    void Add(std::uint64_t word) noexcept
    {
        m_value ^= word + 0x9e3779b97f4a7c15u + (m_value << 6) + (m_value >> 2);
    }
    template <typename T>
    void AddBits(const T* values, std::size_t count) noexcept
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(values);
        for (std::size_t i = 0; i < count * sizeof(T); i += sizeof(std::uint64_t))
        {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            Add(word);
        }
        Add(count);
    }
    [[nodiscard]] std::size_t Value() const noexcept { return static_cast<std::size_t>(m_value); }

private:
    std::uint64_t m_value = 0;
};

std::size_t HashOf(const std::vector<AcDbHatchPatternLine>& lines,
                   const std::vector<std::vector<AcGePoint3d>>& contours) noexcept
{
    Hash hash;
    for (const AcDbHatchPatternLine& line : lines)
    {
        hash.AddBits(&line.angle, 1);
        hash.AddBits(&line.base, 1);
        hash.AddBits(&line.offset, 1);
        hash.AddBits(line.dashes.data(), line.dashes.size());
    }
    hash.Add(lines.size());
    for (const std::vector<AcGePoint3d>& contour : contours)
        hash.AddBits(contour.data(), contour.size());
    hash.Add(contours.size());
    return hash.Value();
}

bool SameInputs(const std::vector<AcDbHatchPatternLine>& a,
                const std::vector<AcDbHatchPatternLine>& b,
                const std::vector<std::vector<AcGePoint3d>>& contoursA,
                const std::vector<std::vector<AcGePoint3d>>& contoursB) noexcept
{
    if (a.size() != b.size() || contoursA.size() != contoursB.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameBits(a[i], b[i]))
            return false;
    for (std::size_t i = 0; i < contoursA.size(); ++i)
        if (!SameBits(contoursA[i], contoursB[i]))
            return false;
    return true;
}
} // namespace

AcDbHatchPatternFills::LaidOut
AcDbHatchPatternFills::layOut(AcDbHatchPatternFill& fill,
                              const std::vector<AcDbHatchPatternLine>& lines,
                              const std::vector<std::vector<AcGePoint3d>>& contours)
{
    LaidOut laidOut;
    laidOut.result = fill.lay(lines, contours);
    if (laidOut.result == AcDbHatchPatternFill::Result::kDrawn)
    {
        laidOut.segments = fill.segments();
        laidOut.dots = fill.dots();
    }
    return laidOut;
}

std::shared_ptr<const AcDbHatchPatternFills::LaidOut>
AcDbHatchPatternFills::laidOut(const std::vector<AcDbHatchPatternLine>& lines,
                               const std::vector<std::vector<AcGePoint3d>>& contours)
{
    const std::size_t hash = HashOf(lines, contours);
    const auto [first, last] = m_laidOut.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (SameInputs(it->second.lines, lines, it->second.contours, contours))
            return it->second.laidOut;
    auto made = std::make_shared<const LaidOut>(layOut(m_fill, lines, contours));
    std::size_t points = made->segments.size() + made->dots.size();
    for (const std::vector<AcGePoint3d>& contour : contours)
        points += contour.size();
    if (points > kMaxPoints)
        return made;
    if (m_laidOut.size() >= kMaxLaidOut || m_points + points > kMaxPoints)
        clear();
    m_points += points;
    m_laidOut.emplace(hash, Entry{lines, contours, made});
    return made;
}
