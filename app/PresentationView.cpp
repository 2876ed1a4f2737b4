/*
 * Keeps the camera, lights, scene box and logo of a 3D view consistent and feeds them to the
 * renderer for each frame. Draw is the centre: it measures the scene, derives the clipping
 * distances from the box's corners, hands the camera over, turns the lights to it and then lets
 * the base class draw. Camera moves change m_camera and finish in OnCameraChanged, and the preset
 * views read the scene box as it was last kept. A flight drives the same path from its own loop,
 * one repaint per step, trading render flags for speed. Controllers are replaced through a few
 * methods that leave the view with a default one.
 */
#include "app/PresentationView.h"

#include "app/CameraFlight.h"
#include "app/NavigationController.h"
#include "app/OffscreenRenderer.h"
#include "framework/DC.h"
#include "render/IScene.h"
#include "render/ImageBase.h"
#include "render/Light.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

IMPLEMENT_DYNCREATE(CQXR3DView, CGraphicsView)

const UINT WM_ANIMATE_CAMERA = ::RegisterWindowMessageA("WM_ANIMATE_CAMERA");

namespace
{

// These bounds keep the tangent of half the angle usable in ChangeFieldOfView, which divides by
// it: 0 degrees would give a zero divisor, and 180 degrees a tangent without limit. At 177 degrees
// it is about 38.
constexpr double kMinFieldOfView = 0.01;
constexpr double kMaxFieldOfView = 177.0;
// Added on every side of the scene's bounds.
constexpr double kSceneMargin = 2.0;
// The smallest navigation scale: small scenes still zoom in useful steps.
constexpr double kMinNavigationScale = 80.0;
// The preset views frame the scene box shrunk by this on each side.
constexpr double kPresetInset = 5.0;
constexpr int kResetButtonWidth = 44;
constexpr int kResetButtonHeight = 22;
// Half a pixel less a little: the logo's texels land on whole pixels.
constexpr float kPixelShift = 0.375f;

// Render flags the camera flight drops, one more for each quality level.
constexpr int kFlightLevelFlags[CFlightPacer::kLowestLevel + 1] = {
    0,
    RenderFlag::FullQuality,
    RenderFlag::FullQuality | RenderFlag::Smooth,
    RenderFlag::FullQuality | RenderFlag::Smooth | RenderFlag::Lighting,
    RenderFlag::FullQuality | RenderFlag::Smooth | RenderFlag::Lighting | RenderFlag::Texturing,
};

constexpr double ToRadians(double degrees) noexcept
{
    return degrees * std::numbers::pi / 180.0;
}

// Takes its argument by value, so the caller's vector keeps its length.
CPoint3 Unit(CPoint3 v) noexcept
{
    v.Normalize();
    return v;
}

// What the preset views frame: the scene box shrunk in x and y, and the
// camera's aspect and tangent of half its horizontal field of view.
struct PresetFrame
{
    // The kept box already carries the 2 unit margin, so the frame lies 3 units inside the scene's
    // own bounds. Bounds of 0 to 100 in x are kept as -2 to 102 and framed as 3 to 97.
    PresetFrame(const CRegion3& box, const XRenderCamera& camera) noexcept
        : x0(box.x.smallest + kPresetInset), x1(box.x.largest - kPresetInset),
          y0(box.y.smallest + kPresetInset), y1(box.y.largest - kPresetInset),
          a(camera.GetAspectRatio()),
          t(std::tan(ToRadians(camera.GetHorizontalFieldOfView()) / 2.0))
    {
    }
    double x0;
    double x1;
    double y0;
    double y1;
    double a;
    double t;
};

// Rejects infinities and NaN in all six limits. One such value would spread into the corners, the
// centre and the navigation scale.
bool IsFinite(const CRegion3& box) noexcept
{
    return std::isfinite(box.x.largest) && std::isfinite(box.x.smallest) &&
           std::isfinite(box.y.largest) && std::isfinite(box.y.smallest) &&
           std::isfinite(box.z.largest) && std::isfinite(box.z.smallest);
}

// The colour of a bitmap's top-left pixel; black (no key) when it cannot be
// read.
COLORREF TopLeftPixel(HBITMAP bitmap)
{
    const kst::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    if (!dc)
        return 0;
    // GDI lets a bitmap be selected into only one DC at a time, so a bitmap in use elsewhere fails
    // here and yields 0. The selection is declared after the DC and therefore ends before the DC
    // goes.
    const kst::GdiSelection selection(dc.get(), bitmap);
    if (!selection)
        return 0;
    const COLORREF pixel = ::GetPixel(dc.get(), 0, 0);
    // CLR_INVALID has all bits set and is not a colour, so it must not be passed on as a colour
    // key.
    return pixel == CLR_INVALID ? 0 : pixel;
}

} // namespace

