/*
 * Lets several hook objects see one window's messages through a single replaced window procedure.
 * HookWndProc receives a message, Dispatch records it and hands it to the head of that window's
 * chain, and the base WindowProc follows m_pNext until the last hook calls the saved procedure.
 * The first hook swaps the procedure in, and later ones copy the saved pointer. The last to leave
 * restores it or, when another procedure sits on top, stores it as a window property for Dispatch
 * and AddHook to find.
 */
#include "app/SubclassWnd.h"

#include "framework/Wnd.h"

#include <utility>

IMPLEMENT_DYNAMIC(CSubclassWnd, CObject)

namespace
{

// Kept on a window whose last hook went while someone else's procedure sat
// over ours: ours is still called and passes messages on to this one.
constexpr char kPassOnProperty[] = "Kst.SubclassWnd.PassOn";

WNDPROC CurrentWndProc(HWND hWnd)
{
    return reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
}

// The message being handled while a hook sees it; the previous one again
// afterwards, for nested messages.
class CurrentMessageScope
{
public:
    CurrentMessageScope(MSG& current, const MSG& message) noexcept
        : m_current(current), m_saved(std::exchange(current, message))
    {
    }
    ~CurrentMessageScope() { m_current = m_saved; }
    CurrentMessageScope(const CurrentMessageScope&) = delete;
    CurrentMessageScope& operator=(const CurrentMessageScope&) = delete;

private:
    MSG& m_current;
    MSG m_saved;
};

} // namespace

// ---------------------------------------------------------------------------
// CSubclassWnd

CSubclassWnd::~CSubclassWnd()
{
    Unhook();
}

BOOL CSubclassWnd::HookWindow(HWND hWnd)
{
    CSubclassWndMap& map = CSubclassWndMap::GetInstance();
    // The old chain must be left before AddHook overwrites m_hWnd and m_pNext, which RemoveHook
    // needs for unlinking. A FALSE further down therefore still leaves this hook detached.
    if (m_hWnd != nullptr)
        map.RemoveHook(this);
    if (hWnd == nullptr)
        return TRUE;
    if (!::IsWindow(hWnd))
        return FALSE;
    map.AddHook(hWnd, this);
    return TRUE;
}

BOOL CSubclassWnd::HookWindow(CWnd* pWnd)
{
    return HookWindow(pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr);
}

void CSubclassWnd::Unhook() noexcept
{
    if (m_hWnd != nullptr)
        CSubclassWndMap::GetInstance().RemoveHook(this);
}

const MSG& CSubclassWnd::GetCurrentMessage()
{
    return CSubclassWndMap::GetInstance().CurrentMessage();
}

LRESULT CSubclassWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pNext != nullptr)
        return m_pNext->WindowProc(message, wParam, lParam);
    // A hook that let go while handling the message still passes it on.
    const HWND hWnd = m_hWnd != nullptr ? m_hWnd : GetCurrentMessage().hwnd;
    if (m_pOldWndProc == nullptr)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    // RemoveHook leaves m_pOldWndProc set, so a hook that has just let go can still reach the
    // saved procedure here.
    return ::CallWindowProcA(m_pOldWndProc, hWnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// CSubclassWndMap

CSubclassWnd* CSubclassWndMap::FindHead(HWND hWnd) const
{
    void* pHead = nullptr;
    return Lookup(hWnd, pHead) ? static_cast<CSubclassWnd*>(pHead) : nullptr;
}

void CSubclassWndMap::AddHook(HWND hWnd, CSubclassWnd* pSubclassWnd)
{
    CSubclassWnd* pHead = FindHead(hWnd);
    // All hooks on a window carry the same saved procedure, so whichever goes last can give it
    // back.
    if (pHead != nullptr)
        pSubclassWnd->m_pOldWndProc = pHead->m_pOldWndProc;
    else if (auto pPassOn = reinterpret_cast<WNDPROC>(::GetPropA(hWnd, kPassOnProperty)))
    {
        // Our procedure never left the window: the chain takes over again
        // where the passing on stopped.
        ::RemovePropA(hWnd, kPassOnProperty);
        // Swapping our procedure in again would save one that leads back to ours, and messages
        // would go round without end.
        pSubclassWnd->m_pOldWndProc = pPassOn;
    }
    else
    {
        pSubclassWnd->m_pOldWndProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookWndProc)));
    }
    pSubclassWnd->m_pNext = pHead;
    pSubclassWnd->m_hWnd = hWnd;
    SetAt(hWnd, pSubclassWnd);
}

