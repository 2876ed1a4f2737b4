#pragma once
// A window for the OpenGL tests to bind renderers and contexts to.

#include "framework/Handles.h"

#include <windows.h>

namespace kst::testdoc
{

// A hidden top-level window of the tests' own class, which gives each window
// a device context of its own (CS_OWNDC, as the views' class does), so the
// DC stays the one a GL context was made for. A WS_POPUP window's client
// area is the size asked for; an overlapped one's is smaller by its frame.
class GLTestWindow
{
public:
    explicit GLTestWindow(int width = 64, int height = 64, DWORD style = WS_OVERLAPPEDWINDOW);
    GLTestWindow(const GLTestWindow&) = delete;
    GLTestWindow& operator=(const GLTestWindow&) = delete;

    // Null when the window could not be made.
    [[nodiscard]] HWND Window() const noexcept { return m_window.get(); }
    // The window's own DC; null without a window.
    [[nodiscard]] HDC DC() const noexcept { return m_dc.get(); }
    // Puts the window on screen without activating it, and paints it.
    void Show();

private:
    kst::UniqueWindow m_window;
    // Released before the window goes.
    kst::UniqueWindowDC m_dc;
};

} // namespace kst::testdoc
