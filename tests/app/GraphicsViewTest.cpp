// The 3D view and its overlay, and the plain graphics window: the scene a
// frame draws (through the real OpenGL renderer too), the overlay's life
// with the controller, and controller input through the view.

#include "app/GraphicsView.h"
#include "app/GraphicsWnd.h"

#include "app/Controller.h"
#include "framework/GdiObjects.h"
#include "render2d/GDI2DRenderer.h"
#include "tests/app/ControllerTestSupport.h"
#include "tests/app/ViewTestSupport.h"
#include "tests/support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

namespace
{

// The lines of the log that start with one of the prefixes, in order.
Strings LinesStartingWith(const CallLog& log, std::initializer_list<const char*> prefixes)
{
    Strings found;
    for (const std::string& line : log)
        for (const char* prefix : prefixes)
            if (line.rfind(prefix, 0) == 0)
            {
                found.push_back(line);
                break;
            }
    return found;
}

// A controller that asks for an overlay of its own shape, and draws 2D
// feedback on it and a point in 3D.
class OverlayController : public RecordingController
{
public:
    using RecordingController::RecordingController;

    bool wantsRegion = true;
    CRgn region;
    // The window of the renderer's target, while Draw2D drew.
    HWND drawnOn = nullptr;
    int draw2D = 0;

    CRgn* GetOverlayRegion() override
    {
        if (!wantsRegion)
            return nullptr;
        // The window takes each handle it is given: make a new one each time.
        region.DeleteObject();
        region.CreateRectRgn(10, 10, 60, 40);
        return &region;
    }
    void Draw2D(I2DRenderer& renderer) override
    {
        ++draw2D;
        if (auto* pGdi = dynamic_cast<X2DGDIRenderer*>(&renderer);
            pGdi != nullptr && pGdi->GetTargetDC() != nullptr)
            drawnOn = ::WindowFromDC(pGdi->GetTargetDC()->GetSafeHdc());
    }
    void Draw3D(IRenderer& renderer) override { renderer.DrawPoint(CPoint3(1, 2, 3)); }
};

class GraphicsViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(host.View(), nullptr);
        host->SetRendererFactory(MakeFactory<IRenderer>([] { return new RecordingRenderer; }));
        host.InitialUpdate();
        renderer = dynamic_cast<RecordingRenderer*>(host->GetRenderer());
        ASSERT_NE(renderer, nullptr);
    }

    [[nodiscard]] HWND Overlay() { return host->GetOverlay().GetSafeHwnd(); }

    ViewHost<TestGraphicsView> host;
    RecordingRenderer* renderer = nullptr;
    CallLog log;
};

} // namespace

TEST(GraphicsViewFrameTest, RealRendererPaintsTheScene)
{
    ViewHost<TestGraphicsView> host;
    ASSERT_NE(host.View(), nullptr);
    // The view's own factory: the program's 3D renderer.
    host.InitialUpdate();
    ASSERT_NE(host->GetRenderer(), nullptr) << "no OpenGL context for the view";

    QuadScene scene;
    host->SetScene(&scene);
    // The back buffer, before the frame is shown.
    std::vector<GLubyte> frame(4 * kViewWidth * kViewHeight);
    host->onFrameEnding = [&]
    {
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kViewWidth, kViewHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    };
    const auto at = [&](int x, int y)
    {
        const GLubyte* p = &frame[4 * (static_cast<size_t>(y) * kViewWidth + x)];
        return RGB(p[0], p[1], p[2]);
    };
    const int framesBefore = host->framesEnded;
    host.Repaint();
    ASSERT_EQ(host->framesEnded, framesBefore + 1);
    EXPECT_EQ(scene.renderValues.size(), 1u);
    EXPECT_TRUE(IsNear(at(kViewWidth / 2, kViewHeight / 2), RGB(255, 0, 0)))
        << std::hex << at(kViewWidth / 2, kViewHeight / 2);
    EXPECT_FALSE(IsNear(at(4, 4), RGB(255, 0, 0)));
    ClientPicture::FromBottomUpRGBA(kViewWidth, kViewHeight, frame.data())
        .Save("graphics_view_quad");
    // And what the window shows is that frame.
    const ClientPicture shown(host.ViewHandle());
    EXPECT_TRUE(IsNear(shown.At(kViewWidth / 2, kViewHeight / 2), RGB(255, 0, 0)))
        << std::hex << shown.At(kViewWidth / 2, kViewHeight / 2);
    EXPECT_FALSE(IsNear(shown.At(4, kViewHeight - 5), RGB(255, 0, 0)));
    // Without a scene the frame only sets up view and lights.
    EXPECT_EQ(host->TakeScene(), &scene);
    host.Repaint();
    EXPECT_EQ(host->framesEnded, framesBefore + 2);
    EXPECT_EQ(scene.renderValues.size(), 1u);
}

