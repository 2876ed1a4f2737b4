#pragma once
// FlowLayout: the rows a catalog menu or group box lays its controls out
// in. Controls join the current row while they fit the panel's width; a
// full row is flushed, which places its controls side by side at the row's
// top and starts the next row below the tallest of them.

#include <memory>
#include <optional>
#include <vector>

class CCatControl;

class FlowLayout
{
public:
    // Where a flushed row ends.
    struct Extent
    {
        int right = 0;
        int bottom = 0;
    };

    // A menu's layout: a panel 256 wide, margins 4 at the left and top.
    [[nodiscard]] static FlowLayout MenuDefaults();

    // Whether the row must be flushed before the control can be added (it
    // was not added then).
    [[nodiscard]] bool Add(const std::shared_ptr<CCatControl>& control);
    // Places the row's controls; nothing for an empty row.
    std::optional<Extent> Flush();

    int width = 256;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int rowGap = 0;
    int hGap = 5;
    int cursorX = 0;
    int y = 0;
    int rowHeight = 0;
    std::vector<std::shared_ptr<CCatControl>> row;

private:
    void Join(const std::shared_ptr<CCatControl>& control);
};
