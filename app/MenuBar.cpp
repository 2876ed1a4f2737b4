/*
 * Mirrors the top level of a menu as text buttons and runs its own loop of modal pop-ups over
 * them. ReplaceMenu builds the buttons, and each button's command is the position of its menu
 * item, which is how titles, pop-ups and mnemonics find each other. Keys seen by
 * TranslateFrameMessage and clicks both end in TrackPopup, which blocks while a pop-up is open.
 * During that time a thread message filter hands input to TrackMenuMessage, which can cancel the
 * pop-up and leave the next button in m_iNewPopup for the loop to pick up. Mode and current button
 * change together, through SetTrackingState.
 */
#include "app/MenuBar.h"

#include "framework/CmdUI.h"
#include "framework/FrameWnd.h"
#include "framework/MessageBox.h"
#include "framework/ResourceHandle.h"
#include "framework/WinThread.h"

#include <windowsx.h>

#include <cstring>
#include <utility>

IMPLEMENT_DYNAMIC(CMenuBar, CFlatToolBar)

namespace
{

// Posted to the bar by SetMenu: the frame's own menu comes off once the frame
// is done with whatever it is doing.
constexpr UINT WM_KST_REMOVEFRAMEMENU = WM_USER + 1100;

// The longest title the bar shows, without its terminator.
constexpr int kMaxTitle = 63;

// The last library without the flat tool bars the bar is made of.
constexpr int kLastUnsupportedComCtl = 470;

// The system's menu font, one for the process.
class CMenuFont
{
public:
    // The font is made on first use. When it can't be made the answer is null, which WM_SETFONT
    // takes as the system font.
    [[nodiscard]] static HFONT Get()
    {
        CMenuFont& font = Instance();
        if (!font.m_font)
            font.RefreshFont();
        return font.m_font.get();
    }

    // Made again only when the system's metrics name another font, so that a
    // bar that has not heard of the change yet keeps a live font.
    static void Refresh() { Instance().RefreshFont(); }

private:
    static CMenuFont& Instance()
    {
        static CMenuFont font;
        return font;
    }

    // Each failure returns before the members change, so the last good font stays in use. The
    // comparison with m_logFont keeps the same handle when a settings change had nothing to do
    // with the menu font.
    void RefreshFont()
    {
        NONCLIENTMETRICSA metrics{};
        metrics.cbSize = sizeof metrics;
        if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            return;
        if (m_font && std::memcmp(&metrics.lfMenuFont, &m_logFont, sizeof m_logFont) == 0)
            return;
        kst::UniqueGdiObject<HFONT> font(::CreateFontIndirectA(&metrics.lfMenuFont));
        if (!font)
            return;
        // The description and the handle change together, because the next refresh judges the
        // handle by this description.
        m_logFont = metrics.lfMenuFont;
        m_font = std::move(font);
    }

    kst::UniqueGdiObject<HFONT> m_font;
    LOGFONTA m_logFont{};
};

// Which bar tracks a pop-up, and its message filter. One for the process:
// only the user-interface thread opens pop-ups, one at a time.
struct PopupTracking
{
    CMenuBar* pMenuBar = nullptr;
    HHOOK hHook = nullptr;
};

// A hook procedure gets no pointer of its own, so MenuInputFilter finds the bar through this
// shared record.
PopupTracking& Tracking()
{
    static PopupTracking tracking;
    return tracking;
}

// The message filter of the thread while one pop-up is open.
class CMenuFilterScope
{
public:
    // The record names the bar before the hook is installed, so the filter can't run without one.
    // The hook covers the current thread only, which is why it needs no module handle. If it can't
    // be installed, hHook stays null and the pop-up still opens, but without switching between
    // titles.
    CMenuFilterScope(CMenuBar* pMenuBar, HOOKPROC pfnFilter) noexcept
        : m_saved(std::exchange(Tracking(), PopupTracking{pMenuBar, nullptr}))
    {
        Tracking().hHook =
            ::SetWindowsHookExA(WH_MSGFILTER, pfnFilter, nullptr, ::GetCurrentThreadId());
    }
    // The hook goes first and the saved record comes back after it, so an enclosing scope finds
    // its own bar and hook again.
    ~CMenuFilterScope()
    {
        if (Tracking().hHook != nullptr)
            ::UnhookWindowsHookEx(Tracking().hHook);
        Tracking() = m_saved;
    }
    CMenuFilterScope(const CMenuFilterScope&) = delete;
    CMenuFilterScope& operator=(const CMenuFilterScope&) = delete;

private:
    PopupTracking m_saved;
};

// A title as a user-interface item.
class CTitleCmdUI : public CCmdUI
{
public:
    explicit CTitleCmdUI(CToolBarCtrl& toolBar) noexcept : m_toolBar(toolBar) {}

