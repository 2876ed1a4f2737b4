#pragma once
// The DXF in filer over the groups a DWG object was decoded into: its
// class reads them through its DXF declarations as a file's groups. Where
// a DXF file names a record (an entity's layer) the DWG gives its handle;
// the filer reports those references by handle, to the database builder
// while a drawing is read, or looks them up in a database.

#include "acad/AcDbDxfFiler.h"
#include "acad/DwgHandleNameCodes.h"
#include "acad/DxfGroupStore.h"

#include <vector>

class AcDbDatabaseBuilder;

class DwgGroupsFiler final : public AcDbDxfFiler
{
public:
    // handleNames: the codes whose name groups hold handles.
    DwgGroupsFiler(std::vector<DxfGroup> groups, DwgHandleNameCodes handleNames,
                   AcDb::AcDbDwgVersion version, AcDbDatabaseBuilder* builder,
                   AcDbDatabase* database);

    // Groups read in the place of groups[at] on, the rest after them.
    void setRun(DxfGroupStore run, std::size_t at);

    [[nodiscard]] AcDbDatabase* database() const noexcept override { return m_database; }
    [[nodiscard]] AcDb::AcDbDwgVersion dwgVersion() const noexcept override { return m_version; }
    [[nodiscard]] Acad::ErrorStatus filerStatus() const noexcept override { return Acad::eOk; }
    [[nodiscard]] Acad::ErrorStatus readItem(DxfGroup*& group) override;
    [[nodiscard]] Acad::ErrorStatus pushBackItem() override;
    [[nodiscard]] std::span<const DxfGroup> peekObject() override;
    [[nodiscard]] bool takeRun(DxfGroupStore& into) override;
    [[nodiscard]] bool givesEveryField() const noexcept override { return true; }
    void readObjectIdByHandle(AcDbObject& from, AcDbObjectId& slot, int code,
                              std::uint64_t handle) override;
    void readObjectIdByName(AcDbObject& from, AcDbObjectId& slot, int code, std::string_view table,
                            std::string_view name) override;
    void readOwnerHandle(AcDbObject& object, std::uint64_t handle) override;

private:
    [[nodiscard]] std::size_t size() const noexcept { return m_groups.size() + m_run.size(); }
    // Group at of the groups with the run in its place; a run's group is
    // given in one group whose text's room is kept, as a file's filer does.
    [[nodiscard]] DxfGroup& at(std::size_t at);

    std::vector<DxfGroup> m_groups;
    // Where the run is read; behind the groups where there is none.
    std::size_t m_runAt = 0;
    DxfGroupStore m_run;
    DxfGroup m_runGroup;
    // What peekObject gave where a run is read.
    std::vector<DxfGroup> m_peeked;
    DwgHandleNameCodes m_handleNames;
    std::size_t m_at = 0;
    AcDb::AcDbDwgVersion m_version;
    AcDbDatabaseBuilder* m_builder;
    AcDbDatabase* m_database;
};
