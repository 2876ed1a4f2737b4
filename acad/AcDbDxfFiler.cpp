#include "acad/AcDbDxfFiler.h"

#include "acad/AcDbObject.h"

#include <numbers>

namespace
{
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
} // namespace

Acad::ErrorStatus AcDbDxfFiler::readItem(DxfGroup*& group)
{
    group = nullptr;
    return Acad::eNotImplementedYet;
}

Acad::ErrorStatus AcDbDxfFiler::pushBackItem()
{
    return Acad::eNotImplementedYet;
}

std::span<const DxfGroup> AcDbDxfFiler::peekObject()
{
    return {};
}

bool AcDbDxfFiler::takeRun(DxfGroupStore&)
{
    return false;
}

bool AcDbDxfFiler::atSubclassData(std::string_view name)
{
    DxfGroup* group = nullptr;
    if (readItem(group) != Acad::eOk)
        return false;
    if (group->Is(100, name))
        return true;
    (void)pushBackItem();
    return false;
}

void AcDbDxfFiler::readObjectIdByHandle(AcDbObject&, AcDbObjectId& slot, int, std::uint64_t)
{
    slot = {};
}

void AcDbDxfFiler::readObjectIdByName(AcDbObject&, AcDbObjectId& slot, int, std::string_view,
                                      std::string_view)
{
    slot = {};
}

void AcDbDxfFiler::readOwnerHandle(AcDbObject&, std::uint64_t) {}

void AcDbDxfFiler::writingField(const AcDbDxfSubclass*, const AcDbDxfField*) noexcept {}

Acad::ErrorStatus AcDbDxfFiler::writeItem(const DxfGroup&)
{
    return Acad::eNotImplementedYet;
}

Acad::ErrorStatus AcDbDxfFiler::writeString(int code, std::string_view value)
{
    return writeItem(DxfGroup::Text(code, std::string(value)));
}

Acad::ErrorStatus AcDbDxfFiler::writeInt16(int code, std::int16_t value)
{
    return writeItem(DxfGroup::Int(code, value));
}

Acad::ErrorStatus AcDbDxfFiler::writeInt32(int code, std::int32_t value)
{
    return writeItem(DxfGroup::Int(code, value));
}

Acad::ErrorStatus AcDbDxfFiler::writeInt64(int code, std::int64_t value)
{
    return writeItem(DxfGroup::Int(code, value));
}

Acad::ErrorStatus AcDbDxfFiler::writeBool(int code, bool value)
{
    return writeItem(DxfGroup::Int(code, value ? 1 : 0));
}

Acad::ErrorStatus AcDbDxfFiler::writeDouble(int code, double value)
{
    return writeItem(DxfGroup::Real(code, value));
}

Acad::ErrorStatus AcDbDxfFiler::writeAngle(int code, double radians)
{
    return writeItem(DxfGroup::Real(code, radians * kDegreesPerRadian));
}

Acad::ErrorStatus AcDbDxfFiler::writePoint3d(int code, const AcGePoint3d& point)
{
    Acad::ErrorStatus es = writeDouble(code, point.x);
    if (es == Acad::eOk)
        es = writeDouble(code + 10, point.y);
    if (es == Acad::eOk)
        es = writeDouble(code + 20, point.z);
    return es;
}

Acad::ErrorStatus AcDbDxfFiler::writePoint2d(int code, const AcGePoint3d& point)
{
    Acad::ErrorStatus es = writeDouble(code, point.x);
    return es == Acad::eOk ? writeDouble(code + 10, point.y) : es;
}

Acad::ErrorStatus AcDbDxfFiler::writeVector3d(int code, const AcGeVector3d& vector)
{
    return writePoint3d(code, {vector.x, vector.y, vector.z});
}

Acad::ErrorStatus AcDbDxfFiler::writeHandle(int code, std::uint64_t handle)
{
    return writeItem(DxfGroup::Text(code, FormatDxfHandle(handle)));
}

Acad::ErrorStatus AcDbDxfFiler::writeObjectId(int code, AcDbObjectId id)
{
    return writeHandle(code, id.handle());
}
