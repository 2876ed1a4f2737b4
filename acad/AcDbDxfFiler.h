#pragma once
// The filer an object's DXF fields move through: one object's groups in, up
// to the group that starts the next object, and typed group writes out. A
// filer knows how its form encodes a group, never what a group means; the
// objects' field declarations say that. References go through the filer
// too, since a file names records by name or handle and the database holds
// them by id: the in filer fills an id once the record it names is known.

#include "acad/AcDb.h"
#include "acad/AcDbObjectId.h"
#include "acad/AcGe.h"
#include "acad/AcadStatus.h"
#include "acad/DxfGroup.h"

#include <cstdint>
#include <span>
#include <string_view>

class AcDbDatabase;
class AcDbObject;
class DxfGroupStore;
struct AcDbDxfField;
struct AcDbDxfSubclass;

class AcDbDxfFiler
{
public:
    AcDbDxfFiler() = default;
    AcDbDxfFiler(const AcDbDxfFiler&) = delete;
    AcDbDxfFiler& operator=(const AcDbDxfFiler&) = delete;
    virtual ~AcDbDxfFiler() = default;

    [[nodiscard]] virtual AcDb::FilerType filerType() const noexcept { return AcDb::kFileFiler; }
    [[nodiscard]] virtual AcDbDatabase* database() const noexcept = 0;
    // The version of the file read or written.
    [[nodiscard]] virtual AcDb::AcDbDwgVersion dwgVersion() const noexcept = 0;
    [[nodiscard]] virtual Acad::ErrorStatus filerStatus() const noexcept = 0;
    // Release 12 files know no subclass markers, owners or reactors.
    [[nodiscard]] bool isRelease12() const noexcept { return dwgVersion() <= AcDb::kDHL_1009; }

    // Reading. The next group of the object into group (which the caller may
    // move from); eEndOfObject at the group that starts the next object,
    // which stays for the reader of the file.
    [[nodiscard]] virtual Acad::ErrorStatus readItem(DxfGroup*& group);
    // The group read last comes again from the next readItem.
    [[nodiscard]] virtual Acad::ErrorStatus pushBackItem();
    // The groups of the object about to be read, without reading them over,
    // for the choice of its class by its content; empty for a filer that
    // cannot look ahead.
    [[nodiscard]] virtual std::span<const DxfGroup> peekObject();
    // Where the group read last starts a run of groups the filer keeps
    // compact, the whole run (that group first) into an empty store at
    // once, the filer reading on behind it; false, as by default, where not.
    [[nodiscard]] virtual bool takeRun(DxfGroupStore& into);
    // The groups give every field of the object, as a DWG object's do: a
    // field at its default was not chosen to be given, so a DXF file
    // written from the object leaves it out as it would for any other.
    [[nodiscard]] virtual bool givesEveryField() const noexcept { return false; }
    // True, and the marker read over, when the next group is "100 name".
    [[nodiscard]] bool atSubclassData(std::string_view name);
    // The id in slot becomes that of the object with the handle, or of the
    // record of the table with the name, once the read knows it; a reference
    // that names nothing is kept with the object as its group (code, text).
    virtual void readObjectIdByHandle(AcDbObject& from, AcDbObjectId& slot, int code,
                                      std::uint64_t handle);
    virtual void readObjectIdByName(AcDbObject& from, AcDbObjectId& slot, int code,
                                    std::string_view table, std::string_view name);
    // The object's owner, by the handle its file gives.
    virtual void readOwnerHandle(AcDbObject& object, std::uint64_t handle);

    // Writing. Whether objects write their handles (release 12 drawings
    // may have none).
    [[nodiscard]] virtual bool writesHandles() const noexcept { return true; }
    // A filer that lists what an object types (kstdwg --fields) asks for
    // every field, those at their defaults too, and is told what the groups
    // written next are: a field of the part (its Marker and Repeated fields
    // included), with a null field the part's own marker, or with a null
    // part groups the object keeps as read (head, residual and extended
    // data).
    [[nodiscard]] virtual bool writesDefaults() const noexcept { return false; }
    virtual void writingField(const AcDbDxfSubclass* part, const AcDbDxfField* field) noexcept;
    [[nodiscard]] virtual Acad::ErrorStatus writeItem(const DxfGroup& group);
    Acad::ErrorStatus writeString(int code, std::string_view value);
    Acad::ErrorStatus writeInt16(int code, std::int16_t value);
    Acad::ErrorStatus writeInt32(int code, std::int32_t value);
    Acad::ErrorStatus writeInt64(int code, std::int64_t value);
    Acad::ErrorStatus writeBool(int code, bool value);
    Acad::ErrorStatus writeDouble(int code, double value);
    // Radians, written in degrees as DXF gives angles.
    Acad::ErrorStatus writeAngle(int code, double radians);
    // The point's x, y and z in groups code, code + 10 and code + 20.
    Acad::ErrorStatus writePoint3d(int code, const AcGePoint3d& point);
    Acad::ErrorStatus writePoint2d(int code, const AcGePoint3d& point);
    Acad::ErrorStatus writeVector3d(int code, const AcGeVector3d& vector);
    Acad::ErrorStatus writeHandle(int code, std::uint64_t handle);
    // The handle of the object; "0" for a null id.
    Acad::ErrorStatus writeObjectId(int code, AcDbObjectId id);
    Acad::ErrorStatus writeSubclassMarker(std::string_view name) { return writeString(100, name); }
};
