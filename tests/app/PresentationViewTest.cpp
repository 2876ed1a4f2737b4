// The 3D view with a camera, on a real window with the real OpenGL renderer:
// its controllers, scene box and clipping, field of view and preset views,
// the lights that follow the camera, background, logo and reset button,
// the 3D mouse, fast navigation and the camera flight.

#include "app/PresentationView.h"

#include "app/NavigationController.h"
#include "app/SpaceMouseApi.h"
#include "app/SpaceMouseRegistration.h"
#include "framework/Handles.h"
#include "render/Light.h"
#include "tests/app/ControllerTestSupport.h"
#include "tests/app/SceneViewTest.h"
#include "tests/app/ViewTestSupport.h"
#include "tests/app/spacemouse_double/SpaceMouseDouble.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace
{

constexpr double kPi = std::numbers::pi;

double Radians(double degrees)
{
    return degrees * kPi / 180.0;
}

double Degrees(double radians)
{
    return radians * 180.0 / kPi;
}

// Takes its argument by value, so Normalize works on a copy and the caller's vector keeps its
// length.
CPoint3 Unit(CPoint3 v)
{
    v.Normalize();
    return v;
}

// A square of grey facing the eye of a new view, in the plane y = 0 around
// the origin, with its normal towards the eye; bounds as set.
class FacingSquareScene : public IScene
{
public:
    // Half the edge length: 3.0 draws a square of 6 by 6 units. The bounds below are not derived
    // from it, so a test can shrink the square and leave the scene box as it was.
    double half = 3.0;
    float grey = 0.5f;
    CPoint3 minimum{-3.0, -1.0, -3.0};
    CPoint3 maximum{3.0, 1.0, 3.0};
    // Counts the calls of Render; a test compares the count before and after an event to see that
    // the view was redrawn.
    int renders = 0;
    std::function<void()> onRender;

    void Render(IRenderer& renderer, int) override
    {
        ++renders;
        if (onRender)
            onRender();
        renderer.SetMaterial(nullptr);
        renderer.SetColor(grey, grey, grey, 1.0f);
        // Counterclockwise as the eye at negative y sees it. The first edge runs along +x and the
        // second along +z, and their cross product points to -y, the same way as the normals; a
        // change to the order has to keep the two in agreement.
        const CPoint3 corners[4] = {
            {-half, 0.0, -half}, {half, 0.0, -half}, {half, 0.0, half}, {-half, 0.0, half}};
        const CPoint3 normals[4] = {{0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}};
        renderer.BeginQuads();
        renderer.DrawQuad(corners, normals, nullptr);
        renderer.EndQuads();
    }
    void GetBounds(CPoint3& a, CPoint3& b) override
    {
        a = minimum;
        b = maximum;
    }
};

// The view with its camera announcements and reset requests counted, and
// the finished back buffer readable at the end of each frame.
class TestPresentationView : public FrameHookView<CQXR3DView>
{
public:
    // Tests compare this with a count taken just before the step, because setting up the view may
    // already have announced changes.
    int cameraChanges = 0;
    std::vector<bool> resetRequests;
    std::vector<int> spaceMouseResets;
    // Extras visible, frame by frame.
    std::vector<bool> extrasByFrame;

    void OnCameraChanged() override { ++cameraChanges; }
    void OnResetButton(bool bRedraw) override { resetRequests.push_back(bRedraw); }
    void OnSpaceMouseReset(int flag) override { spaceMouseResets.push_back(flag); }
    // Notes whether the extras are visible before handing the frame on to the base class, so the
    // entry is there by the time a frame hook runs.
    void OnFrameEnding(IRenderer& renderer) override
    {
        extrasByFrame.push_back(AreExtrasVisible());
        FrameHookView::OnFrameEnding(renderer);
    }
};

// The tests reach the view itself with host-> and the window helper around it with a dot:
// host->SetLogo acts on the view, host.Repaint() on the helper.
class PresentationViewTest : public SceneViewTest<TestPresentationView, FacingSquareScene>
{
protected:
    // Paints once and returns the centre pixel of the finished picture.
    COLORREF PaintedCentre()
    {
        // Stays CLR_INVALID if the repaint finishes no frame, which tells a missing picture from a
        // black one.
        COLORREF centre = CLR_INVALID;
        host->afterFrame = [&] { centre = BackBufferPixel(kViewWidth / 2, kViewHeight / 2); };
        host.Repaint();
        // The hook holds a reference to the local variable above. It has to go before the return,
        // or a later frame would write to a variable that no longer exists.
        host->afterFrame = nullptr;
        return centre;
    }
};

// A controller that tells when it is deleted.
class TrackedController : public CController
{
public:
    // Keeps a reference, not a copy, so the flag must outlive the controller. That is also what
    // lets a test read it after the controller is gone.
    explicit TrackedController(bool& deleted) : m_deleted(deleted) {}
    ~TrackedController() override { m_deleted = true; }

private:
    bool& m_deleted;
};

} // namespace

TEST_F(PresentationViewTest, AlwaysCarriesANavigationControllerAndOwnsTheOthers)
{
    // Three things have to agree: the installed controller has the navigation type, the view
    // itself reports its default controller as installed, and the controller is enabled.
    const auto hasNavigation = [&]
    {
        return dynamic_cast<XQXRController*>(host->GetController()) != nullptr &&
               host->IsDefaultControllerInstalled() && host->IsControllerEnabled();
    };
    EXPECT_TRUE(hasNavigation()) << "from the start";

    struct Case
    {
        const char* name;
        std::function<void(CQXR3DView&)> clear;
        // Whether the view deletes the controller it clears.
        bool deletes;
    };
    const Case cases[] = {
        {"set to null", [](CQXR3DView& v) { EXPECT_TRUE(v.SetController(nullptr)); }, true},
        {"deleted", [](CQXR3DView& v) { v.DeleteCurrentController(); }, true},
        {"released", [](CQXR3DView& v) { (void)v.ReleaseController(); }, false},
    };
    for (const Case& c : cases)
    {
        bool deleted = false;
        // Made with new because the view takes ownership in SetController. In the released case
        // ownership comes back to the test.
        auto* own = new TrackedController(deleted);
        EXPECT_TRUE(host->SetController(own)) << c.name;
        EXPECT_EQ(host->GetController(), own) << c.name;
        EXPECT_FALSE(host->IsDefaultControllerInstalled()) << c.name;
        // Setting the same controller again keeps it.
        EXPECT_TRUE(host->SetController(own)) << c.name;
        // A view that deleted its old controller without first comparing it with the new one would
        // destroy the very object being set, and the flag would show it.
        EXPECT_FALSE(deleted) << c.name;

        c.clear(*host);
        EXPECT_TRUE(hasNavigation()) << c.name;
        EXPECT_EQ(deleted, c.deletes) << c.name;
        // Release hands the controller back without deleting it, so the test has to do so; in the
        // other two cases a second delete would hit an object already gone.
        if (!c.deletes)
            delete own;
    }

    // A replaced navigation controller goes too.
    CController* navigation = host->GetController();
    bool deleted = false;
    // The new controller is allocated before SetController runs and can delete the old one, so the
    // two addresses compared next cannot be equal through reused memory. The old pointer is
    // compared but not followed.
    EXPECT_TRUE(host->SetController(new TrackedController(deleted)));
    EXPECT_NE(host->GetController(), navigation);
    EXPECT_TRUE(host->SetController(nullptr));
    EXPECT_TRUE(deleted);
}

