#pragma once
// CBOMLineItem: one ordered product of a bill-of-materials section, with its
// 18 column texts (indexed as the columns of the BOM column table), its
// description and option lines, and the quantities the option selection
// works on. CBOMOptionLine: one option line under it.

#include "framework/String.h"

#include <array>
#include <vector>

// The number of column texts of a line item and of a total list.
inline constexpr int kBomColumnCount = 18;

// Column indexes of the texts the model reads itself.
namespace BomColumn
{
inline constexpr int line = 0;
inline constexpr int mfgCode = 1;
inline constexpr int discountCode = 2;
inline constexpr int productNumber = 3;
inline constexpr int leadTime = 4;
inline constexpr int quantity = 5;
inline constexpr int listPrice = 6;
inline constexpr int dealerDiscount = 7;
inline constexpr int dealerPrice = 8;
inline constexpr int extendedDealerPrice = 9;
inline constexpr int customerDiscount = 10;
inline constexpr int customerPrice = 11;
inline constexpr int extendedCustomerPrice = 12;
inline constexpr int netGrossMargin = 13;
inline constexpr int percentGrossMargin = 14;
inline constexpr int tag1 = 15;
inline constexpr int tag2 = 16;
inline constexpr int tag3 = 17;
} // namespace BomColumn

using BomColumnTexts = std::array<CString, kBomColumnCount>;

struct CBOMOptionLine
{
    // Shown as "%s:  %s (%s)" with texts[0], texts[2] and texts[1].
    std::array<CString, 3> texts;
};

struct CBOMLineItem
{
    BomColumnTexts columns;
    CString description;
    std::vector<CBOMOptionLine> optionLines;
    // Units one ordered quantity covers.
    int packSize = 1;
    // The option ids this item belongs to, and for each the units of this
    // item it stands for (both as long as the per-option count).
    std::vector<int> optionIds;
    std::vector<int> optionQuantities;
    // Units in the complete office.
    int totalQuantity = 0;
    // Units in the current option selection.
    int selectedQuantity = 999;
};
