#pragma once
// The declarations an object's DXF filing follows. A class declares each of
// its parts once (the part of a DXF subclass, "AcDbLine"), and in it each
// field once: its group code, its type, its default, the release that added
// it, and the member that holds it. Reading and writing are driven by those
// declarations alone, so a class adds a field in one line, and what a part
// does not declare stays with the object as residual groups.
//
//     const AcDbDxfClass& AcDbLine::dxfClass() const noexcept
//     {
//         static constexpr AcDbDxfField kFields[] = {
//             AcDbDxf::real<&AcDbLine::m_thickness>(39).optional(),
//             AcDbDxf::point<&AcDbLine::m_start>(10),
//             ...
//         };
//         static constexpr AcDbDxfSubclass kPart{"AcDbLine", kFields};
//         static const AcDbDxfClass kClass(AcDbEntity::entityClass(), kPart);
//         return kClass;
//     }

#include "acad/AcDb.h"
#include "acad/AcDbObjectId.h"
#include "acad/AcGe.h"

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

class AcDbObject;

enum class AcDbDxfFieldType : std::uint8_t
{
    Int16,     // std::int16_t
    Int32,     // std::int32_t
    Bool,      // bool, a 0 or 1 of the code's kind
    Real,      // double
    Angle,     // double radians; the file holds degrees
    Point3d,   // AcGePoint3d in codes c, c + 10, c + 20
    Point2d,   // AcGePoint3d's x and y in codes c and c + 10
    Normal,    // AcGeVector3d in codes c, c + 10, c + 20 (a normal: the Z axis by default)
    Matrix,    // AcGeMatrix3d in 16 groups of code c, row by row; the identity by default
    String,    // std::string, UTF-8
    HandleRef, // AcDbObjectId named by handle
    NameRef,   // AcDbObjectId named by the name of a symbol table's record
    Marker,    // a subclass marker inside the part ("100 AcDbText" of TEXT's second half)
    Repeated,  // where the class's own repeated groups of the part stand (vertices)
};

struct AcDbDxfField
{
    std::int16_t code = 0;
    AcDbDxfFieldType type = AcDbDxfFieldType::Int16;
    // Written only when unlike its default, as DXF writers leave such groups out.
    bool omitDefault = false;
    AcDb::AcDbDwgVersion since = AcDb::kDHL_1009;
    // The field's member in an object of the class; null for Marker and Repeated.
    void* (*member)(AcDbObject&) = nullptr;
    double real = 0;             // the default of Real and Angle, x of points
    double y = 0;                // the default of points
    double z = 0;                //
    std::int64_t integer = 0;    // the default of the integers and Bool
    const char* text = nullptr;  // the default of String and NameRef; Marker's name
    const char* table = nullptr; // NameRef: the table ("LAYER", "BLOCK_RECORD")

    [[nodiscard]] constexpr AcDbDxfField optional() const noexcept
    {
        AcDbDxfField f = *this;
        f.omitDefault = true;
        return f;
    }
    // Written at its default too (a reference to nothing as handle 0, as
    // files give a block record's layout).
    [[nodiscard]] constexpr AcDbDxfField always() const noexcept
    {
        AcDbDxfField f = *this;
        f.omitDefault = false;
        return f;
    }
    [[nodiscard]] constexpr AcDbDxfField from(AcDb::AcDbDwgVersion release) const noexcept
    {
        AcDbDxfField f = *this;
        f.since = release;
        return f;
    }
    // True for the codes of the field: c, and for points c + 10 and c + 20.
    [[nodiscard]] constexpr bool takes(int c) const noexcept
    {
        if (type == AcDbDxfFieldType::Marker || type == AcDbDxfFieldType::Repeated)
            return false;
        if (c == code)
            return true;
        switch (type)
        {
        case AcDbDxfFieldType::Point3d:
        case AcDbDxfFieldType::Normal:
            return c == code + 10 || c == code + 20;
        case AcDbDxfFieldType::Point2d:
            return c == code + 10;
        default:
            return false;
        }
    }
};

