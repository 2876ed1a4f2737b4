#pragma once
// What one type's DWG fields are written from: the object's own groups, as
// a DXF file gives them (angles in degrees, records by name or, for an
// object decoded from a DWG, by handle), and the writes of its streams
// through the out filer. The mirror of DwgObjectFields: a type's writing
// takes the groups its reading gives and writes the bits the reading reads.
// The common data around them is the encoder's.
//
// Groups are taken from the current part (the groups behind a subclass
// marker, up to the next): take() the first of a code not taken yet
// wherever it stands in the part, next() only the group at the cursor, for
// runs whose groups repeat. A group the object leaves out gives the field's
// default.

#include "acad/AcGe.h"
#include "acad/DwgObjectRecord.h"
#include "acad/DwgOutFiler.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class AcDbDatabase;

class DwgObjectFieldsOut
{
public:
    // groups: the object's own groups, from its first subclass marker behind
    // the common ones to its extended data. record: its handle, type and the
    // links the file keeps for it (a block header's entities, a polyline's
    // vertices). database: where records named by name are looked up; may
    // be null when every record is named by handle.
    DwgObjectFieldsOut(DwgOutFiler& out, std::span<const DxfGroup> groups,
                       const DwgObjectRecord& record, const AcDbDatabase* database);

    [[nodiscard]] DwgOutFiler& out() noexcept { return m_out; }
    [[nodiscard]] DwgBitWriter& w() noexcept { return m_out.data(); }
    [[nodiscard]] const DwgObjectRecord& record() const noexcept { return m_record; }
    // Where records named by name are looked up; null when none is.
    [[nodiscard]] const AcDbDatabase* database() const noexcept { return m_database; }
    [[nodiscard]] AcDb::AcDbDwgVersion version() const { return m_out.version(); }
    // R13 and R14 (before R2000), R2004 on, R2007 on.
    [[nodiscard]] bool r14() const { return m_out.before(AcDb::kDHL_1015); }
    [[nodiscard]] bool r2004() const { return !m_out.before(AcDb::kDHL_1018); }
    [[nodiscard]] bool r2007() const { return !m_out.before(AcDb::kDHL_1021); }

    // The mirror of the reading's commonHandles(): the encoder has written
    // them ahead of the type's own.
    void commonHandles() noexcept {}
    // A text in the release's string stream; a reference under its handle
    // code (2 soft owner, 3 hard owner, 4 soft pointer, 5 hard pointer).
    void text(std::string_view utf8) { m_out.writeText(utf8); }
    void handle(std::uint8_t code, std::uint64_t handle) { m_out.writeHandle(code, handle); }
    void color(const AcCmColor& color) { w().CMC(color); }

    // Moves to the part behind the marker, searched from the part after the
    // current one's marker, then from the start; false when the object has no
    // such part (the part is then empty).
    bool part(std::string_view marker);
    // The whole of the object's own groups as one part.
    void wholeObject();

    // The first group of the code in the part not taken yet; null for none.
    const DxfGroup* take(int code);
    // The group at the cursor when it has the code; null otherwise.
    const DxfGroup* next(int code);
    // The code of the group at the cursor, or of the ahead-th group not
    // taken yet behind it; 0 past the part's end.
    [[nodiscard]] int peekCode(std::size_t ahead = 0) const;
    [[nodiscard]] bool has(int code) const;
    // Groups of the code in the part not taken yet.
    [[nodiscard]] std::size_t count(int code) const;

    // Takes the run of an embedded object from the current part, from its
    // 101 marker on while inRun accepts the codes (to the part's end where
    // inRun is null), so that the own fields' takes never find the embedded
    // object's groups of the same codes; gives the run, empty for none.
    std::span<const DxfGroup> takeEmbedded(bool (*inRun)(int code) = nullptr);

    [[nodiscard]] double real(int code, double fallback = 0.0);
    [[nodiscard]] std::int64_t integer(int code, std::int64_t fallback = 0);
    [[nodiscard]] std::string string(int code, std::string_view fallback = {});
    // Degrees as DXF files give them, in radians.
    [[nodiscard]] double angle(int code, double fallbackRadians = 0.0);
    // Three groups code, code + 10, code + 20 (two for point2d).
    [[nodiscard]] AcGePoint3d point(int code, const AcGePoint3d& fallback = {});
    [[nodiscard]] AcGeVector3d vector(int code, const AcGeVector3d& fallback = {});
    [[nodiscard]] AcGePoint3d point2d(int code, const AcGePoint3d& fallback = {});
    // The next() forms of the same, for repeated runs.
    [[nodiscard]] std::string nextString(int code, std::string_view fallback = {});
    [[nodiscard]] double nextReal(int code, double fallback = 0.0);
    [[nodiscard]] std::int64_t nextInteger(int code, std::int64_t fallback = 0);
    [[nodiscard]] AcGePoint3d nextPoint(int code, const AcGePoint3d& fallback = {});
    [[nodiscard]] AcGePoint3d nextPoint2d(int code, const AcGePoint3d& fallback = {});
    // A reference given as a hex handle; 0 for none.
    [[nodiscard]] std::uint64_t reference(int code);
    [[nodiscard]] std::uint64_t nextReference(int code);
    // A record a DXF file names by its name (a text's style 7) in the
    // table ("STYLE"), by handle for a decoded object; 0 when it names none.
    [[nodiscard]] std::uint64_t named(int code, std::string_view table);
    // The same for a group already taken.
    [[nodiscard]] std::uint64_t namedOf(const DxfGroup& group, std::string_view table) const;
    // namedOf(), or where the text names no record, the table's record of
    // the text as a handle: a decoded object's class keeps the groups it
    // does not type as they were read (a table cell's text style).
    [[nodiscard]] std::uint64_t namedOrHandleOf(const DxfGroup& group,
                                                std::string_view table) const;
    // named(), or where the object leaves the group out, as a class leaves
    // out its default, the record of the default name (a text's "STANDARD"
    // style); 0 where the object names its records by handle.
    [[nodiscard]] std::uint64_t namedOrDefault(int code, std::string_view table,
                                               std::string_view fallback);
    // An entity's thickness (39) and normal (210).
    [[nodiscard]] double thickness() { return real(39, 0.0); }
    [[nodiscard]] AcGeVector3d normal() { return vector(210, {0, 0, 1}); }

private:
    [[nodiscard]] std::size_t partEnd(std::size_t from) const;
    void skipTaken();

    DwgOutFiler& m_out;
    std::span<const DxfGroup> m_groups;
    const DwgObjectRecord& m_record;
    const AcDbDatabase* m_database;
    std::vector<bool> m_taken;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    std::size_t m_cursor = 0;
};
