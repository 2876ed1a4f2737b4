#pragma once
// The base of every object of a drawing database. A class keeps its data in
// typed members that its DXF parts declare (AcDbDxfFields.h) and moves them
// through filers; whatever a file holds that no declaration takes stays with
// the object as residual groups in their places, so that a drawing read and
// written again loses nothing.

#include "acad/AcDb.h"
#include "acad/AcDbDxfFields.h"
#include "acad/AcDbObjectId.h"
#include "acad/AcDbObjectResidue.h"
#include "acad/AcGe.h"
#include "acad/AcadStatus.h"
#include "acad/DxfGroup.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AcDbDatabase;
class AcDbDxfFiler;
class AcDbDwgFiler;
class AcCmColor;
class AcDbEntity;

class AcDbObject
{
public:
    explicit AcDbObject(std::string dxfName = {});
    AcDbObject(const AcDbObject&) = delete;
    AcDbObject& operator=(const AcDbObject&) = delete;
    virtual ~AcDbObject();

    // The kit's checked down-cast: null when the object is not of the class.
    static AcDbObject* cast(AcDbObject* object) noexcept { return object; }
    // The object as an entity, null when it is none: what AcDbEntity::cast
    // asks of every object a read makes, answered without a walk through
    // the class's bases.
    [[nodiscard]] virtual AcDbEntity* asEntity() noexcept { return nullptr; }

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

    // Filing. The parts the class declares, base class first; none here.
    [[nodiscard]] virtual const AcDbDxfClass& dxfClass() const noexcept;
    // The fields of one object through a DXF filer, by the declarations.
    [[nodiscard]] virtual Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);
    [[nodiscard]] virtual Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;
    // The fields of one object through a DWG filer: the in filer's data
    // stream at the object's type code, read through the type's DWG layout
    // into the same members (eNotThatKindOfClass when the stream holds
    // another type). Writing DWG is not there yet: eNotImplementedYet.
    [[nodiscard]] virtual Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    [[nodiscard]] virtual Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    // The object's "0 TYPE" group, then its fields.
    [[nodiscard]] Acad::ErrorStatus dxfOut(AcDbDxfFiler* filer) const;

    // References every object may have.
    [[nodiscard]] AcDbObjectId extensionDictionary() const noexcept;
    [[nodiscard]] AcDbObjectIdArray reactors() const;
    // Extended data: the groups from 1001 on.
    [[nodiscard]] const std::vector<DxfGroup>& xData() const noexcept;

    // The residual groups: what no declared field of the class takes, in
    // their places. The lookups give the first residual group of the code
    // whatever its part; classes whose fields are declared do not need them.
    [[nodiscard]] const AcDbResidualGroups& residualGroups() const noexcept;
    [[nodiscard]] std::optional<DxfGroup> findGroup(int code) const;
    [[nodiscard]] std::string groupText(int code, std::string_view fallback = {}) const;
    [[nodiscard]] double groupReal(int code, double fallback = 0) const noexcept;
    [[nodiscard]] std::int64_t groupInt(int code, std::int64_t fallback = 0) const noexcept;
    // The true colour of a residual group 420 into the colour; false without one.
    [[nodiscard]] bool groupTrueColor(AcCmColor& color) const noexcept;
    // The point of codes c, c + 10, c + 20.
    [[nodiscard]] AcGePoint3d groupPoint(int code, AcGePoint3d fallback = {}) const noexcept;
    // Sets the first residual group of the code, or adds one behind the last
    // part's groups.
    void setGroupText(int code, std::string value);
    void setGroupReal(int code, double value);
    void setGroupInt(int code, std::int64_t value);
    void setGroupPoint(int code, const AcGePoint3d& point);
    void removeGroups(int code);
    // Adds a group behind every residual group.
    void appendGroup(DxfGroup group);
    // The first residual group of the group's code becomes the group; without
    // one, the group is appended.
    void setGroup(DxfGroup group);
    // The DWG data of a type whose own fields the kit does not read, kept
    // as read (see AcDbObjectResidue::dwgData); null when there is none.
    void keepDwgData(std::vector<std::uint8_t> bytes);
    [[nodiscard]] const std::vector<std::uint8_t>* dwgData() const noexcept;

    // The kit's database bookkeeping.
    void setDatabase(AcDbDatabase* database) noexcept { m_database = database; }
    void setHandle(std::uint64_t handle) noexcept { m_handle = handle; }
    // The group code that carries the handle: 105 for dimension styles.
    [[nodiscard]] int handleCode() const noexcept { return m_dxfName == "DIMSTYLE" ? 105 : 5; }
    // Keeps a reference that named nothing as its group.
    void keepDanglingReference(int code, std::string text);
    // The text of a dangling reference of the code; null when there is none.
    [[nodiscard]] const std::string* danglingReference(int code) const noexcept;
    void forgetDanglingReference(int code) noexcept;

