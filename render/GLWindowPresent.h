#pragma once
// Where a window's OpenGL frames are drawn and how they reach the screen.
//
// Wine's X11 driver renders the OpenGL of a child window into an off-screen X
// window and, on a display without a compositing manager, never brings it on
// screen; it also clips the window's GDI output away from then on. There the
// frames are drawn into a hidden stand-in window of the same size instead, and
// copied onto the view through GDI when they are finished.

#include "framework/Handles.h"

#include <windows.h>

#include <vector>

// True when frames for this window go through a stand-in window.
[[nodiscard]] bool NeedsStandInWindow(HWND window);

// A hidden top-level window of the view's client size whose own device
// context carries the OpenGL context.
class XGLStandInWindow
{
public:
    // Null handles when the window cannot be made.
    explicit XGLStandInWindow(HWND view);
    ~XGLStandInWindow();
    XGLStandInWindow(const XGLStandInWindow&) = delete;
    XGLStandInWindow& operator=(const XGLStandInWindow&) = delete;

    [[nodiscard]] HWND GetHwnd() const noexcept { return m_window.get(); }
    [[nodiscard]] HDC GetDC() const noexcept { return m_dc.get(); }
    // Takes the view's current client size, so that the next frame is drawn
    // at it; whether the size changed.
    [[nodiscard]] bool FollowViewSize();
    // Reads the finished back buffer, swaps, and draws the frame onto the view.
    void Present();

private:
    HWND m_view = nullptr;
    kst::UniqueWindow m_window;
    // Given back before the window goes.
    kst::UniqueWindowDC m_dc;
    SIZE m_size{};
    std::vector<unsigned char> m_pixels;
};
