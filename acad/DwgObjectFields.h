#pragma once
// What one type's DWG fields read into: the record's groups, written as a
// DXF file gives the same fields (angles in degrees, handles as hex texts),
// and the reads of the streams through the in filer. The type's reading
// speaks only this; the common data around it is DwgObjectHead's.

#include "acad/DwgInFiler.h"
#include "acad/DwgObjectRecord.h"

#include <string>

class DwgObjectHead;

class DwgObjectFields
{
public:
    DwgObjectFields(DwgInFiler& in, DwgObjectRecord& record, DwgObjectHead& head)
        : m_in(in), m_record(record), m_head(head)
    {
    }

    [[nodiscard]] DwgInFiler& in() noexcept { return m_in; }
    [[nodiscard]] DwgBitReader& r() noexcept { return m_in.data(); }
    [[nodiscard]] DwgObjectRecord& record() noexcept { return m_record; }
    // The common data read ahead of the type's own (an entity's graphics,
    // which a proxy entity's own part gives).
    [[nodiscard]] DwgObjectHead& head() noexcept { return m_head; }
    [[nodiscard]] AcDb::AcDbDwgVersion version() const { return m_in.version(); }
    // R13 and R14 (before R2000), R2000 on, R2004 on, R2007 on.
    [[nodiscard]] bool r14() const { return m_in.before(AcDb::kDHL_1015); }
    [[nodiscard]] bool r2004() const { return !m_in.before(AcDb::kDHL_1018); }
    [[nodiscard]] bool r2007() const { return !m_in.before(AcDb::kDHL_1021); }

    // Reads the handles every object has (owner, reactors, extension
    // dictionary) and those of an entity's common data; the type's own
    // handles come after them.
    void commonHandles();
    [[nodiscard]] std::uint64_t handle() { return m_in.readHandle(); }
    [[nodiscard]] std::string text() { return m_in.readText(); }
    // A colour (CMC), its names from the string stream.
    [[nodiscard]] AcCmColor color() { return m_in.data().CMC(m_in.strings()); }
    // A colour read as a DXF file gives it: its index at indexCode (a true
    // colour's nearest), then trueColor's groups.
    AcCmColor colorGroups(int indexCode, int rgbCode, int nameCode = 0);
    // A true colour's red, green and blue at rgbCode (0xRRGGBB) and a colour
    // book's colour's "BOOK$NAME" at nameCode (0 where the class keeps no
    // name); nothing for a colour of an index, by layer or by block.
    void trueColor(const AcCmColor& color, int rgbCode, int nameCode = 0);

    void marker(const char* name) { add(DxfGroup::Text(100, name)); }
    void string(int code, std::string value) { add(DxfGroup::Text(code, std::move(value))); }
    void real(int code, double value) { add(DxfGroup::Real(code, value)); }
    // Radians, given in degrees as DXF files give angles.
    void angle(int code, double radians);
    void integer(int code, std::int64_t value) { add(DxfGroup::Int(code, value)); }
    void point(int code, const AcGePoint3d& p);
    void point2d(int code, double x, double y);
    void vector(int code, const AcGeVector3d& v);
    // A reference by handle (hex text, "0" for none).
    void reference(int code, std::uint64_t handle) { string(code, FormatDxfHandle(handle)); }
    // A record a DXF file names by name (a style's 7), given by its handle;
    // nothing for handle 0, which leaves the field at its default.
    void namedByHandle(int code, std::uint64_t handle);
    // A count read from the file, checked against the bits left: every
    // element takes at least minBits.
    [[nodiscard]] std::int32_t count(std::int32_t n, int minBits = 1);
    // A count of handles the handle stream holds, checked against its bits
    // left (a handle takes at least 8).
    [[nodiscard]] std::int32_t handleCount(std::int32_t n);
    // An entity's thickness, given where it is not 0, and its normal.
    void thickness(double t);
    // A normal along Z is what a DXF file gives by leaving it out.
    void normal(const AcGeVector3d& n)
    {
        if (n.x != 0 || n.y != 0 || n.z != 1)
            vector(210, n);
    }
    // A 2D point of R2000 on with the entity's elevation as its z.
    [[nodiscard]] static AcGePoint3d withZ(const AcGePoint2d& p, double z) { return {p.x, p.y, z}; }
    // Whether a text's direction is the X axis of the world's plane, which
    // a DXF file leaves out.
    [[nodiscard]] static bool isPlaneXAxis(const AcGePoint3d& normal, const AcGePoint3d& x)
    {
        return normal.x == 0 && normal.y == 0 && normal.z == 1 && x.x == 1 && x.y == 0 && x.z == 0;
    }
    void add(DxfGroup group) { m_record.groups.push_back(std::move(group)); }
    // Where the next group goes, and a group put at such a place later (a
    // part's field whose value the handle stream gives).
    [[nodiscard]] std::size_t mark() const noexcept { return m_record.groups.size(); }
    void insert(std::size_t at, DxfGroup group)
    {
        m_record.groups.insert(m_record.groups.begin() + static_cast<std::ptrdiff_t>(at),
                               std::move(group));
    }

private:
    DwgInFiler& m_in;
    DwgObjectRecord& m_record;
    DwgObjectHead& m_head;
};
