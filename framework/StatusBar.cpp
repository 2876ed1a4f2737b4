/*
 * Runs a status bar as a list of panes held in m_panes, with the Windows status bar control as the
 * display. Id, text, style and text width are stored in the records first; UpdateAllPanes then
 * turns widths into the control's part edges, and ShowPaneText sends a pane's text and frame.
 * SetIndicators fills the list and measures its strings in the control's font, so the window
 * should exist by then. OnUpdateCmdUI runs command handlers against each indicator through
 * CStatusCmdUI, which writes back through the pane setters. The window text messages are
 * redirected to the first separator pane, or left to the control while there are no panes.
 */
#include "framework/StatusBar.h"

#include "framework/CmdUI.h"
#include "framework/FrameWnd.h"
#include "framework/Handles.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace
{

// Room a pane keeps on each side of its text for its frame and margin.
constexpr int kPaneTextMargin = 4;

} // namespace

// ---------------------------------------------------------------------------
// CStatusBarCtrl

LRESULT CStatusBarCtrl::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // The leading :: picks the Windows function; without it the method would call itself.
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

// pWidths holds the right edge of each part in client coordinates, not its width; an edge of -1
// runs to the end of the bar.
BOOL CStatusBarCtrl::SetParts(int nParts, const int* pWidths)
{
    return static_cast<BOOL>(SendMessage(SB_SETPARTS, nParts, reinterpret_cast<LPARAM>(pWidths)));
}

int CStatusBarCtrl::GetParts(int nParts, int* pParts) const
{
    return static_cast<int>(SendMessage(SB_GETPARTS, nParts, reinterpret_cast<LPARAM>(pParts)));
}

// The message packs the pane index into the low byte of wParam and the drawing type into the bits
// above it, so the two can be combined with OR as long as the index stays below 256.
BOOL CStatusBarCtrl::SetText(LPCTSTR lpszText, int nPane, int nType)
{
    return static_cast<BOOL>(SendMessage(SB_SETTEXT, static_cast<WPARAM>(nPane | nType),
                                         reinterpret_cast<LPARAM>(lpszText)));
}

CString CStatusBarCtrl::GetText(int nPane, int* pType) const
{
    const int length = GetTextLength(nPane, pType);
    // One more than the length, for the terminating null the control writes after the text.
    std::vector<TCHAR> buffer(static_cast<size_t>(length) + 1, TCHAR{});
    SendMessage(SB_GETTEXT, nPane, reinterpret_cast<LPARAM>(buffer.data()));
    return CString(buffer.data());
}

int CStatusBarCtrl::GetTextLength(int nPane, int* pType) const
{
    // One result carries two values: the text length in the low word and the drawing type in the
    // high word.
    const auto result = static_cast<DWORD>(SendMessage(SB_GETTEXTLENGTH, nPane));
    if (pType != nullptr)
        *pType = HIWORD(result);
    return LOWORD(result);
}

BOOL CStatusBarCtrl::GetRect(int nPane, LPRECT lpRect) const
{
    return static_cast<BOOL>(SendMessage(SB_GETRECT, nPane, reinterpret_cast<LPARAM>(lpRect)));
}

BOOL CStatusBarCtrl::GetBorders(int* pBorders) const
{
    return static_cast<BOOL>(SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(pBorders)));
}

BOOL CStatusBarCtrl::GetBorders(int& nHorz, int& nVert, int& nSpacing) const
{
    // The control writes exactly three integers, so a caller of the pointer overload must supply
    // that much room. The zeros remain if the message fails.
    int borders[3] = {};
    const BOOL bResult = GetBorders(borders);
    nHorz = borders[0];
    nVert = borders[1];
    nSpacing = borders[2];
    return bResult;
}

void CStatusBarCtrl::SetMinHeight(int nMin)
{
    SendMessage(SB_SETMINHEIGHT, nMin);
}

BOOL CStatusBarCtrl::SetSimple(BOOL bSimple)
{
    return static_cast<BOOL>(SendMessage(SB_SIMPLE, bSimple));
}

BOOL CStatusBarCtrl::IsSimple() const
{
    return SendMessage(SB_ISSIMPLE) != 0;
}

// ---------------------------------------------------------------------------
// Update-UI of the indicator panes

