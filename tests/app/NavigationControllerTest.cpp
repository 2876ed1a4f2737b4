// The navigation controller on the 3D office view, driven with real mouse
// and key messages: what each button, the wheel and the arrow keys do to the
// camera, the mouse capture, redrawing and fast navigation.

#include "app/NavigationController.h"

#include "app/OfficeView.h"
#include "tests/app/SceneViewTest.h"
#include "tests/app/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace
{

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double Degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

CPoint3 Unit(CPoint3 v)
{
    v.Normalize();
    return v;
}

// The eye's angle above the target's horizontal plane.
double Elevation(const XRenderCamera& camera)
{
    const CPoint3 offset = camera.GetEye() - camera.GetTarget();
    return Degrees(std::asin(offset.z / offset.Length()));
}

// The eye's direction from the target in the horizontal plane.
double Azimuth(const XRenderCamera& camera)
{
    const CPoint3 offset = camera.GetEye() - camera.GetTarget();
    return Degrees(std::atan2(offset.y, offset.x));
}

double Distance(const XRenderCamera& camera)
{
    return (camera.GetEye() - camera.GetTarget()).Length();
}

// A small box that counts how often it is drawn.
class CountingScene : public IScene
{
public:
    int renders = 0;

    void Render(IRenderer& renderer, int) override
    {
        ++renders;
        renderer.SetMaterial(nullptr);
        renderer.SetColor(1.0f, 0.0f, 0.0f, 1.0f);
        renderer.DrawBox(CPoint3(-10, -10, 0), CPoint3(10, 10, 20));
    }
    void GetBounds(CPoint3& a, CPoint3& b) override
    {
        a = CPoint3(-10, -10, 0);
        b = CPoint3(10, 10, 20);
    }
};

// Holds keys down in the thread's keyboard state while it lives.
class HeldKeys
{
public:
    HeldKeys(std::initializer_list<int> keys)
    {
        ::GetKeyboardState(m_saved);
        BYTE state[256];
        std::copy(std::begin(m_saved), std::end(m_saved), state);
        for (const int key : keys)
            state[key] = 0x80;
        ::SetKeyboardState(state);
    }
    ~HeldKeys() { ::SetKeyboardState(m_saved); }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    BYTE m_saved[256] = {};
};

// The controller with the diagnostics' field-of-view switch on.
class DiagnosticsController : public XQXRController
{
protected:
    int GetDiagnostics() const override { return 0x100; }
};

class NavigationControllerTest : public SceneViewTest<C3DOfficeView, CountingScene>
{
protected:
    void SetUp() override
    {
        SceneViewTest::SetUp();
        if (HasFatalFailure())
            return;
        host->ShowWindow(SW_SHOW);
        host.Repaint();
        ASSERT_NE(dynamic_cast<XQXRController*>(host->GetController()), nullptr);
    }

    void Send(UINT message, UINT flags, int x, int y) const
    {
        ::SendMessageA(host.ViewHandle(), message, flags, MAKELPARAM(x, y));
    }
    void Key(UINT message, UINT key) const { ::SendMessageA(host.ViewHandle(), message, key, 1); }
    [[nodiscard]] bool HasCapture() const { return ::GetCapture() == host.ViewHandle(); }
    [[nodiscard]] XRenderCamera Camera() { return host->GetCamera(); }
};

} // namespace

