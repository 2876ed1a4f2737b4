#pragma once
// One object of a DWG file as its bytes give it, before it becomes an object
// of the database: its type, its handle, the links the assembly follows
// (owner, entity chains, the records of a table, a block's entities, the
// followers of a polyline or block reference) and its fields as the groups a
// DXF file gives the same object, so that its class reads them through its
// DXF declarations and a DWG and a DXF of one drawing give the same objects.

#include "acad/DwgHandleNameCodes.h"
#include "acad/DxfGroup.h"
#include "acad/DxfGroupStore.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct DwgObjectRecord
{
    // Where an entity stands, by its entity mode.
    enum class Space : std::uint8_t
    {
        Owner, // its owner's: a block's entity, a vertex, an attribute
        Paper,
        Model,
    };

    int type = 0;
    std::string dxfName;
    std::uint64_t handle = 0;
    bool entity = false;
    Space space = Space::Owner;
    std::uint64_t owner = 0;
    // The entity chain of R13 to R2000; 0 where the links are left out.
    std::uint64_t previous = 0;
    std::uint64_t next = 0;
    bool linksDefault = false;

    // A control object's records; a block header's entities (R2004+) or
    // inserts; a polyline's vertices or a block reference's attributes
    // (R2004+), in file order.
    std::vector<std::uint64_t> owned;
    // A block header's first and last entity, a polyline's first and last
    // vertex, a block reference's first and last attribute (R13 to R2000).
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    // A block header's BLOCK and ENDBLK; a polyline's or reference's SEQEND.
    std::uint64_t blockBegin = 0;
    std::uint64_t blockEnd = 0;
    std::uint64_t seqEnd = 0;
    // A record's name (the assembly names applications by it).
    std::string name;
    // What a block header gives its BLOCK entity in a DXF file (flags, base
    // point, path, description).
    std::vector<DxfGroup> blockBeginGroups;

    // A multiline style's elements name their linetypes by their place in
    // the linetype table: the groups' indexes and the places.
    std::vector<std::pair<std::size_t, std::int16_t>> linetypesAt;
    // True colour groups (420) of a colour book's colour, whose red, green
    // and blue the colour object (DBCOLOR) holds: the group's index and the
    // object's handle.
    std::vector<std::pair<std::size_t, std::uint64_t>> trueColorsOf;

    // The object's data from its type code to its end, for a type whose
    // own fields no layout reads or that no writer gives back.
    std::vector<std::uint8_t> data;

    // The fields as DXF groups: head (handle, reactors, extension
    // dictionary, owner), parts, extended data.
    std::vector<DxfGroup> groups;
    // The codes whose group names a record by its handle where a DXF file
    // gives the record's name (an entity's layer 8).
    DwgHandleNameCodes handleNames;
    // Some group is a 1001, which names an application by its APPID
    // record's handle where a DXF file gives the record's name.
    bool namesApplications = false;

    // What few records have, out of line: the records of a drawing's
    // thousands of objects are all kept until the last is decoded.
    struct Extras
    {
        // Text groups a DXF file fills with another object's name where the
        // DWG names the object by handle (a multiline's style): the group's
        // index and the handle, for the assembly once every object is
        // decoded.
        std::vector<std::pair<std::size_t, std::uint64_t>> namesOf;
        // An entity's material by block or global, which a DXF file names by
        // the handle of the material of that name ("ByBlock", "Global") and
        // the DWG by its flags alone: the group's index and the name.
        std::vector<std::pair<std::size_t, std::string>> materialsOf;
        // An MTEXT's extents (height, width), which a DXF file gives its
        // leader as the leader's text box; and a leader of 2013 on, which
        // keeps no box of its own: where the box's groups go and the handle
        // of its MTEXT.
        std::optional<std::pair<double, double>> textExtents;
        std::vector<std::pair<std::size_t, std::uint64_t>> extentsOf;
        // A long run of the type's own groups (an xrecord's data, most of a
        // drawing's bytes at times) kept compactly rather than a block per
        // chunk, read in the place of groups[runAt] on.
        DxfGroupStore run;
        std::size_t runAt = 0;
    };
    // The extras, owned and copied with the record (a record is a value);
    // null where the record has none of them.
    class ExtrasHolder
    {
    public:
        ExtrasHolder() = default;
        ExtrasHolder(const ExtrasHolder& other) { *this = other; }
        ExtrasHolder(ExtrasHolder&&) noexcept = default;
        ExtrasHolder& operator=(const ExtrasHolder& other)
        {
            m_extras = other.m_extras ? std::make_unique<Extras>(*other.m_extras) : nullptr;
            return *this;
        }
        ExtrasHolder& operator=(ExtrasHolder&&) noexcept = default;
        [[nodiscard]] Extras* get() const noexcept { return m_extras.get(); }
        Extras* operator->() const noexcept { return m_extras.get(); }
        explicit operator bool() const noexcept { return m_extras != nullptr; }
        // The extras, made at their first need.
        Extras& make()
        {
            if (!m_extras)
                m_extras = std::make_unique<Extras>();
            return *m_extras;
        }

    private:
        std::unique_ptr<Extras> m_extras;
    };
    ExtrasHolder extras;
    Extras& addExtras() { return extras.make(); }
};
