/*
 * Collects controls in a row until Add answers true; the caller then calls Flush, which places the
 * row, and adds the same control again, now to an empty row that takes it whatever its width.
 */
#include "catalog/FlowLayout.h"

#include "catalog/CatControl.h"

#include <algorithm>

FlowLayout FlowLayout::MenuDefaults()
{
    FlowLayout layout;
    layout.width = 256;
    layout.left = 4;
    layout.right = 0;
    layout.top = 4;
    layout.bottom = 0;
    layout.rowGap = 0;
    layout.hGap = 5;
    layout.y = 4;
    layout.cursorX = layout.left;
    layout.rowHeight = 0;
    return layout;
}

void FlowLayout::Join(const std::shared_ptr<CCatControl>& control)
{
    row.push_back(control);
    rowHeight = std::max(rowHeight, control->GetHeight());
    cursorX += control->GetWidth() + hGap;
}

bool FlowLayout::Add(const std::shared_ptr<CCatControl>& control)
{
    if (row.empty())
    {
        Join(control);
        return false;
    }
    const CCatControl::LineBreak lineBreak = control->GetLineBreak();
    if (lineBreak != CCatControl::LineBreak::none)
    {
        // The next control starts a new row.
        cursorX = width - right;
        // With startsRow the control joins after the flush, when the empty row no longer looks at
        // its break.
        return lineBreak == CCatControl::LineBreak::startsRow;
    }
    // With the menu defaults and controls 100 wide, cursorX goes 4, 109, 214; a third would need
    // 214 + 5 + 100 = 319, over 256.
    if (width - right >= cursorX + hGap + control->GetWidth())
    {
        Join(control);
        return false;
    }
    return true;
}

std::optional<FlowLayout::Extent> FlowLayout::Flush()
{
    if (row.empty())
        return std::nullopt;
    int x = left;
    for (const auto& control : row)
    {
        control->SetPosition(x, y);
        x += hGap + control->GetWidth();
    }
    y += rowHeight + rowGap;
    // x stands one gap past the last control, so that gap comes off.
    const Extent extent{right + x - hGap, bottom + y};
    cursorX = left;
    rowHeight = 0;
    row.clear();
    return extent;
}