    // The control is told only when the state differs, so repeated idle updates don't touch
    // buttons that are already right.
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        if (m_toolBar.IsButtonEnabled(static_cast<int>(m_nID)) != bOn)
            m_toolBar.EnableButton(static_cast<int>(m_nID), bOn);
    }
    // Check marks and texts are ignored: an update handler can't alter a title that ReplaceMenu
    // took from the menu.
    void SetCheck(int) override {}
    void SetText(LPCTSTR) override {}

private:
    CToolBarCtrl& m_toolBar;
};

// The ranges run from the left button's press to the middle button's double click, so releases
// count as well, while moves and the wheel do not.
bool IsMouseButtonMessage(UINT message) noexcept
{
    return (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) ||
           (message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONDBLCLK);
}

bool IsKeyDown(UINT message) noexcept
{
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
}

// The neighbour of button i among nCount, going round at the ends.
int Neighbour(int i, int nStep, int nCount) noexcept
{
    // The remainder of a negative number is negative in C++, hence the second step. With five
    // buttons, going left from 0 gives -1, then 4; going right from 4 gives 0. nCount must be
    // above zero.
    return ((i + nStep) % nCount + nCount) % nCount;
}

} // namespace

// ---------------------------------------------------------------------------
// CMenuBarFrameHook

LRESULT CMenuBarFrameHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The bar only listens: every message goes on to the frame.
    const CMsgArgs args{message, wParam, lParam};
    // The bar's handler runs before the frame's own handling, and its result is dropped, so the
    // frame's answer is the one returned.
    if (const CMsgEntry* pEntry = CMenuBar::GetFrameMessageMap()->Find(message, args))
    {
        LRESULT lResult = 0;
        pEntry->pfnInvoke(m_menuBar, args, lResult);
    }
    return CSubclassWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// CMenuBar

CMenuBar::CMenuBar()
{
    // Version 4.70 counts as 470 and brings the warning, 4.71 does not. It is only a warning: the
    // bar is constructed either way.
    if (GetComCtlVersion() <= kLastUnsupportedComCtl)
        AfxMessageBox("Warning: This program requires comctl32.dll version 4.71 or greater.",
                      MB_OK);
}

// Members are destroyed in reverse order of declaration, so m_frameHook would outlive the string
// list and the loaded menu if it were left to its own destructor.
CMenuBar::~CMenuBar()
{
    // The frame hears no more of the bar before the bar's members go.
    m_frameHook.Unhook();
}

const CMessageMap* CMenuBar::GetMessageMap() const
{
    // The tip request is listed in both its ANSI and its Unicode form, since the tool tip's window
    // decides which one is sent.
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_CREATE, &CMenuBar::OnCreate>(),
        CMsgEntry::On<WM_LBUTTONDOWN, &CMenuBar::OnLButtonDown>(),
        CMsgEntry::On<WM_MOUSEMOVE, &CMenuBar::OnMouseMove>(),
        CMsgEntry::On<WM_SIZE, &CMenuBar::OnSize>(),
        CMsgEntry::On<WM_KST_REMOVEFRAMEMENU, &CMenuBar::OnRemoveFrameMenu>(),
        CMsgEntry::NotifyRange<&CMenuBar::OnTitleToolTip>(TTN_GETDISPINFOA, 0, 0xFFFF),
        CMsgEntry::NotifyRange<&CMenuBar::OnTitleToolTip>(TTN_GETDISPINFOW, 0, 0xFFFF),
        CMsgEntry::ReflectNotify<&CMenuBar::OnTitleHotItemChange>(TBN_HOTITEMCHANGE),
    };
    static const CMessageMap map{CFlatToolBar::GetMessageMap(), entries};
    return &map;
}

