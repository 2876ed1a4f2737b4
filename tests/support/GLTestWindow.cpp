/*
 * Makes the windows the OpenGL tests draw in: the constructor registers the window class on first
 * use, creates the window and then takes its DC.
 */
#include "tests/support/GLTestWindow.h"

namespace kst::testdoc
{
namespace
{

constexpr char kWindowClass[] = "KstGLTestWindow";

HWND CreateTestWindow(int width, int height, DWORD style)
{
    // The initializer of a function static runs once per process; a second RegisterClassA of the
    // same name would fail.
    static const bool registered = []
    {
        WNDCLASSA wc{};
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = kWindowClass;
        return ::RegisterClassA(&wc) != 0;
    }();
    static_cast<void>(registered);
    return ::CreateWindowExA(0, kWindowClass, "", style, 0, 0, width, height, nullptr, nullptr,
                             ::GetModuleHandleA(nullptr), nullptr);
}

} // namespace

GLTestWindow::GLTestWindow(int width, int height, DWORD style)
    : m_window(CreateTestWindow(width, height, style))
{
    if (m_window)
        m_dc = kst::UniqueWindowDC(m_window.get());
}

// UpdateWindow has the paint message handled at once, without a message loop.
void GLTestWindow::Show()
{
    ::ShowWindow(m_window.get(), SW_SHOWNOACTIVATE);
    ::UpdateWindow(m_window.get());
}

} // namespace kst::testdoc
