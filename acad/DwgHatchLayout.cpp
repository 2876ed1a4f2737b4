// The hatch in DWG, read into the groups a DXF file gives the same hatch:
// its paths with their edges or polyline, its pattern lines, its seed
// points and gradient, and the boundary objects of each path, which the
// DWG gives behind the common handles.

#include "acad/DwgObjectFields.h"
#include "acad/DwgReadError.h"
#include "acad/DwgTypeLayouts.h"

#include <vector>

namespace
{
using F = DwgObjectFields;

void Point2(F& f, int code, const AcGePoint2d& p)
{
    f.point2d(code, p.x, p.y);
}

// Reads one edge, type first. Fields lie bit after bit with nothing marking where each begins, so
// every read must keep its place even if its value were not wanted.
void Edge(F& f)
{
    DwgBitReader& r = f.r();
    const std::uint8_t type = r.RC();
    f.integer(72, type);
    switch (type)
    {
    case 1:
        Point2(f, 10, r.RD2());
        Point2(f, 11, r.RD2());
        break;
    case 2:
        Point2(f, 10, r.RD2());
        f.real(40, r.BD());
        f.angle(50, r.BD());
        f.angle(51, r.BD());
        f.integer(73, r.B());
        break;
    // Centre, end of the major axis, ratio of the axes, the two angles and the direction.
    case 3:
        Point2(f, 10, r.RD2());
        Point2(f, 11, r.RD2());
        f.real(40, r.BD());
        f.angle(50, r.BD());
        f.angle(51, r.BD());
        f.integer(73, r.B());
        break;
    case 4:
    {
        f.integer(94, r.BL());
        const bool rational = r.B();
        f.integer(73, rational);
        f.integer(74, r.B());
        const std::int32_t knots = f.count(r.BL(), 2);
        const std::int32_t controls = f.count(r.BL(), 4);
        f.integer(95, knots);
        f.integer(96, controls);
        for (std::int32_t i = 0; i < knots; ++i)
            f.real(40, r.BD());
        for (std::int32_t i = 0; i < controls; ++i)
        {
            Point2(f, 10, r.RD2());
            // A weight follows its own control point, giving 10, 42, 10, 42; a spline that is not
            // rational stores none.
            if (rational)
                f.real(42, r.BD());
        }
        // Fit data is present from AC1024 on. The two tangents are read even when there are no fit
        // points, so a 12 always follows this 97, which lets the hatch writer tell it from the
        // path's own 97.
        if (!f.in().before(AcDb::kDHL_1024))
        {
            const std::int32_t fits = f.count(r.BL(), 4);
            f.integer(97, fits);
            for (std::int32_t i = 0; i < fits; ++i)
                Point2(f, 11, r.RD2());
            Point2(f, 12, r.RD2());
            Point2(f, 13, r.RD2());
        }
        break;
    }
    default:
        // The length of an unknown edge is unknown too, so nothing behind it could be read.
        throw DwgReadError("a hatch edge of an unknown type");
    }
}

// Reads the hatch in stored order while giving the groups in DXF order. Two things are out of
// step: the gradient is stored first but given after the seed points, and the boundary handles
// come from the handle stream at the end but belong behind each path's count.
void Hatch(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbHatch");
    std::vector<DxfGroup> gradient;
    // These fields are read for a hatch without a gradient as well, because the rest of the hatch
    // lies behind them; just their groups are dropped.
    if (f.r2004())
    {
        const std::int32_t isGradient = r.BL();
        const std::int32_t reserved = r.BL();
        const double angle = r.BD();
        const double shift = r.BD();
        const std::int32_t single = r.BL();
        const double tint = r.BD();
        const std::int32_t colors = f.count(r.BL(), 8);
        gradient.push_back(DxfGroup::Int(450, isGradient));
        gradient.push_back(DxfGroup::Int(451, reserved));
        gradient.push_back(DxfGroup::Int(452, single));
        gradient.push_back(DxfGroup::Int(453, colors));
        for (std::int32_t i = 0; i < colors; ++i)
        {
            gradient.push_back(DxfGroup::Real(463, r.BD()));
            // A full colour, whose index a DXF file gives beside its red,
            // green and blue.
            const AcCmColor color = f.color();
            gradient.push_back(DxfGroup::Int(63, color.colorIndex()));
            // Red 255, green 128 and blue 0 pack into 0xFF8000, which is 16744448.
            gradient.push_back(DxfGroup::Int(421, std::int32_t(color.red()) << 16 |
                                                      std::int32_t(color.green()) << 8 |
                                                      color.blue()));
        }
        // The first four places hold 450 to 453, so 460, 461 and 462 land behind them and push the
        // colours back: 450, 451, 452, 453, 460, 461, 462, 463, 63, 421 for one colour.
        gradient.insert(gradient.begin() + 4, DxfGroup::Real(460, angle));
        gradient.insert(gradient.begin() + 5, DxfGroup::Real(461, shift));
        gradient.insert(gradient.begin() + 6, DxfGroup::Real(462, tint));
        gradient.push_back(DxfGroup::Text(470, f.text()));
        // A DXF file gives the gradient's groups only to a gradient fill.
        if (isGradient == 0)
            gradient.clear();
    }
    const double z = r.BD();
    f.point(10, {0, 0, z});
    const AcGePoint3d n = r.BD3();
    f.vector(210, AcGeVector3d(n.x, n.y, n.z));
    f.string(2, f.text());
    const bool solid = r.B();
    f.integer(70, solid);
    f.integer(71, r.B());
    const std::int32_t paths = f.count(r.BL(), 8);
    f.integer(91, paths);
    // Where each path's boundary handles go, and how many.
    std::vector<std::pair<std::size_t, std::int32_t>> boundaries;
    bool pixel = false;
    for (std::int32_t p = 0; p < paths; ++p)
    {
        const std::int32_t flags = r.BL();
        f.integer(92, flags);
        // One path with this flag is enough for the value of group 47 to be stored, once for the
        // whole hatch, behind the pattern.
        pixel = pixel || (flags & 4);
        // Flag 2 marks a polyline, stored as points with optional bulges; without it the path is a
        // list of edges.
        if (!(flags & 2))
        {
            const std::int32_t edges = f.count(r.BL(), 8);
            f.integer(93, edges);
            for (std::int32_t e = 0; e < edges; ++e)
                Edge(f);
        }
        else
        {
            const bool bulges = r.B();
            f.integer(72, bulges);
            f.integer(73, r.B());
            const std::int32_t points = f.count(r.BL(), 4);
            f.integer(93, points);
            for (std::int32_t i = 0; i < points; ++i)
            {
                Point2(f, 10, r.RD2());
                if (bulges)
                    f.real(42, r.BD());
            }
        }
        const std::int32_t handles = f.count(r.BL(), 0);
        f.integer(97, handles);
        // Marked after the 97 is added, so that the handles go in directly behind it. They lie in
        // another stream, so their number is checked against that stream below.
        boundaries.emplace_back(f.mark(), handles);
    }
    f.integer(75, r.BS());
    f.integer(76, r.BS());
    if (!solid)
    {
        f.angle(52, r.BD());
        f.real(41, r.BD());
        f.integer(77, r.B());
        const std::int16_t lines = r.BS();
        // A line takes at least 12 bits, so asking for 8 refuses impossible counts without turning
        // away a true one. With 100 lines, 800 bits must be left.
        if (lines < 0 || std::uint64_t(lines) * 8 > r.bitsLeft())
            throw DwgReadError("more pattern lines than the hatch holds");
        f.integer(78, lines);
        for (std::int16_t i = 0; i < lines; ++i)
        {
            f.angle(53, r.BD());
            const AcGePoint2d base = r.BD2();
            const AcGePoint2d offset = r.BD2();
            f.real(43, base.x);
            f.real(44, base.y);
            f.real(45, offset.x);
            f.real(46, offset.y);
            const std::int16_t dashes = r.BS();
            if (dashes < 0 || std::uint64_t(dashes) * 2 > r.bitsLeft())
                throw DwgReadError("more dashes than the hatch holds");
            f.integer(79, dashes);
            for (std::int16_t d = 0; d < dashes; ++d)
                f.real(49, r.BD());
        }
    }
    if (pixel)
        f.real(47, r.BD());
    // A seed point is two raw doubles, 128 bits.
    const std::int32_t seeds = f.count(r.BL(), 128);
    f.integer(98, seeds);
    for (std::int32_t i = 0; i < seeds; ++i)
        Point2(f, 10, r.RD2());
    for (DxfGroup& g : gradient)
        f.add(std::move(g));
    // Must come before the loop below, as the boundary handles follow the common ones in the
    // handle stream.
    f.commonHandles();
    // Each path's boundary objects behind its count, the later paths' places
    // moved by the handles put in before them.
    std::size_t moved = 0;
    // With places 10 and 15 and counts 2 and 1, the handles go in at 10 and 11, then at 15 + 2 =
    // 17. This needs the places in rising order, as the paths were read.
    for (auto [at, count] : boundaries)
    {
        // Each handle takes at least a byte. The test is made afresh for each path, against what
        // the earlier paths left.
        if (std::uint64_t(count) * 8 > f.in().handles().bitsLeft())
            throw DwgReadError("more boundary objects than the hatch holds");
        for (std::int32_t i = 0; i < count; ++i)
            f.insert(at + moved++, DxfGroup::Text(330, FormatDxfHandle(f.handle())));
    }
}

// Both rows lead to the same reader, so a hatch is read alike under either number.
constexpr DwgTypeLayout kLayouts[] = {
    {0x4E, "HATCH", true, &Hatch},
    {0, "HATCH", true, &Hatch},
};
} // namespace

std::span<const DwgTypeLayout> DwgHatchLayouts() noexcept
{
    return kLayouts;
}