TEST(GraphicsViewFrameTest, TheShownFrameFollowsTheViewsSize)
{
    ViewHost<TestGraphicsView> host;
    ASSERT_NE(host.View(), nullptr);
    // Set up small, then grown to the host's size: the whole of the larger
    // view shows the scene, centred.
    ::MoveWindow(host.ViewHandle(), 0, 0, kViewWidth / 2, kViewHeight / 2, FALSE);
    host.InitialUpdate();
    ASSERT_NE(host->GetRenderer(), nullptr) << "no OpenGL context for the view";
    QuadScene scene;
    host->SetScene(&scene);
    host.Repaint();
    ::MoveWindow(host.ViewHandle(), 0, 0, kViewWidth, kViewHeight, TRUE);
    host.Repaint();

    const ClientPicture shown(host.ViewHandle());
    ASSERT_EQ(shown.Width(), kViewWidth);
    EXPECT_TRUE(IsNear(shown.At(kViewWidth / 2, kViewHeight / 2), RGB(255, 0, 0)))
        << std::hex << shown.At(kViewWidth / 2, kViewHeight / 2);
    // The background reaches into the far corner too.
    EXPECT_FALSE(IsNear(shown.At(4, 4), RGB(255, 0, 0)));
    EXPECT_TRUE(IsNear(shown.At(kViewWidth - 5, kViewHeight - 5), shown.At(4, 4)))
        << std::hex << shown.At(kViewWidth - 5, kViewHeight - 5);
    EXPECT_EQ(host->TakeScene(), &scene);
}