namespace
{

// Adapter that lets an ordinary update handler act on one pane. The overrides address the pane by
// m_nIndex, so that must be set before DoUpdate is called. Each compares with the pane's present
// state first, so an update that changes nothing sends nothing to the control.
class CStatusCmdUI : public CCmdUI
{
public:
    explicit CStatusCmdUI(CStatusBar& bar) noexcept : m_bar(bar) {}

    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        const UINT nOld = m_bar.GetPaneStyle(m_nIndex);
        // Only the disabled bit changes; the pane's other style bits survive. Disabling hides the
        // text but does not erase it, see ShowPaneText.
        const UINT nNew = bOn ? (nOld & ~SBPS_DISABLED) : (nOld | SBPS_DISABLED);
        if (nNew != nOld)
            m_bar.SetPaneStyle(m_nIndex, nNew);
    }

    // A checked indicator stands out of the bar.
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        const UINT nOld = m_bar.GetPaneStyle(m_nIndex);
        const UINT nNew = nCheck != 0 ? (nOld | SBPS_POPOUT) : (nOld & ~SBPS_POPOUT);
        if (nNew != nOld)
            m_bar.SetPaneStyle(m_nIndex, nNew);
    }

    void SetText(LPCTSTR lpszText) override
    {
        CCmdUI::SetText(lpszText);
        // Null counts as empty text here just as in SetPaneText, so repeated nulls compare equal
        // and cause no redraw.
        if (m_bar.GetPaneText(m_nIndex) != CString(lpszText != nullptr ? lpszText : ""))
            m_bar.SetPaneText(m_nIndex, lpszText);
    }

    int m_nIndex = 0;

private:
    CStatusBar& m_bar;
};

} // namespace

// ---------------------------------------------------------------------------
// CStatusBar

CStatusBar::CStatusBar() noexcept
{
    // The control draws the frames of its panes itself.
    m_cxLeftBorder = 0;
    m_cxRightBorder = 0;
    m_cyTopBorder = 0;
    m_cyBottomBorder = 0;
}

const CMessageMap* CStatusBar::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_SIZE, &CStatusBar::OnSize>(),
        CMsgEntry::On<WM_SETTEXT, &CStatusBar::OnSetText>(),
        CMsgEntry::On<WM_GETTEXT, &CStatusBar::OnGetText>(),
        CMsgEntry::On<WM_GETTEXTLENGTH, &CStatusBar::OnGetTextLength>(),
    };
    // Chained to the base class's map, so messages not listed here are still looked up there.
    static const CMessageMap map{CControlBar::GetMessageMap(), entries};
    return &map;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, nID);
}

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    const INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&init);

    // The CBRS bits describe the bar to the framework and are kept in m_dwStyle. They are masked
    // out of the window style below, where the same bit positions could mean something else to the
    // control.
    m_dwStyle = dwStyle & CBRS_ALL;
    DWORD dwWindowStyle = (dwStyle & ~CBRS_ALL) | dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY |
                          CCS_NODIVIDER | CCS_NORESIZE;
    // The grip sizes the frame, so only a frame that can be sized gets one.
    if (pParentWnd != nullptr && (pParentWnd->GetStyle() & WS_THICKFRAME) != 0)
        dwWindowStyle |= SBARS_SIZEGRIP;
    // Created empty: the CCS styles above stop the control from placing and sizing itself, which
    // leaves that to the framework's layout.
    if (!CWnd::Create(STATUSCLASSNAME, nullptr, dwWindowStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // Panes are measured in the font they are drawn in: give the control one
    // when it has none of its own.
    if (SendMessage(WM_GETFONT) == 0)
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)),
                    FALSE);
    return TRUE;
}

int CStatusBar::TextWidth(LPCTSTR lpszText) const
{
    if (lpszText == nullptr || *lpszText == '\0')
        return 0;
    const kst::UniqueWindowDC dc(m_hWnd);
    if (!dc)
        return 0;
    // Declared after dc and so destroyed before it, while the device context still exists.
    const kst::GdiSelection font(dc.get(), reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
    SIZE size{};
    ::GetTextExtentPoint32(dc.get(), lpszText, ::lstrlen(lpszText), &size);
    return size.cx;
}

// Replaces all panes. Bad arguments return FALSE and leave the old panes alone; a string that
// fails to load also gives FALSE, but its pane stays, empty, and the rest are still set up.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    if (nIDCount < 0 || (nIDCount > 0 && lpIDArray == nullptr))
        return FALSE;
    BOOL bResult = TRUE;
    m_panes.assign(static_cast<size_t>(nIDCount), Pane{});
    for (int i = 0; i < nIDCount; ++i)
    {
        Pane& pane = m_panes[i];
        pane.nID = lpIDArray[i];
        if (pane.nID == ID_SEPARATOR)
            continue;
        if (!pane.strText.LoadString(pane.nID))
        {
            bResult = FALSE;
            continue;
        }
        pane.cxText = TextWidth(pane.strText);
    }
    // A message pane first takes the room the indicators leave.
    if (!m_panes.empty() && m_panes[0].nID == ID_SEPARATOR)
        m_panes[0].nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
    m_nCount = nIDCount;
    UpdateAllPanes(TRUE, TRUE);
    return bResult;
}

