#pragma once
// The DXF in filer: the groups of a DXF file (ASCII or binary) one object at
// a time, texts decoded from the file's code page, and references handed to
// the database builder, which fills them once it knows what they name.

#include "acad/AcDbDxfFiler.h"
#include "acad/DxfGroupReader.h"
#include "acad/DxfGroupStore.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AcDbDatabaseBuilder;

class DxfInFiler final : public AcDbDxfFiler
{
public:
    // The bytes must outlive the filer.
    DxfInFiler(AcDbDatabaseBuilder& builder, std::string_view bytes);

    // The file reader's own steps. Moves to the next group; false at the end
    // of the bytes or on a fault (filerStatus and message say which).
    bool advance();
    [[nodiscard]] bool have() const noexcept { return m_have; }
    [[nodiscard]] const DxfGroup& current() const noexcept { return m_cur; }
    [[nodiscard]] bool atType(std::string_view type) const noexcept
    {
        return m_have && m_cur.Is(0, type);
    }
    // Before an object is read, from its "0 TYPE" group.
    void beginObject() noexcept;
    [[nodiscard]] const std::string& message() const noexcept { return m_message; }
    void setVersion(AcDb::AcDbDwgVersion version) noexcept { m_version = version; }

    [[nodiscard]] AcDbDatabase* database() const noexcept override;
    [[nodiscard]] AcDb::AcDbDwgVersion dwgVersion() const noexcept override { return m_version; }
    [[nodiscard]] Acad::ErrorStatus filerStatus() const noexcept override { return m_status; }
    [[nodiscard]] Acad::ErrorStatus readItem(DxfGroup*& group) override;
    [[nodiscard]] Acad::ErrorStatus pushBackItem() override;
    [[nodiscard]] std::span<const DxfGroup> peekObject() override;
    // The run is every group up to the object's end or its extended data
    // ("1001"), read straight into the store.
    [[nodiscard]] bool takeRun(DxfGroupStore& into) override;
    void readObjectIdByHandle(AcDbObject& from, AcDbObjectId& slot, int code,
                              std::uint64_t handle) override;
    void readObjectIdByName(AcDbObject& from, AcDbObjectId& slot, int code, std::string_view table,
                            std::string_view name) override;
    void readOwnerHandle(AcDbObject& object, std::uint64_t handle) override;

private:
    [[nodiscard]] Acad::ErrorStatus nextItem(DxfGroup*& group);
    // Follows the object's head up to its first subclass marker.
    void noteHeadGroup(const DxfGroup& group) noexcept;

    AcDbDatabaseBuilder& m_builder;
    std::unique_ptr<DxfGroupReader> m_in;
    DxfGroup m_cur;
    bool m_have = false;
    bool m_pushedBack = false;
    // The current group was read behind a run and is the next readItem's.
    bool m_held = false;
    // A subclass marker of the object has been handed out: its groups are
    // a part's, not the head's (handle, owner, application groups), which
    // a run must not take. Application groups, read before, may hold a 100.
    bool m_marked = false;
    bool m_inApplication = false;
    // The groups of a looked-ahead object, handed out before the file's.
    std::vector<DxfGroup> m_ahead;
    std::size_t m_aheadAt = 0;
    bool m_lookedAhead = false;
    DxfGroup* m_last = nullptr;
    AcDb::AcDbDwgVersion m_version = AcDb::kDHL_1009;
    Acad::ErrorStatus m_status = Acad::eOk;
    std::string m_message;
    // The room a run's groups are read into, kept from one run to the next.
    DxfGroupStore m_runRoom;
};
