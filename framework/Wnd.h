#pragma once
// CWnd: the framework's object for a Win32 window.

#include <windows.h>

class CWnd
{
public:
    CWnd() noexcept = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd() = default;

    // The window this object stands for; null while none is attached.
    [[nodiscard]] HWND GetSafeHwnd() const noexcept { return m_hWnd; }
    operator HWND() const noexcept { return m_hWnd; }

    HWND m_hWnd = nullptr;
};
