#include "acad/AcDbProxyEntity.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbDxfFiler.h"
#include "acad/AcGiProxyGraphics.h"

#include <string_view>

namespace
{
constexpr int kProxySlot = 0;
// More groups than this in one proxy are not a file's.
constexpr std::size_t kMaxProxyGroups = 1u << 22;

// The size group of the graphics (92 before release 2013, 160 from it) and
// of the entity's data (93, or 161 and 162), each followed by 310 chunks.
constexpr int kGraphicsSize = 92;
constexpr int kGraphicsSize64 = 160;
constexpr int kDataBits = 93;
constexpr int kDataBits64 = 162;
constexpr int kChunk = 310;

std::string Chunks(const std::vector<DxfGroup>& groups, std::size_t from)
{
    std::string bytes;
    for (std::size_t i = from; i < groups.size() && groups[i].code == kChunk; ++i)
        bytes += groups[i].text;
    return bytes;
}
} // namespace

AcDbProxyEntity::AcDbProxyEntity() : AcDbEntity("ACAD_PROXY_ENTITY")
{
    applyDxfDefaults(1);
}

const AcDbDxfClass& AcDbProxyEntity::dxfClass() const noexcept
{
    using P = AcDbProxyEntity;
    static constexpr AcDbDxfField kFields[] = {
        AcDbDxf::int32<&P::m_proxyClass>(90, 498),
        AcDbDxf::int32<&P::m_applicationClass>(91, 500),
        AcDbDxf::repeated(kProxySlot),
    };
    static constexpr AcDbDxfSubclass kPart{"AcDbProxyEntity", kFields};
    static const AcDbDxfClass kClass(entityClass(), kPart);
    return kClass;
}

bool AcDbProxyEntity::dxfInRepeatedGroup(const AcDbDxfSubclass& part, DxfGroup& g)
{
    if (std::string_view(part.name) != "AcDbProxyEntity" || m_groups.size() >= kMaxProxyGroups)
        return false;
    m_groups.push_back(std::move(g));
    return true;
}

Acad::ErrorStatus AcDbProxyEntity::dxfOutRepeatedGroups(const AcDbDxfSubclass&, int slot,
                                                        AcDbDxfFiler& filer) const
{
    if (slot != kProxySlot)
        return Acad::eOk;
    for (const DxfGroup& g : m_groups)
        if (Acad::ErrorStatus es = filer.writeItem(g); es != Acad::eOk)
            return es;
    return Acad::eOk;
}

const DxfGroup* AcDbProxyEntity::first(int code) const noexcept
{
    for (const DxfGroup& g : m_groups)
        if (g.code == code)
            return &g;
    return nullptr;
}

std::string AcDbProxyEntity::chunksAfter(int sizeCode, int otherSizeCode) const
{
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].code == sizeCode || m_groups[i].code == otherSizeCode)
            return Chunks(m_groups, i + 1);
    return {};
}

std::string AcDbProxyEntity::proxyGraphics() const
{
    return chunksAfter(kGraphicsSize, kGraphicsSize64);
}

std::string AcDbProxyEntity::entityData() const
{
    return chunksAfter(kDataBits, kDataBits64);
}

std::int64_t AcDbProxyEntity::entityDataBits() const
{
    const DxfGroup* g = first(kDataBits);
    if (!g)
        g = first(kDataBits64);
    return g && g->IsNumber() ? g->AsInt() : 0;
}

std::int64_t AcDbProxyEntity::drawingFormat() const
{
    const DxfGroup* g = first(95);
    return g && g->IsNumber() ? g->AsInt() : 0;
}

int AcDbProxyEntity::originalDataFormat() const
{
    const DxfGroup* g = first(70);
    return g && g->IsNumber() ? static_cast<int>(g->AsInt() != 0) : 0;
}

bool AcDbProxyEntity::worldDraw(AcGiWorldDraw* worldDraw)
{
    if (worldDraw)
        (void)AcGiDrawProxyGraphics(proxyGraphics(), *worldDraw,
                                    database() ? database()->codePage() : 1252);
    return true;
}

std::string EntityProxyGraphics(const AcDbEntity& entity)
{
    // The entity part is the class's first: residual place 1.
    const AcDbResidualGroups& groups = entity.residualGroups();
    for (std::size_t i = 0; i < groups.size(); ++i)
    {
        if (groups.part(i) != 1 ||
            (groups.code(i) != kGraphicsSize && groups.code(i) != kGraphicsSize64))
            continue;
        std::string bytes;
        DxfGroup chunk;
        for (std::size_t k = i + 1;
             k < groups.size() && groups.part(k) == 1 && groups.code(k) == kChunk; ++k)
        {
            groups.get(k, chunk);
            bytes += chunk.text;
        }
        return bytes;
    }
    return {};
}
