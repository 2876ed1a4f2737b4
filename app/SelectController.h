#pragma once
// XKSTSelectController: the plan view's normal controller. A press and
// release at nearly the same place selects the items under the release
// point; a drag selects the items inside the dragged band. The layout's
// selection operations tell everyone who shows the selection.

#include "app/DragRectController.h"

#include <windows.h>

class CWksurf;

class XKSTSelectController : public IDragRectController<CController>
{
public:
    // A release closer to the press than this, in pixels, on either axis
    // selects at the release point.
    static constexpr int kPickDistance = 5;

    XKSTSelectController() = default;
    ~XKSTSelectController() override;

    // Selects, repaints the view, then ends the band.
    void OnLButtonUp(UINT nFlags, int x, int y) override;

protected:
    // The layout of the plan view the controller serves; null when the
    // bridge's window is no plan view or shows none.
    [[nodiscard]] virtual CWksurf* GetWorkSurface() const;
};

// The one selection controller of the process, made on first call and
// destroyed at exit. Installing it again reuses it with its state; no bridge
// may delete it.
[[nodiscard]] XKSTSelectController* CreateSelectController();
