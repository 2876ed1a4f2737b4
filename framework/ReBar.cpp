/*
 * Puts the system's rebar control into the frame's layout as a control bar. AddBar describes a
 * band and AddBand measures its child and inserts it; at each layout CalcFixedLayout measures the
 * bars in the bands again and reports the depth of the rows. OnSizeParent first gives the window
 * its new length, since the rows depend on it. Height changes caused by these steps are marked by
 * m_bSizingForLayout and ignored; others post a message that makes the frame lay itself out again.
 */
#include "framework/ReBar.h"

#include "framework/DC.h"
#include "framework/FrameWnd.h"
#include "framework/GdiObjects.h"

#include <algorithm>
#include <utility>

IMPLEMENT_DYNAMIC(CReBar, CControlBar)

namespace
{

// Posted to the rebar when its height changed during a layout: the frame's
// next layout runs after the present one.
const UINT WM_KST_REBAR_RECALCPARENT = ::RegisterWindowMessage(TEXT("Kestrin.ReBar.RecalcParent"));

} // namespace

// ---------------------------------------------------------------------------
// CReBarCtrl

LRESULT CReBarCtrl::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // m_hWnd refers to the bar's own handle, so this object, built before the window exists,
    // reaches the window once it is created.
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

UINT CReBarCtrl::GetBandCount() const
{
    return static_cast<UINT>(SendMessage(RB_GETBANDCOUNT));
}

BOOL CReBarCtrl::GetBandInfo(UINT uBand, REBARBANDINFO* prbbi) const
{
    // The control tells the version of the structure by its size, so cbSize must be set before the
    // message goes out.
    prbbi->cbSize = sizeof(REBARBANDINFO);
    return static_cast<BOOL>(SendMessage(RB_GETBANDINFO, uBand, reinterpret_cast<LPARAM>(prbbi)));
}

BOOL CReBarCtrl::SetBandInfo(UINT uBand, REBARBANDINFO* prbbi)
{
    prbbi->cbSize = sizeof(REBARBANDINFO);
    return static_cast<BOOL>(SendMessage(RB_SETBANDINFO, uBand, reinterpret_cast<LPARAM>(prbbi)));
}

BOOL CReBarCtrl::InsertBand(UINT uIndex, REBARBANDINFO* prbbi)
{
    prbbi->cbSize = sizeof(REBARBANDINFO);
    return static_cast<BOOL>(SendMessage(RB_INSERTBAND, uIndex, reinterpret_cast<LPARAM>(prbbi)));
}

BOOL CReBarCtrl::DeleteBand(UINT uBand)
{
    return static_cast<BOOL>(SendMessage(RB_DELETEBAND, uBand));
}

BOOL CReBarCtrl::GetRect(UINT uBand, LPRECT prc) const
{
    return static_cast<BOOL>(SendMessage(RB_GETRECT, uBand, reinterpret_cast<LPARAM>(prc)));
}

UINT CReBarCtrl::GetBarHeight() const
{
    return static_cast<UINT>(SendMessage(RB_GETBARHEIGHT));
}

UINT CReBarCtrl::GetRowCount() const
{
    return static_cast<UINT>(SendMessage(RB_GETROWCOUNT));
}

UINT CReBarCtrl::GetRowHeight(UINT uRow) const
{
    return static_cast<UINT>(SendMessage(RB_GETROWHEIGHT, uRow));
}

int CReBarCtrl::IDToIndex(UINT uBandID) const
{
    return static_cast<int>(SendMessage(RB_IDTOINDEX, uBandID));
}

void CReBarCtrl::MaximizeBand(UINT uBand)
{
    SendMessage(RB_MAXIMIZEBAND, uBand, 0);
}

void CReBarCtrl::MinimizeBand(UINT uBand)
{
    SendMessage(RB_MINIMIZEBAND, uBand);
}

BOOL CReBarCtrl::ShowBand(UINT uBand, BOOL fShow)
{
    return static_cast<BOOL>(SendMessage(RB_SHOWBAND, uBand, fShow));
}

void CReBarCtrl::GetBandBorders(UINT uBand, LPRECT prc) const
{
    SendMessage(RB_GETBANDBORDERS, uBand, reinterpret_cast<LPARAM>(prc));
}

// ---------------------------------------------------------------------------
// CReBar

CReBar::CReBar() noexcept
{
    // The bands have borders of their own.
    m_cxLeftBorder = 0;
    m_cxRightBorder = 0;
    m_cyTopBorder = 0;
    m_cyBottomBorder = 0;
}

