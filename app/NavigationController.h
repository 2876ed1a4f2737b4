#pragma once
// XQXRController: the navigation controller that every 3D view carries (the
// view installs a new one whenever its controller is cleared). The left
// button orbits the camera, the right button zooms, both together or the
// middle button pan, the wheel zooms; the arrow keys orbit and, released
// with Ctrl held, jump to the four preset views.
//
// Each press takes the mouse capture, which goes back when the last button
// is released; drawing runs in fast mode from a press until a release.

#include "app/Controller.h"

#include <windows.h>

class CQXR3DView;

class XQXRController : public CController
{
public:
    XQXRController() = default;

    // A window that is not a 3D view cannot be navigated: the bridge keeps
    // the controller disabled.
    void SetBridge(ControllerViewBridge* pBridge) override;

    void OnLButtonDown(UINT nFlags, int x, int y) override;
    void OnLButtonUp(UINT nFlags, int x, int y) override;
    void OnRButtonDown(UINT nFlags, int x, int y) override;
    void OnRButtonUp(UINT nFlags, int x, int y) override;
    void OnMButtonDown(UINT nFlags, int x, int y) override;
    void OnMButtonUp(UINT nFlags, int x, int y) override;
    void OnMouseMove(UINT nFlags, int x, int y) override;
    // Zooms by a tenth of the wheel's delta; always handled.
    [[nodiscard]] bool OnMouseWheel(UINT nFlags, short zDelta, int x, int y) override;
    // Without Ctrl the arrow keys orbit by one degree.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // With Ctrl the arrow keys choose a preset view on release.
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;

    [[nodiscard]] bool IsLeftDown() const noexcept { return m_bLeftDown; }
    [[nodiscard]] bool IsRightDown() const noexcept { return m_bRightDown; }
    [[nodiscard]] bool IsMiddleDown() const noexcept { return m_bMiddleDown; }
    [[nodiscard]] bool HasMoved() const noexcept { return m_bMoved; }

protected:
    // The program's diagnostic switches, as read for this run.
    [[nodiscard]] virtual int GetDiagnostics() const;

private:
    // The view behind the bridge; null while there is none.
    [[nodiscard]] CQXR3DView* View() const;
    void Press(int x, int y);
    // Gives the capture back unless another button still holds it.
    void ReleaseCaptureUnless(bool bOtherDown) const;
    void RedrawView() const;
    // Alt held with the diagnostics' field-of-view switch on: zooming changes
    // the field of view instead of moving the eye.
    [[nodiscard]] bool ZoomsFieldOfView() const;

    bool m_bRightDown = false;
    bool m_bLeftDown = false;
    bool m_bMiddleDown = false;
    bool m_bMoved = false;
    int m_lastX = 0;
    int m_lastY = 0;
    // Axis locks of panning and orbiting; nothing sets them yet.
    bool m_bLockPanVertical = false;
    bool m_bLockPanHorizontal = false;
    bool m_bLockOrbitVertical = false;
    bool m_bLockOrbitHorizontal = false;
};