CQXR3DView::CQXR3DView() : m_camera(CPoint3(0.0, -10.0, 0.0), CPoint3(), 45.0f, 1.0f)
{
    m_camera.SetClipPlanes(0.001f, 1000.0f);
    // The four light objects must exist before anything else runs, because the other methods
    // dereference the entries without checking for null.
    for (std::shared_ptr<CLight>& light : m_lights)
        light = std::make_shared<CLight>();
    m_savedLightDirectionA = m_lights[0]->position;
    m_savedLightDirectionB = m_lights[1]->position;
    // Virtual calls in a constructor stop at this class, so an override of
    // InstallDefaultController in a derived view does not run here.
    InstallDefaultController();
}

CQXR3DView::~CQXR3DView()
{
    // The view owns its controllers; none is installed in their place now.
    ControllerViewBridge::DeleteCurrentController();
}

const CMessageMap* CQXR3DView::GetMessageMap() const
{
    // The animation message gets its number at run time, so this constant table can only refer to
    // the variable, not hold its value. Both tables are static and shared by the views of this
    // class.
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::Registered<&CQXR3DView::OnAnimateCamera>(WM_ANIMATE_CAMERA),
        CMsgEntry::On<WM_KEYUP, &CQXR3DView::OnKeyUp>(),
    };
    static const CMessageMap map{CGraphicsView::GetMessageMap(), entries};
    return &map;
}

const std::shared_ptr<CLight>& CQXR3DView::GetLight(int index) const
{
    // An index outside the range picks the nearest light: -1 gives A and 7 gives D. The index
    // counts array places, not the renderer numbers in kLightNumbers.
    return m_lights[static_cast<std::size_t>(std::clamp(index, 0, 3))];
}

// Controllers.

void CQXR3DView::InstallDefaultController()
{
    // A controller still installed is the view's own.
    ControllerViewBridge::DeleteCurrentController();
    (void)CGraphicsView::SetController(new XQXRController);
    // The base class's SetController is called above, not the override, which would clear this
    // flag and delete the controller again.
    m_bDefaultController = true;
}

// The order is guard, same-controller check, delete, install. The old controller is gone before
// the new one is attached, so callers must not hold on to the old pointer after a successful
// replacement.
bool CQXR3DView::SetController(CController* pController)
{
    // A call made while a controller is being installed changes nothing, and
    // the controller passed stays the caller's.
    if (m_bSettingController)
        return m_bEnabled;
    // Installing the current controller again must not delete it first.
    if (pController != nullptr && pController == m_pController)
        return CGraphicsView::SetController(pController);
    // Cleared before the install; when the argument is null, InstallDefaultController sets it
    // again.
    m_bDefaultController = false;
    ControllerViewBridge::DeleteCurrentController();
    const bool bEnabled = CGraphicsView::SetController(pController);
    if (pController == nullptr)
    {
        InstallDefaultController();
        return m_bEnabled;
    }
    return bEnabled;
}

bool CQXR3DView::ReleaseController()
{
    // The base class must let go of the controller first, since InstallDefaultController deletes
    // whatever is still installed and this one now belongs to the caller.
    const bool bReleased = CGraphicsView::ReleaseController();
    InstallDefaultController();
    return bReleased;
}

void CQXR3DView::DeleteCurrentController()
{
    CGraphicsView::DeleteCurrentController();
    InstallDefaultController();
}

// Camera limits and moves.

void CQXR3DView::SetPanLimit(float distance)
{
    m_camera.SetPanLimit(distance);
}

void CQXR3DView::SetDistanceLimits(float minimum, float maximum)
{
    m_camera.SetDistanceLimits(minimum, maximum);
}

void CQXR3DView::SetAzimuthLimits(float from, float to)
{
    m_camera.SetAzimuthLimits(from, to);
}

void CQXR3DView::SetElevationLimits(float from, float to)
{
    m_camera.SetElevationLimits(from, to);
}

void CQXR3DView::SetRotationLimits(float from, float to)
{
    m_camera.SetRotationLimits(from, to);
}

void CQXR3DView::PanCamera(double dx, double dy)
{
    m_camera.Pan(dx, dy);
    OnCameraChanged();
}

void CQXR3DView::OrbitCamera(double vertical, double horizontal)
{
    m_camera.Orbit(vertical, horizontal);
    OnCameraChanged();
}

void CQXR3DView::RotateCamera(double degrees)
{
    m_camera.Rotate(degrees);
    OnCameraChanged();
}

// The distance handed to the camera is 0.4 percent of the navigation scale for each step. At the
// smallest scale of 80, a step of 1 passes -0.32 and a step of -1 passes 0.32. When Zoom refuses,
// the fallback uses the size of the step alone, so its sign no longer matters.
void CQXR3DView::ZoomStep(double step)
{
    if (!m_camera.Zoom(-m_navigationScale * 0.02 * step * 0.2))
        m_camera.MoveForward(std::fabs(step));
    OnCameraChanged();
}

// Does not call OnCameraChanged, unlike the pan, orbit and roll moves. RunFlight relies on this
// call for each frame and sends the final notification itself.
void CQXR3DView::SetCameraRotation(double degrees)
{
    m_camera.SetRotation(degrees);
}