TEST(NavigationControllerBridgeTest, IsDisabledOnAWindowThatIsNotA3DView)
{
    TestWindow<CView> window;
    // On the stack and declared after the window, so it is destroyed first. The release at the end
    // takes it out of the window before that happens; otherwise the window would be left with a
    // pointer to a dead object.
    XQXRController controller;
    EXPECT_FALSE(window.Wnd().SetController(&controller));
    (void)window.Wnd().ReleaseController();
}

TEST_F(PresentationViewTest, SceneBoxIsTheBoundsWidenedByTwoWithAScaleOfAtLeast80)
{
    struct Case
    {
        const char* name;
        CPoint3 a;
        CPoint3 b;
        // Each axis is written with the largest value first. A bound of -3..3 becomes {5, -5} and
        // one of -1..1 becomes {3, -3}, each end moved out by 2.
        CRegion3 box;
        // The diagonal of the widened box, but at least 80. The small box measures 10 by 6 by 10,
        // a diagonal of about 15.4, so 80 counts; the large one measures 304 by 404 by 4, which
        // gives about 505.6.
        double scale;
    };
    const Case cases[] = {
        {"small scene", {-3, -1, -3}, {3, 1, 3}, {{5, -5}, {3, -3}, {5, -5}}, 80.0},
        {"corners in either order", {3, 1, 3}, {-3, -1, -3}, {{5, -5}, {3, -3}, {5, -5}}, 80.0},
        {"large scene",
         {0, 0, 0},
         {300, 400, 0},
         {{302, -2}, {402, -2}, {2, -2}},
         std::sqrt(304.0 * 304.0 + 404.0 * 404.0 + 4.0 * 4.0)},
    };
    for (const Case& c : cases)
    {
        scene.minimum = c.a;
        scene.maximum = c.b;
        // Returns the scene it measured, which is how the test tells a fresh box from one that was
        // merely kept.
        EXPECT_EQ(host->ComputeSceneBox(), &scene) << c.name;
        EXPECT_EQ(host->GetKeptSceneBox(), c.box) << c.name;
        EXPECT_NEAR(host->GetNavigationScale(), c.scale, 1e-9) << c.name;
        const CRegion3& box = c.box;
        EXPECT_EQ(host->GetSceneCentre(), CPoint3((box.x.largest + box.x.smallest) / 2,
                                                  (box.y.largest + box.y.smallest) / 2,
                                                  (box.z.largest + box.z.smallest) / 2))
            << c.name;
        // Checks that each corner takes its coordinates from the ends of the box; the order of the
        // corners is left open.
        for (const CPoint3& corner : host->GetSceneCorners())
        {
            EXPECT_TRUE(corner.x == box.x.largest || corner.x == box.x.smallest) << c.name;
            EXPECT_TRUE(corner.y == box.y.largest || corner.y == box.y.smallest) << c.name;
            EXPECT_TRUE(corner.z == box.z.largest || corner.z == box.z.smallest) << c.name;
        }
    }

    // Without a scene the box stays.
    const CRegion3 kept = host->GetKeptSceneBox();
    // The view gives up its scene here, so the next call has nothing to measure. It returns null
    // and leaves the box from the large scene in place.
    EXPECT_EQ(host->TakeScene(), &scene);
    EXPECT_EQ(host->ComputeSceneBox(), nullptr);
    EXPECT_EQ(host->GetKeptSceneBox(), kept);
}

TEST_F(PresentationViewTest, ClippingDistancesEncloseTheSceneBox)
{
    {
        // A view without a window is enough to read the camera's first values. The fixture's view
        // will not do, as its planes may already have been fitted.
        CQXR3DView fresh;
        EXPECT_FLOAT_EQ(fresh.GetCamera().GetNear(), 0.001f) << "as constructed";
        EXPECT_FLOAT_EQ(fresh.GetCamera().GetFar(), 1000.0f) << "as constructed";
    }
    XRenderCamera& camera = host->GetCamera();
    struct Case
    {
        const char* name;
        CPoint3 eye;
        float nearPlane;
        float farPlane;
    };
    // The scene box is x, z in -5..5 and y in -3..3.
    const Case cases[] = {
        {"eye in front", {0, -10, 0}, 7.0f, 13.0f},
        {"eye inside the box", {0, 0, 0}, 1.0f, 3.0f},
        {"box behind the eye", {0, 10, 0}, 1.0f, 2.0f},
    };
    (void)host->ComputeSceneBox();
    for (const Case& c : cases)
    {
        // The target is put one unit further along +y than the eye, so the line of sight is the
        // same in the three cases and the distances can be read off the box's y range.
        camera.SetTarget(c.eye + CPoint3(0, 1, 0));
        camera.SetEye(c.eye);
        host->UpdateClipPlanes();
        EXPECT_FLOAT_EQ(camera.GetNear(), c.nearPlane) << c.name;
        EXPECT_FLOAT_EQ(camera.GetFar(), c.farPlane) << c.name;
    }

    // Every frame fits them to the scene: a square 2000 units away, beyond
    // the camera's first far plane, is drawn, seen through a narrow angle.
    camera.SetTarget(CPoint3());
    camera.SetEye(CPoint3(0, -2000, 0));
    // Gives the camera the window's proportions beforehand. PrepareDraw keeps the horizontal angle
    // when the proportions change, so otherwise the frame would alter the narrow angle set next.
    camera.SetAspectRatio(float(kViewWidth) / kViewHeight);
    // At 2000 units, half a degree shows about 17.5 units of height, and the square of 6 fills a
    // third of it. At 45 degrees the picture would be some 1657 units high and the square far too
    // small to judge by one pixel.
    camera.SetFieldOfView(0.5f);
    host->SetBackgroundColor(RGB(0, 0, 255));
    const COLORREF centre = PaintedCentre();
    // The box still reaches from y = -3 to 3, so its faces are 2000 - 3 and 2000 + 3 units from
    // the eye.
    EXPECT_FLOAT_EQ(camera.GetNear(), 1997.0f);
    EXPECT_FLOAT_EQ(camera.GetFar(), 2003.0f);
    EXPECT_FALSE(IsNear(centre, RGB(0, 0, 255), 8))
        << "the square is drawn: " << ColourText(centre);
}

