/*
 * Ties one window to its current controller and keeps the enabled state that decides how the
 * cursor looks. SetController swaps controllers, running the old one's Deactivate before the new
 * one's Activate, while ReleaseController and the delete methods take a controller out again. The
 * window handle is looked up at each use, because the bridge can be built before its window
 * exists.
 */
#include "app/ControllerViewBridge.h"

#include "app/Controller.h"
#include "framework/Exception.h"
#include "framework/Wnd.h"

ControllerViewBridge::ControllerViewBridge(CWnd* pWnd) noexcept
    : m_pWnd(pWnd), m_hSavedCursor(::LoadCursor(nullptr, IDC_ARROW)),
      m_hDisabledCursor(::LoadCursor(nullptr, IDC_NO))
{
}

HWND ControllerViewBridge::WindowHandle() const noexcept
{
    return m_pWnd ? m_pWnd->GetSafeHwnd() : nullptr;
}

bool ControllerViewBridge::SetController(CController* pController)
{
    // A nested call gets the flag as it stands, which may still describe the previous controller.
    if (m_bSettingController)
        return m_bEnabled;
    // The guard must not outlive a call that an exception leaves.
    struct Guard
    {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(m_bSettingController);

    if (m_pController)
        m_pController->Deactivate();
    m_pController = pController;
    if (pController)
    {
        try
        {
            // The bridge goes in first, so that Activate can already reach the window through it.
            pController->SetBridge(this);
            pController->Activate();
            // Reached only when both calls return. Null skips this block and leaves the flag
            // alone.
            m_bEnabled = true;
        }
        catch (CNotSupportedException* e)
        {
            m_bEnabled = false;
            e->Delete();
        }
    }
    HWND hWnd = WindowHandle();
    if (hWnd && ::IsWindow(hWnd) && m_bEnabled)
        ::InvalidateRect(hWnd, nullptr, TRUE);
    return m_bEnabled;
}

bool ControllerViewBridge::ReleaseController()
{
    if (m_pController)
    {
        HWND hWnd = WindowHandle();
        // The class cursor outlives the controller, so the no-entry cursor would otherwise stay on
        // every window of the class.
        if (!m_bEnabled && hWnd)
            ::SetClassLongPtr(hWnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(m_hSavedCursor));
        m_pController->Deactivate();
    }
    m_pController = nullptr;
    return true;
}

void ControllerViewBridge::EnableController(bool bEnable)
{
    m_bEnabled = bEnable;
    UpdateCursor();
    HWND hWnd = WindowHandle();
    if (!bEnable && hWnd && ::GetCapture() == hWnd)
        ::ReleaseCapture();
}

void ControllerViewBridge::CancelControllerAction()
{
    if (m_pController)
        m_pController->Cancel();
}

void ControllerViewBridge::DeleteCurrentController()
{
    CController* pController = m_pController;
    // Forgotten before the deletion, so that a Deactivate which asks the bridge finds no current
    // controller instead of one half gone.
    m_pController = nullptr;
    DeleteControllerChain(pController);
}

void ControllerViewBridge::DeleteControllerChain(CController* pController)
{
    if (!pController)
        return;
    if (pController->HasChildController())
    {
        DeleteControllerChain(pController->GetChildController());
        // The parent's Deactivate must not find its deleted child.
        pController->m_pChildController = nullptr;
    }
    pController->Deactivate();
    delete pController;
}

void ControllerViewBridge::UpdateCursor()
{
    HWND hWnd = WindowHandle();
    if (!hWnd)
        return;
    if (m_bEnabled)
    {
        const auto classCursor = reinterpret_cast<HCURSOR>(::GetClassLongPtr(hWnd, GCLP_HCURSOR));
        // Only the no-entry cursor is replaced. Any other class cursor stays, and enabling twice
        // changes nothing more.
        if (classCursor == m_hDisabledCursor)
        {
            ::SetClassLongPtr(hWnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(m_hSavedCursor));
            ::SetCursor(m_hSavedCursor);
        }
    }
    else
    {
        ::SetClassLongPtr(hWnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(m_hDisabledCursor));
        ::SetCursor(m_hDisabledCursor);
    }
}
