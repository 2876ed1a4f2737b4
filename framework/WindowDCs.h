#pragma once
// The device contexts the window manager lends for a window: the DC of a
// WM_PAINT, a window's client-area DC and its whole-window DC. Each holds its
// handle through the owner of its kind (framework/Handles.h) and gives it
// back when it goes.

#include "framework/DC.h"
#include "framework/Handles.h"

#include <windows.h>

class CWnd;

// The DC of a WM_PAINT: BeginPaint on construction, EndPaint when it goes.
class CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd* wnd) noexcept;
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd = nullptr;

private:
    kst::UniquePaintDC m_paint;
};

// A window's client-area DC (GetDC / ReleaseDC).
class CClientDC : public CDC
{
public:
    // A null window gives the screen's DC.
    explicit CClientDC(CWnd* wnd) noexcept;
    ~CClientDC() override;

protected:
    HWND m_hWnd = nullptr;

private:
    kst::UniqueWindowDC m_windowDC;
};

// A window's whole-window DC, frame included (GetWindowDC / ReleaseDC).
class CWindowDC : public CDC
{
public:
    explicit CWindowDC(CWnd* wnd) noexcept;
    ~CWindowDC() override;

protected:
    HWND m_hWnd = nullptr;

private:
    kst::UniqueWindowDC m_windowDC;
};
