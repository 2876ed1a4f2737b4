#pragma once
// Helpers of the control-bar and splitter tests: a shown frame to put bars
// in, rectangles in the frame's terms, and tool-bar images made in code.

#include "framework/FrameWnd.h"
#include "framework/Handles.h"
#include "framework/Types.h"
#include "framework/Wnd.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

namespace kst::test
{

// A frame made for one test: shown without taking the activation, client
// area clientWidth x clientHeight, destroyed (and so deleted) with the test.
template <class TFrame = CFrameWnd>
class TestFrame
{
public:
    TestFrame(int clientWidth = 640, int clientHeight = 480)
    {
        CRect rect(0, 0, clientWidth, clientHeight);
        ::AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
        rect.OffsetRect(20 - rect.left, 20 - rect.top);
        m_pFrame = new TFrame;
        if (!m_pFrame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW, rect))
            m_pFrame = nullptr;
        else
            m_pFrame->ShowWindow(SW_SHOWNOACTIVATE);
    }
    ~TestFrame()
    {
        if (m_pFrame != nullptr && ::IsWindow(m_pFrame->GetSafeHwnd()))
            m_pFrame->DestroyWindow();
    }
    TestFrame(const TestFrame&) = delete;
    TestFrame& operator=(const TestFrame&) = delete;

    TFrame* operator->() const noexcept { return m_pFrame; }
    TFrame* get() const noexcept { return m_pFrame; }

    // A window's rectangle in the frame's client coordinates.
    [[nodiscard]] CRect RectOf(const CWnd& wnd) const
    {
        CRect rect;
        wnd.GetWindowRect(&rect);
        m_pFrame->ScreenToClient(&rect);
        return rect;
    }
    [[nodiscard]] CRect Client() const
    {
        CRect rect;
        m_pFrame->GetClientRect(&rect);
        return rect;
    }

private:
    TFrame* m_pFrame = nullptr;
};

// A bitmap of nImages images of width x height side by side, each filled
// with its own colour; the caller owns it.
inline HBITMAP MakeImageStrip(int nImages, int width = 16, int height = 15)
{
    const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
    kst::UniqueGdiObject<HBITMAP> strip(
        ::CreateCompatibleBitmap(screen.get(), nImages * width, height));
    {
        const kst::UniqueMemoryDC memory(::CreateCompatibleDC(screen.get()));
        const kst::GdiSelection drawn(memory.get(), strip.get());
        for (int i = 0; i < nImages; ++i)
        {
            const kst::UniqueGdiObject<HBRUSH> brush(
                ::CreateSolidBrush(RGB(40 * i % 256, 255 - 30 * i % 256, 128)));
            const RECT cell{i * width, 0, (i + 1) * width, height};
            ::FillRect(memory.get(), &cell, brush.get());
        }
    }
    return strip.release();
}

// Paints the frame and everything in it now, frames of children included.
inline void PaintNow(CWnd& wnd)
{
    wnd.RedrawWindow(nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The colour at a point of wnd's client area, or with bWindow of its whole
// window (frame included), as the window shows it: read through a DC of the
// window that clips neither children nor siblings, so that it sees what was
// drawn even before the display caught up.
inline COLORREF PixelOf(const CWnd& wnd, CPoint pt, bool bWindow = false)
{
    const kst::UniqueWindowDC dc = kst::UniqueWindowDC::WithFlags(
        wnd.GetSafeHwnd(), nullptr, DCX_CACHE | (bWindow ? DCX_WINDOW : 0));
    return ::GetPixel(dc.get(), pt.x, pt.y);
}

// Runs the messages posted so far (layouts the bars ask for after the
// present one).
inline void PumpMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

} // namespace kst::test