TEST_F(NavigationControllerTest, DragsOrbitZoomAndPanTheCamera)
{
    const double scale = host->GetNavigationScale();
    struct Case
    {
        const char* name;
        // Button messages, in order, before the move; each also its release
        // after it, in reverse order.
        std::vector<std::pair<UINT, UINT>> presses;
        UINT moveFlags;
        int dx;
        int dy;
        std::function<void(const XRenderCamera& before, const XRenderCamera& after)> check;
    };
    const auto same = [](const CPoint3& a, const CPoint3& b) { return (a - b).Length() < 1e-6; };
    const Case cases[] = {
        {"left drag down tilts the eye up",
         {{WM_LBUTTONDOWN, WM_LBUTTONUP}},
         MK_LBUTTON,
         0,
         12,
         [&](const XRenderCamera& before, const XRenderCamera& after)
         {
             EXPECT_TRUE(same(after.GetTarget(), before.GetTarget()));
             EXPECT_NEAR(Distance(after), Distance(before), 1e-6);
             EXPECT_NEAR(Elevation(after), Elevation(before) + 6.0, 1e-6);
             EXPECT_NEAR(Azimuth(after), Azimuth(before), 1e-6);
         }},
        {"left drag sideways turns the eye about the vertical",
         {{WM_LBUTTONDOWN, WM_LBUTTONUP}},
         MK_LBUTTON,
         10,
         0,
         [&](const XRenderCamera& before, const XRenderCamera& after)
         {
             EXPECT_TRUE(same(after.GetTarget(), before.GetTarget()));
             EXPECT_NEAR(after.GetEye().z, before.GetEye().z, 1e-6);
             EXPECT_NEAR(Azimuth(after), Azimuth(before) - 5.0, 1e-6);
         }},
        {"right drag down moves the eye back",
         {{WM_RBUTTONDOWN, WM_RBUTTONUP}},
         MK_RBUTTON,
         3,
         20,
         [&](const XRenderCamera& before, const XRenderCamera& after)
         {
             EXPECT_TRUE(same(after.GetTarget(), before.GetTarget()));
             EXPECT_NEAR(Distance(after), Distance(before) + scale * 0.02 * 10.0 * 0.2, 1e-6);
             EXPECT_TRUE(same(Unit(after.GetTarget() - after.GetEye()),
                              Unit(before.GetTarget() - before.GetEye())));
         }},
        {"both buttons pan",
         {{WM_RBUTTONDOWN, WM_RBUTTONUP}, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
         MK_LBUTTON | MK_RBUTTON,
         8,
         -6,
         nullptr},
        {"middle button pans", {{WM_MBUTTONDOWN, WM_MBUTTONUP}}, MK_MBUTTON, 8, -6, nullptr},
    };
    const auto pans = [&](const XRenderCamera& before, const XRenderCamera& after, int dx, int dy)
    {
        const CPoint3 moved = after.GetTarget() - before.GetTarget();
        EXPECT_TRUE(same(after.GetEye() - moved, before.GetEye()));
        const CPoint3 right = Unit((before.GetTarget() - before.GetEye()).Cross(before.GetUp()));
        const CPoint3 up = Unit(before.GetUp());
        EXPECT_NEAR(moved.Dot(right), -0.5 * dx, 1e-6);
        EXPECT_NEAR(moved.Dot(up), 0.5 * dy, 1e-6);
        EXPECT_NEAR(moved.Length(), 0.5 * std::hypot(dx, dy), 1e-6);
    };
    // Each case starts at a place of its own: a move to where the mouse
    // already is does not reach the controller.
    int x = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        x += 20;
        const int y = 100;
        host->OnResetButton(false);
        for (const auto& [down, up] : c.presses)
            Send(down, c.moveFlags, x, y);
        EXPECT_TRUE(HasCapture());
        const XRenderCamera before = Camera();
        const int renders = scene.renders;
        Send(WM_MOUSEMOVE, c.moveFlags, x + c.dx, y + c.dy);
        const XRenderCamera after = Camera();
        EXPECT_EQ(scene.renders, renders + 1) << "redrawn at once";
        if (c.check)
            c.check(before, after);
        else
            pans(before, after, c.dx, c.dy);
        for (auto it = c.presses.rbegin(); it != c.presses.rend(); ++it)
            Send(it->second, 0, x + c.dx, y + c.dy);
        EXPECT_FALSE(HasCapture());
    }
}

