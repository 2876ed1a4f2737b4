#pragma once
// The records of the symbol tables: a name and flags in every one, and each
// table's own fields. Names are found without regard to case, as AutoCAD
// names are.

#include "acad/AcCmColor.h"
#include "acad/AcCmTransparency.h"
#include "acad/AcDbObject.h"

#include <string>

// The id a reference gives: null for the record of an undefined name.
[[nodiscard]] AcDbObjectId DefinedRecordId(AcDbObjectId id) noexcept;

class AcDbSymbolTableRecord : public AcDbObject
{
public:
    explicit AcDbSymbolTableRecord(std::string dxfName);
    static AcDbSymbolTableRecord* cast(AcDbObject* o) noexcept
    {
        return dynamic_cast<AcDbSymbolTableRecord*>(o);
    }
    // The AcDbSymbolTableRecord part, and the class of a record of a table
    // the kit does not know (its name stays residual).
    [[nodiscard]] static const AcDbDxfSubclass& recordPart() noexcept;
    [[nodiscard]] const AcDbDxfClass& dxfClass() const noexcept override;

    [[nodiscard]] virtual std::string getName() const;
    virtual Acad::ErrorStatus setName(const std::string& name);
    [[nodiscard]] int flags() const noexcept { return m_flags; }
    // The record comes from an external reference ("XREF|NAME").
    [[nodiscard]] bool isDependent() const noexcept { return (m_flags & 16) != 0; }
    // The database's record of a name no record of its table has (see
    // AcDbDatabase::undefinedRecordId): it keeps the name, and references to
    // it answer null ids.
    [[nodiscard]] bool isUndefined() const noexcept { return m_undefined; }
    void markUndefined() noexcept { m_undefined = true; }

protected:
    void setFlag(int bit, bool on) noexcept;
    // The class of a record: the common part, then the table's own.
    [[nodiscard]] static AcDbDxfClass recordClass(const AcDbDxfSubclass& own) noexcept;

    std::string m_name;
    std::int16_t m_flags;
    bool m_undefined = false;
};

class AcDbLayerTableRecord : public AcDbSymbolTableRecord
{
public:
    AcDbLayerTableRecord();
    static AcDbLayerTableRecord* cast(AcDbObject* o) noexcept
    {
        return dynamic_cast<AcDbLayerTableRecord*>(o);
    }
    [[nodiscard]] const AcDbDxfClass& dxfClass() const noexcept override;

    // Off is a negative colour index in a file.
    [[nodiscard]] bool isOff() const noexcept { return m_colorIndex < 0; }
    void setIsOff(bool off) noexcept;
    [[nodiscard]] bool isFrozen() const noexcept { return (m_flags & 1) != 0; }
    // The current layer cannot be frozen: the request is ignored for it.
    Acad::ErrorStatus setIsFrozen(bool frozen);
    // Frozen in viewports made from now on.
    [[nodiscard]] bool VPDFLT() const noexcept { return (m_flags & 2) != 0; }
    void setVPDFLT(bool frozen) noexcept { setFlag(2, frozen); }
    [[nodiscard]] bool isLocked() const noexcept { return (m_flags & 4) != 0; }
    void setIsLocked(bool locked) noexcept { setFlag(4, locked); }
    [[nodiscard]] bool isPlottable() const noexcept { return m_plottable; }
    void setIsPlottable(bool plottable) noexcept { m_plottable = plottable; }
    // The true colour when the record has one, else the colour index.
    [[nodiscard]] AcCmColor color() const;
    [[nodiscard]] AcCmColor entityColor() const { return color(); }
    void setColor(const AcCmColor& color);
    // The colour index as the record holds it, without the sign of off.
    [[nodiscard]] int storedColorIndex() const noexcept;
    // The layer's transparency (its "AcCmTransparency" extended data); solid
    // when it has none.
    [[nodiscard]] AcCmTransparency transparency() const;
    [[nodiscard]] AcDbObjectId linetypeObjectId() const noexcept
    {
        return DefinedRecordId(m_linetype);
    }
    // A linetype record of the layer's database.
    Acad::ErrorStatus setLinetypeObjectId(AcDbObjectId id);
    [[nodiscard]] std::string linetypeName() const;
    // Hundredths of a millimetre; -3 the drawing's default.
    [[nodiscard]] int lineWeight() const noexcept { return m_lineWeight; }
    Acad::ErrorStatus setLineWeight(int weight);
    [[nodiscard]] AcDbObjectId materialId() const noexcept { return m_material; }
    void setMaterialId(AcDbObjectId id);
    [[nodiscard]] AcDbObjectId plotStyleNameId() const noexcept { return m_plotStyle; }

private:
    std::int16_t m_colorIndex;
    std::int32_t m_trueColor; // 0x00RRGGBB; -1 for none
    AcDbObjectId m_linetype;
    bool m_plottable;
    std::int16_t m_lineWeight;
    AcDbObjectId m_plotStyle;
    AcDbObjectId m_material;
};

// APPID: a registered application's name, for its extended data.
class AcDbRegAppTableRecord : public AcDbSymbolTableRecord
{
public:
    AcDbRegAppTableRecord();
    [[nodiscard]] const AcDbDxfClass& dxfClass() const noexcept override;
};

// Upper-cases ASCII letters: the key names are compared by.
[[nodiscard]] std::string FoldName(std::string_view name);
// The record of the name in the database's table; null when there is none.
[[nodiscard]] AcDbObjectId FindSymbolRecord(const AcDbDatabase* database, std::string_view table,
                                            std::string_view name);
// FindSymbolRecord, or else the record the database made for a name its
// table lacks (AcDbDatabase::undefinedRecordId): the record a file that
// names records by handle alone refers to by that name.
[[nodiscard]] AcDbObjectId FindNamedRecord(const AcDbDatabase* database, std::string_view table,
                                           std::string_view name);