void CQXR3DView::ChangeFieldOfView(double delta)
{
    const double previous = m_camera.GetFieldOfView();
    const double next = std::clamp(previous + delta, kMinFieldOfView, kMaxFieldOfView);
    // Compared as float, the precision the camera stores. At a limit, or for a delta too small to
    // change the float, nothing moves and no change is reported.
    if (static_cast<float>(next) == m_camera.GetFieldOfView())
        return;
    // The picture at the target keeps its size: the eye moves along its line
    // of sight, past the distance limits if it must, since a wide angle puts
    // it very near the target.
    const CPoint3 sight = m_camera.GetTarget() - m_camera.GetEye();
    const double distance = sight.Length();
    // The visible height at the target is proportional to distance times the tangent of half the
    // angle, so that product is held constant. Going from 45 to 90 degrees at distance 10 gives 10
    // * 0.414 / 1, or about 4.14.
    const double newDistance =
        distance * std::tan(ToRadians(previous) / 2.0) / std::tan(ToRadians(next) / 2.0);
    m_camera.SetEye(m_camera.GetTarget() - Unit(sight) * newDistance);
    m_camera.SetFieldOfView(static_cast<float>(next));
    OnCameraChanged();
}

void CQXR3DView::OnResetButton(bool) {}

void CQXR3DView::OnSpaceMouseReset(int) {}

// The scene box is refreshed before the notification, so an override of OnCameraChanged reads
// current bounds and navigation scale.
void CQXR3DView::SetCameraPose(const CPoint3& eye, const CPoint3& target)
{
    m_camera.SetTarget(target);
    m_camera.SetEye(eye);
    (void)ComputeSceneBox();
    OnCameraChanged();
}

// Preset views.

void CQXR3DView::ViewFromFront()
{
    if (m_sceneBox.IsEmpty())
        return;
    const PresetFrame f(m_sceneBox, m_camera);
    const double w = f.x1 - f.x0;
    // The picture is w / a high at the near face. Raising both eye and target by half of that
    // keeps the line of sight level and puts the picture's lower edge at z = 0.
    m_camera.SetEye(CPoint3((f.x0 + f.x1) / 2.0, f.y0 - (w / 2.0) / f.t, w / f.a / 2.0));
    m_camera.SetTarget(CPoint3((f.x0 + f.x1) / 2.0, (f.y0 + f.y1) / 2.0, w / f.a / 2.0));
    OnCameraChanged();
}

void CQXR3DView::ViewFromLeft()
{
    if (m_sceneBox.IsEmpty())
        return;
    const PresetFrame f(m_sceneBox, m_camera);
    // From the side, the extent in y runs across the picture, so it takes the place that x has in
    // ViewFromFront. ViewFromRight mirrors this about the box, starting at x1.
    const double w = f.y1 - f.y0;
    m_camera.SetEye(CPoint3(f.x0 - (w / 2.0) / f.t, (f.y0 + f.y1) / 2.0, w / f.a / 2.0));
    m_camera.SetTarget(CPoint3((f.x0 + f.x1) / 2.0, (f.y0 + f.y1) / 2.0, w / f.a / 2.0));
    OnCameraChanged();
}

void CQXR3DView::ViewFromRight()
{
    if (m_sceneBox.IsEmpty())
        return;
    const PresetFrame f(m_sceneBox, m_camera);
    const double w = f.y1 - f.y0;
    m_camera.SetEye(CPoint3(f.x1 + (w / 2.0) / f.t, (f.y0 + f.y1) / 2.0, w / f.a / 2.0));
    m_camera.SetTarget(CPoint3((f.x0 + f.x1) / 2.0, (f.y0 + f.y1) / 2.0, w / f.a / 2.0));
    OnCameraChanged();
}

void CQXR3DView::ViewFromTop()
{
    if (m_sceneBox.IsEmpty())
        return;
    const PresetFrame f(m_sceneBox, m_camera);
    // The box's side that is longer against the picture's fits the picture.
    const bool tall = f.a < 1.0;
    // The choice depends on the camera's aspect alone: below 1 the frame's x extent is fitted,
    // otherwise its y extent.
    const double half = tall ? (f.x1 - f.x0) / 2.0 : (f.y1 - f.y0) / 2.0;
    // The angle has to belong to the side chosen above, horizontal for x and vertical for y. With
    // a half extent of 47 and an angle of 90 degrees the eye is 47 units above z = 0.
    const double angle = tall ? m_camera.GetHorizontalFieldOfView() : m_camera.GetFieldOfView();
    const CPoint3 centre((f.x0 + f.x1) / 2.0, (f.y0 + f.y1) / 2.0, 0.0);
    m_camera.SetEye(CPoint3(centre.x, centre.y, half / std::tan(ToRadians(angle) / 2.0)));
    m_camera.SetTarget(centre);
    OnCameraChanged();
}

// Lights.

bool CQXR3DView::AreExtrasVisible()
{
    return m_bExtrasVisible;
}