// Lays out the parts from left to right. Example: client width 400, no grip, nHorz 0, nSpacing 2,
// a stretching pane with cxText 0 and indicators of 30 and 20. The fixed room is 8 + 40 + 30 = 78,
// extra is 322, and the right edges come out as 330, 370 and 400.
void CStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText)
{
    if (m_hWnd == nullptr)
        return;
    const int nCount = static_cast<int>(m_panes.size());
    if (bUpdateRects)
    {
        int nHorz = 0;
        int nVert = 0;
        int nSpacing = 0;
        m_statusBarCtrl.GetBorders(nHorz, nVert, nSpacing);
        CRect client;
        GetClientRect(&client);
        int available = client.Width() - 2 * nHorz;
        // The grip covers the right end of the bar.
        if ((GetStyle() & SBARS_SIZEGRIP) != 0)
            available -= ::GetSystemMetrics(SM_CXVSCROLL);

        int nStretch = 0;
        int fixed = 0;
        for (int i = 0; i < nCount; ++i)
        {
            fixed += m_panes[i].cxText + 2 * kPaneTextMargin;
            if (i > 0)
                fixed += nSpacing;
            if ((m_panes[i].nStyle & SBPS_STRETCH) != 0)
                ++nStretch;
        }
        // Never negative: in a bar that is too narrow the panes keep their fixed widths and the
        // last ones run past the right end.
        int extra = std::max(0, available - fixed);

        std::vector<int> rights(static_cast<size_t>(std::max(1, nCount)));
        int right = nHorz;
        for (int i = 0; i < nCount; ++i)
        {
            if (i > 0)
                right += nSpacing;
            right += m_panes[i].cxText + 2 * kPaneTextMargin;
            if ((m_panes[i].nStyle & SBPS_STRETCH) != 0 && nStretch > 0)
            {
                // The stretching panes share what is left; the last of them
                // takes the odd pixels.
                const int share = extra / nStretch;
                // Both extra and nStretch shrink as shares are given out, so nothing is lost to
                // rounding: 101 pixels over two panes gives 50, then 51.
                right += share;
                extra -= share;
                --nStretch;
            }
            rights[i] = right;
        }
        // With no panes the control still gets one part, across the whole bar; it shows the
        // control's own text.
        if (nCount == 0)
            rights[0] = -1;
        m_statusBarCtrl.SetParts(std::max(1, nCount), rights.data());
    }
    if (bUpdateText)
    {
        for (int i = 0; i < nCount; ++i)
            ShowPaneText(i);
    }
}

// Sends the stored text and style of one pane to the control. It does not check nIndex; callers
// must.
void CStatusBar::ShowPaneText(int nIndex)
{
    const Pane& pane = m_panes[nIndex];
    // Keeps just the bits the control understands; SBPS_STRETCH and SBPS_DISABLED are handled in
    // this class.
    const int nType = static_cast<int>(pane.nStyle & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW));
    // A disabled pane is shown blank while strText is kept, so enabling it again brings the text
    // back.
    LPCTSTR lpszText = (pane.nStyle & SBPS_DISABLED) != 0 ? "" : pane.strText.GetString();
    m_statusBarCtrl.SetText(lpszText, nIndex, nType);
}

// Returns the first match, or -1. Ids may repeat, as separators do, and later panes with the same
// id are not found.
int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
    {
        if (m_panes[i].nID == nIDFind)
            return static_cast<int>(i);
    }
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return ID_SEPARATOR;
    return m_panes[nIndex].nID;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()) ||
        !m_statusBarCtrl.GetRect(nIndex, lpRect))
        ::SetRectEmpty(lpRect);
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return CString();
    return m_panes[nIndex].strText;
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const
{
    rString = GetPaneText(nIndex);
}

