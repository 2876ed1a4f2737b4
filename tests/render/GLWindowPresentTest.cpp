// Frames of a child window reach the screen through the stand-in window
// under Wine. A view is made hidden and unsized, set up there, and only then
// given its size and shown, as the main window's views are: its first frame
// must show on the screen at the full size, not black.

#include "render/GLWindowPresent.h"
#include "framework/Handles.h"
#include "render/OpenGLRenderer.h"
#include "tests/render/GLTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace
{

constexpr char kParentClass[] = "KstGLPresentTestParent";
constexpr char kViewClass[] = "KstGLPresentTestView";

void RegisterClasses()
{
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kParentClass;
    ::RegisterClassA(&wc);
    // The render views' class: a DC of its own, nothing erased.
    wc.style = CS_OWNDC;
    wc.hbrBackground = nullptr;
    wc.lpszClassName = kViewClass;
    ::RegisterClassA(&wc);
}

// 0xRRGGBB of a pixel of the screen, as the user sees it.
unsigned ScreenPixel(int x, int y)
{
    const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
    const COLORREF c = ::GetPixel(screen.get(), x, y);
    return (unsigned{GetRValue(c)} << 16) | (unsigned{GetGValue(c)} << 8) | GetBValue(c);
}

// The pixel once it shows the colour, or what it shows after two seconds.
// Under a loaded X server the copied frame can reach the screen a little
// after the call that drew it; nothing here draws again, so a frame that was
// drawn wrong never turns right.
unsigned ScreenPixelOnceShown(int x, int y, unsigned expected)
{
    const ULONGLONG until = ::GetTickCount64() + 2000;
    unsigned shown = ScreenPixel(x, y);
    while (shown != expected && ::GetTickCount64() < until)
    {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
        ::Sleep(20);
        shown = ScreenPixel(x, y);
    }
    return shown;
}

class GLWindowPresentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::RequireDisplay();
        RegisterClasses();
        const HINSTANCE instance = ::GetModuleHandleA(nullptr);
        // In front, away from the corner where other tests' windows show.
        parent = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kParentClass, "",
                                   WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 600, 500, 320, 240,
                                   nullptr, nullptr, instance, nullptr);
        ASSERT_NE(parent, nullptr);
        view = ::CreateWindowExA(0, kViewClass, "", WS_CHILD, 0, 0, 0, 0, parent, nullptr, instance,
                                 nullptr);
        ASSERT_NE(view, nullptr);
    }

    void TearDown() override
    {
        if (view != nullptr)
            ::DestroyWindow(view);
        if (parent != nullptr)
            ::DestroyWindow(parent);
    }

    // One frame cleared to the colour, presented.
    void DrawFrame(float r, float g, float b)
    {
        renderer.SetClearColor(r, g, b, 1.0f);
        renderer.BeginFrame({});
        renderer.EndFrame({});
    }

    // The window's client point on the screen.
    [[nodiscard]] POINT OnScreen(int x, int y) const
    {
        POINT point{x, y};
        ::ClientToScreen(view, &point);
        return point;
    }

    HWND parent = nullptr;
    HWND view = nullptr;
    XGLTextureCache textures{nullptr};
    COpenGLRenderer renderer{&textures, false};
};

} // namespace

TEST_F(GLWindowPresentTest, TheFirstFrameAfterTheViewIsSizedShowsWhole)
{
    ASSERT_TRUE(NeedsStandInWindow(view));
    ASSERT_TRUE(renderer.SetupGraphics(view, nullptr, false, false)) << gltest::ReadErrorLog();
    // Sized and shown after the set-up, then drawn once.
    ::SetWindowPos(view, nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    renderer.SetViewport(0, 0, 300, 200);
    ::ValidateRect(view, nullptr);
    DrawFrame(0.0f, 0.0f, 1.0f);
    ::GdiFlush();

    // Every corner of the view and its middle show the frame.
    for (const POINT at :
         {POINT{2, 2}, POINT{297, 2}, POINT{150, 100}, POINT{2, 197}, POINT{297, 197}})
    {
        const POINT screen = OnScreen(at.x, at.y);
        const unsigned shown = ScreenPixelOnceShown(screen.x, screen.y, 0x0000FFu);
        EXPECT_EQ(shown, 0x0000FFu)
            << "at " << at.x << ", " << at.y << ": " << gltest::RGBText(shown);
    }

    // A second size takes effect at once too.
    ::SetWindowPos(view, nullptr, 0, 0, 200, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    renderer.SetViewport(0, 0, 200, 120);
    ::ValidateRect(view, nullptr);
    DrawFrame(0.0f, 1.0f, 0.0f);
    ::GdiFlush();
    for (const POINT at : {POINT{2, 2}, POINT{197, 117}})
    {
        const POINT screen = OnScreen(at.x, at.y);
        EXPECT_EQ(ScreenPixelOnceShown(screen.x, screen.y, 0x00FF00u), 0x00FF00u)
            << "at " << at.x << ", " << at.y;
    }
}