const CMessageMap* CMenuBar::GetFrameMessageMap()
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_SYSCOLORCHANGE, &CMenuBar::UpdateMenuFont>(),
        CMsgEntry::On<WM_SETTINGCHANGE, &CMenuBar::UpdateMenuFont>(),
        CMsgEntry::On<WM_MENUSELECT, &CMenuBar::OnFrameMenuSelect>(),
    };
    // There is no base map here: a frame message that isn't listed finds no entry and goes
    // straight on to the frame.
    static const CMessageMap map{nullptr, entries};
    return &map;
}

const CCommandMap* CMenuBar::GetCommandMap() const
{
    // The range covers menu positions, not real command identifiers. OnUpdateCmdUI sends its
    // updates to the bar itself, so they meet this entry.
    static constexpr CCmdEntry entries[] = {
        CCmdEntry::UpdateUIRange<&CMenuBar::OnUpdateTitle>(0, 256),
    };
    static const CCommandMap map{CFlatToolBar::GetCommandMap(), entries};
    return &map;
}

int CMenuBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CFlatToolBar::OnCreate(lpcs) == -1)
        return -1;
    // The base class has to succeed first, since the control must exist to take the font. The font
    // is set before any title is added, so titles are measured with it.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(CMenuFont::Get()), FALSE);
    (void)m_frameHook.HookWindow(GetOwnerFrame());
    return 0;
}

// The parent frame comes first, then the owner, then the plain parent. The same window is hooked
// in OnCreate, owns the pop-ups and receives WM_CANCELMODE, so these uses must agree.
CWnd* CMenuBar::GetOwnerFrame() const
{
    if (CFrameWnd* pFrame = GetParentFrame())
        return pFrame;
    if (CWnd* pOwner = GetOwner())
        return pOwner;
    return GetParent();
}

void CMenuBar::UpdateMenuFont()
{
    // The refresh may replace the font handle, so the control has to be given the current one
    // right after it.
    CMenuFont::Refresh();
    if (m_hWnd != nullptr)
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(CMenuFont::Get()), TRUE);
}

// ---------------------------------------------------------------------------
// The menu

HMENU CMenuBar::LoadMenu(UINT nIDResource)
{
    // The new menu is loaded before anything is changed, so a failure leaves the titles and the
    // old menu as they were.
    kst::UniqueMenu loaded(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource)));
    if (!loaded)
        return nullptr;
    const HMENU hOld = ReplaceMenu(loaded.get());
    // A handle equal to m_loadedMenu is the bar's own and is not given out, because the assignment
    // that follows destroys it. That assignment comes after ReplaceMenu, when no title depends on
    // the old menu any more.
    const HMENU hCallers = hOld == m_loadedMenu.get() ? nullptr : hOld;
    m_loadedMenu = std::move(loaded);
    return hCallers;
}

HMENU CMenuBar::SetMenu(HMENU hMenu)
{
    const HMENU hOld = ReplaceMenu(hMenu);
    // The loaded menu is released only after the titles have been rebuilt from hMenu, and the
    // caller gets null rather than a handle that is no longer valid.
    if (m_loadedMenu && hOld == m_loadedMenu.get())
    {
        m_loadedMenu.reset();
        return nullptr;
    }
    return hOld;
}