const CMessageMap* CReBar::GetMessageMap() const
{
    // The registered message's number is known only at run time, so this compile-time table refers
    // to the variable, not to its value.
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_SIZEPARENT, &CReBar::OnSizeParent>(),
        CMsgEntry::On<WM_ERASEBKGND, &CReBar::OnEraseBkgnd>(),
        CMsgEntry::ReflectNotify<&CReBar::OnHeightChange>(RBN_HEIGHTCHANGE),
        CMsgEntry::Registered<&CReBar::OnRecalcParent>(WM_KST_REBAR_RECALCPARENT),
    };
    // Messages without an entry here go on to the map of CControlBar.
    static const CMessageMap map{CControlBar::GetMessageMap(), entries};
    return &map;
}

BOOL CReBar::Create(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    const INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_COOL_CLASSES};
    ::InitCommonControlsEx(&init);

    // The CBRS bits are kept in m_dwStyle and masked out of the window style, where the control
    // would read them as styles of its own.
    m_dwStyle = dwStyle & CBRS_ALL;
    // The frame's layout places and sizes the rebar; a bar along the left
    // or right edge has vertical bands.
    DWORD dwWindowStyle =
        (dwStyle & ~CBRS_ALL) | dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NODIVIDER | CCS_NORESIZE;
    if ((m_dwStyle & CBRS_ORIENT_VERT) != 0)
        dwWindowStyle |= CCS_VERT;
    return CWnd::Create(REBARCLASSNAME, nullptr, dwWindowStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

CSize CReBar::ChildSize(CWnd* pChild) const
{
    // A bar is measured unstretched, and horizontally unless the rebar is vertical.
    if (auto* pBar = dynamic_cast<CControlBar*>(pChild))
        return pBar->CalcFixedLayout(FALSE, (GetStyle() & CCS_VERT) == 0);
    CRect rect;
    pChild->GetWindowRect(&rect);
    return rect.Size();
}

BOOL CReBar::AddBand(CWnd* pBar, REBARBANDINFO* pInfo)
{
    // Both windows must exist already: the band needs the child's handle and its size.
    if (m_hWnd == nullptr || pBar == nullptr || pBar->m_hWnd == nullptr)
        return FALSE;
    const CSize size = ChildSize(pBar);
    // Adds to the mask, so that the style, text, colours or bitmap set by AddBar stay valid.
    pInfo->fMask |= RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_IDEALSIZE | RBBIM_SIZE | RBBIM_ID;
    pInfo->hwndChild = pBar->m_hWnd;
    pInfo->cxMinChild = size.cx;
    pInfo->cyMinChild = size.cy;
    pInfo->cxIdeal = size.cx;
    pInfo->cx = size.cx;
    // The band takes its child's control id, by which IDToIndex can find it later.
    pInfo->wID = static_cast<UINT>(pBar->GetDlgCtrlID());
    return m_reBarCtrl.InsertBand(static_cast<UINT>(-1), pInfo);
}

int CReBar::GetCount() const
{
    return m_hWnd != nullptr ? static_cast<int>(m_reBarCtrl.GetBandCount()) : 0;
}

BOOL CReBar::AddBar(CWnd* pBar, LPCTSTR pszText, CBitmap* pbmp, DWORD dwStyle)
{
    REBARBANDINFO info{};
    info.fMask = RBBIM_STYLE;
    info.fStyle = dwStyle;
    if (pszText != nullptr)
    {
        info.fMask |= RBBIM_TEXT;
        // lpText is not const because the same structure also reads text back; inserting a band
        // does not write to it.
        info.lpText = const_cast<LPTSTR>(pszText);
    }
    if (pbmp != nullptr)
    {
        info.fMask |= RBBIM_BACKGROUND;
        info.hbmBack = static_cast<HBITMAP>(pbmp->GetSafeHandle());
    }
    return AddBand(pBar, &info);
}

BOOL CReBar::AddBar(CWnd* pBar, COLORREF clrFore, COLORREF clrBack, LPCTSTR pszText, DWORD dwStyle)
{
    REBARBANDINFO info{};
    info.fMask = RBBIM_STYLE | RBBIM_COLORS;
    info.fStyle = dwStyle;
    info.clrFore = clrFore;
    info.clrBack = clrBack;
    if (pszText != nullptr)
    {
        info.fMask |= RBBIM_TEXT;
        info.lpText = const_cast<LPTSTR>(pszText);
    }
    return AddBand(pBar, &info);
}

BOOL CReBar::UpdateBandChildSize(UINT uBand)
{
    REBARBANDINFO info{};
    info.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE;
    if (!m_reBarCtrl.GetBandInfo(uBand, &info) || info.hwndChild == nullptr)
        return FALSE;
    // Only bars compute their size; other windows keep the one they had.
    auto* pBar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(info.hwndChild));
    // A child that is not a control bar ends here with its band unchanged.
    if (pBar == nullptr)
        return FALSE;
    const CSize size = ChildSize(pBar);
    // An unchanged size sends nothing, which spares the control a new arrangement of its bands at
    // each layout.
    if (static_cast<LONG>(info.cxMinChild) == size.cx &&
        static_cast<LONG>(info.cyMinChild) == size.cy)
        return FALSE;
    REBARBANDINFO update{};
    // The band's current width, cx, is left out, so a width the user has dragged is not
    // overwritten with the ideal one.
    update.fMask = RBBIM_CHILDSIZE | RBBIM_IDEALSIZE;
    update.cxMinChild = size.cx;
    update.cyMinChild = size.cy;
    update.cxIdeal = size.cx;
    return m_reBarCtrl.SetBandInfo(uBand, &update);
}

