#include "acad/AcDbMText.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbDxfFiler.h"
#include "acad/AcDbMTextDraw.h"
#include "acad/AcDbMTextFormat.h"
#include "acad/AcDbMTextLayout.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/AcDbTextBackground.h"
#include "acad/AcGiGeometry.h"
#include "acad/AcGiTextStyle.h"
#include "acad/AcGiTraits.h"
#include "acad/AcGiWorldDraw.h"
#include "acad/DxfText.h"

#include <cmath>
#include <string_view>

namespace
{
constexpr int kStyleCode = 7;
constexpr int kContentsSlot = 0;
// The drawing program's pieces of long contents.
constexpr std::size_t kChunk = 250;

bool IsFinite(const AcGeVector3d& v) noexcept
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite(const AcGePoint3d& p) noexcept
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Pieces of at most kChunk bytes that end on whole UTF-8 characters.
std::vector<std::string> Chunks(const std::string& text)
{
    std::vector<std::string> chunks;
    std::size_t at = 0;
    while (text.size() - at > kChunk)
    {
        std::size_t end = at + kChunk;
        while (end > at + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        chunks.push_back(text.substr(at, end - at));
        at = end;
    }
    chunks.push_back(text.substr(at));
    return chunks;
}

bool IsEmbedded(const DxfGroup& marker)
{
    return marker.IsText() && marker.text == "Embedded Object";
}
} // namespace

AcDbMText::AcDbMText() : AcDbEntity("MTEXT")
{
    applyDxfDefaults(1);
}

const AcDbDxfClass& AcDbMText::dxfClass() const noexcept
{
    static constexpr AcDbDxfField kFields[] = {
        AcDbDxf::point<&AcDbMText::m_location>(10),
        AcDbDxf::real<&AcDbMText::m_height>(40),
        AcDbDxf::real<&AcDbMText::m_width>(41).optional(),
        AcDbDxf::real<&AcDbMText::m_definedHeight>(46).optional().from(AcDb::kDHL_1021),
        AcDbDxf::int16<&AcDbMText::m_attachment>(71, kTopLeft).optional(),
        AcDbDxf::int16<&AcDbMText::m_flow>(72, kLtoR).optional(),
        AcDbDxf::repeated(kContentsSlot),
        AcDbDxf::name<&AcDbMText::m_style>(kStyleCode, "STYLE", "STANDARD").optional(),
        AcDbDxf::normal<&AcDbMText::m_normal>(),
        // The direction is a vector without a default: written when given.
        []
        {
            AcDbDxfField f = AcDbDxf::normal<&AcDbMText::m_direction>(11);
            f.z = 0;
            return f;
        }(),
        AcDbDxf::real<&AcDbMText::m_actualWidth>(42).optional(),
        AcDbDxf::real<&AcDbMText::m_actualHeight>(43).optional(),
        AcDbDxf::angle<&AcDbMText::m_rotation>(50).optional(),
        AcDbDxf::int16<&AcDbMText::m_spacingStyle>(73, kAtLeast).optional().from(AcDb::kDHL_1015),
        AcDbDxf::real<&AcDbMText::m_spacingFactor>(44, 1.0).optional().from(AcDb::kDHL_1015),
        AcDbDxf::int32<&AcDbMText::m_backgroundFill>(90).optional().from(AcDb::kDHL_1018),
        AcDbDxf::int16<&AcDbMText::m_backgroundColorIndex>(63).optional().from(AcDb::kDHL_1018),
        AcDbDxf::int32<&AcDbMText::m_backgroundTrueColor>(421, -1).optional().from(AcDb::kDHL_1018),
        AcDbDxf::string<&AcDbMText::m_backgroundColorName>(431).optional().from(AcDb::kDHL_1018),
        AcDbDxf::real<&AcDbMText::m_fillBoxScale>(45, 1.5).optional().from(AcDb::kDHL_1018),
        AcDbDxf::int32<&AcDbMText::m_backgroundTransparency>(441).optional().from(AcDb::kDHL_1018),
    };
    static constexpr AcDbDxfSubclass kPart{"AcDbMText", kFields};
    static const AcDbDxfClass kClass(entityClass(), kPart);
    return kClass;
}

bool AcDbMText::dxfInRepeatedGroup(const AcDbDxfSubclass& part, DxfGroup& g)
{
    if (std::string_view(part.name) != "AcDbMText" || !g.IsText())
        return false;
    if (g.code == 3)
    {
        m_chunks.push_back(std::move(g.text));
        return true;
    }
    if (g.code == 1 && m_last.empty())
    {
        m_last = std::move(g.text);
        return true;
    }
    return false;
}

Acad::ErrorStatus AcDbMText::dxfOutRepeatedGroups(const AcDbDxfSubclass& part, int slot,
                                                  AcDbDxfFiler& filer) const
{
    if (std::string_view(part.name) != "AcDbMText" || slot != kContentsSlot)
        return Acad::eOk;
    for (const std::string& chunk : m_chunks)
        if (Acad::ErrorStatus es = filer.writeString(3, chunk); es != Acad::eOk)
            return es;
    return filer.writeString(1, m_last);
}

bool AcDbMText::dxfInEmbeddedObject(AcDbDxfFiler& filer, const DxfGroup& marker,
                                    Acad::ErrorStatus& status)
{
    if (!IsEmbedded(marker) || !m_columnGroups.empty())
        return false;
    DxfGroup* g = nullptr;
    while ((status = filer.readItem(g)) == Acad::eOk)
    {
        if (g->code >= 1000)
        {
            // The MTEXT's extended data.
            status = filer.pushBackItem();
            break;
        }
        m_columnGroups.push_back(std::move(*g));
    }
    // Release 2018 gives the direction there (10), and the main part none.
    if (m_direction.isZeroLength())
    {
        AcGeVector3d given;
        int coordinates = 0;
        for (const DxfGroup& c : m_columnGroups)
            if ((c.code == 10 || c.code == 20 || c.code == 30) && c.IsNumber())
            {
                (c.code == 10 ? given.x : c.code == 20 ? given.y : given.z) = c.AsReal();
                ++coordinates;
            }
        if (coordinates > 0 && !given.isZeroLength())
        {
            m_direction = given;
            m_directionEmbedded = true;
        }
    }
    return true;
}

bool AcDbMText::dxfWrites(const AcDbDxfField& field, AcDbDxfFiler& filer) const
{
    // A direction the columns' object gave stays there.
    if (field.code == 11 && m_directionEmbedded && !m_columnGroups.empty())
        return false;
    return AcDbEntity::dxfWrites(field, filer);
}

Acad::ErrorStatus AcDbMText::dxfOutEmbeddedObject(AcDbDxfFiler& filer) const
{
    if (m_columnGroups.empty() || filer.isRelease12())
        return Acad::eOk;
    Acad::ErrorStatus es = filer.writeString(101, "Embedded Object");
    for (const DxfGroup& g : m_columnGroups)
        if (es == Acad::eOk)
            es = filer.writeItem(g);
    return es;
}

std::string AcDbMText::contents() const
{
    std::string text;
    for (const std::string& chunk : m_chunks)
        text += chunk;
    return text + m_last;
}

Acad::ErrorStatus AcDbMText::setContents(const std::string& contents)
{
    m_chunks = Chunks(contents);
    m_last = std::move(m_chunks.back());
    m_chunks.pop_back();
    return Acad::eOk;
}

std::string AcDbMText::text() const
{
    return WideToUtf8(MTextPlainText(Utf8ToWide(contents())));
}

AcDbObjectId AcDbMText::textStyle() const
{
    if (!m_style.isNull() || danglingReference(kStyleCode))
        return DefinedRecordId(m_style);
    return FindSymbolRecord(database(), "STYLE", "STANDARD");
}

std::string AcDbMText::textStyleName() const
{
    for (const AcDbDxfField& f : dxfClass().parts().back()->fields)
        if (f.code == kStyleCode && f.type == AcDbDxfFieldType::NameRef)
            return referenceName(f);
    return "STANDARD";
}

Acad::ErrorStatus AcDbMText::setTextStyle(AcDbObjectId styleId)
{
    if (!styleId.isNull() && !AcDbTextStyleTableRecord::cast(styleId.object()))
        return Acad::eNotThatKindOfClass;
    m_style = styleId;
    forgetDanglingReference(kStyleCode);
    return Acad::eOk;
}

double AcDbMText::rotation() const noexcept
{
    if (m_rotation != 0 || m_direction.isZeroLength())
        return m_rotation;
    const AcGeVector3d local = AcGeMatrix3d::worldToPlane(m_normal) * m_direction;
    return std::atan2(local.y, local.x);
}

void AcDbMText::setRotation(double radians) noexcept
{
    m_rotation = radians;
    m_direction = AcGeVector3d();
    m_directionEmbedded = false;
}

AcGeVector3d AcDbMText::direction() const noexcept
{
    // A rotation comes after the direction in a file, and the last wins.
    if (m_rotation == 0 && !m_direction.isZeroLength())
        return m_direction.normal();
    return AcGeMatrix3d::planeToWorld(m_normal) *
           AcGeVector3d(std::cos(m_rotation), std::sin(m_rotation), 0);
}

AcCmColor AcDbMText::backgroundFillColor() const
{
    AcCmColor color;
    if (m_backgroundTrueColor >= 0)
    {
        const auto v = static_cast<std::uint32_t>(m_backgroundTrueColor);
        color.setRGB(static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                     static_cast<std::uint8_t>(v));
    }
    else
        color.setColorIndex(m_backgroundColorIndex);
    return color;
}

AcDbMText::Columns AcDbMText::columns() const
{
    Columns c;
    if (!m_columnGroups.empty())
    {
        for (const DxfGroup& g : m_columnGroups)
        {
            if (!g.IsNumber())
                continue;
            switch (g.code)
            {
            case 71:
                c.type = static_cast<int>(g.AsInt());
                break;
            case 72:
                c.count = static_cast<int>(g.AsInt());
                break;
            case 44:
                c.width = g.AsReal();
                break;
            case 45:
                c.gutter = g.AsReal();
                break;
            case 73:
                c.autoHeight = g.AsInt() != 0;
                break;
            case 74:
                c.flowReversed = g.AsInt() != 0;
                break;
            case 46:
                c.heights.push_back(g.AsReal());
                break;
            case 42:
                c.totalWidth = g.AsReal();
                break;
            case 43:
                c.totalHeight = g.AsReal();
                break;
            default:
                break;
            }
        }
        return c;
    }
    // Earlier releases: pairs of a 1070 code and its value between the
    // markers; the heights follow their count (50).
    const std::vector<DxfGroup>& x = xData();
    bool in = false;
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        const DxfGroup& g = x[i];
        if (g.code == 1001)
            in = false;
        if (g.code == 1000 && g.IsText())
        {
            if (g.text == "ACAD_MTEXT_COLUMN_INFO_BEGIN")
                in = true;
            else if (g.text == "ACAD_MTEXT_COLUMN_INFO_END")
                break;
            continue;
        }
        if (!in || g.code != 1070 || i + 1 >= x.size() || !x[i + 1].IsNumber())
            continue;
        const DxfGroup& value = x[++i];
        switch (g.AsInt())
        {
        case 75:
            c.type = static_cast<int>(value.AsInt());
            break;
        case 76:
            c.count = static_cast<int>(value.AsInt());
            break;
        case 78:
            c.flowReversed = value.AsInt() != 0;
            break;
        case 79:
            c.autoHeight = value.AsInt() != 0;
            break;
        case 48:
            c.width = value.AsReal();
            break;
        case 49:
            c.gutter = value.AsReal();
            break;
        case 50:
            for (std::int64_t n = value.AsInt(); n > 0 && i + 1 < x.size() && x[i + 1].code == 1040;
                 --n)
                c.heights.push_back(x[++i].AsReal());
            break;
        default:
            break;
        }
    }
    return c;
}

