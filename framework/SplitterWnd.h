#pragma once
// CSplitterWnd: a window divided into a fixed grid of panes (a static
// splitter: rows and columns are set when it is made). Each pane is a child
// window with the id IdFromRowCol(row, col); the splitter places them and
// draws the bars between them and a sunken border around each.
//
// Layout, along each direction: inside the splitter's border (m_cxBorder,
// m_cyBorder) the panes follow each other from the top left, each at its
// ideal size, with a gap of m_cxSplitterGap (m_cySplitterGap) between two
// panes; the last pane takes what is left. A pane whose room falls below its
// minimum size collapses to nothing, and its room goes to the panes after
// it. The user drags a bar (or the crossing of two) to give the pane before
// it a new ideal size; the drag shows as a tracker m_cxSplitter
// (m_cySplitter) wide and is applied when the button is released; Escape
// cancels it.
//
// Derived classes set the metrics in their constructor (and may change
// them later, followed by RecalcLayout), and may override the layout, the
// drawing and the hit-testing.

#include "framework/Types.h"
#include "framework/Wnd.h"

#include <windows.h>

#include <vector>

class CDC;

class CSplitterWnd : public CWnd
{
    DECLARE_DYNAMIC(CSplitterWnd)

public:
    CSplitterWnd() noexcept;
    ~CSplitterWnd() override;

    // At most 16 rows and 16 columns. The splitter clips its panes when it
    // paints.
    virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols,
                              DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = AFX_IDW_PANE_FIRST);
    // Creates the pane (row, col) as a new object of pViewClass (a CWnd
    // class, usually a view) with the creation context; sizeInit becomes
    // the ideal width of the column and height of the row. FALSE when the
    // pane exists already or cannot be made; a pane whose window could not
    // be made is left to delete itself with its window, as views do.
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                            CCreateContext* pContext);

    [[nodiscard]] int GetRowCount() const noexcept { return m_nRows; }
    [[nodiscard]] int GetColumnCount() const noexcept { return m_nCols; }
    // The size from the last layout, and the minimum.
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetColumnInfo(int col, int cxIdeal, int cxMin);

    // The pane's window, or null.
    [[nodiscard]] virtual CWnd* GetPane(int row, int col) const;
    // Whether pWnd is one of the panes, and where.
    BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const;
    [[nodiscard]] int IdFromRowCol(int row, int col) const noexcept;

    // Places the panes from the ideal and minimum sizes and redraws the bars.
    virtual void RecalcLayout();

    enum ESplitType
    {
        splitBox,
        splitBar,
        splitIntersection,
        splitBorder
    };
    // Draws one part of the splitter in rect (client coordinates); with a
    // null pDC only marks the rectangle for painting.
    virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);
    // Shows or takes away the tracker of a drag (drawn inverted, over the
    // panes too).
    virtual void OnInvertTracker(const CRect& rect);

    // The width of a drag's tracker.
    int m_cxSplitter;
    int m_cySplitter;
    // How far a drawn bar reaches into the borders of the panes beside it.
    int m_cxBorderShare;
    int m_cyBorderShare;
    // The room between one pane and the next.
    int m_cxSplitterGap;
    int m_cySplitterGap;
    // The sunken border around each pane (and so the margin of the grid).
    int m_cxBorder;
    int m_cyBorder;

protected:
    struct CRowColInfo
    {
        int nMinSize = 0;
        int nIdealSize = 0;
        // From the last layout.
        int nCurSize = 0;
    };

    // What lies under a point: nothing, the bar after row n - 1
    // (vSplitterBar1 + n - 1), after column n - 1 (hSplitterBar1 + n - 1), or
    // the crossing of both (splitterIntersection1 + row * 15 + col).
    enum HitTestValue
    {
        noHit = 0,
        vSplitterBox = 1,
        hSplitterBox = 2,
        bothSplitterBox = 3,
        vSplitterBar1 = 101,
        vSplitterBar15 = 115,
        hSplitterBar1 = 201,
        hSplitterBar15 = 215,
        splitterIntersection1 = 301,
        splitterIntersection225 = 525
    };
    [[nodiscard]] virtual int HitTest(CPoint pt) const;
    // The client area within the splitter's border, where the panes go.
    virtual void GetInsideRect(CRect& rect) const;
    // The rectangle of a bar or crossing (client coordinates).
    virtual void GetHitRect(int ht, CRect& rect) const;
    virtual void StartTracking(int ht);
    virtual void StopTracking(BOOL bAccept);
    // Gives the row (column) before a bar dropped at y (x) its new ideal size.
    virtual void TrackRowSize(int y, int row);
    virtual void TrackColumnSize(int x, int col);
    // Sets nCurSize of each of nMax rows or columns within nSize.
    virtual void LayoutRowCol(CRowColInfo* pInfo, int nMax, int nSize, int nSizeSplitter);

    // Where the pane (row, col) lies from the last layout.
    [[nodiscard]] CRect PaneRect(int row, int col) const;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnCancelMode();
    void OnCaptureChanged(CWnd* pWnd);

    int m_nMaxRows = 0;
    int m_nMaxCols = 0;
    int m_nRows = 0;
    int m_nCols = 0;
    // One record per row and column (named as the pointers they once were).
    std::vector<CRowColInfo> m_pRowInfo;
    std::vector<CRowColInfo> m_pColInfo;

    // The drag in progress: what is dragged, the tracker (and for a
    // crossing the second one), where the pointer holds the tracker, and
    // where the tracker may go.
    BOOL m_bTracking = FALSE;
    BOOL m_bTracking2 = FALSE;
    int m_htTrack = noHit;
    CRect m_rectTracker;
    CRect m_rectTracker2;
    CPoint m_ptTrackOffset;
    CRect m_rectLimit;
    CRect m_rectLimit2;
    // The window that had the focus before a drag took it for Escape.
    HWND m_hWndFocusBeforeTracking = nullptr;
};
