#pragma once
// CScrollView: a view larger than its window, scrolled with the window's own
// scroll bars and the mouse wheel. Only MM_TEXT is supported: one logical
// unit is one pixel, and drawing is moved by the scroll position through
// the viewport origin (not while printing).

#include "framework/Types.h"
#include "framework/View.h"

#include <windows.h>

class CScrollView : public CView
{
    DECLARE_DYNAMIC(CScrollView)

public:
    // The size of the whole view; a page and a line step of 0 mean a tenth
    // of the total and a tenth of the page. Any map mode is taken as MM_TEXT.
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = CSize(0, 0),
                        const SIZE& sizeLine = CSize(0, 0));
    [[nodiscard]] CSize GetTotalSize() const noexcept { return m_totalSize; }
    [[nodiscard]] CPoint GetScrollPosition() const noexcept { return m_position; }
    // Moves to the point, kept within the scroll range.
    void ScrollToPosition(POINT pt);

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;

protected:
    CScrollView() noexcept = default;

    // Whether the child windows move with the content when it scrolls, as
    // the controls of a view that lays out windows over its whole size do.
    void SetScrollChildren(bool bScrollChildren) noexcept { m_bScrollChildren = bScrollChildren; }

    [[nodiscard]] const CMessageMap* GetMessageMap() const override;
    void OnSize(UINT nType, int cx, int cy);
    // nPos is the thumb position of SB_THUMBTRACK and SB_THUMBPOSITION.
    void OnVScroll(UINT nSBCode, UINT nPos, HWND hScrollBar);
    void OnHScroll(UINT nSBCode, UINT nPos, HWND hScrollBar);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

private:
    // The scroll bars from the sizes and the client area, the position
    // kept within the new range.
    void UpdateBars();
    void Scroll(int nBar, UINT nSBCode, UINT nPos);
    [[nodiscard]] CSize ClientSize() const;

    CSize m_totalSize{0, 0};
    CSize m_pageSize{0, 0};
    CSize m_lineSize{0, 0};
    CPoint m_position{0, 0};
    bool m_bScrollChildren = false;
};
