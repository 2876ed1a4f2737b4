#include "catalog/CatalogView.h"

#include "catalog/CatControl.h"
#include "catalog/CatMenu.h"
#include "framework/Handles.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CCatalogView, CScrollView)

namespace
{

// What a click answers on activation: not MA_ACTIVATE's 1, so the click
// does not make the catalog its frame's active view.
constexpr int kMouseActivateAnswer = 6;

// The brush of the catalog's background, shared by the view's window class
// and its controls' colours.
HBRUSH CatalogBackgroundBrush()
{
    static kst::UniqueGdiObject<HBRUSH> brush(::CreateSolidBrush(kCatalogBackgroundColor));
    return brush.get();
}

// Text that reads on the background: white on a dark one, black on a light
// one.
COLORREF TextColourOn(COLORREF background) noexcept
{
    const int luminance =
        (GetRValue(background) * 299 + GetGValue(background) * 587 + GetBValue(background) * 114) /
        1000;
    return luminance < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

} // namespace

CCatalogView::CCatalogView()
{
    // The controls are windows laid out over the whole menu.
    SetScrollChildren(true);
}

const CMessageMap* CCatalogView::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_SIZE, &CCatalogView::OnSize>(),
        CMsgEntry::On<WM_MOUSEWHEEL, &CCatalogView::OnMouseWheel>(),
        CMsgEntry::On<WM_MOUSEACTIVATE, &CCatalogView::OnMouseActivate>(),
        CMsgEntry::On<WM_CTLCOLOR, &CCatalogView::OnCtlColor>(),
    };
    static const CMessageMap map{CScrollView::GetMessageMap(), entries};
    return &map;
}

BOOL CCatalogView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CScrollView::PreCreateWindow(cs))
        return FALSE;
    // One class for every catalog view, made from the class asked for with
    // the catalog's background.
    static bool registered = false;
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    if (!registered)
    {
        WNDCLASSA existing{};
        if (!::GetClassInfoA(instance, kClassName, &existing))
        {
            WNDCLASSA wc{};
            if (!::GetClassInfoA(instance, cs.lpszClass, &wc) &&
                !::GetClassInfoA(nullptr, cs.lpszClass, &wc))
                return FALSE;
            wc.hInstance = instance;
            wc.lpszClassName = kClassName;
            wc.hbrBackground = CatalogBackgroundBrush();
            if (::RegisterClassA(&wc) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
                return FALSE;
        }
        registered = true;
    }
    cs.lpszClass = kClassName;
    return TRUE;
}

void CCatalogView::OnDraw(CDC*) {}

HBRUSH CCatalogView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Statics that bring no colours of their own (a group box's caption, a
    // label without a style) write on the catalog's background in a colour
    // that reads on it; the system's colours would be dark on a light box.
    if (nCtlColor != CTLCOLOR_STATIC)
        return CScrollView::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetTextColor(TextColourOn(kCatalogBackgroundColor));
    pDC->SetBkColor(kCatalogBackgroundColor);
    return CatalogBackgroundBrush();
}

void CCatalogView::OnInitialUpdate()
{
    SetScrollHeight(m_menu ? m_menu->GetHeight() : 0);
}

void CCatalogView::OnMenuShown(const std::shared_ptr<CCatMenu>& menu, bool newMenu)
{
    if (newMenu && m_menu)
    {
        ScrollToPosition(CPoint(0, 0));
        m_menu->ShowControls(false);
        Invalidate();
    }
    m_menu = menu;
    if (!m_menu)
        return;
    m_menu->CreateWindows(this);
    SetScrollHeight(m_menu->GetHeight());
}

void CCatalogView::OnModelChanged(int what, int detail)
{
    if (what == changeMenusDropped)
    {
        m_menu.reset();
        SetScrollHeight(0);
    }
    CCatalogObserver<CScrollView>::OnModelChanged(what, detail);
}

BOOL CCatalogView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (m_menu)
    {
        // Held: the command may show another menu or reload this one.
        const std::shared_ptr<CCatMenu> menu = m_menu;
        if (const std::shared_ptr<CCatControl> control = menu->GetControl(LOWORD(wParam)))
            control->OnCommand(HIWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)));
    }
    return CScrollView::OnCommand(wParam, lParam);
}

void CCatalogView::OnSize(UINT type, int cx, int cy)
{
    CScrollView::OnSize(type, cx, cy);
    if (!m_menu)
        return;
    const std::shared_ptr<CCatMenu> menu = m_menu;
    for (const auto& control : menu->GetControls())
        control->OnResize();
    SetScrollHeight(menu->GetHeight());
}

void CCatalogView::SetScrollHeight(int height)
{
    SetScrollSizes(MM_TEXT, CSize(0, std::max(height, 0)));
}

BOOL CCatalogView::OnMouseWheel(UINT, short delta, CPoint)
{
    // A notch scrolls a page, not the scroll view's three lines as well.
    if (delta > 0)
        OnVScroll(SB_PAGEUP, 0, nullptr);
    else if (delta < 0)
        OnVScroll(SB_PAGEDOWN, 0, nullptr);
    return TRUE;
}

int CCatalogView::OnMouseActivate(CWnd*, UINT, UINT)
{
    return kMouseActivateAnswer;
}

BOOL CCatalogView::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN)
    {
        if (pMsg->wParam == VK_RETURN)
        {
            SetFocus();
        }
        else if (pMsg->wParam == VK_DELETE)
        {
            char className[16] = {};
            const HWND focus = ::GetFocus();
            if (focus != nullptr && ::GetClassNameA(focus, className, sizeof(className)) > 0 &&
                ::lstrcmpiA(className, "Edit") == 0)
                return ::IsDialogMessageA(m_hWnd, pMsg);
        }
    }
    return CScrollView::PreTranslateMessage(pMsg);
}
