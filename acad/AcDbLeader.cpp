#include "acad/AcDbLeader.h"

#include "acad/AcDbArrowHead.h"
#include "acad/AcDbDatabase.h"
#include "acad/AcDbDimStyleTableRecord.h"
#include "acad/AcDbDxfRun.h"
#include "acad/AcDbSymbolTableRecord.h"
#include "acad/AcGiGeometry.h"
#include "acad/AcGiTraits.h"
#include "acad/AcGiWorldDraw.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>

namespace
{
enum Slot
{
    kVertexSlot,
};

// Dimension variables a leader reads, by their group codes.
constexpr int kDimScale = 40;
constexpr int kDimArrowSize = 41;
constexpr int kDimLineColor = 176;
constexpr int kDimLeaderBlock = 341;
constexpr int kDimTextAbove = 77;
constexpr int kDimGap = 147;

} // namespace

AcDbLeader::AcDbLeader() : AcDbEntity("LEADER")
{
    applyDxfDefaults(1);
}

const AcDbDxfClass& AcDbLeader::dxfClass() const noexcept
{
    static constexpr AcDbDxfField kFields[] = {
        AcDbDxf::name<&AcDbLeader::m_dimStyle>(3, "DIMSTYLE", "STANDARD"),
        AcDbDxf::int16<&AcDbLeader::m_arrowHead>(71, 1).optional(),
        AcDbDxf::int16<&AcDbLeader::m_pathType>(72).optional(),
        AcDbDxf::int16<&AcDbLeader::m_annotationType>(73, kNoAnno),
        AcDbDxf::int16<&AcDbLeader::m_hookDirection>(74),
        AcDbDxf::int16<&AcDbLeader::m_hookLine>(75),
        AcDbDxf::real<&AcDbLeader::m_textHeight>(40),
        AcDbDxf::real<&AcDbLeader::m_textWidth>(41),
        AcDbDxf::repeated(kVertexSlot),
        AcDbDxf::int16<&AcDbLeader::m_byBlockColor>(77, 256).optional(),
        AcDbDxf::handle<&AcDbLeader::m_annotation>(340),
        AcDbDxf::normal<&AcDbLeader::m_normal>(),
        AcDbDxf::point<&AcDbLeader::m_horizontal>(211, 1.0).optional(),
        AcDbDxf::point<&AcDbLeader::m_blockOffset>(212).optional(),
        AcDbDxf::point<&AcDbLeader::m_annotationOffset>(213).optional(),
    };
    static constexpr AcDbDxfSubclass kPart{"AcDbLeader", kFields};
    static const AcDbDxfClass kClass(entityClass(), kPart);
    return kClass;
}

bool AcDbLeader::dxfInRepeatedGroup(const AcDbDxfSubclass& part, DxfGroup& g)
{
    if (std::string_view(part.name) != "AcDbLeader")
        return false;
    switch (g.code)
    {
    case 76:
        return true; // the vertices are counted as they come
    case 10:
        m_vertices.emplace_back(g.AsReal(), 0.0, 0.0);
        return true;
    case 20:
    case 30:
        if (m_vertices.empty())
            return false;
        (g.code == 20 ? m_vertices.back().y : m_vertices.back().z) = g.AsReal();
        return true;
    default:
        return false;
    }
}

Acad::ErrorStatus AcDbLeader::dxfOutRepeatedGroups(const AcDbDxfSubclass&, int slot,
                                                   AcDbDxfFiler& filer) const
{
    if (slot != kVertexSlot)
        return Acad::eOk;
    AcDbDxfRun out(filer);
    out.int16(76, static_cast<std::int64_t>(m_vertices.size()));
    for (const AcGePoint3d& p : m_vertices)
        out.point3d(10, p);
    return out.status();
}

AcDbObjectId AcDbLeader::dimensionStyle() const
{
    return DefinedRecordId(m_dimStyle);
}

std::string AcDbLeader::dimensionStyleName() const
{
    if (auto* record = AcDbSymbolTableRecord::cast(m_dimStyle.object()))
        return record->getName();
    if (const std::string* kept = danglingReference(3))
        return *kept;
    return "STANDARD";
}

std::optional<DxfGroup> AcDbLeader::dimensionVariable(int code) const
{
    if (auto* style = AcDbDimStyleTableRecord::cast(dimensionStyle().object()))
        return style->variable(code, this);
    for (auto& [overridden, value] : DimensionStyleOverrides(*this))
        if (overridden == code)
            return value;
    return std::nullopt;
}

double AcDbLeader::dimensionReal(int code, double fallback) const
{
    const std::optional<DxfGroup> g = dimensionVariable(code);
    return g && g->IsNumber() && std::isfinite(g->AsReal()) ? g->AsReal() : fallback;
}

