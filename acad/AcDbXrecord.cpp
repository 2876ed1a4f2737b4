#include "acad/AcDbXrecord.h"

#include "acad/AcDbDxfFiler.h"

#include <string_view>

namespace
{
enum Slot
{
    // The cloning flag has a run of its own, so that the data's run starts
    // with the data.
    kCloningSlot,
    kDataSlot,
};

constexpr int kCloningCode = 280;

bool IsDataCode(int code) noexcept
{
    return code >= 1 && code <= 1071 && code != 5 && code != 105 && code != 100 && code != 1001;
}
} // namespace

AcDbXrecord::AcDbXrecord() : AcDbObject("XRECORD") {}

const AcDbDxfClass& AcDbXrecord::dxfClass() const noexcept
{
    static constexpr AcDbDxfField kFields[] = {
        AcDbDxf::repeated(kCloningSlot),
        AcDbDxf::repeated(kDataSlot),
    };
    static constexpr AcDbDxfSubclass kPart{
        .name = "AcDbXrecord", .fields = kFields, .everyGroup = true};
    static const AcDbDxfClass kClass(kPart);
    return kClass;
}

const std::vector<DxfGroup>& AcDbXrecord::data() const
{
    if (!m_isListed)
    {
        m_listed = m_data.groups();
        m_isListed = true;
    }
    return m_listed;
}

Acad::ErrorStatus AcDbXrecord::dxfInFields(AcDbDxfFiler* filer)
{
    const Acad::ErrorStatus es = AcDbObject::dxfInFields(filer);
    m_data.shrink(); // no room to grow kept once read
    return es;
}

bool AcDbXrecord::dxfInRepeatedGroup(const AcDbDxfSubclass& part, DxfGroup& g, AcDbDxfFiler& filer)
{
    // The class's one part: asked for every group of the data.
    if (&part != dxfClass().parts().front())
        return false;
    const bool first = !m_begun;
    m_begun = true;
    if (first && g.code == kCloningCode && g.IsNumber() && filer.dwgVersion() >= AcDb::kDHL_1015)
    {
        m_cloning = static_cast<std::int16_t>(g.AsInt());
        return true;
    }
    // A compact run the filer holds comes over whole; a group by itself is
    // copied, not taken: the filer's group keeps its text's room for the next.
    if (!m_data.empty() || !filer.takeRun(m_data))
        m_data.push(g);
    m_isListed = false;
    m_listed.clear();
    return true;
}

Acad::ErrorStatus AcDbXrecord::dxfOutRepeatedGroups(const AcDbDxfSubclass&, int slot,
                                                    AcDbDxfFiler& filer) const
{
    if (slot == kCloningSlot)
        return filer.dwgVersion() >= AcDb::kDHL_1015 ? filer.writeInt16(kCloningCode, m_cloning)
                                                     : Acad::eOk;
    if (slot != kDataSlot)
        return Acad::eOk;
    DxfGroup g;
    for (std::size_t i = 0; i < m_data.size(); ++i)
    {
        m_data.get(i, g);
        if (Acad::ErrorStatus es = filer.writeItem(g); es != Acad::eOk)
            return es;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::setData(std::vector<DxfGroup> data)
{
    for (const DxfGroup& g : data)
        if (!IsDataCode(g.code))
            return Acad::eInvalidDxfCode;
    m_data.assign(data);
    m_listed = {};
    m_isListed = false;
    return Acad::eOk;
}

void AcDbXrecord::setMergeStyle(AcDb::DuplicateRecordCloning style) noexcept
{
    m_cloning = static_cast<std::int16_t>(style);
}
