#pragma once
// CReBar: a control bar over the system's rebar control, holding other bars
// and windows (a menu bar, a tool bar, a logo) as bands. A band's child is
// moved into the rebar; a control bar in a band is as big as its fixed,
// horizontal layout, and the band follows when that changes at the next
// layout of the frame. When the rebar's height changes (bands wrap to new
// rows, or are moved) the frame lays itself out again.

#include "framework/ControlBar.h"

#include <windows.h>

#include <commctrl.h>

class CBitmap;

// The rebar control of a CReBar, for the control's own messages. It does
// not own the window: it speaks to whatever window its bar has.
class CReBarCtrl
{
public:
    explicit CReBarCtrl(const HWND& hWnd) noexcept : m_hWnd(hWnd) {}
    CReBarCtrl(const CReBarCtrl&) = delete;
    CReBarCtrl& operator=(const CReBarCtrl&) = delete;

    [[nodiscard]] HWND GetSafeHwnd() const noexcept { return m_hWnd; }
    operator HWND() const noexcept { return m_hWnd; }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    [[nodiscard]] UINT GetBandCount() const;
    // fMask of the REBARBANDINFO says what to get or set; cbSize is filled
    // in here.
    BOOL GetBandInfo(UINT uBand, REBARBANDINFO* prbbi) const;
    BOOL SetBandInfo(UINT uBand, REBARBANDINFO* prbbi);
    // nBand -1 appends.
    BOOL InsertBand(UINT uIndex, REBARBANDINFO* prbbi);
    BOOL DeleteBand(UINT uBand);
    // The band's rectangle in the rebar's client coordinates.
    BOOL GetRect(UINT uBand, LPRECT prc) const;
    [[nodiscard]] UINT GetBarHeight() const;
    [[nodiscard]] UINT GetRowCount() const;
    [[nodiscard]] UINT GetRowHeight(UINT uRow) const;
    // The band with the id given in REBARBANDINFO::wID, or -1.
    [[nodiscard]] int IDToIndex(UINT uBandID) const;
    // As wide as the band can be (rather than its ideal width).
    void MaximizeBand(UINT uBand);
    void MinimizeBand(UINT uBand);
    BOOL ShowBand(UINT uBand, BOOL fShow = TRUE);
    void GetBandBorders(UINT uBand, LPRECT prc) const;

private:
    const HWND& m_hWnd;
};

class CReBar : public CControlBar
{
    DECLARE_DYNAMIC(CReBar)

public:
    CReBar() noexcept;
    ~CReBar() override = default;

    using CWnd::Create;
    // dwCtrlStyle: the control's RBS_* styles.
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwCtrlStyle = RBS_BANDBORDERS,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                                        CBRS_TOP,
                        UINT nID = AFX_IDW_REBAR);

    // A band holding pBar, after the others: with a label pszText, a
    // background bitmap pbmp, and the RBBS_* style dwStyle (RBBS_BREAK
    // starts a new row). The rebar keeps the bitmap's handle: the bitmap
    // must live as long as the band.
    BOOL AddBar(CWnd* pBar, LPCTSTR pszText = nullptr, CBitmap* pbmp = nullptr,
                DWORD dwStyle = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP);
    // A band in the colours clrFore and clrBack.
    BOOL AddBar(CWnd* pBar, COLORREF clrFore, COLORREF clrBack, LPCTSTR pszText = nullptr,
                DWORD dwStyle = RBBS_GRIPPERALWAYS);

    [[nodiscard]] CReBarCtrl& GetReBarCtrl() const noexcept { return m_reBarCtrl; }
    // The bands, however they were added.
    [[nodiscard]] int GetCount() const override;

    // As tall as the rebar's rows for its present width; the bands of
    // control bars first take their bars' present sizes.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    // The bars in the bands update themselves (the frame's idle message
    // reaches every descendant).
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    BOOL AddBand(CWnd* pBar, REBARBANDINFO* pInfo);
    // Sets the band's child sizes from its child; TRUE when they changed.
    BOOL UpdateBandChildSize(UINT uBand);
    // The size a band's child asks for: a control bar's fixed layout along
    // the rebar, another window's present size.
    [[nodiscard]] CSize ChildSize(CWnd* pChild) const;

    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    // Before the bar measures itself it takes the width the layout gives
    // it, so that its height is that of its rows at that width.
    LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    // The frame lays itself out again, once the present layout is done.
    void OnHeightChange(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnRecalcParent(WPARAM wParam, LPARAM lParam);
    // The rebar draws its bands in its background.
    BOOL OnEraseBkgnd(CDC* pDC);

private:
    // Set while the bar sizes itself for a layout: the height changes that
    // follow are that layout's own.
    bool m_bSizingForLayout = false;
    mutable CReBarCtrl m_reBarCtrl{m_hWnd};
};
