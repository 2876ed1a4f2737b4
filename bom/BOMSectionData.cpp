/*
 * Keeps one section's line items, reads and writes them in an archive, and works out pack-rounded
 * quantities, prices and the section total. Reading checks counts against the bytes left before
 * memory is sized from them, and replaces the section's contents only once everything has been
 * read. For a choice of options, the selected quantities are cleared, added up per option id and
 * then recalculated, in that order. Sorting moves indexes, not items, and GetSortedLine looks the
 * items up through them.
 */
#include "bom/BOMSectionData.h"

#include "bom/BOMSortOrder.h"
#include "framework/Archive.h"
#include "framework/Exception.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <utility>

IMPLEMENT_SERIAL(CBOMSectionData, CObject, VERSIONABLE_SCHEMA | CBOMSectionData::kCurrentSchema)

namespace
{

// The schemas that added a field.
constexpr int kSchemaWithOptions = 2;
constexpr int kSchemaWithPackSize = 3;
// Schema 1 stored the 10-day lead time as "5".
constexpr int kSchemaWithShortLeadTime = 1;

// A string takes at least its length byte, an int four bytes.
constexpr ULONGLONG kMinTextBytes = 1;
constexpr ULONGLONG kIntBytes = 4;
// An item takes at least its column count, its description and its option
// line count.
constexpr ULONGLONG kMinItemBytes = kIntBytes + kMinTextBytes + kIntBytes;

[[noreturn]] void ThrowCorrupt()
{
    AfxThrowArchiveException(CArchiveException::genericException);
}

} // namespace

// Callers size containers from the result, so the check comes first: a count of 1000 at 3 bytes
// each needs 3000 bytes left.
int ReadBomCount(CArchive& ar, ULONGLONG nMinBytes)
{
    int count = 0;
    ar >> count;
    if (count < 0)
        ThrowCorrupt();
    if (count > 0)
        ar.RequireBytesLeft(static_cast<ULONGLONG>(count) * nMinBytes);
    return count;
}

// With fewer than 18 texts stored, the remaining entries keep what they held, so callers pass
// fresh texts.
void ReadBomTexts(CArchive& ar, BomColumnTexts& texts)
{
    // The structures hold 18 texts; more is no form any writer made.
    const int count = ReadBomCount(ar, kMinTextBytes);
    if (count > kBomColumnCount)
        ThrowCorrupt();
    for (int i = 0; i < count; ++i)
        ar >> texts[static_cast<size_t>(i)];
}

void WriteBomTexts(CArchive& ar, const BomColumnTexts& texts)
{
    ar << static_cast<int>(kBomColumnCount);
    for (const CString& text : texts)
        ar << text;
}

void CBOMSectionData::SetCaption(const CString& caption)
{
    m_caption = caption;
    m_subtotalLabel = caption;
}

void CBOMSectionData::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int>(m_items.size());
        for (const CBOMLineItem& item : m_items)
            WriteItem(ar, item);
        WriteBomTexts(ar, m_columnTotals);
        return;
    }

    // The -1 of a section read in place lies below every schema constant, so ReadItem skips the
    // later fields and leaves the lead time alone.
    const int schema = GetSchemaVersion(ar);
    if (schema > static_cast<int>(kCurrentSchema))
        AfxThrowArchiveException(CArchiveException::badSchema);
    int count = 0;
    ar >> count;
    // A negative count reads no items.
    if (count < 0)
        count = 0;
    if (count > 0)
        ar.RequireBytesLeft(static_cast<ULONGLONG>(count) * kMinItemBytes);
    // Items and totals are read into locals, so an exception from a short or corrupt archive
    // leaves the section as it was.
    std::vector<CBOMLineItem> items(static_cast<size_t>(count));
    for (CBOMLineItem& item : items)
        ReadItem(ar, item, schema);
    BomColumnTexts totals;
    ReadBomTexts(ar, totals);

    m_items = std::move(items);
    // Without this, a new list of the same length would be shown in the old list's order.
    m_sortIndex.clear();
    m_columnTotals = std::move(totals);
    // The section total has no field of its own in the archive; it is recovered from the text of
    // its column, and text without a leading number gives 0.
    m_sectionTotal = std::atof(m_columnTotals[BomColumn::extendedCustomerPrice].GetString());
}

void CBOMSectionData::ReadItem(CArchive& ar, CBOMLineItem& item, int schema)
{
    ReadBomTexts(ar, item.columns);
    ar >> item.description;
    const int nLines = ReadBomCount(ar, 3 * kMinTextBytes);
    item.optionLines.resize(static_cast<size_t>(nLines));
    for (CBOMOptionLine& line : item.optionLines)
    {
        for (CString& text : line.texts)
            ar >> text;
    }
    // Only schema 1 is converted; from schema 2 on a stored "5" keeps its meaning.
    if (schema == kSchemaWithShortLeadTime &&
        item.columns[BomColumn::leadTime].CompareNoCase("5") == 0)
        item.columns[BomColumn::leadTime] = "10";
    if (schema >= kSchemaWithPackSize)
        ar >> item.packSize;
    if (schema >= kSchemaWithOptions)
    {
        int nOptions = 0;
        ar >> nOptions;
        ar >> item.totalQuantity;
        if (nOptions < 0)
            ThrowCorrupt();
        // Each option takes an id and a quantity, 8 bytes together, so 10 options need 80 bytes
        // left.
        if (nOptions > 0)
            ar.RequireBytesLeft(static_cast<ULONGLONG>(nOptions) * 2 * kIntBytes);
        item.optionIds.resize(static_cast<size_t>(nOptions));
        item.optionQuantities.resize(static_cast<size_t>(nOptions));
        for (int& id : item.optionIds)
            ar >> id;
        for (int& quantity : item.optionQuantities)
            ar >> quantity;
    }
}

