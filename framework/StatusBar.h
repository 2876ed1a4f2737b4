#pragma once
// CStatusBar: a control bar over the system's status-bar control, divided
// into panes. Each pane stands for an id: an indicator (its text is the
// string resource of that id, and its width is made to fit that text) or
// ID_SEPARATOR. A first pane of ID_SEPARATOR is the message pane: it takes
// the width the others leave, and the bar's window text is its text, so the
// frame's messages (menu help, the idle text) show there. At idle time each
// indicator pane is updated through CCmdUI: Enable(FALSE) blanks it,
// SetCheck shows it raised, SetText changes its text.

#include "framework/ControlBar.h"
#include "framework/String.h"

#include <windows.h>

#include <commctrl.h>

#include <vector>

// Pane styles.
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = SBT_NOBORDERS;
constexpr UINT SBPS_POPOUT = SBT_POPOUT;
constexpr UINT SBPS_OWNERDRAW = SBT_OWNERDRAW;
// The pane shows no text.
constexpr UINT SBPS_DISABLED = 0x04000000;
// The pane takes a share of the width the other panes leave.
constexpr UINT SBPS_STRETCH = 0x08000000;

// The status-bar control of a CStatusBar, for the control's own messages.
// It does not own the window: it speaks to whatever window its bar has.
class CStatusBarCtrl
{
public:
    explicit CStatusBarCtrl(const HWND& hWnd) noexcept : m_hWnd(hWnd) {}
    CStatusBarCtrl(const CStatusBarCtrl&) = delete;
    CStatusBarCtrl& operator=(const CStatusBarCtrl&) = delete;

    [[nodiscard]] HWND GetSafeHwnd() const noexcept { return m_hWnd; }
    operator HWND() const noexcept { return m_hWnd; }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // The right edge of each part, in client coordinates; -1 reaches the
    // right of the bar.
    BOOL SetParts(int nParts, const int* pWidths);
    // Answers the number of parts, filling up to nParts edges.
    int GetParts(int nParts, int* pParts) const;
    // nType: 0, SBT_NOBORDERS, SBT_POPOUT, SBT_OWNERDRAW.
    BOOL SetText(LPCTSTR lpszText, int nPane, int nType);
    [[nodiscard]] CString GetText(int nPane, int* pType = nullptr) const;
    [[nodiscard]] int GetTextLength(int nPane, int* pType = nullptr) const;
    BOOL GetRect(int nPane, LPRECT lpRect) const;
    // The horizontal and vertical border and the gap between parts.
    BOOL GetBorders(int* pBorders) const;
    BOOL GetBorders(int& nHorz, int& nVert, int& nSpacing) const;
    void SetMinHeight(int nMin);
    BOOL SetSimple(BOOL bSimple = TRUE);
    [[nodiscard]] BOOL IsSimple() const;

private:
    const HWND& m_hWnd;
};

class CStatusBar : public CControlBar
{
    DECLARE_DYNAMIC(CStatusBar)

public:
    CStatusBar() noexcept;
    ~CStatusBar() override = default;

    using CWnd::Create;
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                        UINT nID = AFX_IDW_STATUS_BAR);
    // dwCtrlStyle: the control's own styles (SBARS_SIZEGRIP ...). A bar in
    // a frame that can be resized gets the size grip anyway.
    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0,
                          DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                          UINT nID = AFX_IDW_STATUS_BAR);

    // One pane per id. FALSE when an indicator's string resource is
    // missing (the pane is still made, empty).
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    // The index of the pane with the id, or -1.
    [[nodiscard]] int CommandToIndex(UINT nIDFind) const;
    [[nodiscard]] UINT GetItemID(int nIndex) const;
    // The pane's rectangle in the bar's client coordinates; empty for a bad
    // index.
    void GetItemRect(int nIndex, LPRECT lpRect) const;

    [[nodiscard]] CString GetPaneText(int nIndex) const;
    void GetPaneText(int nIndex, CString& rString) const;
    // With bUpdate the pane shows the text at once, else at its next paint.
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    // cxWidth: the width of the pane's text.
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    [[nodiscard]] UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);

    [[nodiscard]] CStatusBarCtrl& GetStatusBarCtrl() const noexcept { return m_statusBarCtrl; }

    // As tall as a line of the bar's font in a pane.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    struct Pane
    {
        UINT nID = ID_SEPARATOR;
        UINT nStyle = SBPS_NORMAL;
        // The width of the pane's text; the pane adds its frame.
        int cxText = 0;
        CString strText;
    };

    // Gives the control the panes' edges (from the bar's width) and texts.
    void UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText);
    // The pane's text as the control shows it: none while disabled.
    void ShowPaneText(int nIndex);
    [[nodiscard]] int MessagePaneIndex() const;
    [[nodiscard]] int TextWidth(LPCTSTR lpszText) const;

    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    void OnSize(UINT nType, int cx, int cy);
    // The bar's window text is the message pane's.
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);

    std::vector<Pane> m_panes;

private:
    mutable CStatusBarCtrl m_statusBarCtrl{m_hWnd};
};