// One DXF subclass's part of a class.
struct AcDbDxfSubclass
{
    const char* name; // the marker, "AcDbLine"
    std::span<const AcDbDxfField> fields;
    // Other markers a file gives the same part ("AcDbMInsertBlock" for a grid
    // of block references); null-terminated, or null.
    const char* const* aliases = nullptr;
    // The fields come in their declared order, and a code the part uses for
    // several fields goes to the first of them at or behind the field read
    // last: a file that leaves a field out does not move the next one of
    // its code.
    bool ordered = false;
    // Every group behind the marker up to the extended data is the part's
    // own, whatever its code (an xrecord's data): what no field takes goes
    // to the class's repeated-group hook.
    bool everyGroup = false;

    [[nodiscard]] bool isNamed(const std::string& marker) const noexcept;
};

// Group codes as bits of the code modulo 128: a code whose bit is clear is
// not in the set; one whose bit is set may be.
struct AcDbDxfCodeSet
{
    std::uint64_t bits[2] = {};

    static constexpr unsigned bitOf(int code) noexcept
    {
        return static_cast<unsigned>(code) & 127u;
    }
    constexpr void add(int code) noexcept { bits[bitOf(code) >> 6] |= 1ull << (bitOf(code) & 63u); }
    [[nodiscard]] constexpr bool mayHave(int code) const noexcept
    {
        return (bits[bitOf(code) >> 6] >> (bitOf(code) & 63u) & 1u) != 0;
    }
};

// The parts of a class, base class first.
class AcDbDxfClass
{
public:
    static constexpr int kMaxParts = 8;

    constexpr AcDbDxfClass() = default;
    explicit AcDbDxfClass(const AcDbDxfSubclass& first) noexcept;
    AcDbDxfClass(const AcDbDxfClass& base, const AcDbDxfSubclass& own) noexcept;

    [[nodiscard]] std::span<const AcDbDxfSubclass* const> parts() const noexcept
    {
        return {m_parts, static_cast<std::size_t>(m_count)};
    }
    // The codes the fields of part i take, and those more than one of them
    // takes: a read skips the part's fields for a group no field takes,
    // which is most of the groups an object's other parts have.
    [[nodiscard]] const AcDbDxfCodeSet& codesOf(std::size_t i) const noexcept { return m_codes[i]; }
    [[nodiscard]] const AcDbDxfCodeSet& sharedCodesOf(std::size_t i) const noexcept
    {
        return m_shared[i];
    }
    // No field of part i before this one takes the code (nor any code of
    // its value modulo 128): a search for the code's field may start there.
    [[nodiscard]] std::size_t firstFieldFor(std::size_t i, int code) const noexcept
    {
        return m_first[i][AcDbDxfCodeSet::bitOf(code)];
    }

private:
    void add(const AcDbDxfSubclass& part) noexcept;

    const AcDbDxfSubclass* m_parts[kMaxParts] = {};
    AcDbDxfCodeSet m_codes[kMaxParts];
    AcDbDxfCodeSet m_shared[kMaxParts];
    // By part and code modulo 128: the first field that takes such a code
    // (254, past every field the reader searches, for none).
    std::uint8_t m_first[kMaxParts][128] = {};
    int m_count = 0;
};