// Rebuilds all titles from hMenu; null leaves an empty bar. It decides nothing about ownership,
// which LoadMenu and SetMenu settle from the handle it returns. Without a window only the handle
// is exchanged.
HMENU CMenuBar::ReplaceMenu(HMENU hMenu)
{
    CFrameWnd* pFrame = GetParentFrame();
    if (m_bAutoRemoveFrameMenu && pFrame != nullptr && ::GetMenu(pFrame->GetSafeHwnd()) != nullptr)
        PostMessage(WM_KST_REMOVEFRAMEMENU);

    const HMENU hOld = std::exchange(m_hMenu, hMenu);
    if (m_hWnd == nullptr)
        return hOld;

    CToolBarCtrl& toolBar = GetToolBarCtrl();
    // Deleting buttons leaves the control's string pool as it is, which is why m_strings is kept
    // across menus and not cleared here.
    while (toolBar.GetButtonCount() > 0)
        toolBar.DeleteButton(0);
    toolBar.SetImageList(nullptr);

    // The control measures text buttons with these styles.
    const DWORD dwAdded = (TBSTYLE_FLAT | TBSTYLE_TRANSPARENT) & ~GetStyle();
    // Only the styles the bar lacks are added, so taking dwAdded off again after the loop can't
    // remove one it had before. With the flat style already set, just the transparent one comes
    // and goes.
    if (dwAdded != 0)
        ModifyStyle(0, dwAdded);
    const int nItems = hMenu != nullptr ? ::GetMenuItemCount(hMenu) : 0;
    for (int i = 0; i < nItems; ++i)
    {
        char text[kMaxTitle + 1] = {};
        // Items without text, such as separators, get no button. Positions and button indexes can
        // then differ: with a separator at position 1, the item at position 2 becomes button 1
        // with command 2. Longer titles are cut to kMaxTitle characters.
        if (::GetMenuStringA(hMenu, static_cast<UINT>(i), text, kMaxTitle + 1, MF_BYPOSITION) <= 0)
            continue;
        const CString title(text);
        int iString = -1;
        // A text already in the pool is used again, so showing the same menu repeatedly doesn't
        // make the pool grow.
        for (INT_PTR k = 0; k < m_strings.GetSize(); ++k)
        {
            if (m_strings[k] == title)
            {
                iString = static_cast<int>(k);
                break;
            }
        }
        if (iString < 0)
        {
            // The pool takes a list of texts ended by an empty one.
            char pool[kMaxTitle + 2] = {};
            // The buffer is zeroed and one character longer than text, so even a title of 63
            // characters is followed by both its terminator and the empty string that ends the
            // list.
            std::memcpy(pool, text, std::strlen(text));
            iString = toolBar.AddStrings(pool);
            if (iString < 0)
                continue;
            // The pool only grows, and only through here.
            m_strings.SetAtGrow(iString, title);
        }

        TBBUTTON button{};
        button.iBitmap = I_IMAGENONE;
        // A title's command is its item's position in the menu.
        button.idCommand = i;
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE;
        button.iString = iString;
        toolBar.AddButtons(1, &button);
    }
    if (dwAdded != 0)
        ModifyStyle(dwAdded, 0);

    // The buttons have their final number and texts only now, so the bar is sized first and the
    // frame then lays itself out around it.
    toolBar.AutoSize();
    if (pFrame != nullptr)
        pFrame->RecalcLayout();
    return hOld;
}

LRESULT CMenuBar::OnRemoveFrameMenu(WPARAM, LPARAM)
{
    // The frame frees a menu of its own that it no longer carries.
    if (CFrameWnd* pFrame = GetParentFrame();
        pFrame != nullptr && ::GetMenu(pFrame->GetSafeHwnd()) != nullptr)
        pFrame->SetMenu(nullptr);
    return 0;
}

// ---------------------------------------------------------------------------
// Update-UI, tips

void CMenuBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    // One state object serves all titles in turn, with m_nID set afresh for each. Buttons are
    // walked by index, but the identifier is the menu position that GetItemID returns.
    CTitleCmdUI state(GetToolBarCtrl());
    const int nCount = GetToolBarCtrl().GetButtonCount();
    for (int i = 0; i < nCount; ++i)
    {
        state.m_nID = GetItemID(i);
        state.DoUpdate(this, FALSE);
    }
}

