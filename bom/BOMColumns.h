#pragma once
// The column table of the bill of materials: per column (indexed as a line
// item's texts) its alignment, cell formatter, four header lines and width
// sample, and the width and left edge each layout computes; the column list
// and the total list that the display mask chooses.

#include "bom/BOMLineItem.h"
#include "framework/String.h"

#include <array>
#include <vector>

enum class BomAlign
{
    left = 0,
    centred = 1,
    right = 2
};

enum class BomFormatter
{
    none,          // the running line number
    copy,          // the text unchanged
    parenthesised, // "(%s)"
    quantity,      // the text and four blanks
    percent,       // "%s%%"
    money          // a currency amount of the system's default locale
};

struct BomColumnRecord
{
    const char* key = nullptr;
    BomAlign align = BomAlign::left;
    BomFormatter formatter = BomFormatter::copy;
    // Drawn top to bottom; null leaves its line empty.
    std::array<const char*, 4> headerLines{};
    // The text whose width the column needs at least.
    CString widthSample;
    // Device units, set by each layout.
    int width = 0;
    int left = 0;
};

// The process-wide table of the 18 columns, used on the UI thread.
[[nodiscard]] std::array<BomColumnRecord, kBomColumnCount>& GetBomColumns();
[[nodiscard]] BomColumnRecord& GetBomColumn(int column);

// Picks the column list and the total list from the display mask.
void SelectColumns();
[[nodiscard]] const std::vector<int>& GetBomColumnList();
[[nodiscard]] const std::vector<int>& GetBomTotalList();
[[nodiscard]] bool IsInBomColumnList(int column);

// The column's formatter applied to a line item's cell.
[[nodiscard]] CString FormatCellText(const BomColumnRecord& column, const CString& text);
// The same for a subtotal cell: money adds a blank and the currency code
// when there is one.
void FormatCell(const BomColumnRecord& column, CString& text);

// Whether a section of the visibility set draws the column: the props
// section only 1, 3, 4 and 5, the others 1 to 14; the line number always.
enum class BomVisibility
{
    all,
    props
};
[[nodiscard]] bool IsBomColumnVisible(int column, BomVisibility visibility) noexcept;