CSize CReBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    const UINT nBands = m_hWnd != nullptr ? m_reBarCtrl.GetBandCount() : 0;
    {
        // New child sizes can change the rebar's height at once, and OnHeightChange must not ask
        // for another layout then. The earlier value is put back because OnSizeParent uses the
        // same flag.
        const bool bWasSizing = std::exchange(m_bSizingForLayout, true);
        for (UINT i = 0; i < nBands; ++i)
            UpdateBandChildSize(i);
        m_bSizingForLayout = bWasSizing;
    }

    CRect inside;
    CalcInsideRect(inside, bHorz);
    CRect window;
    if (m_hWnd != nullptr)
        GetWindowRect(&window);
    const int depth = m_hWnd != nullptr ? static_cast<int>(m_reBarCtrl.GetBarHeight()) : 0;
    CSize size;
    if (bHorz)
    {
        size.cx = bStretch ? 32767 : window.Width();
        // The inside rectangle starts empty, so borders taken off it leave a negative height, and
        // subtracting that adds them: a depth of 50 and a height of -4 give 54.
        size.cy = depth - inside.Height();
    }
    else
    {
        size.cx = depth - inside.Width();
        size.cy = bStretch ? 32767 : window.Height();
    }
    return size;
}

CSize CReBar::CalcDynamicLayout(int, DWORD dwMode)
{
    // The length argument is not used; only the stretch and direction bits of dwMode matter.
    return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
}

void CReBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

LRESULT CReBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // Only a visible, aligned bar in a stretching layout is given its length beforehand.
    if (lpLayout != nullptr && lpLayout->bStretch && IsVisible() &&
        (m_dwStyle & CBRS_ALIGN_ANY) != 0)
    {
        // The rows the bands need depend on the rebar's length: take it now.
        const CRect available(lpLayout->rect);
        CRect window;
        GetWindowRect(&window);
        const bool bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
        const int length = bHorz ? available.Width() : available.Height();
        // A window 400 wide in a layout 800 wide becomes 800 wide at its old height; the control
        // then arranges its rows for 800. An equal or empty length changes nothing.
        if ((bHorz ? window.Width() : window.Height()) != length && length > 0)
        {
            // SetWindowPos returns after the control has arranged its rows, so the height
            // notification arrives while the flag is set.
            const bool bWasSizing = std::exchange(m_bSizingForLayout, true);
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, bHorz ? length : window.Width(),
                           bHorz ? window.Height() : length,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
            m_bSizingForLayout = bWasSizing;
        }
    }
    // The base class comes last, so that it measures the rows at the new length.
    return CControlBar::OnSizeParent(wParam, lParam);
}

void CReBar::OnHeightChange(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // A layout in progress has measured the new height already.
    if (!m_bSizingForLayout)
        PostMessage(WM_KST_REBAR_RECALCPARENT);
}

LRESULT CReBar::OnRecalcParent(WPARAM, LPARAM)
{
    // Runs from the message queue, when the call that changed the height has returned.
    RecalcFrameLayout();
    return 0;
}

BOOL CReBar::OnEraseBkgnd(CDC*)
{
    // Default reaches the control's own window procedure, bypassing any background drawing of the
    // base class.
    return static_cast<BOOL>(Default());
}
