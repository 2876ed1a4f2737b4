#include "app/NavigationController.h"

#include "app/PresentationView.h"
#include "framework/Exception.h"
#include "render/GLDiagnostics.h"

namespace
{

// The diagnostics switch that lets Alt turn zooming into a change of the
// field of view.
constexpr int kDiagnosticsFieldOfView = 0x100;
// Camera units (degrees for orbiting) per pixel of mouse movement.
constexpr double kMouseScale = 0.5;
// Zoom steps per unit of wheel delta.
constexpr double kWheelScale = -0.1;

[[nodiscard]] bool IsKeyHeld(int virtualKey)
{
    return ::GetKeyState(virtualKey) < 0;
}

} // namespace

void XQXRController::SetBridge(ControllerViewBridge* pBridge)
{
    CController::SetBridge(pBridge);
    if (pBridge != nullptr && dynamic_cast<CQXR3DView*>(pBridge) == nullptr)
        AfxThrowNotSupportedException();
}

CQXR3DView* XQXRController::View() const
{
    return dynamic_cast<CQXR3DView*>(m_pBridge);
}

int XQXRController::GetDiagnostics() const
{
    return IsDiagnosticsEnabled();
}

bool XQXRController::ZoomsFieldOfView() const
{
    return IsKeyHeld(VK_MENU) && (GetDiagnostics() & kDiagnosticsFieldOfView) != 0;
}

void XQXRController::Press(int x, int y)
{
    m_lastX = x;
    m_lastY = y;
    CQXR3DView* pView = View();
    if (pView == nullptr)
        return;
    if (pView->GetSafeHwnd() != nullptr)
        ::SetCapture(pView->GetSafeHwnd());
    pView->BeginFastNavigation();
}

void XQXRController::ReleaseCaptureUnless(bool bOtherDown) const
{
    const CQXR3DView* pView = View();
    if (bOtherDown || pView == nullptr || pView->GetSafeHwnd() == nullptr)
        return;
    if (::GetCapture() == pView->GetSafeHwnd())
        ::ReleaseCapture();
}

void XQXRController::RedrawView() const
{
    if (CQXR3DView* pView = View())
        pView->RedrawNow();
}

void XQXRController::OnLButtonDown(UINT, int x, int y)
{
    m_bMoved = false;
    m_bLeftDown = true;
    Press(x, y);
}

void XQXRController::OnLButtonUp(UINT, int, int)
{
    m_bLeftDown = false;
    ReleaseCaptureUnless(m_bRightDown || m_bMiddleDown);
    if (CQXR3DView* pView = View())
        pView->EndFastNavigation();
    RedrawView();
}

void XQXRController::OnRButtonDown(UINT, int x, int y)
{
    m_bRightDown = true;
    m_bMoved = false;
    Press(x, y);
}

void XQXRController::OnRButtonUp(UINT, int, int)
{
    m_bRightDown = false;
    ReleaseCaptureUnless(m_bLeftDown || m_bMiddleDown);
    if (CQXR3DView* pView = View())
        pView->EndFastNavigation();
    // A click without a move changed nothing to show.
    if (m_bMoved)
        RedrawView();
}

void XQXRController::OnMButtonDown(UINT, int x, int y)
{
    m_bMiddleDown = true;
    Press(x, y);
}

void XQXRController::OnMButtonUp(UINT, int, int)
{
    m_bMiddleDown = false;
    ReleaseCaptureUnless(m_bLeftDown || m_bRightDown);
    if (CQXR3DView* pView = View())
        pView->EndFastNavigation();
    RedrawView();
}

void XQXRController::OnMouseMove(UINT, int x, int y)
{
    const double dx = x - m_lastX;
    const double dy = y - m_lastY;
    m_bMoved = true;
    CQXR3DView* pView = View();
    if (pView != nullptr)
    {
        if (m_bLeftDown || m_bRightDown)
            pView->BeginFastNavigation();
        if ((m_bLeftDown && m_bRightDown) || m_bMiddleDown)
        {
            if (!m_bLockPanHorizontal)
                pView->PanCamera(-dx * kMouseScale, 0.0);
            if (!m_bLockPanVertical)
                pView->PanCamera(0.0, dy * kMouseScale);
        }
        else if (m_bLeftDown)
        {
            pView->OrbitCamera(m_bLockOrbitVertical ? 0.0 : -dy * kMouseScale,
                               m_bLockOrbitHorizontal ? 0.0 : -dx * kMouseScale);
        }
        else if (m_bRightDown)
        {
            if (ZoomsFieldOfView())
                pView->ChangeFieldOfView(dy * kMouseScale);
            else
                pView->ZoomStep(dy * kMouseScale);
        }
    }
    m_lastX = x;
    m_lastY = y;
    if (m_bLeftDown || m_bRightDown || m_bMiddleDown)
        RedrawView();
}

bool XQXRController::OnMouseWheel(UINT, short zDelta, int, int)
{
    CQXR3DView* pView = View();
    if (pView == nullptr)
        return true;
    if (ZoomsFieldOfView())
        pView->ChangeFieldOfView(zDelta * kWheelScale);
    else
        pView->ZoomStep(zDelta * kWheelScale);
    pView->RedrawNow();
    return true;
}

void XQXRController::OnKeyDown(UINT nChar, UINT, UINT)
{
    CQXR3DView* pView = View();
    if (pView == nullptr || IsKeyHeld(VK_CONTROL))
        return;
    switch (nChar)
    {
    case VK_LEFT:
        pView->OrbitCamera(0.0, 1.0);
        break;
    case VK_RIGHT:
        pView->OrbitCamera(0.0, -1.0);
        break;
    case VK_UP:
        pView->OrbitCamera(1.0, 0.0);
        break;
    case VK_DOWN:
        pView->OrbitCamera(-1.0, 0.0);
        break;
    default:
        return;
    }
    // Keys move the camera as the mouse does: the picture follows at once.
    pView->RedrawNow();
}

void XQXRController::OnKeyUp(UINT nChar, UINT, UINT)
{
    CQXR3DView* pView = View();
    if (pView == nullptr || !IsKeyHeld(VK_CONTROL))
        return;
    switch (nChar)
    {
    case VK_LEFT:
        pView->ViewFromLeft();
        break;
    case VK_RIGHT:
        pView->ViewFromRight();
        break;
    case VK_UP:
        pView->ViewFromTop();
        break;
    case VK_DOWN:
        pView->ViewFromFront();
        break;
    default:
        return;
    }
    pView->RedrawNow();
}
