#pragma once
// The sort order of the bill of materials' line items: three key lists of
// (column, comparator) pairs, chosen by sort type 1 (the default and any type
// other than 3 and 15), 3 or 15, and the setting "BOMSortOrder" that says
// which type the report uses.
//
//   1:  manufacturer code, discount code, lead time, product number
//   3:  product number, manufacturer code, discount code, lead time
//   15: tag 1, tag 2, tag 3, product number, manufacturer code, discount
//       code, lead time
//
// Text keys compare case-sensitively; the lead time compares the rank of
// its first character ("5" 0, "1" 1, "2" 2, anything else 3). All keys
// ascend; items equal in every key keep no defined order.

#include "bom/BOMLineItem.h"

#include <vector>

// Writes the type to "BOMSortOrder" whatever it is; makes its key list
// current only for 1, 3 and 15; marks the setting as applied.
void SetBomSortOrder(int sortType);
[[nodiscard]] int GetBomSortOrder();
// Whether SetBomSortOrder has run in this process.
[[nodiscard]] bool IsBomSortOrderApplied() noexcept;
// Makes list 1, 3 or 15 current; any other type selects list 1.
void SelectBomComparators(int sortType) noexcept;
// The type of the current key list (1, 3 or 15).
[[nodiscard]] int GetCurrentBomComparators() noexcept;

// The rank of a lead time by its first character.
[[nodiscard]] int RankLeadTime(const CString& leadTime) noexcept;
// Compares two items by the current key list: the first non-zero key result.
[[nodiscard]] int CompareBomItems(const CBOMLineItem& a, const CBOMLineItem& b) noexcept;
// The qsort comparator over item indexes into the published line items.
[[nodiscard]] int CompareBomLines(const void* a, const void* b) noexcept;

// Selects the key list of the type and sorts the indexes into items with it.
void SortBomLineIndex(const std::vector<CBOMLineItem>& items, int sortType,
                      std::vector<int>& index);