Acad::ErrorStatus AcDbMText::transformBy(const AcGeMatrix3d& xform)
{
    const AcGeVector3d x = direction();
    const AcGeVector3d y = m_normal.normal().crossProduct(x);
    const AcGeVector3d newX = xform * x, newY = xform * y;
    const AcGeVector3d newNormal = newX.crossProduct(newY).normal();
    const double along = newX.length(), across = newY.length();
    if (newNormal.isZeroLength() || along == 0 || across == 0 || !std::isfinite(along) ||
        !std::isfinite(across))
        return Acad::eInvalidInput;
    m_location = xform * m_location;
    m_normal = newNormal;
    m_direction = newX.normal();
    m_directionEmbedded = false;
    m_rotation = 0;
    m_height *= across;
    m_width *= along;
    m_definedHeight *= across;
    return Acad::eOk;
}

void AcDbMText::copyFrom(const AcDbMText& o)
{
    m_location = o.m_location;
    m_height = o.m_height;
    m_width = o.m_width;
    m_definedHeight = o.m_definedHeight;
    m_attachment = o.m_attachment;
    m_flow = o.m_flow;
    m_chunks = o.m_chunks;
    m_last = o.m_last;
    m_style = o.m_style;
    m_normal = o.m_normal;
    m_direction = o.m_direction;
    m_directionEmbedded = o.m_directionEmbedded;
    m_actualWidth = o.m_actualWidth;
    m_actualHeight = o.m_actualHeight;
    m_rotation = o.m_rotation;
    m_spacingStyle = o.m_spacingStyle;
    m_spacingFactor = o.m_spacingFactor;
    m_backgroundFill = o.m_backgroundFill;
    m_backgroundColorIndex = o.m_backgroundColorIndex;
    m_backgroundTrueColor = o.m_backgroundTrueColor;
    m_backgroundColorName = o.m_backgroundColorName;
    m_fillBoxScale = o.m_fillBoxScale;
    m_backgroundTransparency = o.m_backgroundTransparency;
    m_columnGroups = o.m_columnGroups;
    if (const std::string* kept = o.danglingReference(kStyleCode))
        keepDanglingReference(kStyleCode, *kept);
}