void CMenuBar::OnUpdateTitle(CCmdUI* pCmdUI)
{
    // The titles carry their item's position; one that is still an item of
    // the menu shown is enabled.
    const int nItems = m_hMenu != nullptr ? ::GetMenuItemCount(m_hMenu) : 0;
    // A missing menu counts as zero items and a failed count is -1; either way the title is
    // disabled. With five items, positions 0 to 4 are enabled.
    pCmdUI->Enable(static_cast<int>(pCmdUI->m_nID) < nItems);
}

void CMenuBar::OnTitleToolTip(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // The two codes come with structures of different character types, so the cast must follow the
    // code. An empty text keeps the tip from showing.
    if (pNMHDR->code == TTN_GETDISPINFOA)
    {
        auto* pInfo = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
        pInfo->hinst = nullptr;
        pInfo->szText[0] = '\0';
        pInfo->lpszText = pInfo->szText;
    }
    else
    {
        auto* pInfo = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
        pInfo->hinst = nullptr;
        pInfo->szText[0] = L'\0';
        pInfo->lpszText = pInfo->szText;
    }
}

// A zero result lets the control change its hot item, which the highlight set by SetTrackingState
// relies on.
BOOL CMenuBar::OnTitleHotItemChange(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    return FALSE;
}

// ---------------------------------------------------------------------------
// Layout