void CBOMSectionData::WriteItem(CArchive& ar, const CBOMLineItem& item) const
{
    WriteBomTexts(ar, item.columns);
    ar << item.description;
    ar << static_cast<int>(item.optionLines.size());
    for (const CBOMOptionLine& line : item.optionLines)
    {
        for (const CString& text : line.texts)
            ar << text;
    }
    // The pack size goes before the option count because ReadItem expects it there; the order here
    // must change together with the reader.
    ar << item.packSize;
    // The ids and quantities are written as long as the shorter of the two.
    const size_t nOptions = std::min(item.optionIds.size(), item.optionQuantities.size());
    ar << static_cast<int>(nOptions);
    ar << item.totalQuantity;
    for (size_t k = 0; k < nOptions; ++k)
        ar << item.optionIds[k];
    for (size_t k = 0; k < nOptions; ++k)
        ar << item.optionQuantities[k];
}

// Rounds up to whole packs: 13 units in packs of 5 give (13 + 4) / 5 = 3. Zero and negative units
// come back unchanged.
int CBOMSectionData::OrderedQuantity(int units, int packSize) noexcept
{
    if (packSize <= 0)
        packSize = 1;
    if (units <= 0)
        return units;
    // In 64 bits, so that a large unit count with a large pack cannot wrap.
    return static_cast<int>((static_cast<long long>(units) + packSize - 1) / packSize);
}

// Rewrites the quantity and extended price texts of each item. For 25 units in packs of 10 at
// 4.50, 3 packs are ordered and the extended price is 13.50. The column totals are not touched.
void CBOMSectionData::Recalculate(bool bFromTotal)
{
    double total = 0.0;
    for (CBOMLineItem& item : m_items)
    {
        if (bFromTotal)
            item.selectedQuantity = item.totalQuantity;
        const int ordered = OrderedQuantity(item.selectedQuantity, item.packSize);
        CString quantity;
        quantity.Format("%d", ordered);
        item.columns[BomColumn::quantity] = quantity;
        const double price = std::atof(item.columns[BomColumn::customerPrice].GetString());
        const double extended = ordered * price;
        CString extendedText;
        extendedText.Format("%.2lf", extended);
        item.columns[BomColumn::extendedCustomerPrice] = extendedText;
        // The sum takes the unrounded amount, so it can differ slightly from the sum of the
        // two-decimal texts.
        total += extended;
    }
    m_sectionTotal = total;
}

void CBOMSectionData::RecalculateAll()
{
    Recalculate(true);
}

void CBOMSectionData::RecalculateSelected()
{
    Recalculate(false);
}

// Starts a new selection; the texts and the section total stay as they are until
// RecalculateSelected runs.
void CBOMSectionData::ClearSelectedQuantities()
{
    for (CBOMLineItem& item : m_items)
        item.selectedQuantity = 0;
}

// Quantities accumulate: an id listed twice in an item counts twice, and a second call with the
// same id adds again. An id without a matching quantity is passed over.
void CBOMSectionData::AddOptionQuantity(int optionId)
{
    for (CBOMLineItem& item : m_items)
    {
        const size_t nOptions = std::min(item.optionIds.size(), item.optionQuantities.size());
        for (size_t k = 0; k < nOptions; ++k)
        {
            if (item.optionIds[k] == optionId)
                item.selectedQuantity += item.optionQuantities[k];
        }
    }
}

// The order is kept while the sort type and the item count stay the same; changed item texts alone
// do not cause a new sort.
void CBOMSectionData::SortLines(int sortType)
{
    if (sortType == m_sortType && m_sortIndex.size() == m_items.size() && !m_sortIndex.empty())
        return;
    m_sortType = sortType;
    m_sortIndex.resize(m_items.size());
    std::iota(m_sortIndex.begin(), m_sortIndex.end(), 0);
    if (m_sortIndex.empty())
        return;
    SortBomLineIndex(m_items, sortType, m_sortIndex);
}

// With sorted indexes 2, 0, 1, place 0 gives item 2. When the index does not match the item count,
// as before the first sort, the stored order is used, which also keeps old indexes from reaching
// past the list.
const CBOMLineItem* CBOMSectionData::GetSortedLine(int index) const noexcept
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return nullptr;
    if (m_sortIndex.size() != m_items.size())
        return &m_items[static_cast<size_t>(index)];
    return &m_items[static_cast<size_t>(m_sortIndex[static_cast<size_t>(index)])];
}

CBOMLineItem* CBOMSectionData::GetSortedLine(int index) noexcept
{
    // The cast is sound because this overload runs only on a non-const section, whose items may be
    // changed.
    return const_cast<CBOMLineItem*>(std::as_const(*this).GetSortedLine(index));
}