TEST_F(PresentationViewTest, FieldOfViewChangesKeepThePictureAtTheTarget)
{
    XRenderCamera& camera = host->GetCamera();
    struct Case
    {
        const char* name;
        double delta;
        double expected;
    };
    // Each case starts at 45 degrees. 45 + 200 = 245 is cut to 177 and 45 - 400 = -355 is raised
    // to 0.01, while 65 and 25 lie within the limits and are taken as they are.
    const Case cases[] = {
        {"widened past the limit", 200.0, 177.0},
        {"narrowed past the limit", -400.0, 0.01},
        {"widened", 20.0, 65.0},
        {"narrowed", -20.0, 25.0},
    };
    const CPoint3 target(1, 2, 3);
    for (const Case& c : cases)
    {
        camera.SetFieldOfView(45.0f);
        camera.SetTarget(target);
        camera.SetEye(target - CPoint3(0, 10, 0));
        const int changes = host->cameraChanges;
        host->ChangeFieldOfView(c.delta);
        EXPECT_NEAR(camera.GetFieldOfView(), c.expected, 1e-4) << c.name;
        const CPoint3 sight = camera.GetTarget() - camera.GetEye();
        // Distance times the tangent of half the angle is half the height of the picture at the
        // target, here 10 x tan(22.5) = 4.14. To keep it, the eye moves to about 6.5 units from
        // the target at 65 degrees and to about 18.7 at 25 degrees.
        EXPECT_NEAR(sight.Length() * std::tan(Radians(camera.GetFieldOfView()) / 2),
                    10.0 * std::tan(Radians(45.0) / 2), 1e-5)
            << c.name;
        // A dot product of 1 with +y means the eye slid along its line of sight without turning or
        // passing through the target.
        EXPECT_NEAR(Unit(sight).Dot(CPoint3(0, 1, 0)), 1.0, 1e-12) << c.name;
        EXPECT_EQ(camera.GetTarget(), target) << c.name;
        EXPECT_EQ(host->cameraChanges, changes + 1) << c.name;
    }

    // A change that lands on the current value does nothing.
    camera.SetFieldOfView(177.0f);
    const CPoint3 eye = camera.GetEye();
    const int changes = host->cameraChanges;
    host->ChangeFieldOfView(5.0);
    EXPECT_EQ(camera.GetEye(), eye);
    EXPECT_EQ(host->cameraChanges, changes);
}

TEST_F(PresentationViewTest, PresetViewsFrameTheSceneBox)
{
    XRenderCamera& camera = host->GetCamera();
    // Box x in -105..95, y in -52..48, z in -2..2; the views frame it shrunk
    // by 5 in x and y.
    scene.minimum = CPoint3(-103, -50, 0);
    scene.maximum = CPoint3(93, 46, 0);
    (void)host->ComputeSceneBox();
    // The box less 5 at each end: -105 + 5 = -100 and 95 - 5 = 90 in x, -52 + 5 = -47 and 48 - 5 =
    // 43 in y. The centre is therefore (-5, -2, 0).
    const double x0 = -100, x1 = 90, y0 = -47, y1 = 43;
    const CPoint3 centre((x0 + x1) / 2, (y0 + y1) / 2, 0);

    struct Case
    {
        const char* name;
        void (CQXR3DView::*view)();
        float aspect;
        // Unit direction of view.
        CPoint3 direction;
        // Half the framed extent, which fills the field of view (horizontal
        // or vertical) at the box's face nearest the eye.
        double half;
        // Tells which angle the extent has to fill. From the top, the wide picture fits the y
        // extent to the vertical angle and the tall one fits the x extent to the horizontal angle.
        bool horizontalAngle;
        // Distance from the eye to the plane in which the extent is framed. The side views measure
        // to the shrunk faces, the top views to z = 0, the height of the target.
        std::function<double(const CPoint3& eye)> toNearFace;
    };
    const Case cases[] = {
        {"front",
         &CQXR3DView::ViewFromFront,
         1.5f,
         {0, 1, 0},
         (x1 - x0) / 2,
         true,
         [&](const CPoint3& eye) { return y0 - eye.y; }},
        {"left",
         &CQXR3DView::ViewFromLeft,
         1.5f,
         {1, 0, 0},
         (y1 - y0) / 2,
         true,
         [&](const CPoint3& eye) { return x0 - eye.x; }},
        {"right",
         &CQXR3DView::ViewFromRight,
         1.5f,
         {-1, 0, 0},
         (y1 - y0) / 2,
         true,
         [&](const CPoint3& eye) { return eye.x - x1; }},
        {"top, wide picture",
         &CQXR3DView::ViewFromTop,
         1.5f,
         {0, 0, -1},
         (y1 - y0) / 2,
         false,
         [](const CPoint3& eye) { return eye.z; }},
        {"top, tall picture",
         &CQXR3DView::ViewFromTop,
         0.5f,
         {0, 0, -1},
         (x1 - x0) / 2,
         true,
         [](const CPoint3& eye) { return eye.z; }},
    };
    for (const Case& c : cases)
    {
        // Set anew for each case, since the proportions decide both the horizontal angle and, from
        // the top, which extent is framed.
        camera.SetAspectRatio(c.aspect);
        camera.SetFieldOfView(40.0f);
        const int changes = host->cameraChanges;
        ((*host).*c.view)();
        EXPECT_EQ(host->cameraChanges, changes + 1) << c.name;
        const CPoint3 eye = camera.GetEye();
        const CPoint3 target = camera.GetTarget();
        EXPECT_NEAR(Unit(target - eye).Dot(c.direction), 1.0, 1e-9) << c.name;
        const double angle =
            c.horizontalAngle ? camera.GetHorizontalFieldOfView() : camera.GetFieldOfView();
        // Half the extent over the distance is the tangent of half the angle. From the top in the
        // wide picture the half extent is 45 and tan(20) is 0.364, which puts the eye at a height
        // of about 123.6.
        EXPECT_NEAR(c.half / c.toNearFace(eye), std::tan(Radians(angle) / 2), 1e-6) << c.name;
        if (c.direction.z == 0)
        {
            // Level with the framed width's centre at the picture's
            // proportions, on the box's centre line.
            const double width = c.direction.y != 0 ? x1 - x0 : y1 - y0;
            // For the front view this is 190 / 1.5 / 2 = 63.3, for the sides 90 / 1.5 / 2 = 30. It
            // equals half the height of the picture at the framed face, so z = 0 comes to lie on
            // the picture's bottom edge.
            EXPECT_NEAR(target.z, width / c.aspect / 2, 1e-9) << c.name;
            EXPECT_NEAR(target.x, centre.x, 1e-9) << c.name;
            EXPECT_NEAR(target.y, centre.y, 1e-9) << c.name;
        }
        else
        {
            EXPECT_EQ(target, centre) << c.name;
        }
    }
}