TEST_F(NavigationControllerTest, CaptureIsKeptUntilTheLastButtonGoes)
{
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 50, 50);
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 50, 50);
    Send(WM_LBUTTONUP, MK_RBUTTON, 50, 50);
    EXPECT_TRUE(HasCapture()) << "the right button still holds it";
    Send(WM_RBUTTONUP, 0, 50, 50);
    EXPECT_FALSE(HasCapture());

    // A move without a button only remembers where the mouse is.
    const XRenderCamera before = Camera();
    const int renders = scene.renders;
    Send(WM_MOUSEMOVE, 0, 80, 90);
    EXPECT_EQ(scene.renders, renders);
    EXPECT_EQ(Camera().GetEye(), before.GetEye());
}

TEST_F(NavigationControllerTest, ReleasesRedrawExceptARightClickWithoutAMove)
{
    struct Case
    {
        const char* name;
        UINT down;
        UINT up;
        bool move;
        int frames;
    };
    const Case cases[] = {
        {"right click", WM_RBUTTONDOWN, WM_RBUTTONUP, false, 0},
        {"right drag", WM_RBUTTONDOWN, WM_RBUTTONUP, true, 2},
        {"left click", WM_LBUTTONDOWN, WM_LBUTTONUP, false, 1},
        {"middle click", WM_MBUTTONDOWN, WM_MBUTTONUP, false, 1},
    };
    int x = 40;
    for (const Case& c : cases)
    {
        const int renders = scene.renders;
        Send(c.down, 0, x, 60);
        if (c.move)
            Send(WM_MOUSEMOVE, MK_RBUTTON, x, 64);
        Send(c.up, 0, x, 64);
        EXPECT_EQ(scene.renders - renders, c.frames) << c.name;
        x += 10;
    }
}

TEST_F(NavigationControllerTest, WheelZoomsByATenthOfItsDelta)
{
    const XRenderCamera before = Camera();
    const int renders = scene.renders;
    ::SendMessageA(host.ViewHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(200, 200));
    // ZoomStep(-12): the eye moves towards the target.
    EXPECT_NEAR(Distance(Camera()),
                Distance(before) - host->GetNavigationScale() * 0.02 * 12.0 * 0.2, 1e-6);
    EXPECT_EQ(scene.renders, renders + 1);

    // Alt alone changes nothing about that.
    HeldKeys alt{VK_MENU};
    const double distance = Distance(Camera());
    ::SendMessageA(host.ViewHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)),
                   MAKELPARAM(200, 200));
    EXPECT_NEAR(Distance(Camera()), distance + host->GetNavigationScale() * 0.02 * 12.0 * 0.2,
                1e-6);
}

TEST_F(NavigationControllerTest, WithTheDiagnosticsSwitchAltTurnsZoomingIntoTheFieldOfView)
{
    ASSERT_TRUE(host->SetController(new DiagnosticsController));
    HeldKeys alt{VK_MENU};
    struct Case
    {
        const char* name;
        std::function<void()> input;
        double change;
    };
    const Case cases[] = {
        {"a wheel notch narrows it by 12 degrees",
         [&] {
             ::SendMessageA(host.ViewHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120),
                            MAKELPARAM(200, 200));
         },
         -12.0},
        {"a right drag down widens it by half the pixels",
         [&]
         {
             Send(WM_RBUTTONDOWN, MK_RBUTTON, 100, 100);
             Send(WM_MOUSEMOVE, MK_RBUTTON, 100, 110);
             Send(WM_RBUTTONUP, 0, 100, 110);
         },
         5.0},
    };
    for (const Case& c : cases)
    {
        const XRenderCamera before = Camera();
        c.input();
        const XRenderCamera after = Camera();
        EXPECT_NEAR(after.GetFieldOfView(), before.GetFieldOfView() + c.change, 1e-4) << c.name;
        // The picture at the target keeps its size.
        EXPECT_NEAR(Distance(after) * std::tan(Radians(after.GetFieldOfView()) / 2),
                    Distance(before) * std::tan(Radians(before.GetFieldOfView()) / 2), 1e-4)
            << c.name;
    }
}

