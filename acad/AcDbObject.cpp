#include "acad/AcDbObject.h"

#include "acad/AcCmColor.h"
#include "acad/AcDbDatabase.h"

#include <algorithm>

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

AcDbObjectResidue& AcDbObject::residue()
{
    if (!m_residue)
        m_residue = std::make_unique<AcDbObjectResidue>();
    return *m_residue;
}

AcDbObjectId AcDbObject::extensionDictionary() const noexcept
{
    return m_residue ? m_residue->extensionDictionary : AcDbObjectId();
}

AcDbObjectIdArray AcDbObject::reactors() const
{
    return m_residue ? m_residue->reactors : AcDbObjectIdArray();
}

const std::vector<DxfGroup>& AcDbObject::xData() const noexcept
{
    static const std::vector<DxfGroup> kNone;
    return m_residue ? m_residue->xdata : kNone;
}

const AcDbResidualGroups& AcDbObject::residualGroups() const noexcept
{
    static const AcDbResidualGroups kNone;
    return m_residue ? m_residue->groups : kNone;
}

namespace
{
constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);

// The first residual group of the code; kNoGroup when there is none.
std::size_t FirstOfCode(const AcDbObjectResidue* residue, int code) noexcept
{
    if (residue)
        for (std::size_t i = 0; i < residue->groups.size(); ++i)
            if (residue->groups.code(i) == code)
                return i;
    return kNoGroup;
}

// The first residual group of the code when it is a number.
std::optional<DxfGroup> NumberOfCode(const AcDbObjectResidue* residue, int code) noexcept
{
    const std::size_t i = FirstOfCode(residue, code);
    if (i == kNoGroup)
        return std::nullopt;
    DxfGroup g = residue->groups.head(i);
    return g.IsNumber() ? std::optional<DxfGroup>(std::move(g)) : std::nullopt;
}
} // namespace

std::optional<DxfGroup> AcDbObject::findGroup(int code) const
{
    const std::size_t i = FirstOfCode(m_residue.get(), code);
    if (i == kNoGroup)
        return std::nullopt;
    DxfGroup g;
    m_residue->groups.get(i, g);
    return g;
}

std::string AcDbObject::groupText(int code, std::string_view fallback) const
{
    const std::optional<DxfGroup> g = findGroup(code);
    if (!g)
        return std::string(fallback);
    return g->IsText() ? g->text : std::to_string(g->AsInt());
}

double AcDbObject::groupReal(int code, double fallback) const noexcept
{
    const std::optional<DxfGroup> g = NumberOfCode(m_residue.get(), code);
    return g ? g->AsReal() : fallback;
}

std::int64_t AcDbObject::groupInt(int code, std::int64_t fallback) const noexcept
{
    const std::optional<DxfGroup> g = NumberOfCode(m_residue.get(), code);
    return g ? g->AsInt() : fallback;
}

AcGePoint3d AcDbObject::groupPoint(int code, AcGePoint3d fallback) const noexcept
{
    const std::size_t x = FirstOfCode(m_residue.get(), code);
    if (x == kNoGroup)
        return fallback;
    return {m_residue->groups.head(x).AsReal(), groupReal(code + 10), groupReal(code + 20)};
}

bool AcDbObject::groupTrueColor(AcCmColor& color) const noexcept
{
    const std::optional<DxfGroup> rgb = NumberOfCode(m_residue.get(), 420);
    if (!rgb)
        return false;
    const auto v = static_cast<std::uint32_t>(rgb->AsInt());
    color.setRGB(static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                 static_cast<std::uint8_t>(v));
    return true;
}

void AcDbObject::appendGroup(DxfGroup group)
{
    residue().groups.push(static_cast<std::uint8_t>(dxfClass().parts().size()),
                          AcDbResidualGroup::kBehindFields, group);
}

void AcDbObject::setGroup(DxfGroup group)
{
    if (m_residue)
    {
        AcDbResidualGroups& groups = m_residue->groups;
        for (std::size_t i = 0; i < groups.size(); ++i)
            if (groups.code(i) == group.code)
            {
                std::vector<AcDbResidualGroup> all = groups.list();
                all[i].group = std::move(group);
                groups.assign(all);
                return;
            }
    }
    appendGroup(std::move(group));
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
    if (findGroup(code))
    {
        setGroupReal(code, point.x);
        setGroupReal(code + 10, point.y);
        setGroupReal(code + 20, point.z);
        return;
    }
    appendGroup(DxfGroup::Real(code, point.x));
    appendGroup(DxfGroup::Real(code + 10, point.y));
    appendGroup(DxfGroup::Real(code + 20, point.z));
}

void AcDbObject::removeGroups(int code)
{
    if (!m_residue)
        return;
    std::vector<AcDbResidualGroup> all = m_residue->groups.list();
    if (std::erase_if(all, [code](const AcDbResidualGroup& g) { return g.group.code == code; }) !=
        0)
        m_residue->groups.assign(all);
}

void AcDbObject::keepDanglingReference(int code, std::string text)
{
    forgetDanglingReference(code);
    residue().dangling.push_back(DxfGroup::Text(code, std::move(text)));
}

const std::string* AcDbObject::danglingReference(int code) const noexcept
{
    if (m_residue)
        for (const DxfGroup& g : m_residue->dangling)
            if (g.code == code)
                return &g.text;
    return nullptr;
}

void AcDbObject::forgetDanglingReference(int code) noexcept
{
    if (m_residue)
        std::erase_if(m_residue->dangling, [code](const DxfGroup& g) { return g.code == code; });
}

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode,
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
