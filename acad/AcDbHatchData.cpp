#include "acad/AcDbHatchData.h"

#include "acad/AcDbDxfRun.h"

#include <algorithm>
#include <numbers>

namespace
{
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// The most room a count reserves ahead of its lines or dashes; more grow as
// they come.
constexpr std::size_t kMostReservedLines = 1024;
constexpr std::size_t kMostReservedDashes = 64;
} // namespace

bool AcDbHatchData::take(const DxfGroup& g)
{
    // A count starts its run wherever it comes.
    switch (g.code)
    {
    case 91:
        m_run = Run::Loops;
        return true;
    case 78:
        m_run = Run::Pattern;
        patternCountGiven = true;
        // Room for the lines the count gives at once (a damaged count
        // reserves no more than a bound).
        if (g.AsInt() > 0)
            patternLines.reserve(std::min(static_cast<std::size_t>(g.AsInt()), kMostReservedLines));
        return true;
    case 98:
        m_run = Run::Seeds;
        return true;
    case 450:
        m_run = Run::Gradient;
        gradient.present = true;
        gradient.type = static_cast<std::int32_t>(g.AsInt());
        return true;
    default:
        break;
    }
    bool taken = false;
    switch (m_run)
    {
    case Run::Loops:
        taken = m_loopReader.take(g, loops);
        break;
    case Run::Pattern:
        taken = takePattern(g);
        break;
    case Run::Seeds:
        taken = g.code == 10 || g.code == 20;
        if (g.code == 10)
            seeds.emplace_back(g.AsReal(), 0.0, 0.0);
        else if (g.code == 20 && !seeds.empty())
            seeds.back().y = g.AsReal();
        break;
    case Run::Gradient:
        taken = takeGradient(g);
        break;
    case Run::None:
        break;
    }
    if (!taken)
        m_run = Run::None;
    return taken;
}

bool AcDbHatchData::takePattern(const DxfGroup& g)
{
    if (g.code == 53)
    {
        patternLines.emplace_back().angle = g.AsReal() * kRadiansPerDegree;
        return true;
    }
    if (g.code != 43 && g.code != 44 && g.code != 45 && g.code != 46 && g.code != 79 &&
        g.code != 49)
        return false;
    if (patternLines.empty())
        patternLines.emplace_back();
    AcDbHatchPatternLine& line = patternLines.back();
    switch (g.code)
    {
    case 43:
        line.base.x = g.AsReal();
        break;
    case 44:
        line.base.y = g.AsReal();
        break;
    case 45:
        line.offset.x = g.AsReal();
        break;
    case 46:
        line.offset.y = g.AsReal();
        break;
    case 49:
        line.dashes.push_back(g.AsReal());
        break;
    case 79:
        // The line's dashes at once, as for the lines.
        if (g.AsInt() > 0 && line.dashes.empty())
            line.dashes.reserve(std::min(static_cast<std::size_t>(g.AsInt()), kMostReservedDashes));
        break;
    default:
        break;
    }
    return true;
}

bool AcDbHatchData::takeGradient(const DxfGroup& g)
{
    AcDbHatchGradient& d = gradient;
    // A colour's groups: 463 starts one; so does a 63 or 421 that the last
    // colour has already.
    auto color = [&d](bool starts) -> AcDbHatchGradient::Color&
    {
        if (starts || d.colors.empty())
            d.colors.emplace_back();
        return d.colors.back();
    };
    switch (g.code)
    {
    case 451:
        d.reserved = static_cast<std::int32_t>(g.AsInt());
        return true;
    case 452:
        d.oneColor = static_cast<std::int32_t>(g.AsInt());
        return true;
    case 453:
        return true;
    case 460:
        d.angle = g.AsReal();
        return true;
    case 461:
        d.shift = g.AsReal();
        return true;
    case 462:
        d.tint = g.AsReal();
        return true;
    case 463:
    {
        AcDbHatchGradient::Color& c = color(true);
        c.hasValue = true;
        c.value = g.AsReal();
        return true;
    }
    case 63:
    {
        const bool again =
            d.colors.empty() || d.colors.back().colorIndex >= 0 || d.colors.back().trueColor >= 0;
        color(again).colorIndex = static_cast<std::int16_t>(g.AsInt());
        return true;
    }
    case 421:
        color(d.colors.empty() || d.colors.back().trueColor >= 0).trueColor =
            static_cast<std::int32_t>(g.AsInt() & 0xFFFFFF);
        return true;
    case 470:
        d.name = g.IsText() ? g.text : std::string();
        return true;
    default:
        return false;
    }
}

Acad::ErrorStatus AcDbHatchData::writeLoops(AcDbDxfFiler& filer, bool closedFlagFirst) const
{
    return WriteHatchLoops(filer, loops, closedFlagFirst);
}

Acad::ErrorStatus AcDbHatchData::writePattern(AcDbDxfFiler& filer) const
{
    if (patternLines.empty() && !patternCountGiven)
        return Acad::eOk;
    AcDbDxfRun out(filer);
    out.int16(78, static_cast<std::int64_t>(patternLines.size()));
    for (const AcDbHatchPatternLine& line : patternLines)
    {
        out.angle(53, line.angle);
        out.real(43, line.base.x);
        out.real(44, line.base.y);
        out.real(45, line.offset.x);
        out.real(46, line.offset.y);
        out.int16(79, static_cast<std::int64_t>(line.dashes.size()));
        for (double dash : line.dashes)
            out.real(49, dash);
    }
    return out.status();
}

Acad::ErrorStatus AcDbHatchData::writeSeeds(AcDbDxfFiler& filer) const
{
    AcDbDxfRun out(filer);
    out.int32(98, static_cast<std::int64_t>(seeds.size()));
    for (const AcGePoint3d& p : seeds)
        out.point2d(10, p);
    return out.status();
}

Acad::ErrorStatus AcDbHatchData::writeGradient(AcDbDxfFiler& filer) const
{
    if (!gradient.present || filer.dwgVersion() < AcDb::kDHL_1018)
        return Acad::eOk;
    const AcDbHatchGradient& d = gradient;
    AcDbDxfRun out(filer);
    out.int32(450, d.type);
    out.int32(451, d.reserved);
    out.real(460, d.angle);
    out.real(461, d.shift);
    out.int32(452, d.oneColor);
    out.real(462, d.tint);
    out.int32(453, static_cast<std::int64_t>(d.colors.size()));
    for (const AcDbHatchGradient::Color& c : d.colors)
    {
        if (c.hasValue)
            out.real(463, c.value);
        if (c.colorIndex >= 0)
            out.int16(63, c.colorIndex);
        if (c.trueColor >= 0)
            out.int32(421, c.trueColor);
    }
    out.text(470, d.name);
    return out.status();
}
