#include "catalog/CatalogView.h"

#include "catalog/CatControl.h"
#include "catalog/CatMenu.h"
#include "framework/Handles.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CCatalogView, CView)

namespace
{

// What a click answers on activation: not MA_ACTIVATE's 1, so the click
// does not make the catalog its frame's active view.
constexpr int kMouseActivateAnswer = 6;
constexpr int kLineStep = 20;

} // namespace

const CMessageMap* CCatalogView::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_SIZE, &CCatalogView::OnSize>(),
        CMsgEntry::On<WM_VSCROLL, &CCatalogView::OnVScroll>(),
        CMsgEntry::On<WM_MOUSEWHEEL, &CCatalogView::OnMouseWheel>(),
        CMsgEntry::On<WM_MOUSEACTIVATE, &CCatalogView::OnMouseActivate>(),
    };
    static const CMessageMap map{CView::GetMessageMap(), entries};
    return &map;
}

BOOL CCatalogView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CView::PreCreateWindow(cs))
        return FALSE;
    // One class for every catalog view, made from the class asked for with
    // the catalog's background.
    static kst::UniqueGdiObject<HBRUSH> brush(::CreateSolidBrush(kCatalogBackgroundColor));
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
            wc.hbrBackground = brush.get();
            if (::RegisterClassA(&wc) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
                return FALSE;
        }
        registered = true;
    }
    cs.lpszClass = kClassName;
    cs.style |= WS_VSCROLL;
    return TRUE;
}

void CCatalogView::OnDraw(CDC*) {}

void CCatalogView::OnInitialUpdate()
{
    SetScrollHeight(m_menu ? m_menu->GetHeight() : 0);
}

void CCatalogView::OnMenuShown(const std::shared_ptr<CCatMenu>& menu, bool newMenu)
{
    if (newMenu && m_menu)
    {
        ScrollTo(0);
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
    CCatalogObserver<CView>::OnModelChanged(what, detail);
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
    return CView::OnCommand(wParam, lParam);
}

void CCatalogView::OnSize(UINT, int, int)
{
    Default();
    if (!m_menu)
        return;
    const std::shared_ptr<CCatMenu> menu = m_menu;
    for (const auto& control : menu->GetControls())
        control->OnResize();
    SetScrollHeight(menu->GetHeight());
}

void CCatalogView::SetScrollHeight(int height)
{
    m_scrollHeight = std::max(height, 0);
    if (GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    SCROLLINFO info{sizeof(info)};
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = std::max(m_scrollHeight - 1, 0);
    info.nPage = static_cast<UINT>(std::max(client.Height(), 0));
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    ScrollTo(m_scrollY);
}

void CCatalogView::ScrollTo(int y)
{
    int limit = 0;
    if (GetSafeHwnd() != nullptr)
    {
        CRect client;
        GetClientRect(&client);
        limit = std::max(m_scrollHeight - client.Height(), 0);
    }
    const int target = std::clamp(y, 0, limit);
    if (target == m_scrollY)
        return;
    const int delta = m_scrollY - target;
    m_scrollY = target;
    if (GetSafeHwnd() == nullptr)
        return;
    // The controls' windows move with the content.
    ::ScrollWindowEx(m_hWnd, 0, delta, nullptr, nullptr, nullptr, nullptr,
                     SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    ::SetScrollPos(m_hWnd, SB_VERT, m_scrollY, TRUE);
}

void CCatalogView::OnVScroll(UINT code, UINT position, CWnd*)
{
    CRect client;
    GetClientRect(&client);
    const int page = std::max(client.Height(), 1);
    switch (code)
    {
    case SB_LINEUP:
        ScrollTo(m_scrollY - kLineStep);
        break;
    case SB_LINEDOWN:
        ScrollTo(m_scrollY + kLineStep);
        break;
    case SB_PAGEUP:
        ScrollTo(m_scrollY - page);
        break;
    case SB_PAGEDOWN:
        ScrollTo(m_scrollY + page);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        ScrollTo(static_cast<int>(position));
        break;
    case SB_TOP:
        ScrollTo(0);
        break;
    case SB_BOTTOM:
        ScrollTo(m_scrollHeight);
        break;
    default:
        break;
    }
}

BOOL CCatalogView::OnMouseWheel(UINT, short delta, CPoint)
{
    // A notch scrolls a page.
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
    return CView::PreTranslateMessage(pMsg);
}
