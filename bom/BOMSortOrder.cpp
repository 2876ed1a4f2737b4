/*
 * Orders line items by going through a list of keys until one of them differs. The list in use and
 * the items being sorted are process-wide state, because the comparator receives only two index
 * pointers. SortBomLineIndex sets both before it calls qsort, and the chosen list stays current
 * afterwards. Storing the user's sort type is a separate step that also switches the list when the
 * type is a known one.
 */
#include "bom/BOMSortOrder.h"

#include "foundation/ProgramSettings.h"

#include <cstdlib>
#include <iterator>

namespace
{

enum class KeyKind
{
    text,
    leadTime
};

struct SortKey
{
    int column;
    KeyKind kind;
};

// The place in each array is the priority: a later key counts only when all earlier ones are
// equal.
constexpr SortKey kKeysByMaker[] = {{BomColumn::mfgCode, KeyKind::text},
                                    {BomColumn::discountCode, KeyKind::text},
                                    {BomColumn::leadTime, KeyKind::leadTime},
                                    {BomColumn::productNumber, KeyKind::text}};
constexpr SortKey kKeysByProduct[] = {{BomColumn::productNumber, KeyKind::text},
                                      {BomColumn::mfgCode, KeyKind::text},
                                      {BomColumn::discountCode, KeyKind::text},
                                      {BomColumn::leadTime, KeyKind::leadTime}};
constexpr SortKey kKeysByTags[] = {
    {BomColumn::tag1, KeyKind::text},        {BomColumn::tag2, KeyKind::text},
    {BomColumn::tag3, KeyKind::text},        {BomColumn::productNumber, KeyKind::text},
    {BomColumn::mfgCode, KeyKind::text},     {BomColumn::discountCode, KeyKind::text},
    {BomColumn::leadTime, KeyKind::leadTime}};

struct KeyList
{
    int sortType;
    const SortKey* keys;
    int count;
};

constexpr KeyList kListByMaker{1, kKeysByMaker, static_cast<int>(std::size(kKeysByMaker))};
constexpr KeyList kListByProduct{3, kKeysByProduct, static_cast<int>(std::size(kKeysByProduct))};
constexpr KeyList kListByTags{15, kKeysByTags, static_cast<int>(std::size(kKeysByTags))};

// The sort state is the process's, used on the UI thread only, as qsort's
// comparator takes no context.
const KeyList* g_currentKeys = &kListByMaker;
bool g_bSortOrderApplied = false;
// Set only while SortBomLineIndex runs and null otherwise, so that no pointer to a caller's items
// is kept.
const std::vector<CBOMLineItem>* g_publishedItems = nullptr;

const KeyList& ListOf(int sortType) noexcept
{
    switch (sortType)
    {
    case 3:
        return kListByProduct;
    case 15:
        return kListByTags;
    default:
        return kListByMaker;
    }
}

} // namespace

// An unknown type such as 7 is stored but leaves the current list alone, whereas
// SelectBomComparators(7) would switch to list 1.
void SetBomSortOrder(int sortType)
{
    BOMSortOrderSetting.Set(sortType);
    if (sortType == 1 || sortType == 3 || sortType == 15)
        g_currentKeys = &ListOf(sortType);
    g_bSortOrderApplied = true;
}

int GetBomSortOrder()
{
    return BOMSortOrderSetting.Get();
}

bool IsBomSortOrderApplied() noexcept
{
    return g_bSortOrderApplied;
}

void SelectBomComparators(int sortType) noexcept
{
    g_currentKeys = &ListOf(sortType);
}

int GetCurrentBomComparators() noexcept
{
    return g_currentKeys->sortType;
}

// Ranks put "5" before "10" and "10" before "20", where a text comparison would put "5" last. Only
// the first character counts, so "10" and "15" rank equal, and an empty text ranks 3.
int RankLeadTime(const CString& leadTime) noexcept
{
    switch (leadTime.IsEmpty() ? '\0' : leadTime[0])
    {
    case '5':
        return 0;
    case '1':
        return 1;
    case '2':
        return 2;
    default:
        return 3;
    }
}

int CompareBomItems(const CBOMLineItem& a, const CBOMLineItem& b) noexcept
{
    const KeyList& list = *g_currentKeys;
    for (int i = 0; i < list.count; ++i)
    {
        const SortKey& key = list.keys[i];
        const CString& textA = a.columns[static_cast<size_t>(key.column)];
        const CString& textB = b.columns[static_cast<size_t>(key.column)];
        // Ranks lie between 0 and 3, so their difference cannot overflow and has the sign qsort
        // needs.
        const int result = key.kind == KeyKind::leadTime ? RankLeadTime(textA) - RankLeadTime(textB)
                                                         : textA.Compare(textB.GetString());
        if (result != 0)
            return result;
    }
    return 0;
}

// Valid only while items are published; the indexes are used unchecked and must lie within them.
int CompareBomLines(const void* a, const void* b) noexcept
{
    const std::vector<CBOMLineItem>& items = *g_publishedItems;
    const int indexA = *static_cast<const int*>(a);
    const int indexB = *static_cast<const int*>(b);
    return CompareBomItems(items[static_cast<size_t>(indexA)], items[static_cast<size_t>(indexB)]);
}

void SortBomLineIndex(const std::vector<CBOMLineItem>& items, int sortType, std::vector<int>& index)
{
    if (index.empty())
        return;
    // Items and key list must both be in place before qsort makes its first comparison.
    g_publishedItems = &items;
    SelectBomComparators(sortType);
    std::qsort(index.data(), index.size(), sizeof(int), &CompareBomLines);
    g_publishedItems = nullptr;
}