// Replaces the light objects instead of changing them, so a pointer taken earlier from GetLight
// then refers to a light the view no longer uses. Without a renderer only the view's own lights
// are reset.
void CQXR3DView::ResetLights()
{
    constexpr double kFirstGrey = 80.0 / 255.0;
    constexpr double kSecondGrey = 95.0 / 255.0;
    constexpr float kAmbientGrey = 175.0f / 255.0f;
    for (std::size_t i = 0; i < m_lights.size(); ++i)
    {
        auto light = std::make_shared<CLight>();
        // Lights A and C share the first grey, B and D the second. SetLighting pairs them the same
        // way.
        const bool first = i == 0 || i == 2;
        std::fill(std::begin(light->diffuse), std::end(light->diffuse),
                  first ? kFirstGrey : kSecondGrey);
        if (!first)
            light->position = CPoint3(0.0, -1.0, 0.0);
        m_lights[i] = std::move(light);
    }
    m_savedLightDirectionA = m_lights[0]->position;
    m_savedLightDirectionB = m_lights[1]->position;
    if (!m_renderer)
        return;
    IRenderer& renderer = *m_renderer;
    (void)renderer.RunWithContext(
        [this, &renderer]
        {
            renderer.SetAmbientLight(kAmbientGrey, kAmbientGrey, kAmbientGrey, 1.0f);
            InstallLights(renderer);
            return 0;
        });
}

void CQXR3DView::InstallLights(IRenderer& renderer)
{
    for (std::size_t i = 0; i < m_lights.size(); ++i)
        renderer.SetLight(kLightNumbers[i], m_lights[i]);
}

void CQXR3DView::UpdateHeadlights()
{
    // The lights move in the existing objects, and their position holds a unit direction, not a
    // place in the scene. Draw calls this after the camera is final for the frame, so the
    // directions match what is drawn.
    const CPoint3 v = Unit(m_camera.GetTarget() - m_camera.GetEye());
    const CPoint3 u = Unit(m_camera.GetUp());
    m_lights[0]->position = u;
    m_lights[1]->position = -v;
    m_lights[2]->position = -u;
    m_lights[3]->position = v;
}

void CQXR3DView::SetLighting(const CPoint3& colour1, const CPoint3& colour2, const CPoint3& ambient)
{
    // Returns before touching the lights, so colours given while there is no renderer are not
    // remembered.
    if (!m_renderer)
        return;
    for (std::size_t i = 0; i < m_lights.size(); ++i)
    {
        const CPoint3& c = i == 0 || i == 2 ? colour1 : colour2;
        CLight& light = *m_lights[i];
        light.diffuse[0] = c.x;
        light.diffuse[1] = c.y;
        light.diffuse[2] = c.z;
        // The highlights take half of the diffuse colour: a red of 0.8 gives a specular red of
        // 0.4.
        light.specular[0] = c.x * 0.5;
        light.specular[1] = c.y * 0.5;
        light.specular[2] = c.z * 0.5;
    }
    IRenderer& renderer = *m_renderer;
    (void)renderer.RunWithContext(
        [this, &renderer, &ambient]
        {
            renderer.SetAmbientLight(static_cast<float>(ambient.x), static_cast<float>(ambient.y),
                                     static_cast<float>(ambient.z), 1.0f);
            // The renderer takes a light's colours when it is installed.
            for (std::size_t i = 0; i < m_lights.size(); ++i)
            {
                renderer.SetLight(kLightNumbers[i], nullptr);
                renderer.SetLight(kLightNumbers[i], m_lights[i]);
            }
            return 0;
        });
}

// Scene box and camera.

void CQXR3DView::KeepSceneBox(const CRegion3& box)
{
    // A rejected box leaves the earlier box, corners, centre and scale together in place, so they
    // still describe one and the same box.
    if (box.IsEmpty() || !IsFinite(box))
        return;
    m_sceneBox = box;
    const double dx = box.x.largest - box.x.smallest;
    const double dy = box.y.largest - box.y.smallest;
    const double dz = box.z.largest - box.z.smallest;
    // A box of 30 by 40 by 0 has a diagonal of 50 and is raised to 80; one of 300 by 400 by 0
    // gives 500.
    m_navigationScale = std::max(std::sqrt(dx * dx + dy * dy + dz * dz), kMinNavigationScale);
    std::size_t n = 0;
    for (const double x : {box.x.smallest, box.x.largest})
        for (const double y : {box.y.smallest, box.y.largest})
            for (const double z : {box.z.smallest, box.z.largest})
                m_sceneCorners[n++] = CPoint3(x, y, z);
    m_sceneCentre =
        CPoint3((box.x.largest + box.x.smallest) / 2.0, (box.y.largest + box.y.smallest) / 2.0,
                (box.z.largest + box.z.smallest) / 2.0);
}