void CMenuBar::SetBarStyle(DWORD dwStyle)
{
    CFlatToolBar::SetBarStyle(dwStyle);
    // The style can be set before the window exists, when there is nothing to redraw. RDW_FRAME
    // repaints the border along with the client area.
    if (m_hWnd != nullptr)
        RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void CMenuBar::OnSize(UINT nType, int cx, int cy)
{
    CFlatToolBar::OnSize(nType, cx, cy);
    RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// ---------------------------------------------------------------------------
// Modes and the keyboard

int CMenuBar::ButtonFromPoint(CPoint point) const
{
    // The client area is tested first because a button can reach beyond the visible part of the
    // bar. HitTest answers a negative number for a point on no button, which becomes -1 here.
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        return -1;
    const int i = GetToolBarCtrl().HitTest(&point);
    return i >= 0 && i < GetToolBarCtrl().GetButtonCount() ? i : -1;
}

// Keeps mode and button in step: without a button the mode falls back to modeNone, and modeNone
// always stores -1. That same -1 clears the control's highlight.
void CMenuBar::SetTrackingState(int nMode, int iButton)
{
    if (nMode != modeNone && iButton < 0)
        nMode = modeNone;
    m_nMode = nMode;
    m_iPopupTracking = nMode == modeNone ? -1 : iButton;
    if (nMode == modePopup)
    {
        // A fresh pop-up starts with no Escape seen and with both arrows moving between titles,
        // until OnMenuSelect reports an item that needs them itself.
        m_bEscapeWasPressed = FALSE;
        m_bProcessLeftArrow = TRUE;
        m_bProcessRightArrow = TRUE;
    }
    if (m_hWnd != nullptr)
        GetToolBarCtrl().SetHotItem(m_iPopupTracking);
}

// TRUE means the message is used up and must not be dispatched. A hidden or empty bar takes
// nothing, and the test for zero buttons also protects the division in Neighbour.
BOOL CMenuBar::TranslateFrameMessage(MSG* pMsg)
{
    if (m_hWnd == nullptr || !IsWindowVisible())
        return FALSE;
    const int nCount = GetToolBarCtrl().GetButtonCount();
    if (nCount == 0)
        return FALSE;

    const UINT message = pMsg->message;
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST)
    {
        const UINT nChar = static_cast<UINT>(pMsg->wParam);
        const bool bAlt = (HIWORD(pMsg->lParam) & KF_ALTDOWN) != 0;

        // Alt alone: the system would open the window menu; the bar's
        // button mode stands for it. Alt used with another key (a mnemonic,
        // a shortcut) leaves the mode as it is when it is released.
        if (nChar == VK_MENU && (IsKeyDown(message) || message == WM_SYSKEYUP))
        {
            const bool bRepeat = (HIWORD(pMsg->lParam) & KF_REPEAT) != 0;
            // Auto-repeat of a held Alt doesn't set the flag again. Otherwise Alt held on after a
            // shortcut would count as Alt alone when released.
            if (IsKeyDown(message) && !bRepeat)
                m_bAltAlone = TRUE;
            // The exchange reads and clears the flag in one step. For Alt, F, release, the F has
            // already cleared it, so the release changes no mode.
            if (message == WM_SYSKEYUP && std::exchange(m_bAltAlone, FALSE))
            {
                if (m_nMode == modeNone)
                    SetTrackingState(modeButton, 0);
                else
                    SetTrackingState(modeNone, -1);
            }
            return TRUE;
        }
        if (!IsKeyDown(message))
            return FALSE;
        m_bAltAlone = FALSE;

        if (m_nMode == modeButton)
        {
            switch (nChar)
            {
            case VK_ESCAPE:
                SetTrackingState(modeNone, -1);
                return TRUE;
            case VK_SPACE:
            case VK_UP:
            case VK_DOWN:
                // The call returns only when the last pop-up has closed, and by then the mode has
                // been set anew.
                TrackPopup(m_iPopupTracking);
                return TRUE;
            case VK_LEFT:
            case VK_RIGHT:
                SetTrackingState(modeButton,
                                 Neighbour(m_iPopupTracking, nChar == VK_LEFT ? -1 : 1, nCount));
                return TRUE;
            default:
                break;
            }
        }

        // The mapping goes through the keyboard layout, and the mask drops the high bit that marks
        // a dead key. Keys without a character give 0 and can't be mnemonics.
        const UINT nMapped = ::MapVirtualKeyA(nChar, MAPVK_VK_TO_CHAR) & 0xFFFF;
        const bool bLetterOrDigit =
            nMapped != 0 && ::IsCharAlphaNumericA(static_cast<char>(nMapped));
        if (bLetterOrDigit && (bAlt || m_nMode == modeButton))
        {
            UINT nID = 0;
            // The control matches the character against the titles' mnemonics and answers a
            // command, that is a menu position, so CommandToIndex has to turn it into a button
            // index.
            if (GetToolBarCtrl().MapAccelerator(static_cast<TCHAR>(nMapped), &nID))
            {
                TrackPopup(CommandToIndex(nID));
                return TRUE;
            }
            // In button mode a plain letter that fits no title is swallowed with a beep, so it
            // can't be typed into the document. With Alt held it passes on, as it may be a
            // shortcut.
            if (m_nMode == modeButton && !bAlt)
            {
                ::MessageBeep(0);
                return TRUE;
            }
        }
        // Any other key ends button mode and still reaches its usual target.
        if (m_nMode == modeButton)
            SetTrackingState(modeNone, -1);
        return FALSE;
    }

    // Clicks on the bar itself are left out, since OnLButtonDown handles them. The click is not
    // swallowed, so it also does its work where it lands.
    if (IsMouseButtonMessage(message) && pMsg->hwnd != m_hWnd && m_nMode == modeButton)
        SetTrackingState(modeNone, -1);
    return FALSE;
}

// ---------------------------------------------------------------------------
// The mouse

void CMenuBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The pop-up opens on the press, and the base class doesn't see a press on a title, so the
    // control starts no click of its own.
    const int iButton = ButtonFromPoint(point);
    if (iButton >= 0)
        TrackPopup(iButton);
    else
        CFlatToolBar::OnLButtonDown(nFlags, point);
}

void CMenuBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nMode == modeButton)
    {
        const int iButton = ButtonFromPoint(point);
        if (iButton >= 0 && iButton != m_iPopupTracking)
            SetTrackingState(modeButton, iButton);
    }
    CPoint screen = point;
    // The position is kept in screen coordinates because TrackMenuMessage compares it with
    // positions from the menu's loop.
    ClientToScreen(&screen);
    m_ptMouse = screen;
    CFlatToolBar::OnMouseMove(nFlags, point);
}

// ---------------------------------------------------------------------------
// Pop-ups