TEST_F(NavigationControllerTest, ArrowKeysOrbitAndWithCtrlChooseAPresetViewOnRelease)
{
    struct Case
    {
        UINT key;
        double elevation;
        double azimuth;
        // With Ctrl, the direction of the preset view chosen.
        CPoint3 preset;
    };
    const Case cases[] = {
        {VK_LEFT, 0.0, 1.0, {1, 0, 0}},
        {VK_RIGHT, 0.0, -1.0, {-1, 0, 0}},
        {VK_UP, -1.0, 0.0, {0, 0, -1}},
        {VK_DOWN, 1.0, 0.0, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        host->OnResetButton(false);
        const XRenderCamera before = Camera();
        int renders = scene.renders;
        Key(WM_KEYDOWN, c.key);
        EXPECT_NEAR(Elevation(Camera()), Elevation(before) + c.elevation, 1e-6) << c.key;
        EXPECT_NEAR(Azimuth(Camera()), Azimuth(before) + c.azimuth, 1e-6) << c.key;
        EXPECT_EQ(scene.renders, renders + 1) << c.key;
        const CPoint3 eye = Camera().GetEye();
        Key(WM_KEYUP, c.key);
        EXPECT_EQ(Camera().GetEye(), eye) << c.key << ": released without Ctrl";

        HeldKeys ctrl{VK_CONTROL};
        Key(WM_KEYDOWN, c.key);
        EXPECT_EQ(Camera().GetEye(), eye) << c.key << ": pressed with Ctrl";
        renders = scene.renders;
        Key(WM_KEYUP, c.key);
        const XRenderCamera preset = Camera();
        EXPECT_NEAR(Unit(preset.GetTarget() - preset.GetEye()).Dot(c.preset), 1.0, 1e-9) << c.key;
        EXPECT_EQ(scene.renders, renders + 1) << c.key;
    }
}

TEST_F(NavigationControllerTest, PressesNavigateFastWhenTheLastFrameWasSlow)
{
    IRenderer& renderer = *host->GetRenderer();
    struct Case
    {
        const char* name;
        bool allowed;
        UINT down;
        UINT up;
        UINT flags;
    };
    const Case cases[] = {
        {"slow frame, left button", true, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
        {"slow frame, right button", true, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON},
        {"slow frame, middle button", true, WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON},
        {"fast frame", false, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
    };
    for (const Case& c : cases)
    {
        host->SetFastNavigationAllowed(c.allowed);
        Send(c.down, c.flags, 100, 100);
        EXPECT_EQ(host->IsFastNavigationActive(), c.allowed) << c.name;
        EXPECT_EQ(renderer.GetRenderFlags(),
                  c.allowed ? CQXR3DView::kFastRenderFlags : CQXR3DView::kFullRenderFlags)
            << c.name;
        EXPECT_EQ(host->AreExtrasVisible(), !c.allowed) << c.name;
        Send(WM_MOUSEMOVE, c.flags, 104, 103);
        EXPECT_EQ(host->IsFastNavigationActive(), c.allowed) << c.name << ": while moving";
        Send(c.up, 0, 104, 103);
        EXPECT_FALSE(host->IsFastNavigationActive()) << c.name;
        EXPECT_EQ(renderer.GetRenderFlags(), CQXR3DView::kFullRenderFlags) << c.name;
        EXPECT_TRUE(host->AreExtrasVisible()) << c.name;
    }

    // Each release ends it, even with another button still down.
    host->SetFastNavigationAllowed(true);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 100, 100);
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 100, 100);
    Send(WM_LBUTTONUP, MK_RBUTTON, 100, 100);
    EXPECT_FALSE(host->IsFastNavigationActive());
    Send(WM_RBUTTONUP, 0, 100, 100);
}