// A scene is returned even when KeepSceneBox turned its bounds down, so a non-null result does not
// prove that the box is new.
IScene* CQXR3DView::ComputeSceneBox()
{
    IScene* pScene = GetScene();
    if (pScene == nullptr)
        return nullptr;
    CPoint3 a;
    CPoint3 b;
    pScene->GetBounds(a, b);
    CRegion3 box;
    // The two bounds may come in either order on each axis, hence the max and min. CRange takes
    // the larger end first: 10 and 0 become 12 and -2.
    box.x = CRange(std::max(a.x, b.x) + kSceneMargin, std::min(a.x, b.x) - kSceneMargin);
    box.y = CRange(std::max(a.y, b.y) + kSceneMargin, std::min(a.y, b.y) - kSceneMargin);
    box.z = CRange(std::max(a.z, b.z) + kSceneMargin, std::min(a.z, b.z) - kSceneMargin);
    KeepSceneBox(box);
    return pScene;
}

void CQXR3DView::UpdateClipPlanes()
{
    if (m_sceneBox.IsEmpty())
        return;
    // Starts from an inverted range, so the first corner sets both ends.
    float nearest = FLT_MAX;
    float farthest = -FLT_MAX;
    for (const CPoint3& corner : m_sceneCorners)
    {
        const float depth = m_camera.GetDepth(corner);
        nearest = std::min(nearest, depth);
        farthest = std::max(farthest, depth);
    }
    // A box that reaches behind the eye (or into it) is clipped at one unit;
    // a projection needs a near plane in front of the eye and a far plane
    // beyond it.
    if (nearest <= 0.0f)
        nearest = 1.0f;
    // A box wholly behind the eye, say with depths from -9 to -3, ends with planes at 1 and 2.
    if (farthest < 0.0f)
        farthest = 2.0f;
    // Catches what the two steps above leave: depths from -5 to 0.5 have made nearest 1, so
    // farthest becomes 2. A flat box seen edge on, with equal depths, also gets one unit of room.
    if (farthest <= nearest)
        farthest = nearest + 1.0f;
    m_camera.SetClipPlanes(nearest, farthest);
}

void CQXR3DView::ApplyCamera(IRenderer& renderer)
{
    renderer.SetCamera(&m_camera);
}

void CQXR3DView::SetBackgroundColor(COLORREF color)
{
    SetBackgroundColor(GetRValue(color) / 255.0f, GetGValue(color) / 255.0f,
                       GetBValue(color) / 255.0f);
}

void CQXR3DView::SetBackgroundColor(float r, float g, float b)
{
    m_background[0] = r;
    m_background[1] = g;
    m_background[2] = b;
}

COLORREF CQXR3DView::GetBackgroundColor() const noexcept
{
    // Clamps before scaling, since a value above 1 would not fit a byte. The fraction is cut off,
    // not rounded: the default 0.05 gives 12.75 and so 12.
    const auto byte = [](float c) { return static_cast<BYTE>(std::clamp(c, 0.0f, 1.0f) * 255.0f); };
    return RGB(byte(m_background[0]), byte(m_background[1]), byte(m_background[2]));
}

// Logo and reset button.

void CQXR3DView::SetLogo(HBITMAP bitmap, int alignment, int divisor)
{
    m_logoAlignment = alignment;
    m_logoDivisor = divisor;
    // The old logo is dropped before the new bitmap is examined, so a null or unreadable bitmap
    // leaves no logo at all. DrawLogo takes the null handle as its sign to draw nothing.
    m_hLogo = nullptr;
    m_logoWidth = 0;
    m_logoHeight = 0;
    m_logoMaterial = CRenderMaterial();
    BITMAP info{};
    if (bitmap == nullptr || ::GetObjectA(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 ||
        info.bmHeight == 0)
        return;
    m_hLogo = bitmap;
    m_logoWidth = info.bmWidth;
    // A bitmap's height can be negative to mark its row order; only its size matters for the
    // proportions.
    m_logoHeight = std::abs(info.bmHeight);
    m_logoMaterial.SetTextureSlotImage(CRenderMaterial::kColorChannel, bitmap);
    // One texture coordinate per pixel of the picture.
    m_logoMaterial.GetChannel(CRenderMaterial::kColorChannel).SetSize(m_logoWidth, m_logoHeight);
    m_logoMaterial.SetChannel(CRenderMaterial::kOpacityChannel, CString(), TopLeftPixel(bitmap));
}

void CQXR3DView::ShowResetButton(bool bShow)
{
    // The wish is kept even before the button's window exists; OnInitialUpdate and OnPrepareDC
    // read it later.
    m_bShowResetButton = bShow;
    if (m_resetButton.GetSafeHwnd() != nullptr)
        m_resetButton.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

BOOL CQXR3DView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const HWND hButton = m_resetButton.GetSafeHwnd();
    // The button is recognised by its window handle, as its control ID is just 0. Menu commands
    // arrive with a zero lParam, so without the null check they could match a button that was
    // never created.
    if (hButton != nullptr && reinterpret_cast<HWND>(lParam) == hButton &&
        HIWORD(wParam) == BN_CLICKED)
    {
        OnResetButton(true);
        OnCameraChanged();
        // The click gave the button the keyboard focus; taking it back lets key messages reach the
        // view again.
        SetFocus();
        return TRUE;
    }
    return CGraphicsView::OnCommand(wParam, lParam);
}

void CQXR3DView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CGraphicsView::OnPrepareDC(pDC, pInfo);
    if (m_resetButton.GetSafeHwnd() == nullptr)
        return;
    if (m_bShowResetButton)
    {
        // Without SWP_NOMOVE the zeros are a real position, so the button is put back in the
        // client area's top-left corner each time. SWP_NOSIZE makes the zero size ignored.
        m_resetButton.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
        m_resetButton.Invalidate();
    }
    else
    {
        // The button is created with WS_VISIBLE, so one that was switched off before its creation
        // is hidden here.
        m_resetButton.ShowWindow(SW_HIDE);
    }
}

