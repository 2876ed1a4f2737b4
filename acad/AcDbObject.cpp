#include "acad/AcDbObject.h"

#include "acad/AcCmColor.h"

#include "acad/AcDbDatabase.h"

const AcDbObjectId AcDbObjectId::kNull{};

bool AcDbObjectId::isErased() const noexcept
{
    return m_object && m_object->isErased();
}

AcDbDatabase* AcDbObjectId::database() const noexcept
{
    return m_object ? m_object->database() : nullptr;
}

std::uint64_t AcDbObjectId::handle() const noexcept
{
    return m_object ? m_object->handle() : 0;
}

AcDbObject::AcDbObject(std::string dxfName) : m_dxfName(std::move(dxfName)) {}

AcDbObject::~AcDbObject() = default;

AcDbObjectId AcDbObject::objectId() const noexcept
{
    return m_database ? AcDbObjectId(const_cast<AcDbObject*>(this)) : AcDbObjectId();
}

Acad::ErrorStatus AcDbObject::erase(bool erasing)
{
    if (!m_database)
        return Acad::eNotInDatabase;
    m_erased = erasing;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::close() noexcept
{
    return m_database ? Acad::eOk : Acad::eNotInDatabase;
}

const DxfGroup* AcDbObject::findGroup(int code) const noexcept
{
    for (const DxfGroup& g : m_groups)
        if (g.code == code)
            return &g;
    return nullptr;
}

std::string AcDbObject::groupText(int code, std::string_view fallback) const
{
    const DxfGroup* g = findGroup(code);
    if (!g)
        return std::string(fallback);
    return g->IsText() ? g->text : std::to_string(g->AsInt());
}

double AcDbObject::groupReal(int code, double fallback) const noexcept
{
    const DxfGroup* g = findGroup(code);
    return g && g->IsNumber() ? g->AsReal() : fallback;
}

std::int64_t AcDbObject::groupInt(int code, std::int64_t fallback) const noexcept
{
    const DxfGroup* g = findGroup(code);
    return g && g->IsNumber() ? g->AsInt() : fallback;
}

AcGePoint3d AcDbObject::groupPoint(int code, AcGePoint3d fallback) const noexcept
{
    const DxfGroup* gx = findGroup(code);
    if (!gx)
        return fallback;
    return {gx->AsReal(), groupReal(code + 10), groupReal(code + 20)};
}

void AcDbObject::setGroup(DxfGroup group)
{
    for (DxfGroup& g : m_groups)
        if (g.code == group.code)
        {
            g = std::move(group);
            return;
        }
    m_groups.push_back(std::move(group));
}

void AcDbObject::setGroupText(int code, std::string value)
{
    setGroup(DxfGroup::Text(code, std::move(value)));
}

void AcDbObject::setGroupReal(int code, double value)
{
    setGroup(DxfGroup::Real(code, value));
}

void AcDbObject::setGroupInt(int code, std::int64_t value)
{
    setGroup(DxfGroup::Int(code, value));
}

void AcDbObject::setGroupPoint(int code, const AcGePoint3d& point)
{
    // The three coordinates stay together, x first.
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].code == code)
        {
            m_groups[i] = DxfGroup::Real(code, point.x);
            setGroupReal(code + 10, point.y);
            setGroupReal(code + 20, point.z);
            return;
        }
    m_groups.push_back(DxfGroup::Real(code, point.x));
    m_groups.push_back(DxfGroup::Real(code + 10, point.y));
    m_groups.push_back(DxfGroup::Real(code + 20, point.z));
}

void AcDbObject::removeGroups(int code)
{
    std::erase_if(m_groups, [code](const DxfGroup& g) { return g.code == code; });
}

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased)
{
    object = nullptr;
    if (id.isNull())
        return Acad::eNullObjectId;
    if (id.isErased() && !openErased)
        return Acad::eWasErased;
    object = id.object();
    return Acad::eOk;
}

bool AcDbObject::groupTrueColor(AcCmColor& color) const noexcept
{
    const DxfGroup* rgb = findGroup(420);
    if (rgb == nullptr || !rgb->IsNumber())
        return false;
    const auto v = static_cast<std::uint32_t>(rgb->AsInt());
    color.setRGB(static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                 static_cast<std::uint8_t>(v));
    return true;
}
