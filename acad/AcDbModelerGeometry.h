#pragma once
// REGION, 3DSOLID and BODY: shapes of the solid modeller, kept as the file
// gives them: the modeller's text (SAT, in the file's coded lines) in files
// before release 2013, the id of its data in the file's ACDSDATA section
// from then on. The kit has no modeller: they draw the graphics they carry
// for programs without one, or nothing.

#include "acad/AcDbEntity.h"

#include <string>
#include <vector>

class AcDbModelerGeometry : public AcDbEntity
{
public:
    static AcDbModelerGeometry* cast(AcDbObject* o) noexcept
    {
        return dynamic_cast<AcDbModelerGeometry*>(o);
    }
    [[nodiscard]] const AcDbDxfClass& dxfClass() const noexcept override;
    // The AcDbModelerGeometry part's class, the base of the three.
    [[nodiscard]] static const AcDbDxfClass& modelerClass() noexcept;

    [[nodiscard]] int modelerVersion() const noexcept { return m_version; }
    // The coded lines as the file gives them (a 3 continues the line
    // before).
    [[nodiscard]] const std::vector<DxfGroup>& acisLines() const noexcept { return m_lines; }
    // The modeller's text, decoded, a line break behind each line.
    [[nodiscard]] std::string satText() const;
    // From release 2013: whether the data is in the ACDSDATA section, and
    // its id there.
    [[nodiscard]] bool hasExternalData() const noexcept { return m_external; }
    [[nodiscard]] const std::string& dataId() const noexcept { return m_guid; }
    // The modeller's text (plain SAT lines) of a shape whose data a data
    // storage holds, kept beside its id for files of releases before 2013,
    // which have no data storage.
    void setTextOfStoredData(std::vector<std::string> lines);

    // The graphics the entity carries for programs without a modeller;
    // nothing without them.
    bool worldDraw(AcGiWorldDraw* worldDraw) override;

protected:
    explicit AcDbModelerGeometry(std::string dxfName);
    bool dxfInRepeatedGroup(const AcDbDxfSubclass& part, DxfGroup& group) override;
    [[nodiscard]] Acad::ErrorStatus dxfOutRepeatedGroups(const AcDbDxfSubclass& part, int slot,
                                                         AcDbDxfFiler& filer) const override;
    // The modeller's version goes with the coded lines, the id with the
    // section's data: each is written when the object has that form.
    [[nodiscard]] bool dxfWrites(const AcDbDxfField& field, AcDbDxfFiler& filer) const override;

private:
    [[nodiscard]] bool writesText(const AcDbDxfFiler& filer) const noexcept;

    std::int16_t m_version;
    std::vector<DxfGroup> m_lines;
    bool m_external;
    std::string m_guid;
};

class AcDbRegion : public AcDbModelerGeometry
{
public:
    AcDbRegion();
    static AcDbRegion* cast(AcDbObject* o) noexcept { return dynamic_cast<AcDbRegion*>(o); }
};

class AcDbBody : public AcDbModelerGeometry
{
public:
    AcDbBody();
    static AcDbBody* cast(AcDbObject* o) noexcept { return dynamic_cast<AcDbBody*>(o); }
};

class AcDb3dSolid : public AcDbModelerGeometry
{
public:
    AcDb3dSolid();
    static AcDb3dSolid* cast(AcDbObject* o) noexcept { return dynamic_cast<AcDb3dSolid*>(o); }
    [[nodiscard]] const AcDbDxfClass& dxfClass() const noexcept override;

    // The solid's history object; null when it keeps none.
    [[nodiscard]] AcDbObjectId historyId() const noexcept { return m_history; }

private:
    AcDbObjectId m_history;
};