// Changes the text but not the width: cxText stays, so a longer text does not widen its pane. Text
// set on a disabled pane is stored and appears once the pane is enabled. With bUpdate the pane is
// repainted before the call returns.
BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return FALSE;
    m_panes[nIndex].strText = lpszNewText != nullptr ? lpszNewText : "";
    ShowPaneText(nIndex);
    if (bUpdate && m_hWnd != nullptr)
    {
        CRect rect;
        GetItemRect(nIndex, &rect);
        InvalidateRect(&rect);
        UpdateWindow();
    }
    return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
    {
        nID = ID_SEPARATOR;
        nStyle = SBPS_NORMAL;
        cxWidth = 0;
        return;
    }
    const Pane& pane = m_panes[nIndex];
    nID = pane.nID;
    nStyle = pane.nStyle;
    // The text width without the margins, the same measure SetPaneInfo takes, so the values can be
    // read, changed and written back.
    cxWidth = pane.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return;
    Pane& pane = m_panes[nIndex];
    pane.nID = nID;
    pane.nStyle = nStyle;
    pane.cxText = std::max(0, cxWidth);
    // A new width or stretch style moves the neighbouring panes too, so all edges are recomputed;
    // only this pane's text is sent again.
    UpdateAllPanes(TRUE, FALSE);
    ShowPaneText(nIndex);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return SBPS_NORMAL;
    return m_panes[nIndex].nStyle;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return;
    // XOR leaves the bits that differ. Only a change of stretching affects the edges, so other
    // style changes skip the layout.
    const bool bStretchChanged = ((m_panes[nIndex].nStyle ^ nStyle) & SBPS_STRETCH) != 0;
    m_panes[nIndex].nStyle = nStyle;
    if (bStretchChanged)
        UpdateAllPanes(TRUE, FALSE);
    ShowPaneText(nIndex);
}

int CStatusBar::MessagePaneIndex() const
{
    return CommandToIndex(ID_SEPARATOR);
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
    int lineHeight = 0;
    if (const kst::UniqueWindowDC dc(m_hWnd); dc)
    {
        const kst::GdiSelection font(dc.get(), reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
        TEXTMETRIC tm{};
        ::GetTextMetrics(dc.get(), &tm);
        lineHeight = tm.tmHeight;
    }
    int nHorz = 0;
    int nVert = 0;
    int nSpacing = 0;
    m_statusBarCtrl.GetBorders(nHorz, nVert, nSpacing);
    // A line of text in a pane's sunken frame, with the bar's own border
    // above and below.
    const int cyPane = lineHeight + 2 * ::GetSystemMetrics(SM_CYEDGE) + 2;
    // Added to the base class's height. With a 13 pixel line, 2 pixel edges and nVert 2, cyPane is
    // 13 + 4 + 2 = 19 and the bar adds 23. Without a device context the line height counts as 0.
    size.cy += cyPane + 2 * nVert;
    return size;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    CStatusCmdUI state(*this);
    for (size_t i = 0; i < m_panes.size(); ++i)
    {
        // Separators have no command to ask about; the message pane gets its text through
        // SetPaneText or WM_SETTEXT.
        if (m_panes[i].nID == ID_SEPARATOR)
            continue;
        state.m_nIndex = static_cast<int>(i);
        state.m_nID = m_panes[i].nID;
        // Indicators are not commands: one that no handler updates keeps its
        // text rather than being blanked.
        state.DoUpdate(pTarget, FALSE);
    }
}

void CStatusBar::OnSize(UINT, int, int)
{
    // The control handles its new size first; the edges are then worked out from the new client
    // width.
    Default();
    UpdateAllPanes(TRUE, FALSE);
}

// Setting the window text writes to the message pane. With panes but no separator among them there
// is nowhere to put it, and the result is FALSE.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    if (m_panes.empty())
        return Default();
    const int nIndex = MessagePaneIndex();
    if (nIndex < 0)
        return FALSE;
    return SetPaneText(nIndex, reinterpret_cast<LPCTSTR>(lParam));
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    if (m_panes.empty())
        return Default();
    const int nIndex = MessagePaneIndex();
    auto* pBuffer = reinterpret_cast<LPTSTR>(lParam);
    const auto nMax = static_cast<int>(wParam);
    if (nIndex < 0 || pBuffer == nullptr || nMax <= 0)
        return 0;
    const CString& text = m_panes[nIndex].strText;
    // nMax counts the terminating null, the returned length does not: "Ready" with nMax 4 copies
    // "Rea" and returns 3.
    const int nCopied = std::min(nMax - 1, text.GetLength());
    std::memcpy(pBuffer, text.GetString(), static_cast<size_t>(nCopied) * sizeof(TCHAR));
    pBuffer[nCopied] = '\0';
    return nCopied;
}

// Reports the stored text's length without the null, matching OnGetText, so a caller needs a
// buffer one character larger. A disabled message pane still reports its text.
LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    if (m_panes.empty())
        return Default();
    const int nIndex = MessagePaneIndex();
    return nIndex < 0 ? 0 : m_panes[nIndex].strText.GetLength();
}
