#pragma once
// CController: what a graphics window's input means. Each controllable window
// (XControllableWnd) hands its mouse, keyboard, focus, cursor and
// notification messages to its current controller through the window's
// ControllerViewBridge; selecting, rubber bands, in-place editing and 3D
// navigation are controllers.
//
// The base input handlers pass each call on to the child controller, when a
// subclass set one, and otherwise do nothing. Mouse positions are client
// coordinates, except OnMouseWheel's, which are screen coordinates as the
// wheel message brings them.
//
// A controller that cannot serve a window throws CNotSupportedException* from
// SetBridge or Activate; the window then keeps it but disabled.

#include <windows.h>

#include <memory>

class CMatrix;
class CPoint3;
class CRegion3;
class CRgn;
class CWnd;
class ControllerViewBridge;
class I2DRenderer;
class IMesh;
class IRenderer;

class CController
{
public:
    CController();
    CController(const CController&) = delete;
    CController& operator=(const CController&) = delete;
    virtual ~CController();

    // Called when the controller becomes current.
    virtual void Activate() {}
    // Aborts the gesture in progress.
    virtual void Cancel() {}
    // Called when the controller is replaced or removed.
    virtual void Deactivate() {}

    // A region that the window's overlay should cover while this controller
    // is current, or null. The controller keeps the object; the window may
    // take its handle.
    [[nodiscard]] virtual CRgn* GetOverlayRegion() { return nullptr; }
    // Feedback drawn over the window's picture.
    virtual void Draw2D(I2DRenderer& renderer) {}
    virtual void Draw3D(IRenderer& renderer) {}

    // A marker at a corner of a box: a ball at the corner and one arm per
    // axis, each ending in a ball, reaching by arm's component on that axis.
    virtual void DrawCornerMarker(IRenderer& renderer, const CPoint3& corner, const CPoint3& arm);
    // Corner markers at the eight corners of the box, transformed by the
    // matrix and drawn in the colour; arms point into the box and are at most
    // one unit long. An empty box draws nothing.
    virtual void DrawSelectionBox(IRenderer& renderer, const CRegion3& box, const CMatrix& matrix,
                                  COLORREF color);

    // Mouse buttons and moves, in client coordinates.
    virtual void OnLButtonDown(UINT nFlags, int x, int y);
    virtual void OnLButtonDblClk(UINT nFlags, int x, int y);
    virtual void OnLButtonUp(UINT nFlags, int x, int y);
    virtual void OnRButtonDown(UINT nFlags, int x, int y);
    virtual void OnRButtonDblClk(UINT nFlags, int x, int y);
    virtual void OnRButtonUp(UINT nFlags, int x, int y);
    // Keys: the key or character, the repeat count and the key flags (the
    // high word of the key message's lParam).
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnMouseMove(UINT nFlags, int x, int y);
    virtual void OnMButtonUp(UINT nFlags, int x, int y);
    virtual void OnMButtonDown(UINT nFlags, int x, int y);
    virtual void OnMButtonDblClk(UINT nFlags, int x, int y);
    // The wheel at a screen position; true when the controller used it. Not
    // passed on to the child.
    [[nodiscard]] virtual bool OnMouseWheel(UINT nFlags, short zDelta, int x, int y)
    {
        return false;
    }
    virtual void OnSysCommand(UINT nID, LPARAM lParam);
    // "WM_CONTROLLER_MESSAGE" sent to the window; its result.
    [[nodiscard]] virtual LRESULT OnControllerMessage(WPARAM wParam, LPARAM lParam) { return 0; }
    // WM_SETCURSOR; true when the controller set the cursor.
    [[nodiscard]] virtual bool OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
    {
        return false;
    }
    virtual void OnSetFocus(CWnd* pOldWnd) {}
    virtual void OnKillFocus(CWnd* pNewWnd) {}
    // WM_NOTIFY from a child of the window: non-zero when handled, with the
    // message's result in *pResult.
    [[nodiscard]] virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
    {
        return FALSE;
    }

    [[nodiscard]] virtual bool HasChildController() { return m_pChildController != nullptr; }
    [[nodiscard]] virtual CController* GetChildController() { return m_pChildController; }
    // The bridge of the window that the controller serves.
    virtual void SetBridge(ControllerViewBridge* pBridge) { m_pBridge = pBridge; }

protected:
    // Not owned.
    ControllerViewBridge* m_pBridge = nullptr;
    // Made by the first DrawSelectionBox with that renderer and kept for the
    // controller's life, so the cylinder keeps the arm length of the first
    // box drawn.
    std::unique_ptr<IMesh> m_sphereMesh;
    std::unique_ptr<IMesh> m_cylinderMesh;
    // Receives the input handlers' calls; set only by subclasses. Owned by
    // the chain: ControllerViewBridge::DeleteControllerChain deletes it.
    CController* m_pChildController = nullptr;

private:
    // DeleteControllerChain forgets each child it deleted, so that the
    // parent's Deactivate does not find it.
    friend class ControllerViewBridge;
};
