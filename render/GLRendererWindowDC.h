#pragma once
// The window device context an OpenGL renderer's context is made on. A
// window of a class without its own DC must keep the DC it got for as long
// as the context uses it, which is until the renderer base has finished
// with it; the renderer therefore holds it in a base that goes last.

#include <windows.h>

class XGLWindowDCHolder
{
public:
    XGLWindowDCHolder() noexcept = default;
    ~XGLWindowDCHolder() { Release(); }
    XGLWindowDCHolder(const XGLWindowDCHolder&) = delete;
    XGLWindowDCHolder& operator=(const XGLWindowDCHolder&) = delete;

    // The window's DC, taken on the first call for that window; an earlier
    // window's DC is released. Null when the window has none.
    [[nodiscard]] HDC AcquireWindowDC(HWND window) noexcept
    {
        if (window != m_window)
        {
            Release();
            m_window = window;
            m_dc = window ? ::GetDC(window) : nullptr;
        }
        return m_dc;
    }

private:
    void Release() noexcept
    {
        if (m_dc)
            ::ReleaseDC(m_window, m_dc);
        m_window = nullptr;
        m_dc = nullptr;
    }

    HWND m_window = nullptr;
    HDC m_dc = nullptr;
};
