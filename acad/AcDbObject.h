#pragma once
// The base of every object of a drawing database. An object keeps the DXF
// groups it was read from (everything but its type, handle and owner), so
// that whatever a file holds is kept and written back; typed operations read
// and change those groups.

#include "acad/AcDb.h"
#include "acad/AcDbObjectId.h"
#include "acad/AcGe.h"
#include "acad/AcadStatus.h"
#include "acad/DxfGroup.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class AcDbDatabase;

class AcCmColor;

class AcDbObject
{
public:
    explicit AcDbObject(std::string dxfName = {});
    AcDbObject(const AcDbObject&) = delete;
    AcDbObject& operator=(const AcDbObject&) = delete;
    virtual ~AcDbObject();

    // The kit's checked down-cast: null when the object is not of the class.
    static AcDbObject* cast(AcDbObject* object) noexcept { return object; }

    [[nodiscard]] AcDbObjectId objectId() const noexcept;
    [[nodiscard]] AcDbDatabase* database() const noexcept { return m_database; }
    [[nodiscard]] std::uint64_t handle() const noexcept { return m_handle; }
    [[nodiscard]] AcDbObjectId ownerId() const noexcept { return m_owner; }
    void setOwnerId(AcDbObjectId owner) noexcept { m_owner = owner; }
    [[nodiscard]] bool isErased() const noexcept { return m_erased; }
    Acad::ErrorStatus erase(bool erasing = true);
    // Ends a use of the object. An object of a database stays with it; one that
    // no database holds answers eNotInDatabase and its user deletes it.
    [[nodiscard]] Acad::ErrorStatus close() noexcept;

    // The DXF type name ("LINE", "LAYER").
    [[nodiscard]] const std::string& dxfName() const noexcept { return m_dxfName; }
    [[nodiscard]] std::vector<DxfGroup>& dxfGroups() noexcept { return m_groups; }
    [[nodiscard]] const std::vector<DxfGroup>& dxfGroups() const noexcept { return m_groups; }

    // The first group of the code, or null.
    [[nodiscard]] const DxfGroup* findGroup(int code) const noexcept;
    [[nodiscard]] std::string groupText(int code, std::string_view fallback = {}) const;
    [[nodiscard]] double groupReal(int code, double fallback = 0) const noexcept;
    [[nodiscard]] std::int64_t groupInt(int code, std::int64_t fallback = 0) const noexcept;
    // The true colour of group 420 into the colour; false without one.
    [[nodiscard]] bool groupTrueColor(AcCmColor& color) const noexcept;
    // The point of codes c, c + 10, c + 20.
    [[nodiscard]] AcGePoint3d groupPoint(int code, AcGePoint3d fallback = {}) const noexcept;
    // Sets the first group of the code, or adds one behind the object's last
    // group of the same subclass (at the end when there is no marker).
    void setGroupText(int code, std::string value);
    void setGroupReal(int code, double value);
    void setGroupInt(int code, std::int64_t value);
    void setGroupPoint(int code, const AcGePoint3d& point);
    void removeGroups(int code);

    // The kit's database bookkeeping.
    void setDatabase(AcDbDatabase* database) noexcept { m_database = database; }
    void setHandle(std::uint64_t handle) noexcept { m_handle = handle; }
    // The group code that carries the handle: 105 for dimension styles.
    [[nodiscard]] int handleCode() const noexcept { return m_dxfName == "DIMSTYLE" ? 105 : 5; }

protected:
    void setGroup(DxfGroup group);

    std::string m_dxfName;
    std::vector<DxfGroup> m_groups;

private:
    AcDbDatabase* m_database = nullptr;
    std::uint64_t m_handle = 0;
    AcDbObjectId m_owner;
    bool m_erased = false;
};

// Opens an object of a database. Objects stay where their database keeps
// them: the pointer is valid until the database goes. An erased object opens
// only when asked for (eWasErased otherwise).
[[nodiscard]] Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id,
                                                   AcDb::OpenMode mode, bool openErased = false);

template <typename T>
[[nodiscard]] Acad::ErrorStatus acdbOpenObject(T*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                               bool openErased = false)
{
    object = nullptr;
    AcDbObject* any = nullptr;
    Acad::ErrorStatus es = acdbOpenAcDbObject(any, id, mode, openErased);
    if (es != Acad::eOk)
        return es;
    object = T::cast(any);
    return object ? Acad::eOk : Acad::eNotThatKindOfClass;
}