bool AcDbMText::worldDraw(AcGiWorldDraw* worldDraw)
{
    drawContents(worldDraw, database());
    return true;
}

bool AcDbMText::drawContents(AcGiWorldDraw* worldDraw, AcDbDatabase* database) const
{
    if (worldDraw == nullptr || worldDraw->geometry() == nullptr || !IsFinite(m_location) ||
        !IsFinite(m_normal) || !std::isfinite(m_height) || !std::isfinite(m_width) ||
        !std::isfinite(m_rotation) || !IsFinite(m_direction))
        return false;
    const AcGeVector3d normal = m_normal.normal();
    AcGeVector3d xAxis = direction();
    xAxis = (xAxis - normal * xAxis.dotProduct(normal)).normal();
    if (normal.isZeroLength() || xAxis.isZeroLength())
        return false;
    const AcGeVector3d yAxis = normal.crossProduct(xAxis).normal();

    AcDbObjectId styleId = textStyle();
    if (styleId.isNull() && !danglingReference(kStyleCode))
        styleId = FindSymbolRecord(database, "STYLE", "STANDARD");
    AcGiTextStyle base;
    static_cast<void>(fromAcDbTextStyle(base, styleId));
    // A text without a height of its own takes its style's fixed one.
    double height = m_height;
    if (!(height > 0))
    {
        auto* record = AcDbTextStyleTableRecord::cast(styleId.object());
        height = record ? record->textSize() : 0.0;
    }
    if (!(height > 0) || !std::isfinite(height))
        return false;

    AcDbMTextFormat initial;
    initial.height = height;
    initial.widthFactor = base.xScale();
    initial.oblique = base.obliquingAngle();
    AcDbMTextLayoutKey key{contents(), styleId, initial, {}};
    AcDbMTextLayoutSettings& settings = key.settings;
    settings.height = height;
    settings.referenceWidth = m_width;
    settings.attachment = m_attachment;
    settings.exactSpacing = m_spacingStyle == kExactly;
    settings.spacingFactor = m_spacingFactor;
    const Columns c = columns();
    if (c.type != kNoColumns && c.count > 1)
    {
        settings.columnCount = c.count;
        settings.columnWidth = c.width;
        settings.columnGutter = c.gutter;
        settings.columnHeight =
            !c.heights.empty() && c.heights.front() > 0 ? c.heights.front() : m_definedHeight;
    }
    const std::shared_ptr<const AcDbMTextLaidOut> kept = LaidOutMText(*worldDraw, key, base);
    const AcDbMTextLaidOut& laidOut = *kept;
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    traits.setThickness(0);
    const AcDbMTextFrame frame{m_location, xAxis, yAxis, normal};
    if ((m_backgroundFill & 3) != 0 && !laidOut.runs.empty())
        drawBackground(*worldDraw, laidOut, frame, height);
    return DrawMTextLaidOut(*worldDraw, laidOut, base, frame);
}

void AcDbMText::drawBackground(AcGiWorldDraw& worldDraw, const AcDbMTextLaidOut& laidOut,
                               const AcDbMTextFrame& frame, double height) const
{
    AcDbTextBackground mask;
    mask.origin = frame.origin;
    mask.xAxis = frame.xAxis;
    mask.yAxis = frame.yAxis;
    mask.left = laidOut.topLeft.x;
    mask.right = laidOut.topLeft.x + laidOut.width;
    mask.top = laidOut.topLeft.y;
    mask.bottom = laidOut.topLeft.y - laidOut.height;
    mask.height = height;
    mask.scale = m_fillBoxScale;
    // Bit 2 fills in the drawing window's colour.
    mask.color = (m_backgroundFill & 2) != 0 ? AcDbTextBackground::drawingBackground()
                                             : backgroundFillColor();
    mask.draw(worldDraw);
}