void CMenuBar::TrackPopup(int iButton)
{
    CWnd* pOwner = GetOwnerFrame();
    if (m_hMenu == nullptr || pOwner == nullptr)
        return;
    CToolBarCtrl& toolBar = GetToolBarCtrl();
    // Each round shows one pop-up. A filter call may set m_iNewPopup meanwhile; it is reset to -1
    // at the top, so choosing a command or simply closing the menu ends the loop.
    while (iButton >= 0 && iButton < toolBar.GetButtonCount())
    {
        m_iNewPopup = -1;
        const UINT nItem = GetItemID(iButton);
        const HMENU hPopup = ::GetSubMenu(m_hMenu, static_cast<int>(nItem));
        if (hPopup == nullptr)
        {
            // A title without a pop-up is a command of its own.
            const UINT nID = ::GetMenuItemID(m_hMenu, static_cast<int>(nItem));
            SetTrackingState(modeNone, -1);
            // Zero and -1 stand for a separator and for an item without a command, so nothing is
            // sent for them. The command is posted and runs after this call has returned.
            if (nID != 0 && nID != static_cast<UINT>(-1))
                pOwner->PostMessage(WM_COMMAND, nID);
            return;
        }

        toolBar.PressButton(static_cast<int>(nItem), TRUE);
        UpdateWindow();
        // The pop-up opens with its first item highlighted, as a menu
        // opened from the keyboard does.
        pOwner->PostMessage(WM_KEYDOWN, VK_DOWN, 1);
        // Both key messages must be queued before the pop-up opens, since its modal loop is what
        // reads them. The value marks the key as previously down and now released, with a repeat
        // count of 1.
        pOwner->PostMessage(WM_KEYUP, VK_DOWN, static_cast<LPARAM>(0xC0000001));

        SetTrackingState(modePopup, iButton);
        m_hMenuTracking = hPopup;
        // A mouse resting where it is does not choose another title.
        ::GetCursorPos(&m_ptMouse);

        CRect rcButton;
        GetItemRect(iButton, &rcButton);
        ClientToScreen(&rcButton);
        TPMPARAMS params{};
        params.cbSize = sizeof params;
        ::GetWindowRect(::GetDesktopWindow(), &params.rcExclude);
        CPoint pt(rcButton.left, rcButton.bottom);
        // For a button with left 40, top 60 and right 90 on a bottom bar, the anchor is (40, 60)
        // and everything from y = 60 down is excluded, so the pop-up goes above. On a left bar the
        // anchor is (90, 60) and everything up to x = 90 is excluded. A bar with none of the three
        // alignments anchors below the button.
        if ((m_dwStyle & CBRS_ALIGN_BOTTOM) != 0)
        {
            pt = CPoint(rcButton.left, rcButton.top);
            params.rcExclude.top = rcButton.top;
        }
        else if ((m_dwStyle & CBRS_ALIGN_LEFT) != 0)
        {
            pt = CPoint(rcButton.right, rcButton.top);
            params.rcExclude.right = rcButton.right;
        }
        else if ((m_dwStyle & CBRS_ALIGN_RIGHT) != 0)
        {
            pt = CPoint(rcButton.left, rcButton.top);
            params.rcExclude.left = rcButton.left;
        }

        {
            // The scope ends before the button is released, so the filter is active only while the
            // pop-up is up.
            const CMenuFilterScope filter(this, &MenuInputFilter);
            // The main window updates the items; when it owns the pop-up
            // the system asks it itself.
            CWnd* pMainWnd = AfxGetMainWnd();
            if (pMainWnd != nullptr && pMainWnd != pOwner)
                pMainWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hPopup),
                                      MAKELPARAM(nItem, FALSE));
            ::TrackPopupMenuEx(hPopup, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_VERTICAL, pt.x, pt.y,
                               pOwner->GetSafeHwnd(), &params);
        }

        // The menu's loop dispatches messages, so the bar's window may have been destroyed by now
        // and the control must not be used.
        if (!::IsWindow(m_hWnd))
            return;
        toolBar.PressButton(static_cast<int>(nItem), FALSE);
        UpdateWindow();
        m_hMenuTracking = nullptr;
        // After Escape the title stays highlighted in button mode; otherwise the bar goes idle.
        // When another title follows, the next round sets modePopup again.
        SetTrackingState(m_bEscapeWasPressed ? modeButton : modeNone, iButton);
        iButton = m_iNewPopup;
    }
}