protected:
    // For repeated or nested groups of a part (a polyline's vertices): a
    // group of the part that no field takes. True when the class keeps it;
    // false leaves it to the residual groups.
    virtual bool dxfInRepeatedGroup(const AcDbDxfSubclass& part, DxfGroup& group);
    // The same, with the filer the groups come from, for repeated groups
    // that are references (a dictionary's entries): the filer resolves them.
    // By default the one above.
    virtual bool dxfInRepeatedGroup(const AcDbDxfSubclass& part, DxfGroup& group,
                                    AcDbDxfFiler& filer);
    // True while the class reads a nested run of the part's groups whose
    // codes its fields have too (a multileader's context data, a hatch's
    // paths): the groups go to dxfInRepeatedGroup before any field.
    [[nodiscard]] virtual bool dxfInNestedRun(const AcDbDxfSubclass& part) const noexcept;
    // Writes the class's repeated groups of the part where its Repeated field
    // with the slot stands.
    [[nodiscard]] virtual Acad::ErrorStatus
    dxfOutRepeatedGroups(const AcDbDxfSubclass& part, int slot, AcDbDxfFiler& filer) const;
    // An object embedded behind a "101 Embedded Object" group (the text of
    // an attribute of several lines): true when the class read its groups
    // from the filer, up to the end of the object or its extended data
    // (status: eOk when the extended data comes next, else what ended the
    // reading); false keeps them as residual groups.
    virtual bool dxfInEmbeddedObject(AcDbDxfFiler& filer, const DxfGroup& marker,
                                     Acad::ErrorStatus& status);
    // Writes the embedded object the class keeps, behind its parts.
    [[nodiscard]] virtual Acad::ErrorStatus dxfOutEmbeddedObject(AcDbDxfFiler& filer) const;
    // The groups before the first part: the handle, other applications'
    // groups, reactors, extension dictionary and owner.
    [[nodiscard]] virtual Acad::ErrorStatus dxfOutHead(AcDbDxfFiler& filer) const;
    // The marker a part is written with: its name by default, another of its
    // names for the kind of object, or null for none.
    [[nodiscard]] virtual const char* dxfMarkerOf(const AcDbDxfSubclass& part) const noexcept;
    // Whether the field is written for this object; by default when its
    // release is the file's or older, and for an optional one when it differs
    // from its default (or the file it came from gave it, when it is written
    // in that file's release).
    [[nodiscard]] virtual bool dxfWrites(const AcDbDxfField& field, AcDbDxfFiler& filer) const;
    // Whether the field holds its default value.
    [[nodiscard]] bool dxfAtDefault(const AcDbDxfField& field) const;
    // The name a NameRef field gives: its record's, a dangling one, or the
    // field's default.
    [[nodiscard]] std::string referenceName(const AcDbDxfField& field) const;

    // Gives the declared fields of the class's parts from firstPart on their
    // defaults; each constructor calls it for the parts its class adds, so
    // that the defaults are said once, beside their fields.
    void applyDxfDefaults(std::size_t firstPart = 0);

    AcDbObjectResidue& residue();
    [[nodiscard]] const AcDbObjectResidue* residueIfAny() const noexcept { return m_residue.get(); }

    std::string m_dxfName;

private:
    friend class AcDbDxfFieldReader;
    friend class AcDbDxfFieldWriter;

    AcDbDatabase* m_database = nullptr;
    std::uint64_t m_handle = 0;
    AcDbObjectId m_owner;
    bool m_erased = false;
    // Null while the object has nothing beyond its fields, as most have.
    std::unique_ptr<AcDbObjectResidue> m_residue;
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
