#pragma once
// CBOMSectionData: one section of a bill of materials (the suite's 3D items,
// Pendra items, 3D props or imported items): its caption and subtotal label,
// its line items, their per-column subtotals and the section total, and the
// order the items are listed in.
//
// Stored form (schema 3 when written; schema 1 and 2 are read): item count;
// per item the column count and texts, the description, the option line
// count and three texts per line, then from schema 3 the pack size and from
// schema 2 the per-option count P, the total quantity, P option ids and P
// option quantities; then the total count and the totals.

#include "bom/BOMLineItem.h"
#include "framework/Object.h"
#include "framework/RuntimeClass.h"
#include "framework/SchemaCache.h"
#include "framework/String.h"

#include <vector>

class CArchive;

class CBOMSectionData : public CObject, public CSchemaCache
{
    DECLARE_SERIAL(CBOMSectionData)

public:
    static constexpr UINT kCurrentSchema = 3;
    // The section total before anything computed it.
    static constexpr double kTotalNotComputed = -1.0;

    CBOMSectionData() = default;

    // Reads the fields of the stored schema (-1 when read in place, outside an
    // object record: then neither pack sizes nor option quantities are
    // stored), or writes every field of schema 3. Counts that the bytes left
    // cannot hold, column or total counts above 18 and negative counts of
    // texts, option lines or options are refused as a corrupt archive.
    void Serialize(CArchive& ar) override;

    // Every item at its total quantity: selected quantity, ordered quantity,
    // extended customer price and the section total.
    void RecalculateAll();
    // The same from the selected quantities, which stay.
    void RecalculateSelected();
    void ClearSelectedQuantities();
    // Adds to each item's selected quantity the quantities it has under the
    // option id.
    void AddOptionQuantity(int optionId);

    // Orders the items by the key list of the sort type (1, 3 or 15; any
    // other sorts like 1), once per type.
    void SortLines(int sortType);
    // The item at that place of the order (the stored order until sorted);
    // null outside 0..count-1.
    [[nodiscard]] const CBOMLineItem* GetSortedLine(int index) const noexcept;
    [[nodiscard]] CBOMLineItem* GetSortedLine(int index) noexcept;

    [[nodiscard]] int GetItemCount() const noexcept { return static_cast<int>(m_items.size()); }
    [[nodiscard]] std::vector<CBOMLineItem>& GetItems() noexcept { return m_items; }
    [[nodiscard]] const std::vector<CBOMLineItem>& GetItems() const noexcept { return m_items; }
    [[nodiscard]] BomColumnTexts& GetColumnTotals() noexcept { return m_columnTotals; }
    [[nodiscard]] const BomColumnTexts& GetColumnTotals() const noexcept { return m_columnTotals; }
    [[nodiscard]] double GetSectionTotal() const noexcept { return m_sectionTotal; }
    void SetSectionTotal(double total) noexcept { m_sectionTotal = total; }
    [[nodiscard]] int GetSortType() const noexcept { return m_sortType; }

    [[nodiscard]] const CString& GetCaption() const noexcept { return m_caption; }
    [[nodiscard]] const CString& GetSubtotalLabel() const noexcept { return m_subtotalLabel; }
    // The caption bar's text and the subtotal line's label are the same.
    void SetCaption(const CString& caption);

    // The ordered quantity of units in packs (a pack of 0 or less counts as
    // unpacked).
    [[nodiscard]] static int OrderedQuantity(int units, int packSize) noexcept;

private:
    void ReadItem(CArchive& ar, CBOMLineItem& item, int schema);
    void WriteItem(CArchive& ar, const CBOMLineItem& item) const;
    void Recalculate(bool bFromTotal);

    CString m_caption;
    CString m_subtotalLabel;
    std::vector<CBOMLineItem> m_items;
    // Item indexes in sorted order; empty until the first sort.
    std::vector<int> m_sortIndex;
    BomColumnTexts m_columnTotals;
    int m_sortType = 1;
    double m_sectionTotal = kTotalNotComputed;
};

// Reads one section through the archive's object map.
CArchive& operator>>(CArchive& ar, CBOMSectionData*& pSection);

// Reads a count of 32 bits for elements of at least nMinBytes each: a
// negative count or one the bytes left cannot hold is a corrupt archive.
[[nodiscard]] int ReadBomCount(CArchive& ar, ULONGLONG nMinBytes);
// Reads a column or total count and that many texts into the first entries.
void ReadBomTexts(CArchive& ar, BomColumnTexts& texts);
void WriteBomTexts(CArchive& ar, const BomColumnTexts& texts);
