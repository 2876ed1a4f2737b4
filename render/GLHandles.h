#pragma once
// Owners of the window-system objects that OpenGL set-up makes for a moment:
// a window, its device context, a WGL context, and the thread's current
// context, put back when a probe is done with its own.

#include <windows.h>

#include <utility>

namespace kst::gl
{

// Destroys the window it holds.
class UniqueWindow
{
public:
    UniqueWindow() noexcept = default;
    explicit UniqueWindow(HWND window) noexcept : m_window(window) {}
    ~UniqueWindow()
    {
        if (m_window)
            ::DestroyWindow(m_window);
    }
    UniqueWindow(const UniqueWindow&) = delete;
    UniqueWindow& operator=(const UniqueWindow&) = delete;

    [[nodiscard]] HWND get() const noexcept { return m_window; }
    explicit operator bool() const noexcept { return m_window != nullptr; }

private:
    HWND m_window = nullptr;
};

// A window's device context from GetDC, released with ReleaseDC.
class WindowDC
{
public:
    explicit WindowDC(HWND window) noexcept : m_window(window), m_dc(::GetDC(window)) {}
    ~WindowDC()
    {
        if (m_dc)
            ::ReleaseDC(m_window, m_dc);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    [[nodiscard]] HDC get() const noexcept { return m_dc; }
    explicit operator bool() const noexcept { return m_dc != nullptr; }

private:
    HWND m_window;
    HDC m_dc;
};

// A WGL rendering context. Deleting a context that is current on this thread
// first makes no context current, as WGL asks.
class UniqueGLContext
{
public:
    UniqueGLContext() noexcept = default;
    explicit UniqueGLContext(HGLRC context) noexcept : m_context(context) {}
    ~UniqueGLContext() { reset(); }
    UniqueGLContext(const UniqueGLContext&) = delete;
    UniqueGLContext& operator=(const UniqueGLContext&) = delete;

    [[nodiscard]] HGLRC get() const noexcept { return m_context; }
    explicit operator bool() const noexcept { return m_context != nullptr; }
    [[nodiscard]] HGLRC release() noexcept { return std::exchange(m_context, nullptr); }

    void reset(HGLRC context = nullptr) noexcept
    {
        if (HGLRC old = std::exchange(m_context, context))
        {
            if (::wglGetCurrentContext() == old)
                ::wglMakeCurrent(nullptr, nullptr);
            ::wglDeleteContext(old);
        }
    }

private:
    HGLRC m_context = nullptr;
};

// Remembers the thread's current context and device context and makes them
// current again when it goes.
class CurrentContextKeeper
{
public:
    CurrentContextKeeper() noexcept : m_dc(::wglGetCurrentDC()), m_context(::wglGetCurrentContext())
    {
    }
    ~CurrentContextKeeper()
    {
        if (::wglGetCurrentContext() != m_context || ::wglGetCurrentDC() != m_dc)
            ::wglMakeCurrent(m_dc, m_context);
    }
    CurrentContextKeeper(const CurrentContextKeeper&) = delete;
    CurrentContextKeeper& operator=(const CurrentContextKeeper&) = delete;

private:
    HDC m_dc;
    HGLRC m_context;
};

} // namespace kst::gl
