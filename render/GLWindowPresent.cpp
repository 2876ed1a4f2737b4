#include "render/GLWindowPresent.h"

#include "render/DibInfo.h"

#include <GL/glew.h>

#include <vector>

namespace
{

constexpr char kStandInClass[] = "KstGLStandIn";

bool IsRunningOnWine()
{
    static const bool wine = []
    {
        HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
        return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

bool RegisterStandInClass(HINSTANCE instance)
{
    WNDCLASSA wc{};
    if (::GetClassInfoA(instance, kStandInClass, &wc))
        return true;
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = instance;
    wc.lpszClassName = kStandInClass;
    return ::RegisterClassA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

SIZE ClientSize(HWND window)
{
    RECT client{};
    ::GetClientRect(window, &client);
    // A frame needs at least one pixel.
    return SIZE{client.right > 0 ? client.right : 1, client.bottom > 0 ? client.bottom : 1};
}

} // namespace

bool NeedsStandInWindow(HWND window)
{
    return window != nullptr && IsRunningOnWine() &&
           (::GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0;
}

XGLStandInWindow::XGLStandInWindow(HWND view) : m_view(view), m_size(ClientSize(view))
{
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    if (!RegisterStandInClass(instance))
        return;
    // Never shown, never in the task bar, and out of the way should it be.
    m_window.reset(::CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kStandInClass, "",
                                     WS_POPUP, -32000, -32000, m_size.cx, m_size.cy, nullptr,
                                     nullptr, instance, nullptr));
    if (m_window)
        m_dc = kst::UniqueWindowDC(m_window.get());
}

XGLStandInWindow::~XGLStandInWindow() = default;

bool XGLStandInWindow::FollowViewSize()
{
    const SIZE size = ClientSize(m_view);
    if (!m_window || (size.cx == m_size.cx && size.cy == m_size.cy))
        return false;
    m_size = size;
    ::SetWindowPos(m_window.get(), nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    return true;
}

void XGLStandInWindow::Present()
{
    const int width = m_size.cx;
    const int height = m_size.cy;
    // Kept between frames: a frame of the same size reads into the same memory.
    m_pixels.resize(static_cast<size_t>(width) * height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, m_pixels.data());
    ::SwapBuffers(m_dc.get());

    // OpenGL rows run bottom-up, as a positive height says.
    const BITMAPINFO info = Make32BitDibInfo(width, height);
    const kst::UniqueWindowDC view(m_view);
    if (!view)
        return;
    ::SetDIBitsToDevice(view.get(), 0, 0, width, height, 0, 0, 0, height, m_pixels.data(), &info,
                        DIB_RGB_COLORS);
}
