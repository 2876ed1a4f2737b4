#include "acad/AcDbModelerGeometry.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbDxfFiler.h"
#include "acad/AcDbProxyEntity.h"
#include "acad/AcGiProxyGraphics.h"
#include "acad/AcisSabText.h"

#include <string_view>

namespace
{
constexpr int kLinesSlot = 0;
constexpr int kVersionCode = 70;
constexpr int kExternalCode = 290;
constexpr int kGuidCode = 2;
constexpr auto kR2013 = AcDb::kDHL_1027;
// More lines than this are not a file's.
constexpr std::size_t kMaxLines = 1u << 24;
} // namespace

AcDbModelerGeometry::AcDbModelerGeometry(std::string dxfName) : AcDbEntity(std::move(dxfName))
{
    applyDxfDefaults(1);
}

const AcDbDxfClass& AcDbModelerGeometry::modelerClass() noexcept
{
    using M = AcDbModelerGeometry;
    static constexpr AcDbDxfField kFields[] = {
        AcDbDxf::int16<&M::m_version>(kVersionCode, 1),
        AcDbDxf::repeated(kLinesSlot),
        AcDbDxf::boolean<&M::m_external>(kExternalCode).from(kR2013),
        AcDbDxf::string<&M::m_guid>(kGuidCode).from(kR2013),
    };
    static constexpr AcDbDxfSubclass kPart{"AcDbModelerGeometry", kFields};
    static const AcDbDxfClass kClass(entityClass(), kPart);
    return kClass;
}

const AcDbDxfClass& AcDbModelerGeometry::dxfClass() const noexcept
{
    return modelerClass();
}

bool AcDbModelerGeometry::dxfInRepeatedGroup(const AcDbDxfSubclass& part, DxfGroup& g)
{
    if (std::string_view(part.name) != "AcDbModelerGeometry" || (g.code != 1 && g.code != 3) ||
        !g.IsText() || m_lines.size() >= kMaxLines)
        return false;
    m_lines.push_back(std::move(g));
    return true;
}

Acad::ErrorStatus AcDbModelerGeometry::dxfOutRepeatedGroups(const AcDbDxfSubclass&, int slot,
                                                            AcDbDxfFiler& filer) const
{
    if (slot != kLinesSlot || !writesText(filer))
        return Acad::eOk;
    for (const DxfGroup& g : m_lines)
        if (Acad::ErrorStatus es = filer.writeItem(g); es != Acad::eOk)
            return es;
    return Acad::eOk;
}

bool AcDbModelerGeometry::dxfWrites(const AcDbDxfField& field, AcDbDxfFiler& filer) const
{
    if (field.code == kVersionCode)
        return m_guid.empty() || (!m_lines.empty() && writesText(filer));
    if (field.code == kExternalCode || field.code == kGuidCode)
        return !m_guid.empty() && AcDbEntity::dxfWrites(field, filer);
    return AcDbEntity::dxfWrites(field, filer);
}

// A shape whose data a data storage holds gives its text only to a file
// without one.
bool AcDbModelerGeometry::writesText(const AcDbDxfFiler& filer) const noexcept
{
    return m_guid.empty() || filer.dwgVersion() < kR2013;
}

void AcDbModelerGeometry::setTextOfStoredData(std::vector<std::string> lines)
{
    if (lines.size() > kMaxLines)
        return;
    m_version = 1;
    m_lines.clear();
    m_lines.reserve(lines.size());
    for (std::string& line : lines)
    {
        AcisCodeSatLine(line);
        m_lines.push_back(DxfGroup::Text(1, std::move(line)));
    }
}

bool AcDbModelerGeometry::worldDraw(AcGiWorldDraw* worldDraw)
{
    if (worldDraw)
        (void)AcGiDrawProxyGraphics(EntityProxyGraphics(*this), *worldDraw,
                                    database() ? database()->codePage() : 1252);
    return true;
}

// Each character of the coded lines but the blank is 159 minus the text's.
std::string AcDbModelerGeometry::satText() const
{
    std::string text;
    for (std::size_t i = 0; i < m_lines.size(); ++i)
    {
        std::string line = m_lines[i].text;
        AcisCodeSatLine(line);
        text += line;
        // A 3 continues its line; a 1 starts a new one.
        if (i + 1 >= m_lines.size() || m_lines[i + 1].code != 3)
            text += '\n';
    }
    return text;
}

AcDbRegion::AcDbRegion() : AcDbModelerGeometry("REGION") {}

AcDbBody::AcDbBody() : AcDbModelerGeometry("BODY") {}

AcDb3dSolid::AcDb3dSolid() : AcDbModelerGeometry("3DSOLID")
{
    applyDxfDefaults(2);
}

const AcDbDxfClass& AcDb3dSolid::dxfClass() const noexcept
{
    static constexpr AcDbDxfField kFields[] = {
        AcDbDxf::handle<&AcDb3dSolid::m_history>(350).always().from(AcDb::kDHL_1021),
    };
    static constexpr AcDbDxfSubclass kPart{"AcDb3dSolid", kFields};
    static const AcDbDxfClass kClass(modelerClass(), kPart);
    return kClass;
}
