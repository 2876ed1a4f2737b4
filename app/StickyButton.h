#pragma once
// CStickyButton: a navigation button of the 3D menu that drives the main
// frame's 3D view while it is held down: up, down, left, right, zoom in or
// zoom out. The button holds the mouse capture while pressed, so releasing
// it anywhere stops the movement.

#include "framework/BitmapButton.h"

#include <windows.h>

class CStickyButton : public CBitmapButton
{
    DECLARE_DYNAMIC(CStickyButton)

public:
    enum Direction : int
    {
        directionUp = 0,
        directionDown = 1,
        directionLeft = 2,
        directionRight = 3,
        directionZoomIn = 4,
        directionZoomOut = 5,
    };

    explicit CStickyButton(int nDirection) noexcept;

    [[nodiscard]] int GetDirection() const noexcept { return m_nDirection; }

    int m_nDirection;
    bool m_bEnabled = true;

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
};
