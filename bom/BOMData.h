#pragma once
// CBOMData: the priced bill of materials of one layout document: two header
// texts, the fabric and finish options, the order's per-column totals, the
// stored display bits, four sections of line items (the suite's 3D items,
// Pendra items, 3D props, imported items), the additional order costs and
// the two header logos (not owned).
//
// Stored form (schema 6 when written; schemas 0 to 6 are read, and -1 when
// read in place by a document of format major version 0):
//   header text 1, header text 2;
//   fabric option count N and N options: name, then from schema 4 the id
//   count K and K ids; the finish options alike;
//   total count T (at most 18) and T totals;
//   display mask;
//   schema -1: the bodies of the main and the Pendra section, in place;
//   otherwise the main and the Pendra section as objects, from schema 3 the
//   props section, from schema 6 the imported section, and from schema 5 the
//   currency index.
// Reading sets the process-wide display mask and currency index.

#include "bom/AdditionalCosts.h"
#include "bom/BOMLineItem.h"
#include "bom/BOMOption.h"
#include "bom/BOMSectionData.h"
#include "framework/List.h"
#include "framework/Object.h"
#include "framework/RuntimeClass.h"
#include "framework/SchemaCache.h"
#include "framework/String.h"

#include <memory>
#include <vector>

class CArchive;
class XImage;

class CBOMData : public CObject, public CSchemaCache
{
    DECLARE_SERIAL(CBOMData)

public:
    static constexpr UINT kCurrentSchema = 6;

    // The sections with their captions, nothing read yet.
    CBOMData();
    ~CBOMData() override;

    void Serialize(CArchive& ar) override;

    // The complete office: main, imported and props sections at their total
    // quantities, every option selected.
    void SelectAllOptions();
    // A partial office of the option ids (see the data's selection rules).
    void SelectOptions(const std::vector<UINT>& ids);

    // Imported plus main, plus Pendra unless the partial-office bit is set in
    // the process-wide mask; the props never count.
    [[nodiscard]] double GetProductTotal() const;
    // The stored mask AND 0x42 equals 2: the product total is reported.
    [[nodiscard]] bool IsMaskMode2() const noexcept { return (displayMask & 0x42) == 2; }
    // The order's lead-time total (column 4).
    [[nodiscard]] const CString& GetLongestLeadTime() const noexcept { return m_columnTotals[4]; }

    // Each section sorted by the sort type.
    [[nodiscard]] CBOMSectionData& GetMainSection(int sortType);
    [[nodiscard]] CBOMSectionData& GetLindleSection(int sortType);
    [[nodiscard]] CBOMSectionData& GetPendraSection(int sortType);
    [[nodiscard]] CBOMSectionData& GetPropSection(int sortType);
    [[nodiscard]] CBOMSectionData& MainSection() noexcept { return *m_mainSection; }
    [[nodiscard]] CBOMSectionData& LindleSection() noexcept { return *m_lindleSection; }
    [[nodiscard]] CBOMSectionData& PendraSection() noexcept { return *m_pendraSection; }
    [[nodiscard]] CBOMSectionData& PropSection() noexcept { return *m_propSection; }
    [[nodiscard]] const CAdditionalCosts& GetAdditionalCosts() const noexcept { return *m_costs; }

    [[nodiscard]] int CountSelectedFabrics() const noexcept;
    [[nodiscard]] int CountSelectedFinishes() const noexcept;
    // Whether any section holds line items.
    [[nodiscard]] bool HasItems() const noexcept;

    CString headerText1;
    CString headerText2;
    int displayMask = 1;
    // Drawn in the header when the logo bit is set; owned by the view.
    XImage* dealerLogo = nullptr;
    XImage* mainLogo = nullptr;
    std::vector<CBOMOption> fabricOptions;
    std::vector<CBOMOption> finishOptions;

    [[nodiscard]] BomColumnTexts& GetColumnTotals() noexcept { return m_columnTotals; }
    [[nodiscard]] const BomColumnTexts& GetColumnTotals() const noexcept { return m_columnTotals; }

private:
    void ReadOptions(CArchive& ar, std::vector<CBOMOption>& options, int schema);
    void WriteOptions(CArchive& ar, const std::vector<CBOMOption>& options) const;
    void RepairOldTotals(int schema);
    // Reads one section object in place of the one held.
    void ReadSectionObject(CArchive& ar, std::unique_ptr<CBOMSectionData>& section, UINT captionId);
    void GiveCaptions();

    BomColumnTexts m_columnTotals;
    std::unique_ptr<CBOMSectionData> m_mainSection;
    std::unique_ptr<CBOMSectionData> m_propSection;
    std::unique_ptr<CAdditionalCosts> m_costs;
    std::unique_ptr<CBOMSectionData> m_lindleSection;
    std::unique_ptr<CBOMSectionData> m_pendraSection;
};

// Reads one bill of materials through the archive's object map.
CArchive& operator>>(CArchive& ar, CBOMData*& pData);

// Registers the stored classes of the bill of materials by name.
void RegisterBOMClasses();
