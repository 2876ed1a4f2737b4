#pragma once
// Hatch patterns laid out for the regenerations of one drawing: a pattern's
// dashes depend only on its definition lines and the contours it fills, not
// on the view, the regeneration type or the layers shown, and laying out a
// dense pattern costs more than drawing it. Kept by value, compared bit for
// bit, so that a hatch drawn in each of its block's references, or a hatch
// made afresh for each draw, shares one layout, and a layout is used only
// for the very inputs it was laid out from. Bounded: past kMaxLaidOut
// layouts or kMaxPoints points of contours and dashes, every layout kept
// goes first; a layout larger than that alone is not kept.

#include "acad/AcDbHatchData.h"
#include "acad/AcDbHatchPatternFill.h"
#include "acad/AcGe.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

class AcDbHatchPatternFills
{
public:
    static constexpr std::size_t kMaxLaidOut = 4096;
    static constexpr std::size_t kMaxPoints = std::size_t{1} << 20;

    struct LaidOut
    {
        AcDbHatchPatternFill::Result result = AcDbHatchPatternFill::Result::kTooDense;
        std::vector<AcGePoint3d> segments; // each dash as its two ends
        std::vector<AcGePoint3d> dots;
    };

    AcDbHatchPatternFills() = default;
    AcDbHatchPatternFills(const AcDbHatchPatternFills&) = delete;
    AcDbHatchPatternFills& operator=(const AcDbHatchPatternFills&) = delete;

    // The pattern laid over the contours, as AcDbHatchPatternFill::lay lays
    // it: the layout kept for the same lines and contours, made when none is.
    [[nodiscard]] std::shared_ptr<const LaidOut>
    laidOut(const std::vector<AcDbHatchPatternLine>& lines,
            const std::vector<std::vector<AcGePoint3d>>& contours);

    [[nodiscard]] std::size_t size() const noexcept { return m_laidOut.size(); }
    void clear() noexcept
    {
        m_laidOut.clear();
        m_points = 0;
    }

    // A layout of its own: what laidOut gives where nothing is kept.
    [[nodiscard]] static LaidOut layOut(AcDbHatchPatternFill& fill,
                                        const std::vector<AcDbHatchPatternLine>& lines,
                                        const std::vector<std::vector<AcGePoint3d>>& contours);

private:
    struct Entry
    {
        std::vector<AcDbHatchPatternLine> lines;
        std::vector<std::vector<AcGePoint3d>> contours;
        std::shared_ptr<const LaidOut> laidOut;
    };
    // By the hash of the inputs' bits; entries of one hash are told apart
    // by their inputs.
    std::unordered_multimap<std::size_t, Entry> m_laidOut;
    std::size_t m_points = 0;
    // Scratch for the layouts made, so that each reuses the room the one
    // before it grew.
    AcDbHatchPatternFill m_fill;
};