void CSubclassWndMap::RemoveHook(CSubclassWnd* pSubclassWnd)
{
    const HWND hWnd = pSubclassWnd->m_hWnd;
    CSubclassWnd* pHead = FindHead(hWnd);
    // With three hooks on a window, removing the middle one links the newest to the oldest and
    // keeps the head; removing the newest makes the middle one the head.
    if (pHead == pSubclassWnd)
        pHead = pSubclassWnd->m_pNext;
    else
    {
        for (CSubclassWnd* p = pHead; p != nullptr; p = p->m_pNext)
        {
            if (p->m_pNext == pSubclassWnd)
            {
                p->m_pNext = pSubclassWnd->m_pNext;
                break;
            }
        }
    }
    if (pHead != nullptr)
        SetAt(hWnd, pHead);
    else
    {
        RemoveKey(hWnd);
        ReleaseWindow(hWnd, pSubclassWnd->m_pOldWndProc);
    }
    pSubclassWnd->m_hWnd = nullptr;
    pSubclassWnd->m_pNext = nullptr;
}

void CSubclassWndMap::RemoveAllHooks(HWND hWnd)
{
    CSubclassWnd* p = FindHead(hWnd);
    if (p == nullptr)
        return;
    // Taken while the chain is still at hand, since ReleaseWindow needs it after the hooks are
    // unlinked.
    const WNDPROC pOldWndProc = p->m_pOldWndProc;
    RemoveKey(hWnd);
    while (p != nullptr)
    {
        CSubclassWnd* pNext = p->m_pNext;
        p->m_hWnd = nullptr;
        p->m_pNext = nullptr;
        p = pNext;
    }
    ReleaseWindow(hWnd, pOldWndProc);
}

void CSubclassWndMap::ReleaseWindow(HWND hWnd, WNDPROC pOldWndProc)
{
    if (!::IsWindow(hWnd))
        return;
    // Writing the old procedure back while another sits over ours would cut that one out, so it is
    // restored only when ours is the current one.
    if (CurrentWndProc(hWnd) == &HookWndProc)
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pOldWndProc));
    else
        ::SetPropA(hWnd, kPassOnProperty, reinterpret_cast<HANDLE>(pOldWndProc));
}

LRESULT CALLBACK CSubclassWndMap::HookWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GetInstance().Dispatch(hWnd, message, wParam, lParam);
}

LRESULT CSubclassWndMap::Dispatch(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A message sent from inside a hook opens a second scope and falls back to this one when done.
    // The time and point of the MSG stay zero.
    const CurrentMessageScope scope(m_current, MSG{hWnd, message, wParam, lParam, 0, {}});
    CSubclassWnd* pHead = FindHead(hWnd);
    if (pHead == nullptr)
    {
        // Read before the removal below, because WM_NCDESTROY itself still has to reach the
        // window's former procedure.
        const auto pPassOn = reinterpret_cast<WNDPROC>(::GetPropA(hWnd, kPassOnProperty));
        if (message == WM_NCDESTROY)
            ::RemovePropA(hWnd, kPassOnProperty);
        if (pPassOn == nullptr)
            return ::DefWindowProcA(hWnd, message, wParam, lParam);
        return ::CallWindowProcA(pPassOn, hWnd, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY)
    {
        // The window's last message: the hooks let go first, so that none
        // is left on a window that is gone.
        const WNDPROC pOldWndProc = pHead->m_pOldWndProc;
        // ReleaseWindow may store the property during this call, so it is removed afterwards: a
        // window's properties should be gone before it is. The hooks don't get this message; it
        // goes straight to the procedure saved above.
        RemoveAllHooks(hWnd);
        ::RemovePropA(hWnd, kPassOnProperty);
        return ::CallWindowProcA(pOldWndProc, hWnd, message, wParam, lParam);
    }
    return pHead->WindowProc(message, wParam, lParam);
}
