#pragma once
// CDummySplitterWnd: the static splitters of the main window's client area.
// The user cannot move their bars: the pane sizes follow fixed rules of the
// splitter's layout kind each time the splitter is resized.
//
// Layout kinds:
//   0  1 x 2, the main splitter: the right column keeps 256 pixels plus a
//      vertical scroll bar, the left column takes the rest (at least 1);
//   1  2 x 1: the lower row keeps a quarter of the height, at least 190;
//   2  1 x 2: two columns of half the width each;
//   3  2 x 1, the right column: the lower row keeps 37 % of the height, at
//      least 190 pixels.

#include "framework/SplitterWnd.h"

#include <windows.h>

class CDummySplitterWnd : public CSplitterWnd
{
    DECLARE_DYNAMIC(CDummySplitterWnd)

public:
    enum LayoutKind : int
    {
        layoutMain = 0,
        layoutQuarterBottom = 1,
        layoutHalves = 2,
        layoutRightColumn = 3,
    };

    // The width kept for the right column of the main splitter, without its
    // scroll bar.
    static constexpr int kRightColumnWidth = 256;
    // The least height of the lower row of the row layouts.
    static constexpr int kMinimumBottomHeight = 190;

    explicit CDummySplitterWnd(int nLayoutKind) noexcept;

    // Places the window that is to fill pane (row, col): the window that
    // holds the pane's id now is hidden and gives the id up (-1); the new
    // window moves into the splitter, takes the id and is shown.
    void PlacePane(CWnd* pWnd, int row, int col);

    [[nodiscard]] int GetLayoutKind() const noexcept { return m_nLayoutKind; }

    int m_nLayoutKind;

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    // The pane sizes of the layout kind for the new size, then the
    // splitter's own layout.
    void OnSize(UINT nType, int cx, int cy);
    // The bars do not move: a press is swallowed, and moves and the cursor
    // get the plain window handling.
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

private:
    void ApplyLayoutRule(int cx, int cy);
};