void CMenuBar::CancelPopupFor(int iNewPopup)
{
    if (iNewPopup >= 0 && iNewPopup == m_iPopupTracking)
        return;
    // The next button is stored before the cancel message is sent, because TrackPopup reads it
    // once the modal loop ends. When a single title is its own neighbour, the early return leaves
    // the pop-up open.
    m_iNewPopup = iNewPopup;
    if (CWnd* pOwner = GetOwnerFrame())
        pOwner->SendMessage(WM_CANCELMODE);
}

void CMenuBar::OnFrameMenuSelect(UINT nItemID, UINT nFlags, HMENU hMenu)
{
    OnMenuSelect(hMenu, nItemID, nFlags);
}

void CMenuBar::OnMenuSelect(HMENU hMenu, UINT, UINT nFlags)
{
    if (m_nMode != modePopup)
        return;
    // The menu closing says so with no menu.
    if (hMenu == nullptr && nFlags == 0xFFFF)
        return;
    // Right belongs to the menu while the highlighted item has a submenu, and Left belongs to it
    // while the selection is inside one. On a plain item of a submenu, Right therefore moves to
    // the next title, while Left only closes the submenu.
    m_bProcessRightArrow = (nFlags & MF_POPUP) == 0;
    m_bProcessLeftArrow = hMenu == m_hMenuTracking;
}

// Runs inside the filter hook, so FALSE lets the menu handle the message as usual.
BOOL CMenuBar::TrackMenuMessage(MSG* pMsg)
{
    const int nCount = GetToolBarCtrl().GetButtonCount();
    switch (pMsg->message)
    {
    case WM_KEYDOWN:
        switch (pMsg->wParam)
        {
        case VK_LEFT:
            if (!m_bProcessLeftArrow)
                return FALSE;
            CancelPopupFor(Neighbour(m_iPopupTracking, -1, nCount));
            return TRUE;
        case VK_RIGHT:
            if (!m_bProcessRightArrow)
                return FALSE;
            CancelPopupFor(Neighbour(m_iPopupTracking, 1, nCount));
            return TRUE;
        case VK_ESCAPE:
            // Escape is only noted here; the menu does the closing, and TrackPopup reads the flag
            // afterwards.
            m_bEscapeWasPressed = TRUE;
            return FALSE;
        default:
            return FALSE;
        }
    case WM_MOUSEMOVE:
    {
        // Inside a menu's loop mouse positions are on the screen.
        const CPoint pt(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
        // The menu's loop can report the mouse without real movement. If the pointer rests on the
        // first title and Right has opened the second, an unchanged position must not switch back.
        if (pt != m_ptMouse)
        {
            CPoint client = pt;
            ScreenToClient(&client);
            const int iButton = ButtonFromPoint(client);
            if (iButton >= 0 && iButton != m_iPopupTracking)
                CancelPopupFor(iButton);
            m_ptMouse = pt;
        }
        return FALSE;
    }
    case WM_LBUTTONDOWN:
    {
        CPoint client(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
        ScreenToClient(&client);
        // The argument that follows is -1 and not the button, because CancelPopupFor ignores a
        // request for the title that is already open.
        if (m_iPopupTracking < 0 || ButtonFromPoint(client) != m_iPopupTracking)
            return FALSE;
        // A click on the open menu's title closes it.
        CancelPopupFor(-1);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

LRESULT CALLBACK CMenuBar::MenuInputFilter(int nCode, WPARAM wParam, LPARAM lParam)
{
    const PopupTracking& tracking = Tracking();
    // Only menu input is examined; messages from dialog boxes and other modal loops go to the next
    // hook. TRUE tells the menu to ignore the message.
    if (nCode == MSGF_MENU && tracking.pMenuBar != nullptr &&
        tracking.pMenuBar->TrackMenuMessage(reinterpret_cast<MSG*>(lParam)))
        return TRUE;
    return ::CallNextHookEx(tracking.hHook, nCode, wParam, lParam);
}