double AcDbLeader::dimensionScale() const
{
    const double scale = dimensionReal(kDimScale, 1.0);
    // A scale of 0 is the paper space's: the leader is drawn at its size.
    return scale > 0 ? scale : 1.0;
}

double AcDbLeader::arrowSize() const
{
    return dimensionReal(kDimArrowSize, 0.18) * dimensionScale();
}

AcDbObjectId AcDbLeader::arrowBlock() const
{
    AcDbDatabase* db = database();
    const std::optional<DxfGroup> g = dimensionVariable(kDimLeaderBlock);
    if (!db || !g || !g->IsText())
        return {};
    return db->getAcDbObjectId(ParseDxfHandle(g->text));
}

double AcDbLeader::textUnderlineLength() const
{
    if (annoType() != kMText || !(m_textWidth > 0) || !std::isfinite(m_textWidth))
        return 0;
    if (dimensionReal(kDimTextAbove, 0) == 0)
        return 0;
    return m_textWidth + std::fabs(dimensionReal(kDimGap, 0.09)) * dimensionScale();
}

void AcDbLeader::deriveHookLine()
{
    if (m_hookLine != 0 || annoType() == kNoAnno || m_annotation.isNull() || m_vertices.size() < 2)
        return;
    const AcGeVector3d x = horizontalDirection();
    const AcGeVector3d last = m_vertices.back() - m_vertices[m_vertices.size() - 2];
    if (x.isZeroLength() || last.isZeroLength() || !std::isfinite(x.length()) ||
        !std::isfinite(last.length()))
        return;
    // A last stretch within 15 degrees of the horizontal lands on the
    // annotation itself.
    const double slant = std::fabs(last.normal().dotProduct(x.normal()));
    if (slant >= std::cos(15.0 * std::numbers::pi / 180.0))
        return;
    // The hook line is an arrow long; its direction flag gives its side.
    const double length = arrowSize();
    if (!(length > 0) || !std::isfinite(length))
        return;
    const AcGeVector3d hook = x.normal() * (isHookLineOnXDir() ? length : -length);
    m_vertices.insert(m_vertices.end() - 1, m_vertices.back() + hook);
    m_hookLine = 1;
}

std::int16_t AcDbLeader::lineColorIndex() const
{
    const std::optional<DxfGroup> g = dimensionVariable(kDimLineColor);
    const std::int64_t index = g && g->IsNumber() ? g->AsInt() : 0;
    return static_cast<std::int16_t>(index >= 0 && index <= 256 ? index : 0);
}

bool AcDbLeader::worldDraw(AcGiWorldDraw* draw)
{
    AcGiWorldGeometry* g = draw ? draw->geometry() : nullptr;
    if (!g || m_vertices.size() < 2)
        return true;
    for (const AcGePoint3d& p : m_vertices)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return true;
    AcGePoint3dArray path;
    // A spline leader is the curve through its vertices; its hook line, the
    // last segment, stays straight.
    const std::size_t curved = m_vertices.size() - (hasHookLine() ? 1 : 0);
    if (isSplined() && curved >= 3)
    {
        double deviation = draw->deviation(kAcGiMaxDevForCurve, m_vertices.front());
        if (!(deviation > 0) || !std::isfinite(deviation))
            deviation = 0.01;
        const AcGeNurbCurve3d spline(
            AcGePoint3dArray(m_vertices.begin(), m_vertices.begin() + curved));
        AcGeDoubleArray params;
        if (spline.isValid())
        {
            const AcGeInterval range = spline.interval();
            spline.getSamplePoints(range.lowerBound(), range.upperBound(), deviation, path, params);
        }
        if (path.empty())
            path.assign(m_vertices.begin(), m_vertices.begin() + curved);
        path.insert(path.end(), m_vertices.begin() + curved, m_vertices.end());
    }
    else
        path.assign(m_vertices.begin(), m_vertices.end());
    // Text above the line: the last segment runs on under the text.
    if (const double under = textUnderlineLength(); under > 0 && path.size() >= 2)
    {
        const AcGeVector3d last = (path.back() - path[path.size() - 2]).normal();
        if (!last.isZeroLength())
            path.push_back(path.back() + last * under);
    }
    AcGiSubEntityTraits& traits = draw->subEntityTraits();
    const AcCmColor entityColor = traits.trueColor();
    const std::int16_t color = lineColorIndex();
    if (color > 0 && color < 256)
        traits.setColor(static_cast<std::uint16_t>(color));
    g->polyline(static_cast<std::uint32_t>(path.size()), path.data());
    if (hasArrowHead())
    {
        // The arrow points along the first stretch of the drawn path.
        std::size_t next = 1;
        while (next + 1 < path.size() && path[next].isEqualTo(path[0]))
            ++next;
        AcDbArrowHead(arrowBlock(), arrowSize())
            .draw(*draw, path[0], path[0] - path[next], m_normal);
    }
    traits.setTrueColor(entityColor);
    return true;
}