TEST_F(PresentationViewTest, LightsFollowTheCameraAsHeadlights)
{
    host->ResetLights();
    XRenderCamera& camera = host->GetCamera();
    // Turns the camera away from the axes, so lights left at fixed places in the world would not
    // match the directions expected below.
    camera.Orbit(30.0, 40.0);
    // The lights are placed while a frame is drawn, so without a repaint they would still belong
    // to the earlier pose.
    host.Repaint();
    const CPoint3 v = Unit(camera.GetTarget() - camera.GetEye());
    const CPoint3 u = Unit(camera.GetUp());
    // In the order of GetLight: above the viewer, behind, below and ahead. They are unit
    // directions taken from the camera, not points around the scene.
    const CPoint3 expected[4] = {u, -v, -u, v};
    for (int i = 0; i < 4; ++i)
    {
        const CPoint3 p = host->GetLight(i)->position;
        EXPECT_NEAR((p - expected[i]).Length(), 0.0, 1e-9) << "light " << i;
    }
}

// The renderer holds the four lights under numbers 4, 1, 2 and 3 in their
// colours; placed in the world each frame, they keep their places to the
// viewer: A above, B behind, C below, D ahead (OpenGL keeps the directions
// in eye space).
TEST_F(PresentationViewTest, RendererHoldsTheLightsInTheirColoursAroundTheViewer)
{
    struct LightState
    {
        GLfloat diffuse[4];
        GLfloat specular[4];
        GLfloat position[4];
        GLboolean enabled;
    };
    std::vector<LightState> lights;
    GLfloat ambient[4] = {};
    // The OpenGL queries read the context that is current, so they are made from within the frame
    // and their results kept for the checks after it.
    host->afterFrame = [&]
    {
        lights.clear();
        // This order brings the OpenGL numbers into the order A, B, C, D of the expected arrays,
        // so index 0 holds light number 4.
        for (const int number : {4, 1, 2, 3})
        {
            LightState state{};
            const GLenum light = GL_LIGHT0 + static_cast<GLenum>(number);
            glGetLightfv(light, GL_DIFFUSE, state.diffuse);
            glGetLightfv(light, GL_SPECULAR, state.specular);
            glGetLightfv(light, GL_POSITION, state.position);
            state.enabled = glIsEnabled(light);
            lights.push_back(state);
        }
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    };
    // In eye space the viewer looks along -z with +y up, so behind is +z and ahead is -z. The same
    // four directions must hold for each pose of the camera.
    const CPoint3 aroundViewer[4] = {{0, 1, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, -1}};
    const auto expectLights =
        [&](const char* name, const double diffuse[4], const double specular[4], double ambientGrey)
    {
        // Stops here if no frame was finished, as the loop would otherwise read past the end of an
        // empty vector. ASSERT needs a function returning void, which this lambda is.
        ASSERT_EQ(lights.size(), 4u) << name;
        for (int i = 0; i < 4; ++i)
        {
            const LightState& light = lights[static_cast<std::size_t>(i)];
            EXPECT_TRUE(light.enabled) << name << ", light " << i;
            for (int channel = 0; channel < 3; ++channel)
            {
                EXPECT_NEAR(light.diffuse[channel], diffuse[i], 1e-6) << name << ", light " << i;
                EXPECT_NEAR(light.specular[channel], specular[i], 1e-6) << name << ", light " << i;
                EXPECT_NEAR(ambient[channel], ambientGrey, 1e-6) << name;
            }
            const CPoint3 direction(light.position[0], light.position[1], light.position[2]);
            EXPECT_NEAR((direction - aroundViewer[i]).Length(), 0.0, 1e-5)
                << name << ", light " << i;
            // A fourth component of 0 marks a direction in OpenGL; any other value would make it a
            // lamp at a place.
            EXPECT_EQ(light.position[3], 0.0f) << name << ": a directional light";
        }
    };

    host->ResetLights();
    const double grey80 = 80.0 / 255, grey95 = 95.0 / 255;
    const double defaultDiffuse[4] = {grey80, grey95, grey80, grey95};
    const double defaultSpecular[4] = {1, 1, 1, 1};
    struct Pose
    {
        double vertical;
        double horizontal;
    };
    for (const Pose pose : {Pose{0, 0}, Pose{-30, 50}, Pose{40, -120}})
    {
        // Puts the camera back before each orbit, so the turns do not add up from one pose to the
        // next.
        host->GetCamera().SetTarget(CPoint3(1, 2, 3));
        host->GetCamera().SetEye(CPoint3(1, -8, 3));
        host->OrbitCamera(pose.vertical, pose.horizontal);
        host.Repaint();
        expectLights("default lights", defaultDiffuse, defaultSpecular, 175.0 / 255);
    }
    // A and C the first colour, B and D the second, each with half of it as
    // highlight.
    host->SetLighting(CPoint3(0.6, 0.6, 0.6), CPoint3(0.3, 0.3, 0.3), CPoint3(0.1, 0.1, 0.1));
    host.Repaint();
    const double documentDiffuse[4] = {0.6, 0.3, 0.6, 0.3};
    const double documentSpecular[4] = {0.3, 0.15, 0.3, 0.15};
    expectLights("the document's lighting", documentDiffuse, documentSpecular, 0.1);
    // The hook refers to local variables of this test, so it is removed before they go out of
    // scope.
    host->afterFrame = nullptr;
}

