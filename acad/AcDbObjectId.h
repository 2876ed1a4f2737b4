#pragma once
// The id of an object in a database. The database owns its objects and keeps
// them at one address for its life, so the id is that address; ids order by
// it, which is the order maps keyed by ids use.

#include <cstdint>
#include <functional>
#include <vector>

class AcDbObject;
class AcDbDatabase;

class AcDbObjectId
{
public:
    constexpr AcDbObjectId() noexcept = default;
    explicit constexpr AcDbObjectId(AcDbObject* object) noexcept : m_object(object) {}

    static const AcDbObjectId kNull;

    [[nodiscard]] bool isNull() const noexcept { return m_object == nullptr; }
    [[nodiscard]] bool isValid() const noexcept { return m_object != nullptr; }
    [[nodiscard]] bool isErased() const noexcept;
    [[nodiscard]] AcDbDatabase* database() const noexcept;
    [[nodiscard]] std::uint64_t handle() const noexcept;
    // The object itself; for the kit's own use (opening goes through
    // acdbOpenAcDbObject).
    [[nodiscard]] AcDbObject* object() const noexcept { return m_object; }

    auto operator<=>(const AcDbObjectId& other) const noexcept
    {
        return std::compare_three_way()(m_object, other.m_object);
    }
    bool operator==(const AcDbObjectId& other) const noexcept = default;

private:
    AcDbObject* m_object = nullptr;
};

using AcDbObjectIdArray = std::vector<AcDbObjectId>;
