#pragma once
// The DXF out filer into groups in memory: an object's fields as a DXF file
// of the version would give them, kept as groups for a writer of another
// form (a DWG object's type writer) to take apart.

#include "acad/AcDbDxfFiler.h"

#include <vector>

class DxfGroupListFiler final : public AcDbDxfFiler
{
public:
    DxfGroupListFiler(const AcDbDatabase& database, AcDb::AcDbDwgVersion version)
        : m_database(database), m_version(version)
    {
    }

    [[nodiscard]] AcDbDatabase* database() const noexcept override
    {
        return const_cast<AcDbDatabase*>(&m_database);
    }
    [[nodiscard]] AcDb::AcDbDwgVersion dwgVersion() const noexcept override { return m_version; }
    [[nodiscard]] Acad::ErrorStatus filerStatus() const noexcept override { return Acad::eOk; }
    [[nodiscard]] Acad::ErrorStatus writeItem(const DxfGroup& group) override
    {
        m_groups.push_back(group);
        return Acad::eOk;
    }

    [[nodiscard]] std::vector<DxfGroup>& groups() noexcept { return m_groups; }

private:
    const AcDbDatabase& m_database;
    AcDb::AcDbDwgVersion m_version;
    std::vector<DxfGroup> m_groups;
};