// The square is lit by the light behind the viewer (B, number 1) and the
// ambient light; A and C shine across it, D on its back. Colour material is
// on, so the grey is both the ambient and the diffuse colour:
// grey x (ambient + diffuse of B x cos(angle to the eye)).
TEST_F(PresentationViewTest, LightsAndAmbientLightTheSquareAsInstalled)
{
    host->ResetLights();
    // For the default lights this is 0.5 x (175 + 95) = 135 as a byte. Seen from 60 degrees aside
    // it is 0.5 x (0.2 + 0.8 x 0.5) = 0.3, or about 77. The sum is capped at 1, as a colour
    // channel is.
    const auto expected = [&](double ambient, double diffuse, double cosine)
    {
        const double value = std::min(1.0, scene.grey * (ambient + diffuse * cosine));
        const int byte = static_cast<int>(value * 255.0 + 0.5);
        return RGB(byte, byte, byte);
    };
    struct Case
    {
        const char* name;
        CPoint3 first;
        CPoint3 second;
        CPoint3 ambient;
        double orbit;
        // The lights the square shows.
        double litAmbient;
        double litDiffuse;
    };
    const double grey95 = 95.0 / 255, grey175 = 175.0 / 255;
    const Case cases[] = {
        {"default lights", {}, {}, {}, 0.0, grey175, grey95},
        {"first colour shines across the square",
         {1, 1, 1},
         {grey95, grey95, grey95},
         {grey175, grey175, grey175},
         0.0,
         grey175,
         grey95},
        {"brighter second colour", {0, 0, 0}, {0.8, 0.8, 0.8}, {0.6, 0.6, 0.6}, 0.0, 0.6, 0.8},
        {"darker", {0, 0, 0}, {0.2, 0.2, 0.2}, {0.3, 0.3, 0.3}, 0.0, 0.3, 0.2},
        {"seen from 60 degrees aside", {0, 0, 0}, {0.8, 0.8, 0.8}, {0.2, 0.2, 0.2}, 60.0, 0.2, 0.8},
    };
    for (const Case& c : cases)
    {
        // The first case has two black colours and so keeps the lights of ResetLights. It must
        // stay first, because the other cases replace that lighting for good.
        if (c.first != CPoint3() || c.second != CPoint3())
            host->SetLighting(c.first, c.second, c.ambient);
        host->GetCamera().SetTarget(CPoint3());
        host->GetCamera().SetEye(CPoint3(0, -10, 0));
        // The headlights turn with the camera while the square stays, so the angle between light B
        // and the square's normal is the angle of this orbit.
        host->OrbitCamera(0.0, c.orbit);
        const COLORREF centre = PaintedCentre();
        const COLORREF want = expected(c.litAmbient, c.litDiffuse, std::cos(Radians(c.orbit)));
        EXPECT_TRUE(IsNear(centre, want, 6))
            << c.name << ": " << ColourText(centre) << ", expected " << ColourText(want);
    }
}

TEST_F(PresentationViewTest, BackgroundColourIsTheClearColour)
{
    // Red and green run through all 256 values, so a conversion there and back that loses a step
    // at a single value would show.
    for (int v = 0; v < 256; ++v)
    {
        host->SetBackgroundColor(RGB(v, 255 - v, v / 2));
        ASSERT_EQ(host->GetBackgroundColor(), RGB(v, 255 - v, v / 2)) << v;
    }
    host->SetBackgroundColor(RGB(0, 128, 255));
    COLORREF corner = CLR_INVALID;
    host->afterFrame = [&] { corner = BackBufferPixel(kViewWidth - 4, 4); };
    host.Repaint();
    EXPECT_TRUE(IsNear(corner, RGB(0, 128, 255), 2)) << ColourText(corner);
}

TEST_F(PresentationViewTest, PrepareDrawKeepsTheHorizontalFieldOfView)
{
    XRenderCamera& camera = host->GetCamera();
    camera.SetAspectRatio(1.0f);
    // With proportions of 1 the vertical and the horizontal angle are equal, so this also sets the
    // horizontal one to 50 degrees, the value that must survive the new proportions.
    camera.SetFieldOfView(50.0f);
    host->PrepareDraw(*host->GetRenderer());
    EXPECT_FLOAT_EQ(camera.GetAspectRatio(), float(kViewWidth) / kViewHeight);
    EXPECT_NEAR(camera.GetHorizontalFieldOfView(), 50.0, 1e-4);

    // A view without width leaves the camera alone.
    ::MoveWindow(host.ViewHandle(), 0, 0, 0, kViewHeight, FALSE);
    // The view now has a width of 0, from which no usable proportions follow, so the value set
    // here has to be left standing.
    camera.SetAspectRatio(2.0f);
    host->PrepareDraw(*host->GetRenderer());
    EXPECT_FLOAT_EQ(camera.GetAspectRatio(), 2.0f);
}