void CQXR3DView::OnInitialUpdate()
{
    if (m_resetButton.GetSafeHwnd() == nullptr &&
        m_resetButton.Create("", WS_CHILD | WS_VISIBLE | BS_ICON,
                             CRect(0, 0, kResetButtonWidth, kResetButtonHeight), this, 0))
    {
        // Shared: the system keeps the icon for the module's life.
        if (const HANDLE icon =
                ::LoadImageA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(kResetButtonIcon), IMAGE_ICON,
                             0, 0, LR_DEFAULTSIZE | LR_SHARED))
            m_resetButton.SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    }
    // Raises the button above its sibling windows without moving or resizing it. If creation
    // failed the handle is still null, and the view goes on without a button.
    if (m_resetButton.GetSafeHwnd() != nullptr && m_bShowResetButton)
        m_resetButton.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0,
                                   SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    CGraphicsView::OnInitialUpdate();
}

// Frames.

void CQXR3DView::ReleaseRendererResources()
{
    // The logo's texture goes while the renderer's context is current.
    m_logoMaterial = CRenderMaterial();
}

void CQXR3DView::OnFrameBegun(IRenderer& renderer)
{
    renderer.SetClearColor(m_background[0], m_background[1], m_background[2], 0.0f);
}

void CQXR3DView::FitCameraToSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // Read before the aspect changes, then set again afterwards, so a new window shape alters the
    // vertical angle instead. Making the window wider therefore shows less height, not more width.
    const float horizontal = m_camera.GetHorizontalFieldOfView();
    m_camera.SetAspectRatio(static_cast<float>(width) / static_cast<float>(height));
    m_camera.SetHorizontalFieldOfView(horizontal);
}

void CQXR3DView::PrepareDraw(IRenderer&)
{
    CRect client;
    GetClientRect(&client);
    FitCameraToSize(client.Width(), client.Height());
}

// The order matters: the clipping distances need this frame's corners, and the camera must carry
// them before the renderer receives it. RenderToImage also draws through here, with a renderer
// other than the view's.
void CQXR3DView::Draw(IRenderer& renderer, int flags)
{
    (void)ComputeSceneBox();
    UpdateClipPlanes();
    ApplyCamera(renderer);
    UpdateHeadlights();
    CGraphicsView::Draw(renderer, flags);
}

void CQXR3DView::DrawOverlay(IRenderer& renderer)
{
    CGraphicsView::DrawOverlay(renderer);
    // The button is a child window over the drawn area, so it is repainted at once after the frame
    // instead of waiting for its next paint message.
    if (m_resetButton.GetSafeHwnd() != nullptr)
        m_resetButton.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CQXR3DView::OnFrameEnding(IRenderer& renderer)
{
    if (!AreExtrasVisible())
        return;
    // The flags are saved because the change is meant for the logo alone; the next frame starts
    // with the ones found here.
    const int flags = renderer.GetRenderFlags();
    renderer.SetRenderFlags(flags & ~RenderFlag::NoLighting);
    DrawLogo(renderer);
    renderer.SetRenderFlags(flags);
}

void CQXR3DView::DrawLogo(IRenderer& renderer)
{
    if (m_hLogo == nullptr || m_logoWidth <= 0)
        return;
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    const int height = client.Height();
    if (width <= 0 || height <= 0)
        return;
    // A divisor of 0 or less counts as 1. In a view 1000 wide, divisor 4 gives a logo 250 wide; a
    // 200 by 100 bitmap is then 125 high, starting at 375 when centred and at 750 when
    // right-aligned.
    const int logoWidth = width / std::max(m_logoDivisor, 1);
    const int logoHeight = static_cast<int>(static_cast<double>(m_logoHeight) / m_logoWidth *
                                            static_cast<double>(logoWidth));
    int left = 0;
    if (m_logoAlignment == kLogoCentred)
        left = (width - logoWidth) / 2;
    else if (m_logoAlignment == kLogoRight)
        left = width - logoWidth;

    // One unit becomes one pixel, with y = 0 at the bottom edge, so the corners below can be given
    // in pixels.
    renderer.SetOrtho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height));
    renderer.Translate(kPixelShift, kPixelShift, 0.0f);
    const int flags = renderer.GetRenderFlags();
    renderer.SetRenderFlags(flags & ~RenderFlag::Lighting);
    renderer.EnableAlpha(true);
    // The logo lies over the picture wherever the scene is.
    renderer.SetDepthFunc(DepthFunc::Always, false);
    renderer.SetMaterial(&m_logoMaterial);
    const double x0 = left;
    const double x1 = left + logoWidth;
    const double top = logoHeight;
    const CPoint3 corners[4] = {{x0, 0.0, 0.0}, {x1, 0.0, 0.0}, {x1, top, 0.0}, {x0, top, 0.0}};
    const double w = m_logoWidth;
    const double h = m_logoHeight;
    // Given in bitmap pixels, not 0 to 1, to match the channel size that SetLogo set.
    const double texCoords[8] = {0.0, 0.0, w, 0.0, w, h, 0.0, h};
    renderer.BeginQuads();
    renderer.DrawQuad(corners, nullptr, texCoords);
    renderer.EndQuads();
    renderer.SetMaterial(nullptr);
    // Depth test, depth writing and alpha go back to fixed values, while the render flags return
    // to those saved. ApplyCamera then replaces the flat projection with the view's own.
    renderer.SetDepthFunc(DepthFunc::Less, true);
    renderer.EnableAlpha(false);
    renderer.SetRenderFlags(flags);
    ApplyCamera(renderer);
}