TEST_F(GraphicsViewTest, FrameAppliesViewAndLightsThenTheSceneThenTheControllersFeedback)
{
    QuadScene scene;
    host->SetScene(&scene);
    host->drawFlags = 7;
    OverlayController controller(log);
    controller.wantsRegion = false;
    EXPECT_TRUE(host->SetController(&controller));
    renderer->Clear();

    host.Repaint();
    EXPECT_EQ(scene.renderValues, std::vector<int>{7}) << "the view's draw flags reach the scene";
    const Strings names = renderer->CallNames();
    const auto at = [&](const char* name)
    { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(at("BeginFrame"), at("ApplyViewAndLights"));
    EXPECT_LT(at("ApplyViewAndLights"), at("SetOrtho"));
    EXPECT_LT(at("SetOrtho"), at("DrawPoint"));
    EXPECT_LT(at("DrawPoint"), at("EndFrame"));
    EXPECT_EQ(names.back(), "EndFrame");

    // The view forgets a scene it hands back.
    EXPECT_EQ(host->GetScene(), &scene);
    EXPECT_EQ(host->TakeScene(), &scene);
    EXPECT_EQ(host->GetScene(), nullptr);
    EXPECT_TRUE(host->SetController(nullptr));
}

TEST_F(GraphicsViewTest, OverlayFollowsTheControllersRegion)
{
    // Made by the initial update: a transparent child over the client area.
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(::GetDlgCtrlID(Overlay()), 0xFFFF);
    EXPECT_NE(::GetWindowLongA(Overlay(), GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0);

    OverlayController controller(log);
    EXPECT_TRUE(host->SetController(&controller));
    EXPECT_TRUE(::IsWindowVisible(Overlay()));
    EXPECT_EQ(::GetWindowLongA(Overlay(), GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0);
    RECT shape{};
    EXPECT_EQ(::GetWindowRgnBox(Overlay(), &shape), SIMPLEREGION);
    EXPECT_EQ(CRect(shape), CRect(10, 10, 60, 40));
    EXPECT_EQ(controller.region.m_hObject, nullptr) << "the window owns the region now";

    // Its paint gives the controller a GDI renderer on the overlay itself.
    ::RedrawWindow(Overlay(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GT(controller.draw2D, 0);
    EXPECT_EQ(controller.drawnOn, Overlay());

    // A size change keeps it over the whole client area.
    ::MoveWindow(host.ViewHandle(), 0, 0, 200, 150, TRUE);
    RECT placed{};
    ::GetWindowRect(Overlay(), &placed);
    ::MapWindowPoints(nullptr, host.ViewHandle(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(CRect(placed), CRect(0, 0, 200, 150));

    // No region: transparent again, without a shape, hidden.
    controller.wantsRegion = false;
    EXPECT_TRUE(host->SetController(&controller));
    EXPECT_FALSE(::IsWindowVisible(Overlay()));
    EXPECT_NE(::GetWindowLongA(Overlay(), GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0);
    EXPECT_EQ(::GetWindowRgnBox(Overlay(), &shape), ERROR);

    // Printing shows it at the view's corner.
    CClientDC dc(host.View());
    host->OnPrepareDC(&dc);
    EXPECT_TRUE(::IsWindowVisible(Overlay()));
    ::GetWindowRect(Overlay(), &placed);
    ::MapWindowPoints(nullptr, host.ViewHandle(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(CPoint(placed.left, placed.top), CPoint(0, 0));

    EXPECT_TRUE(host->SetController(nullptr));
    EXPECT_FALSE(::IsWindowVisible(Overlay()));

    const HWND overlay = Overlay();
    host.Destroy();
    EXPECT_FALSE(::IsWindow(overlay));
}

TEST_F(GraphicsViewTest, ControllerTakesClicksDragsWheelAndKeysThroughTheView)
{
    RecordingController controller(log);
    EXPECT_TRUE(host->SetController(&controller));
    const HWND view = host.ViewHandle();
    POINT screen{40, 50};
    ::ClientToScreen(view, &screen);

    ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    ::SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 40));
    ::SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(30, 40));
    ::SendMessageA(view, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
    ::SendMessageA(view, WM_KEYDOWN, VK_DELETE, 1);
    ::SendMessageA(view, WM_CHAR, 'a', 1);

    EXPECT_EQ(
        LinesStartingWith(log, {"OnLButton", "OnMouse", "OnKey", "OnChar"}),
        (Strings{"OnLButtonDown(1, 10, 20)", "OnMouseMove(1, 30, 40)", "OnLButtonUp(0, 30, 40)",
                 CallText("OnMouseWheel", {0, WHEEL_DELTA, screen.x, screen.y}),
                 "OnKeyDown(46, 1, 0)", "OnChar(97, 1, 0)"}));
    EXPECT_EQ(::GetFocus(), view) << "a click gives the view the focus";
    EXPECT_TRUE(host->SetController(nullptr));
}

TEST(GraphicsWndTest, MadeThroughItsRuntimeClassHoldsASceneAndTakesInput)
{
    CObject* pObject = RUNTIME_CLASS(CGraphicsWnd)->CreateObject();
    ASSERT_NE(pObject, nullptr);
    std::unique_ptr<CGraphicsWnd> wnd(dynamic_cast<CGraphicsWnd*>(pObject));
    ASSERT_NE(wnd, nullptr);
    EXPECT_TRUE(wnd->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_EQ(wnd->GetSecondPointer(), nullptr);

    QuadScene scene;
    wnd->SetScene(&scene);
    EXPECT_EQ(wnd->GetScene(), &scene);
    EXPECT_EQ(wnd->TakeScene(), &scene);
    EXPECT_EQ(wnd->GetScene(), nullptr);

    ASSERT_TRUE(wnd->CreateEx(0, nullptr, "graphics window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30,
                              30, 200, 150, nullptr, nullptr));
    CallLog log;
    RecordingController controller(log);
    EXPECT_TRUE(wnd->SetController(&controller));
    ::SendMessageA(wnd->GetSafeHwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 6));
    EXPECT_EQ(LinesStartingWith(log, {"OnRButton"}), Strings{"OnRButtonDown(2, 5, 6)"});
    EXPECT_TRUE(wnd->SetController(nullptr));
    wnd->DestroyWindow();
}