TEST_F(PresentationViewTest, ResetButtonSitsTopLeftAndResetsTheCamera)
{
    CButton& button = host->GetResetButton();
    const HWND hButton = button.GetSafeHwnd();
    ASSERT_NE(hButton, nullptr);
    EXPECT_EQ(::GetParent(hButton), host.ViewHandle());
    EXPECT_EQ(::GetDlgCtrlID(hButton), 0);
    EXPECT_NE(::GetWindowLongA(hButton, GWL_STYLE) & BS_ICON, 0);
    EXPECT_TRUE(::IsWindowVisible(hButton));
    RECT placed{};
    ::GetWindowRect(hButton, &placed);
    ::MapWindowPoints(nullptr, host.ViewHandle(), reinterpret_cast<POINT*>(&placed), 2);
    // The window rectangle comes in screen coordinates and was mapped to the view's client area,
    // so the button is 44 by 22 pixels in the view's own corner.
    EXPECT_EQ(CRect(placed), CRect(0, 0, 44, 22));

    // A second initial update makes no second button.
    host.InitialUpdate();
    EXPECT_EQ(button.GetSafeHwnd(), hButton);

    ::SetFocus(nullptr);
    // The focus was taken away just before, so finding it on the view after the click shows that
    // the click put it there.
    const int changes = host->cameraChanges;
    ::SendMessageA(hButton, BM_CLICK, 0, 0);
    // The click asks for one reset, with a redraw.
    EXPECT_EQ(host->resetRequests, std::vector<bool>{true});
    EXPECT_EQ(host->cameraChanges, changes + 1);
    EXPECT_EQ(::GetFocus(), host.ViewHandle());

    // Hidden while not wanted, printing included.
    CClientDC dc(host.View());
    host->ShowResetButton(false);
    EXPECT_FALSE(::IsWindowVisible(hButton));
    // Preparing a device context also looks after the button, and must not bring back one that is
    // not wanted.
    host->OnPrepareDC(&dc);
    EXPECT_FALSE(::IsWindowVisible(hButton));
    host->ShowResetButton(true);
    ::MoveWindow(hButton, 30, 30, 44, 22, FALSE);
    // The button was moved to (30, 30) by hand; preparing the device context puts it back into the
    // corner.
    host->OnPrepareDC(&dc);
    EXPECT_TRUE(::IsWindowVisible(hButton));
    ::GetWindowRect(hButton, &placed);
    ::MapWindowPoints(nullptr, host.ViewHandle(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(CPoint(placed.left, placed.top), CPoint(0, 0));
}

// The logo's bitmap: the left half in the transparent colour of its
// top-left pixel, the right half green.
class LogoBitmap
{
public:
    static constexpr int kWidth = 40;
    static constexpr int kHeight = 10;

    LogoBitmap()
    {
        // Declared outside the inner block because the drawing below needs it; the screen's device
        // context is given back as soon as that block ends.
        kst::UniqueMemoryDC dc;
        {
            const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
            // Made to match the screen, not the memory device context: a new memory context holds
            // a monochrome bitmap, and a bitmap made to match it would lose both colours.
            m_bitmap.reset(::CreateCompatibleBitmap(screen.get(), kWidth, kHeight));
            dc.reset(::CreateCompatibleDC(screen.get()));
        }
        // Declared after the device context, so it is destroyed before the context it selects
        // into.
        const kst::GdiSelection drawn(dc.get(), m_bitmap.get());
        // FillRect leaves out the right and bottom edges, so this half covers columns 0 to 19 and
        // the other one 20 to 39, without a gap or overlap.
        const RECT left{0, 0, kWidth / 2, kHeight};
        const RECT right{kWidth / 2, 0, kWidth, kHeight};
        kst::UniqueGdiObject<HBRUSH> magenta(::CreateSolidBrush(RGB(255, 0, 255)));
        kst::UniqueGdiObject<HBRUSH> green(::CreateSolidBrush(RGB(0, 255, 0)));
        ::FillRect(dc.get(), &left, magenta.get());
        ::FillRect(dc.get(), &right, green.get());
    }
    // The handle stays the property of this object, so the caller must not delete it.
    [[nodiscard]] HBITMAP Get() const { return m_bitmap.get(); }

private:
    kst::UniqueGdiObject<HBITMAP> m_bitmap;
};

TEST_F(PresentationViewTest, LogoLiesAlongTheBottomEdgeWhileExtrasAreVisible)
{
    host->SetBackgroundColor(RGB(0, 0, 255));
    // Clear of the bottom edge.
    scene.half = 1.0;
    LogoBitmap logo;
    // A quarter of 320 pixels: 80 wide and 80 / 40 x 10 = 20 high.
    constexpr int kLogoWidth = kViewWidth / 4;
    constexpr int kLogoHeight = 20;
    struct Case
    {
        const char* name;
        int alignment;
        int left;
    };
    // With a view 320 wide and a logo 80 wide, the left edge lies at 0, at (320 - 80) / 2 = 120 or
    // at 320 - 80 = 240.
    const Case cases[] = {
        {"left", 0, 0},
        {"centred", CQXR3DView::kLogoCentred, (kViewWidth - kLogoWidth) / 2},
        {"right", CQXR3DView::kLogoRight, kViewWidth - kLogoWidth},
        {"any other value is left", 7, 0},
    };
    // The middle row of the logo, 10 pixels above the bottom edge of the view.
    const int y = kViewHeight - kLogoHeight / 2;
    for (const Case& c : cases)
    {
        // The last argument is the share of the view's width the logo takes: 4 makes it a quarter.
        host->SetLogo(logo.Get(), c.alignment, 4);
        COLORREF keyed = CLR_INVALID;
        COLORREF opaque = CLR_INVALID;
        COLORREF beside = CLR_INVALID;
        COLORREF above = CLR_INVALID;
        host->afterFrame = [&]
        {
            // 20 pixels into the logo is the middle of its transparent half and 60 the middle of
            // the green one, both well away from the seam, where scaling could mix the colours.
            keyed = BackBufferPixel(c.left + kLogoWidth / 4, y);
            opaque = BackBufferPixel(c.left + 3 * kLogoWidth / 4, y);
            // Ten pixels right of the logo. For the logo on the right this is 240 + 80 + 10 = 330,
            // past the edge, and the remainder brings it round to column 10.
            beside = BackBufferPixel((c.left + kLogoWidth + 10) % kViewWidth, y);
            above = BackBufferPixel(c.left + 3 * kLogoWidth / 4, kViewHeight - kLogoHeight - 4);
        };
        host.Repaint();
        EXPECT_TRUE(IsNear(opaque, RGB(0, 255, 0))) << c.name << ": " << ColourText(opaque);
        EXPECT_TRUE(IsNear(keyed, RGB(0, 0, 255))) << c.name << ": " << ColourText(keyed);
        EXPECT_TRUE(IsNear(beside, RGB(0, 0, 255))) << c.name << ": " << ColourText(beside);
        EXPECT_TRUE(IsNear(above, RGB(0, 0, 255))) << c.name << ": " << ColourText(above);
    }

    // Fast navigation hides it.
    host->SetFastNavigationAllowed(true);
    host->BeginFastNavigation();
    COLORREF opaque = CLR_INVALID;
    // Stays installed for the remaining repaints, so each of them refreshes this pixel from the
    // green half of the logo on the left.
    host->afterFrame = [&] { opaque = BackBufferPixel(3 * kLogoWidth / 4, y); };
    host->SetLogo(logo.Get(), 0, 4);
    host.Repaint();
    EXPECT_TRUE(IsNear(opaque, RGB(0, 0, 255))) << ColourText(opaque);
    host->EndFastNavigation();
    host.Repaint();
    EXPECT_TRUE(IsNear(opaque, RGB(0, 255, 0))) << ColourText(opaque);

    // Without a bitmap there is no logo.
    host->SetLogo(nullptr, 0, 4);
    host.Repaint();
    EXPECT_TRUE(IsNear(opaque, RGB(0, 0, 255))) << ColourText(opaque);
}

TEST_F(PresentationViewTest, FastNavigationDrawsPlainlyOnlyWhenAllowed)
{
    IRenderer& renderer = *host->GetRenderer();
    // Starts from the full flags, so that a drop to 0 and the return to full can both be seen.
    renderer.SetRenderFlags(CQXR3DView::kFullRenderFlags);

    host->BeginFastNavigation();
    EXPECT_FALSE(host->IsFastNavigationActive()) << "not allowed";
    EXPECT_EQ(renderer.GetRenderFlags(), CQXR3DView::kFullRenderFlags);
    EXPECT_TRUE(host->AreExtrasVisible());

    host->SetFastNavigationAllowed(true);
    host->BeginFastNavigation();
    EXPECT_TRUE(host->IsFastNavigationActive());
    EXPECT_EQ(renderer.GetRenderFlags(), 0);
    EXPECT_FALSE(host->AreExtrasVisible());

    host->EndFastNavigation();
    EXPECT_FALSE(host->IsFastNavigationActive());
    EXPECT_EQ(renderer.GetRenderFlags(), CQXR3DView::kFullRenderFlags);
    EXPECT_TRUE(host->AreExtrasVisible());
}

TEST(CameraFlightTest, LastsLongerForLongerFlightsAndBiggerTurns)
{
    // Parallel view directions still count the smallest turn.
    EXPECT_DOUBLE_EQ(CQXR3DView::FlightDuration(100.0, std::acos(0.999)), 0.2);
    EXPECT_DOUBLE_EQ(CQXR3DView::FlightDuration(2.0, 0.0), 0.05) << "at least one unit";
    EXPECT_DOUBLE_EQ(CQXR3DView::FlightDuration(100.0, kPi), 0.35);
}

TEST_F(PresentationViewTest, FlightEndsAtTheNewPoseWithTheExtrasBackOnlyAtTheEnd)
{
    XRenderCamera& camera = host->GetCamera();
    struct Case
    {
        const char* name;
        CPoint3 eye;
        CPoint3 target;
    };
    // The first flight backs off by 20 units with the direction of view unchanged. The second ends
    // looking along -x and slightly down, at a right angle to the starting direction.
    const Case cases[] = {
        {"straight along the view", {0, -30, 0}, {0, 0, 0}},
        {"turning to the side", {40, 10, 5}, {0, 10, 0}},
    };
    for (const Case& c : cases)
    {
        camera.SetTarget(CPoint3());
        camera.SetEye(CPoint3(0, -10, 0));
        host->extrasByFrame.clear();
        const int changes = host->cameraChanges;
        // With false as the last argument the flight has run to its end when the call returns, so
        // the pose can be checked at once.
        host->FlyTo(c.eye, c.target, 0.0, false);
        EXPECT_NEAR((camera.GetEye() - c.eye).Length(), 0.0, 1e-9) << c.name;
        EXPECT_NEAR((camera.GetTarget() - c.target).Length(), 0.0, 1e-9) << c.name;
        // There must be a frame on the way and a final one. The check also guards back and
        // pop_back, which must not be called on an empty vector.
        ASSERT_GE(host->extrasByFrame.size(), 2u) << c.name;
        EXPECT_TRUE(host->extrasByFrame.back()) << c.name;
        // Takes off the final frame, the one with the extras, so that none of the remaining ones
        // may show them.
        host->extrasByFrame.pop_back();
        EXPECT_EQ(std::count(host->extrasByFrame.begin(), host->extrasByFrame.end(), true), 0)
            << c.name;
        EXPECT_GT(host->cameraChanges, changes) << c.name;
        EXPECT_TRUE(host->AreExtrasVisible()) << c.name;
    }

    // A flight shorter than 0.001 does nothing.
    host->extrasByFrame.clear();
    const CPoint3 eye = camera.GetEye();
    // The eye would move by 0.0005. The target asked for is 10 units from the present one, so it
    // is the way of the eye that decides whether there is a flight.
    host->FlyTo(eye + CPoint3(0.0005, 0, 0), CPoint3(), 0.0, false);
    EXPECT_EQ(camera.GetEye(), eye);
    EXPECT_TRUE(host->extrasByFrame.empty());
}

TEST_F(PresentationViewTest, PostedFlightRunsFromTheMessageAndForgedMessagesAreIgnored)
{
    XRenderCamera& camera = host->GetCamera();
    const CPoint3 eye = camera.GetEye();
    // A message that names no flight of the view's.
    int notAFlight = 0;
    ::SendMessageA(host.ViewHandle(), WM_ANIMATE_CAMERA, reinterpret_cast<WPARAM>(&notAFlight), 0);
    ::SendMessageA(host.ViewHandle(), WM_ANIMATE_CAMERA, 0, 0);
    EXPECT_EQ(camera.GetEye(), eye);

    // With true the flight is put off to a message, so the camera must stand still until the
    // message queue is worked through.
    host->FlyTo(CPoint3(0, -20, 0), CPoint3(), 0.0, true);
    EXPECT_EQ(camera.GetEye(), eye) << "not before the message arrives";
    PumpViewMessages();
    EXPECT_NEAR((camera.GetEye() - CPoint3(0, -20, 0)).Length(), 0.0, 1e-9);
}

namespace
{

// The stand-in 3D-mouse driver next to the test program, in use while the
// object lives.
class SpaceMouseDouble
{
public:
    SpaceMouseDouble()
    {
        char path[MAX_PATH];
        const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string folder(path, length);
        // Keeps the separator, so the file name can be appended directly. Were there none, npos +
        // 1 would be 0, the folder would become empty and the bare file name would remain.
        folder.erase(folder.find_last_of("\\/") + 1);
        m_path = folder + "spacemouse_double.dll";
        // Holds a reference of its own to the library, so the function pointers taken from it stay
        // valid whatever the registration does with its driver.
        m_module.reset(::LoadLibraryA(m_path.c_str()));
        // Leaves m_inUse false, so Ready reports the failure and the destructor does not touch the
        // registration.
        if (!m_module)
            return;
        const auto reset = reinterpret_cast<SpaceMouseDoubleResetFn>(
            reinterpret_cast<void*>(::GetProcAddress(m_module.get(), "SpaceMouseDouble_Reset")));
        post = reinterpret_cast<SpaceMouseDoublePostEventFn>(reinterpret_cast<void*>(
            ::GetProcAddress(m_module.get(), "SpaceMouseDouble_PostEvent")));
        // Runs before the registration is given the path, so the double has been reset by the time
        // the view opens a device on it.
        if (reset)
            reset(0, 1);
        m_inUse = CSpaceMouseRegistration::Instance().SetDriverPath(m_path.c_str());
    }
    // The registration is shared by the whole program, so the default path is put back for the
    // tests that follow. The body runs before the members are destroyed, so the library is still
    // loaded while the registration lets go of it.
    ~SpaceMouseDouble()
    {
        if (m_inUse)
            (void)CSpaceMouseRegistration::Instance().SetDriverPath(
                CSpaceMouseDriver::kDefaultPath);
    }
    // A copy would put the default path back when it died, while the first object still counted on
    // the double.
    SpaceMouseDouble(const SpaceMouseDouble&) = delete;
    SpaceMouseDouble& operator=(const SpaceMouseDouble&) = delete;

    [[nodiscard]] bool Ready() const { return m_inUse && post != nullptr; }

    SpaceMouseDoublePostEventFn post = nullptr;

private:
    std::string m_path;
    kst::UniqueModule m_module;
    bool m_inUse = false;
};

} // namespace

TEST(PresentationViewSpaceMouseTest, MotionMovesTheCameraAndTheButtonAsksForAReset)
{
    // Declared before the view, so it is destroyed after it, and the view is gone before the
    // driver is switched back.
    SpaceMouseDouble device;
    ASSERT_TRUE(device.Ready());
    FacingSquareScene scene;
    // Made after the driver is chosen: the view opens its device as it is
    // created.
    ViewHost<TestPresentationView> host;
    ASSERT_NE(host.View(), nullptr);
    host->SetScene(&scene);
    host.InitialUpdate();
    (void)host->ComputeSceneBox();
    XRenderCamera& camera = host->GetCamera();
    const double scale = host->GetNavigationScale();
    // The expected distances below rest on this value. The scene's small box has a diagonal of
    // about 15.4, so the lower limit of 80 applies.
    ASSERT_EQ(scale, 80.0);

    // Each axis alone, from the same pose; the eye looks along +y with +z
    // up, so +x is right.
    struct Case
    {
        const char* name;
        long axes[6];
        // Where the eye and the target move.
        CPoint3 eyeMove;
        CPoint3 targetMove;
        // Orbits: the angle the eye turns about the target, and about which
        // axis.
        double orbitDegrees;
        CPoint3 orbitAxis;
    };
    // 80 x 0.02 x 3 x 0.2 = 0.96 units for a push of 9. The pans and turns show the same division
    // by 3: a reading of 6 gives 2 units or 2 degrees.
    const double back = scale * 0.02 * (9.0 / 3.0) * 0.2;
    const Case cases[] = {
        {"push forward zooms in", {0, 0, 9, 0, 0, 0}, {0, back, 0}, {}, 0, {}},
        {"sideways pans", {6, 0, 0, 0, 0, 0}, {2, 0, 0}, {2, 0, 0}, 0, {}},
        {"up pans", {0, 6, 0, 0, 0, 0}, {0, 0, 2}, {0, 0, 2}, 0, {}},
        {"tilt orbits about the right", {0, 0, 0, 6, 0, 0}, {}, {}, 2, {1, 0, 0}},
        {"turn orbits about the vertical", {0, 0, 0, 0, 6, 0}, {}, {}, 2, {0, 0, 1}},
        {"roll does nothing", {0, 0, 0, 0, 0, 6}, {}, {}, 0, {}},
    };
    for (const Case& c : cases)
    {
        // Each case starts from the same pose, as the motions would otherwise add up.
        camera.SetTarget(CPoint3());
        camera.SetEye(CPoint3(0, -50, 0));
        const int frames = scene.renders;
        ASSERT_TRUE(device.post(host.ViewHandle(), SpaceMouse::kMotionEvent, c.axes, 0)) << c.name;
        PumpViewMessages();
        EXPECT_GT(scene.renders, frames) << c.name << ": redrawn";
        const CPoint3 eye0(0, -50, 0);
        if (c.orbitDegrees == 0)
        {
            EXPECT_NEAR((camera.GetEye() - (eye0 + c.eyeMove)).Length(), 0.0, 1e-6) << c.name;
            EXPECT_NEAR((camera.GetTarget() - c.targetMove).Length(), 0.0, 1e-6) << c.name;
            // The checks below are for orbits, where the eye's new place is described by an angle
            // and an axis instead of a shift.
            continue;
        }
        EXPECT_EQ(camera.GetTarget(), CPoint3()) << c.name;
        const CPoint3 eye = camera.GetEye();
        // The target is the origin, so the eye's position is also its direction from the target,
        // and the angle between the old and the new position is the turn.
        EXPECT_NEAR(Degrees(eye.AngleTo(eye0)), c.orbitDegrees, 1e-6) << c.name;
        // The eye began at a right angle to both axes used here, and a turn about an axis keeps it
        // so. A turn about another axis would give it a component along this one.
        EXPECT_NEAR(eye.Dot(c.orbitAxis), 0.0, 1e-6) << c.name << ": turned about the axis";
    }

    // A button event with the axes at rest, so that nothing but the button can cause the reset.
    const long none[6] = {};
    ASSERT_TRUE(
        device.post(host.ViewHandle(), SpaceMouse::kButtonEvent, none, SpaceMouse::kResetButton));
    PumpViewMessages();
    EXPECT_EQ(host->spaceMouseResets, std::vector<int>{0});
    // The view still holds the scene it was given and hands it back before it is destroyed; the
    // scene lives on the test's stack.
    EXPECT_EQ(host->TakeScene(), &scene);
}