void CQXR3DView::RedrawNow()
{
    if (GetSafeHwnd() != nullptr)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Pictures.

void CQXR3DView::FitToClientAspect(int& width, int& height)
{
    CRect client;
    if (GetSafeHwnd() != nullptr)
        GetClientRect(&client);
    // 64-bit values keep the products below from overflowing for large pictures.
    const long long cw = client.Width();
    const long long ch = client.Height();
    if (cw <= 0 || ch <= 0)
        return;
    if (cw > ch)
    {
        // Tries the full width first and falls back to the full height when the result is too
        // tall. For an 800 by 600 client, 400 by 400 becomes 400 by 300, while 1000 by 300 would
        // need a height of 750 and so becomes 400 by 300.
        const long long fitted = ch * width / cw;
        if (fitted > height)
            width = static_cast<int>(cw * height / ch);
        else
            height = static_cast<int>(fitted);
    }
    else
    {
        const long long fitted = cw * height / ch;
        if (fitted > width)
            height = static_cast<int>(ch * width / cw);
        else
            width = static_cast<int>(fitted);
    }
}

void CQXR3DView::RenderToImage(CDC& memoryDC, XImageBase& image, int& width, int& height,
                               bool bFast, const COLORREF* background, bool bKeepAspect,
                               bool bSoftware, bool bPlain)
{
    // width and height are the caller's variables, so after this they hold the size that the
    // picture really gets.
    if (bKeepAspect)
        FitToClientAspect(width, height);
    (void)memoryDC.DeleteDC();
    {
        CClientDC viewDC(this);
        if (!memoryDC.CreateCompatibleDC(&viewDC))
            return;
    }
    // Bottom-up rows, as the renderers read them back.
    if (!image.CreateDIB(width, height, 24, BI_RGB, nullptr, 0))
        return;
    (void)::SelectObject(memoryDC.GetSafeHdc(), image.GetBitmap());
    if (!m_renderer)
        return;
    IRenderer& viewRenderer = *m_renderer;
    const auto offscreen = std::make_shared<OffscreenRenderer>(
        viewRenderer, *this, memoryDC, image, bFast, background, bSoftware, bPlain);
    if (IRenderer* pRenderer = offscreen->GetRenderer())
        Draw(*pRenderer, 0);
}

// The hidden picture.

void CQXR3DView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // GetKeyState sets the top bit for a key that is down, which makes the result negative.
    const auto held = [](int key) { return ::GetKeyState(key) < 0; };
    if (nChar == 'X' && held(VK_SHIFT) && held(VK_CONTROL) && held(VK_MENU) && m_renderer)
        ShowHiddenPicture();
    CGraphicsView::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CQXR3DView::ShowHiddenPicture()
{
    // The sliding-tile picture is drawn from the module's "DATA_RES" image.
    // This program carries no such image, so there is nothing to show; the
    // picture itself is not built.
    (void)::FindResourceA(AfxGetInstanceHandle(), "DATA_RES", RT_RCDATA);
}

// 3D mouse.

void CQXR3DView::OnSpaceMouseMotion(long tx, long ty, long tz, long rx, long ry, long)
{
    // The three moves each report a camera change, but the view is repainted once, after the last.
    // The axes are scaled down by 3, and the negated tz makes a positive push a negative zoom
    // step, towards the target.
    ZoomStep(static_cast<double>(tz) / -3.0);
    PanCamera(static_cast<double>(tx) / 3.0, static_cast<double>(ty) / 3.0);
    OrbitCamera(static_cast<double>(rx) / 3.0, static_cast<double>(ry) / 3.0);
    if (GetSafeHwnd() != nullptr)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CQXR3DView::OnSpaceMouseButton()
{
    OnSpaceMouseReset(0);
}

// Fast navigation.

void CQXR3DView::BeginFastNavigation()
{
    // A repeated call does nothing, so it is harmless to call this for each move of a drag.
    if (m_bFastNavigationActive || !m_bFastNavigationAllowed)
        return;
    m_bFastNavigationActive = true;
    if (m_renderer)
        m_renderer->SetRenderFlags(kFastRenderFlags);
    m_bExtrasVisible = false;
}

void CQXR3DView::EndFastNavigation()
{
    // Runs without checking the two flags, so navigation that was begun can be ended even if it
    // has been disallowed since. The flags become the full set, whatever they were before
    // BeginFastNavigation.
    if (m_renderer)
        m_renderer->SetRenderFlags(kFullRenderFlags);
    m_bExtrasVisible = true;
    m_bFastNavigationActive = false;
}

// Camera flight.

double CQXR3DView::FlightDuration(double distance, double angle) noexcept
{
    return CCameraFlight::Duration(distance, angle);
}

void CQXR3DView::FlyTo(const CPoint3& eye, const CPoint3& target, double rotation, bool bPost)
{
    if (!bPost)
    {
        RunFlight(eye, target, rotation);
        return;
    }
    auto record = std::make_unique<FlightRecord>(FlightRecord{eye, target, rotation});
    // The message carries only the record's address, so the view keeps the record until the
    // message arrives. If posting fails, the record is freed here and no flight takes place.
    if (PostMessage(WM_ANIMATE_CAMERA, reinterpret_cast<WPARAM>(record.get()), 0))
        m_postedFlights.push_back(std::move(record));
}

LRESULT CQXR3DView::OnAnimateCamera(WPARAM wParam, LPARAM)
{
    // Only a flight this view posted is run; any other value is ignored.
    const auto found = std::find_if(m_postedFlights.begin(), m_postedFlights.end(),
                                    [wParam](const std::unique_ptr<FlightRecord>& record)
                                    { return reinterpret_cast<WPARAM>(record.get()) == wParam; });
    if (found == m_postedFlights.end())
        return 0;
    // Copied because the erase below destroys the record. The entry is gone before the flight
    // starts, so a message that repeats its address finds nothing.
    const FlightRecord record = **found;
    m_postedFlights.erase(found);
    RunFlight(record.eye, record.target, record.rotation);
    return 0;
}

// Runs the whole flight before returning. Each turn poses the camera, repaints, measures how long
// the repaint took and uses that time to choose the quality and the next fraction p, so a slow
// view takes fewer, larger steps instead of a longer flight.
void CQXR3DView::RunFlight(const CPoint3& eye, const CPoint3& target, double rotation)
{
    const CCameraFlight flight({m_camera.GetEye(), m_camera.GetTarget(), m_camera.GetUp()},
                               {eye, target, ComputeUpVector(target - eye, 0.0)});
    // With no flight to make, the camera stays as it is and no change is reported.
    if (!flight.IsFlight())
        return;
    const double duration = flight.GetDuration();

    const int savedFlags = m_renderer ? m_renderer->GetRenderFlags() : 0;
    CFlightPacer pacer;
    double p = 0.0;
    CStopwatch stopwatch(*m_pTimebase);
    for (;;)
    {
        // The tolerance lets a fraction that rounding left just under 1 count as the end, sparing
        // one more, almost identical frame.
        const bool last = p >= 1.0 - 1e-9;
        const CCameraFlight::Frame frame = flight.At(p);
        SetCameraPose(frame.pose.eye, frame.pose.target);
        // SetCameraPose takes only eye and target, so the frame's up vector and its share of the
        // roll follow separately. For a rotation of 90 degrees, a share of 0.5 gives 45.
        m_camera.SetUp(frame.pose.up);
        SetCameraRotation(rotation * frame.share);
        m_bExtrasVisible = last;
        // The flags must be restored before the repaint below, since the last frame is the one
        // that stays on screen.
        if (last && m_renderer)
            m_renderer->SetRenderFlags(savedFlags);

        stopwatch.Start();
        if (GetSafeHwnd() != nullptr)
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        stopwatch.Stop();
        if (last)
            break;

        const int level = pacer.GetLevel();
        const double t = pacer.Advance(stopwatch.GetElapsedMs() / 1000.0);
        // The flags change only when the pacer changes level. They are always derived from
        // savedFlags, so a level removes its own set and a return to level 0 brings back all that
        // the view had.
        if (pacer.GetLevel() != level && m_renderer)
            m_renderer->SetRenderFlags(savedFlags & ~kFlightLevelFlags[pacer.GetLevel()]);
        p = CCameraFlight::NextFraction(p, t, duration);
    }
    m_bExtrasVisible = true;
    // The notification inside SetCameraPose came before the last up vector and roll were set; this
    // one reports the finished camera.
    OnCameraChanged();
}
