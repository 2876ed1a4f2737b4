#pragma once
// ControllerViewBridge: the window side of the controller model, mixed into
// every controllable window (XControllableWnd). It holds the window's current
// controller, whether that controller takes input, and the cursors that show
// it; it converts between the window's pixels and the world of its picture
// for the controller.
//
// The bridge never deletes a controller on its own: whoever installs one
// removes it with DeleteCurrentController or keeps it elsewhere.

#include "foundation/Point2.h"
#include "foundation/Region.h"
#include "framework/Types.h"

#include <windows.h>

class CController;
class CWnd;

// Directions of the bridge's conversions; any other value converts nothing.
namespace ConvertDirection
{
inline constexpr int DeviceToWorld = 0;
inline constexpr int WorldToDevice = 1;
} // namespace ConvertDirection

class ControllerViewBridge
{
public:
    // The window is the one that embeds the bridge; it may not exist yet.
    explicit ControllerViewBridge(CWnd* pWnd) noexcept;
    ControllerViewBridge(const ControllerViewBridge&) = delete;
    ControllerViewBridge& operator=(const ControllerViewBridge&) = delete;
    virtual ~ControllerViewBridge() = default;

    // Between device pixels and world units, in the direction given; each
    // reads one side and writes the other. Only windows with a world mapping
    // override them: the base leaves both sides untouched.
    virtual void ConvertLength(int direction, int& deviceLength, double& worldLength) {}
    virtual void ConvertPoint(int direction, CPoint& devicePoint, CPoint2& worldPoint) {}
    virtual void ConvertRect(int direction, CRect& deviceRect, CRegion2& worldBox) {}

    // Makes the controller current (null removes the current one without
    // changing whether the bridge is enabled): the old one is deactivated,
    // the new one gets the bridge and is activated, and the window is
    // repainted. A controller that throws CNotSupportedException* there
    // stays current but disabled; other exceptions pass to the caller. A call
    // made from within another (a controller installing one while it is
    // activated or deactivated) changes nothing. Returns whether the bridge
    // is enabled.
    [[nodiscard]] virtual bool SetController(CController* pController);
    // Deactivates and forgets the current controller, without deleting it.
    virtual bool ReleaseController();
    [[nodiscard]] virtual bool HasController() { return m_pController != nullptr; }
    // Whether the current controller takes clicks, keys, the wheel and
    // notifications; the cursor shows it. Disabling releases the mouse
    // capture of the window.
    virtual void EnableController(bool bEnable);
    [[nodiscard]] virtual bool IsControllerEnabled() { return m_bEnabled; }
    // Aborts the current controller's gesture.
    virtual void CancelControllerAction();
    // Deletes the current controller with its children and forgets it.
    virtual void DeleteCurrentController();
    // Deletes a controller and its chain of children, innermost first; each
    // is deactivated before it is deleted.
    virtual void DeleteControllerChain(CController* pController);

    [[nodiscard]] CController* GetController() const noexcept { return m_pController; }
    [[nodiscard]] CWnd* GetBridgeWindow() const noexcept { return m_pWnd; }

    // Shows the state in the cursor of the window's class: the no-entry
    // cursor while disabled, the saved cursor again once enabled. The class
    // cursor is shared by every window of the class.
    void UpdateCursor();

protected:
    // Not owned.
    CWnd* m_pWnd;
    bool m_bEnabled = false;
    HCURSOR m_hSavedCursor;
    HCURSOR m_hDisabledCursor;
    bool m_bSettingController = false;
    // Not owned.
    CController* m_pController = nullptr;

private:
    [[nodiscard]] HWND WindowHandle() const noexcept;
};