namespace AcDbDxf
{
namespace detail
{
template <typename M>
struct MemberOf;
template <typename C, typename T>
struct MemberOf<T C::*>
{
    using Class = C;
    using Type = T;
};

template <auto Member>
void* Address(AcDbObject& object)
{
    using C = typename MemberOf<decltype(Member)>::Class;
    return &(static_cast<C&>(object).*Member);
}

template <auto Member, typename Expected>
constexpr AcDbDxfField Make(int code, AcDbDxfFieldType type)
{
    static_assert(std::is_same_v<typename MemberOf<decltype(Member)>::Type, Expected>,
                  "the member's type is not the field type's");
    AcDbDxfField f;
    f.code = static_cast<std::int16_t>(code);
    f.type = type;
    f.member = &Address<Member>;
    return f;
}
} // namespace detail

template <auto Member>
constexpr AcDbDxfField int16(int code, std::int16_t fallback = 0)
{
    AcDbDxfField f = detail::Make<Member, std::int16_t>(code, AcDbDxfFieldType::Int16);
    f.integer = fallback;
    return f;
}

template <auto Member>
constexpr AcDbDxfField int32(int code, std::int32_t fallback = 0)
{
    AcDbDxfField f = detail::Make<Member, std::int32_t>(code, AcDbDxfFieldType::Int32);
    f.integer = fallback;
    return f;
}

template <auto Member>
constexpr AcDbDxfField boolean(int code, bool fallback = false)
{
    AcDbDxfField f = detail::Make<Member, bool>(code, AcDbDxfFieldType::Bool);
    f.integer = fallback ? 1 : 0;
    return f;
}

template <auto Member>
constexpr AcDbDxfField real(int code, double fallback = 0)
{
    AcDbDxfField f = detail::Make<Member, double>(code, AcDbDxfFieldType::Real);
    f.real = fallback;
    return f;
}

// fallback in radians.
template <auto Member>
constexpr AcDbDxfField angle(int code, double fallback = 0)
{
    AcDbDxfField f = detail::Make<Member, double>(code, AcDbDxfFieldType::Angle);
    f.real = fallback;
    return f;
}

template <auto Member>
constexpr AcDbDxfField point(int code, double x = 0, double y = 0, double z = 0)
{
    AcDbDxfField f = detail::Make<Member, AcGePoint3d>(code, AcDbDxfFieldType::Point3d);
    f.real = x;
    f.y = y;
    f.z = z;
    return f;
}

template <auto Member>
constexpr AcDbDxfField point2d(int code, double x = 0, double y = 0)
{
    AcDbDxfField f = detail::Make<Member, AcGePoint3d>(code, AcDbDxfFieldType::Point2d);
    f.real = x;
    f.y = y;
    return f;
}

// The object coordinate system's normal, the Z axis by default; written only
// when it is another.
template <auto Member>
constexpr AcDbDxfField normal(int code = 210)
{
    AcDbDxfField f = detail::Make<Member, AcGeVector3d>(code, AcDbDxfFieldType::Normal);
    f.z = 1;
    f.omitDefault = true;
    return f;
}

template <auto Member>
constexpr AcDbDxfField string(int code, const char* fallback = "")
{
    AcDbDxfField f = detail::Make<Member, std::string>(code, AcDbDxfFieldType::String);
    f.text = fallback;
    return f;
}

// A direction in codes c, c + 10, c + 20 that is not a normal (the axes of a
// coordinate system), with its default.
template <auto Member>
constexpr AcDbDxfField vector(int code, double x, double y, double z)
{
    AcDbDxfField f = detail::Make<Member, AcGeVector3d>(code, AcDbDxfFieldType::Normal);
    f.real = x;
    f.y = y;
    f.z = z;
    return f;
}

// A transform of 16 reals; written only when it is not the identity.
template <auto Member>
constexpr AcDbDxfField matrix(int code)
{
    AcDbDxfField f = detail::Make<Member, AcGeMatrix3d>(code, AcDbDxfFieldType::Matrix);
    f.omitDefault = true;
    return f;
}

// A reference by handle (owners, pointers 340, ownerships 360, materials).
// Written only when it names an object.
template <auto Member>
constexpr AcDbDxfField handle(int code)
{
    AcDbDxfField f = detail::Make<Member, AcDbObjectId>(code, AcDbDxfFieldType::HandleRef);
    f.omitDefault = true;
    return f;
}

// A reference by a record's name; fallback is the name meant when the file
// gives none ("0" for the layer, "BYLAYER" for the linetype).
template <auto Member>
constexpr AcDbDxfField name(int code, const char* table, const char* fallback)
{
    AcDbDxfField f = detail::Make<Member, AcDbObjectId>(code, AcDbDxfFieldType::NameRef);
    f.table = table;
    f.text = fallback;
    return f;
}

constexpr AcDbDxfField marker(const char* name)
{
    AcDbDxfField f;
    f.code = 100;
    f.type = AcDbDxfFieldType::Marker;
    f.text = name;
    return f;
}

// slot: the class's own number for the run of groups, given back to it when
// they are written.
constexpr AcDbDxfField repeated(int slot)
{
    AcDbDxfField f;
    f.code = static_cast<std::int16_t>(slot);
    f.type = AcDbDxfFieldType::Repeated;
    return f;
}
} // namespace AcDbDxf
