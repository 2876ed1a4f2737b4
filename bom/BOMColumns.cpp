/*
 * Keeps the shared column table and the two index lists that choose the drawn and the totalled
 * columns, and turns raw cell texts into display texts. The lists hold positions in the table and
 * change only when SelectColumns runs, so it has to be called after the display mask changes and
 * before the lists are read. Callers get references to the table and the lists, so a later change
 * shows through them.
 */
#include "bom/BOMColumns.h"

#include "bom/BOMDisplayMask.h"
#include "foundation/LocaleFormat.h"

#include <algorithm>

namespace
{

using A = BomAlign;
using F = BomFormatter;

// An entry's position is its column index, the number that SelectColumns, IsBomColumnVisible and
// the line items' texts go by, so moving or inserting an entry means changing those too.
std::array<BomColumnRecord, kBomColumnCount> MakeTable()
{
    return {{
        {nullptr, A::right, F::none, {nullptr, nullptr, nullptr, "Line"}, "99999"},
        {"displayMfgCode", A::centred, F::copy, {nullptr, nullptr, "Mfg.\n", "Code"}, "WWW"},
        {"gcCode", A::centred, F::copy, {nullptr, nullptr, "Disc.", "Code"}, "WW"},
        {"productNumber",
         A::left,
         F::copy,
         {nullptr, nullptr, "Product Number\n", "Description and Options"},
         ""},
        {"leadTime",
         A::centred,
         F::parenthesised,
         {"Mfg.\n", "Lead\n", "Time\n", "(days)"},
         "(std)"},
        {"quantity", A::right, F::quantity, {nullptr, nullptr, nullptr, "   Qty     "}, "99999"},
        {"listPrice", A::right, F::money, {nullptr, "List\n", "Price\n", ""}, ""},
        {"dealerDiscount", A::right, F::percent, {nullptr, nullptr, "Dealer\n", "Discount"}, ""},
        {"dealerPrice", A::right, F::money, {nullptr, "Dealer\n", "Price\n", ""}, ""},
        {"extendedDealerPrice", A::right, F::money, {"Extended\n", "Dealer\n", "Price\n", ""}, ""},
        {"customerDiscount",
         A::right,
         F::percent,
         {nullptr, nullptr, "Customer\n", "Discount"},
         ""},
        {"customerPrice", A::right, F::money, {nullptr, "Customer\n", "Price\n", ""}, ""},
        {"extendedCustomerPrice",
         A::right,
         F::money,
         {"Extended\n", "Customer\n", "Price\n", ""},
         ""},
        {"netGrossMargin", A::right, F::money, {"Net", "Gross\n", "Margin\n", ""}, ""},
        {"percentGrossMargin", A::right, F::percent, {nullptr, nullptr, "Gross\n", "Margin %"}, ""},
        {"userTag1", A::centred, F::copy, {nullptr, nullptr, nullptr, "Tag1"}, ""},
        {"userTag2", A::centred, F::copy, {nullptr, nullptr, nullptr, "Tag2"}, ""},
        {"userTag3", A::centred, F::copy, {nullptr, nullptr, nullptr, "Tag3"}, ""},
    }};
}

std::vector<int> g_columnList{0, 1, 4, 3, 5};
std::vector<int> g_totalList;

} // namespace

std::array<BomColumnRecord, kBomColumnCount>& GetBomColumns()
{
    static std::array<BomColumnRecord, kBomColumnCount> table = MakeTable();
    return table;
}

BomColumnRecord& GetBomColumn(int column)
{
    // An index out of range takes the nearest end: -1 gives column 0 and 18 gives column 17.
    return GetBomColumns()[static_cast<size_t>(std::clamp(column, 0, kBomColumnCount - 1))];
}

void SelectColumns()
{
    const int mask = GetBomDisplayMask();
    const bool bDealer = (mask & BomDisplay::dealerLayout) != 0;
    const bool bCustomer = (mask & BomDisplay::customerPricing) != 0;
    const bool bList = (mask & BomDisplay::listPrice) != 0;
    const bool bDiscount = (mask & BomDisplay::customerDiscount) != 0;
    if (bDealer)
    {
        // The dealer layout is fixed: the list price and discount bits are not consulted. In both
        // lists column 9 comes after 11 and column 12 is absent.
        g_columnList = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 9, 13, 14};
        g_totalList = {4, 6, 11, 9, 13, 14};
        return;
    }
    if (bCustomer)
    {
        // With the default mask 0x1817, bit 0x2 is set but 0x8, 0x400 and 0x2000 are not, so the
        // columns become 0, 1, 4, 3, 5, 11, 12 and column 12 alone is totalled.
        g_columnList = {0, 1, 4, 3, 5};
        if (bList)
            g_columnList.push_back(6);
        if (bDiscount)
            g_columnList.push_back(10);
        g_columnList.push_back(11);
        g_columnList.push_back(12);
        g_totalList = {12};
        return;
    }
    g_columnList = {0, 1, 4, 3, 5};
    // Without a pricing layout the total list has to be emptied, or the totals of an earlier mask
    // would stay in it.
    g_totalList.clear();
}

const std::vector<int>& GetBomColumnList()
{
    return g_columnList;
}

const std::vector<int>& GetBomTotalList()
{
    return g_totalList;
}

bool IsInBomColumnList(int column)
{
    return std::find(g_columnList.begin(), g_columnList.end(), column) != g_columnList.end();
}

CString FormatCellText(const BomColumnRecord& column, const CString& text)
{
    CString result;
    switch (column.formatter)
    {
    case BomFormatter::parenthesised:
        result.Format("(%s)", text.GetString());
        return result;
    case BomFormatter::quantity:
        // The column is right aligned, so the trailing blanks keep the number off its right edge.
        return text + "    ";
    case BomFormatter::percent:
        result.Format("%s%%", text.GetString());
        return result;
    case BomFormatter::money:
        return FormatCurrencyString(text.GetString());
    case BomFormatter::none:
    case BomFormatter::copy:
    default:
        return text;
    }
}

void FormatCell(const BomColumnRecord& column, CString& text)
{
    text = FormatCellText(column, text);
    if (column.formatter != BomFormatter::money)
        return;
    // FormatCellText gives the amount alone. An empty currency code adds nothing, so no stray
    // blank follows the amount.
    const CString code = GetCurrencyCode();
    if (!code.IsEmpty())
    {
        text += ' ';
        text += code;
    }
}

bool IsBomColumnVisible(int column, BomVisibility visibility) noexcept
{
    if (column == BomColumn::line)
        return true;
    if (visibility == BomVisibility::props)
        return column == BomColumn::mfgCode || column == BomColumn::productNumber ||
               column == BomColumn::leadTime || column == BomColumn::quantity;
    // The user tags, columns 15 to 17, fall outside this range and stay hidden in either set.
    return column >= 1 && column <= 14;
}
