#pragma once
// Test doubles and fixtures of the graphics view tests: a top-level window
// hosting one view as its frame would, renderer factories that hand out
// whatever a test asks for, scenes that draw a quad or throw, and reading
// back what a window shows.

#include "app/GraphicsView.h"
#include "app/ZoomScrollView.h"
#include "foundation/Region.h"
#include "framework/View.h"
#include "framework/Wnd.h"
#include "render/I2DRenderer.h"
#include "render/IRenderer.h"
#include "render/IScene.h"
#include "render/RendererFactory.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Client size of the hosted views.
inline constexpr int kViewWidth = 320;
inline constexpr int kViewHeight = 240;

// A parent window with one view filling its client area. The view is made
// with new and deletes itself with its window; the host destroys it.
class ViewHostBase
{
public:
    ViewHostBase();
    virtual ~ViewHostBase();
    ViewHostBase(const ViewHostBase&) = delete;
    ViewHostBase& operator=(const ViewHostBase&) = delete;

    [[nodiscard]] HWND Parent() const { return m_parent.GetSafeHwnd(); }
    [[nodiscard]] HWND ViewHandle() const { return m_hView; }
    // Sends WM_INITIALUPDATE, as the frame does for a new document.
    void InitialUpdate() const;
    // Repaints the view now (erasing first, as the system would).
    void Repaint() const;
    void Destroy();

protected:
    // False when the view could not be made (it is gone then).
    bool CreateView(CView* pView);

private:
    CWnd m_parent;
    HWND m_hView = nullptr;
};

template <class V>
class ViewHost : public ViewHostBase
{
public:
    // The view is made here; creation failures fail the test.
    template <class... A>
    explicit ViewHost(A&&... args)
    {
        auto* pView = new V(std::forward<A>(args)...);
        if (CreateView(pView))
            m_pView = pView;
    }
    ~ViewHost() override { Destroy(); }

    // Null when the view could not be made.
    [[nodiscard]] V* View() const { return m_pView; }
    V* operator->() const { return m_pView; }
    V& operator*() const { return *m_pView; }

private:
    V* m_pView = nullptr;
};

// Hands out what make returns, each time a view asks.
template <class R>
class StubRendererFactory : public IRendererFactory<R>
{
public:
    explicit StubRendererFactory(std::function<R*()> make) : m_make(std::move(make)) {}

    bool Create(R** ppRenderer) override
    {
        ++calls;
        *ppRenderer = m_make();
        return *ppRenderer != nullptr;
    }

    int calls = 0;

private:
    std::function<R*()> m_make;
};

template <class R>
std::shared_ptr<StubRendererFactory<R>> MakeFactory(std::function<R*()> make)
{
    return std::make_shared<StubRendererFactory<R>>(std::move(make));
}

// A red square over the middle half of the picture, in a plane facing the
// viewer; it records the value each render was given.
class QuadScene : public IScene
{
public:
    std::vector<int> renderValues;

    void Render(IRenderer& renderer, int value) override;
    void GetBounds(CPoint3& minimum, CPoint3& maximum) override;
};

// What the test views share: counts of their frame steps and hooks a test
// fills in, called from the view's own steps.
struct ViewProbe
{
    int framesBegun = 0;
    int draws = 0;
    int framesEnded = 0;
    int drawFlags = 0;
    // Inside Draw, before the view draws.
    std::function<void()> onDraw;
    // Inside OnFrameEnding.
    std::function<void()> onFrameEnding;
    // In ReleaseRendererResources.
    std::function<void()> onRelease;
};

// The 3D view with its steps counted.
class TestGraphicsView : public CGraphicsView, public ViewProbe
{
public:
    int GetDrawFlags() override { return drawFlags; }
    void OnFrameBegun(IRenderer&) override { ++framesBegun; }
    void Draw(IRenderer& renderer, int flags) override;
    void OnFrameEnding(IRenderer&) override;
    void ReleaseRendererResources() override;
};

// The zoom view over fixed world limits, drawing a square of fill colour
// over the middle half of them.
class TestZoomView : public XControllableZoomScrollView, public ViewProbe
{
public:
    CRegion2 limits{CRange{100.0, 0.0}, CRange{100.0, 0.0}};
    COLORREF fill = RGB(255, 0, 0);

    CRegion2 GetWorldLimits() override { return limits; }
    int GetDrawFlags() override { return drawFlags; }
    void OnFrameBegun(I2DRenderer&) override { ++framesBegun; }
    void Draw(I2DRenderer& renderer, int flags) override;
    void OnFrameEnding(I2DRenderer&) override;
    void ReleaseRendererResources() override;

    using XControllableZoomScrollView::m_horzScrollBar;
    using XControllableZoomScrollView::m_vertScrollBar;
    using XControllableZoomScrollView::m_viewport;
};

// What a window's client area shows now, read from the screen.
class ClientPicture
{
public:
    explicit ClientPicture(HWND hWnd);
    // A picture handed over as rows of RGBA bytes, bottom row first (as
    // OpenGL reads them).
    [[nodiscard]] static ClientPicture FromBottomUpRGBA(int width, int height,
                                                        const unsigned char* rgba);

    [[nodiscard]] int Width() const { return m_width; }
    [[nodiscard]] int Height() const { return m_height; }
    [[nodiscard]] COLORREF At(int x, int y) const;
    // Pixels much darker than the window background (text and lines) in
    // the rows top to bottom (exclusive), all rows by default.
    [[nodiscard]] int CountDark(int top = 0, int bottom = -1) const;
    // Keeps the picture as a bitmap file in the test's output folder, for a
    // person to look at.
    void Save(const std::string& name) const;

private:
    ClientPicture() = default;

    int m_width = 0;
    int m_height = 0;
    // Top row first, 0x00RRGGBB.
    std::vector<DWORD> m_pixels;
};

// Whether colour is within tolerance of expected in every channel.
[[nodiscard]] bool IsNear(COLORREF colour, COLORREF expected, int tolerance = 8);

// The text of string nID followed by the paragraph telling whom to call.
[[nodiscard]] std::string GraphicsMessage(UINT nID);

// Pumps the calling thread's queue until it is empty.
void PumpViewMessages();

// One pixel of the current context's back buffer, x from the left and y from
// the top of a view of the hosted size; read at the end of a frame.
[[nodiscard]] COLORREF BackBufferPixel(int x, int y);

// "r g b", for failure messages.
[[nodiscard]] std::string ColourText(COLORREF colour);
