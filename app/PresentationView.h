#pragma once
// CQXR3DView: the 3D view with a camera. It owns the camera, four lights that
// keep their places relative to the viewer, the box around its scene, a
// background colour, an optional logo along its bottom edge and a small reset
// button in its top-left corner. It offers the camera operations that
// controllers, timers and menu commands use (pan, orbit, roll, zoom, field of
// view, four preset views) and a camera flight.
//
// The view owns its controllers and always has one: clearing, releasing or
// deleting the controller installs a fresh navigation controller
// (XQXRController). A controller handed to SetController must come from new;
// the view deletes it when it is replaced.
//
// Every camera change ends with OnCameraChanged.

#include "app/GraphicsView.h"
#include "foundation/Point3.h"
#include "foundation/Region.h"
#include "foundation/Stopwatch.h"
#include "framework/Controls.h"
#include "render/RenderCamera.h"
#include "render/RenderMaterial.h"

#include <windows.h>

#include <array>
#include <memory>
#include <vector>

class CDC;
class CLight;
class XImageBase;

// "WM_ANIMATE_CAMERA", registered by name at static initialisation: its
// wParam is a flight that FlyTo posted to the view.
extern const UINT WM_ANIMATE_CAMERA;

class CQXR3DView : public CGraphicsView
{
    DECLARE_DYNCREATE(CQXR3DView)

public:
    // The renderer light numbers of lights A, B, C and D.
    static constexpr int kLightNumbers[4] = {4, 1, 2, 3};
    // Render flags of fast drawing and of full quality.
    static constexpr int kFastRenderFlags = 0;
    static constexpr int kFullRenderFlags = 0x27;
    // Logo alignments; any other value is left-aligned.
    static constexpr int kLogoCentred = 1;
    static constexpr int kLogoRight = 2;
    // The resource of the reset button's icon.
    static constexpr UINT kResetButtonIcon = 10075;

    CQXR3DView();
    ~CQXR3DView() override;

    // A new navigation controller becomes the view's controller.
    virtual void InstallDefaultController();
    // Camera limits (see XRenderCamera).
    virtual void SetPanLimit(float distance);
    virtual void SetDistanceLimits(float minimum, float maximum);
    virtual void SetAzimuthLimits(float from, float to);
    virtual void SetElevationLimits(float from, float to);
    virtual void SetRotationLimits(float from, float to);
    // Camera moves.
    virtual void PanCamera(double dx, double dy);
    virtual void OrbitCamera(double vertical, double horizontal);
    virtual void RotateCamera(double degrees);
    // One zoom step in units of the navigation scale; a positive step moves
    // the eye back. An eye that reaches the target moves on with it instead.
    virtual void ZoomStep(double step);
    virtual void SetCameraRotation(double degrees);
    // Widens (positive) or narrows the vertical field of view, within 0.01
    // to 177 degrees, moving the eye so that the picture at the target keeps
    // its size.
    virtual void ChangeFieldOfView(double delta);
    // The reset button and the 3D mouse's button; the office view resets the
    // camera, this view does nothing.
    virtual void OnResetButton(bool bRedraw);
    virtual void OnSpaceMouseReset(int flag);
    // Preset views of the scene box from the left, right, front and above.
    virtual void ViewFromLeft();
    virtual void ViewFromRight();
    virtual void ViewFromFront();
    virtual void ViewFromTop();
    virtual void OnCameraChanged() {}
    // The logo is drawn while this holds.
    [[nodiscard]] virtual bool AreExtrasVisible();
    // The default lights, installed in the renderer when there is one.
    virtual void ResetLights();
    // Turns the lights with the camera: A above the viewer, B behind, C
    // below, D ahead.
    virtual void UpdateHeadlights();
    virtual void InstallLights(IRenderer& renderer);
    // The box around the scene, widened, with its corners, centre and the
    // navigation scale; the scene, or null without one.
    virtual IScene* ComputeSceneBox();
    // The camera's clipping distances from the scene box.
    virtual void UpdateClipPlanes();
    virtual void ApplyCamera(IRenderer& renderer);

    // The view owns its controllers: the one replaced is deleted, and a null
    // controller installs the default one.
    [[nodiscard]] bool SetController(CController* pController) override;
    // Forgets the controller (the caller keeps it) and installs the default
    // one.
    bool ReleaseController() override;
    void DeleteCurrentController() override;

    // The reset button's click resets the camera.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    // Creates the reset button once, then the graphics view's initial update.
    void OnInitialUpdate() override;
    void ReleaseRendererResources() override;
    void OnFrameBegun(IRenderer& renderer) override;
    // The camera's aspect follows the client area, keeping the horizontal
    // field of view.
    void PrepareDraw(IRenderer& renderer) override;
    void Draw(IRenderer& renderer, int flags) override;
    void DrawOverlay(IRenderer& renderer) override;
    // The logo, over the finished picture.
    void OnFrameEnding(IRenderer& renderer) override;
    void OnSpaceMouseMotion(long tx, long ty, long tz, long rx, long ry, long rz) override;
    void OnSpaceMouseButton() override;

    // Sets target, then eye.
    void SetCameraPose(const CPoint3& eye, const CPoint3& target);
    void SetBackgroundColor(COLORREF color);
    void SetBackgroundColor(float r, float g, float b);
    [[nodiscard]] COLORREF GetBackgroundColor() const noexcept;
    // Red, green, blue in 0..1.
    [[nodiscard]] const float* GetBackgroundRGB() const noexcept { return m_background; }
    // The lighting a document brings: lights A and C in the first colour, B
    // and D in the second, and the ambient light (each red, green, blue in
    // 0..1). Only with a renderer.
    void SetLighting(const CPoint3& colour1, const CPoint3& colour2, const CPoint3& ambient);
    // The logo drawn along the bottom edge, a divisor-th of the view's width
    // wide; its top-left pixel's colour is transparent. The bitmap stays the
    // caller's and must outlive its use here. Null removes the logo.
    void SetLogo(HBITMAP bitmap, int alignment, int divisor);
    void ShowResetButton(bool bShow);
    // Drawing without smoothing, lighting and textures while the camera
    // moves, when the last frame was slow.
    void BeginFastNavigation();
    void EndFastNavigation();
    void SetFastNavigationAllowed(bool bAllowed) noexcept { m_bFastNavigationAllowed = bAllowed; }
    // Flies the camera to the new pose; with bPost the flight runs when the
    // view receives the message posted for it.
    void FlyTo(const CPoint3& eye, const CPoint3& target, double rotation, bool bPost);
    // Repaints the view now.
    void RedrawNow();

    // Draws the scene into a picture of width x height pixels: memoryDC
    // becomes a memory DC compatible with the view's, holding image (a new
    // 24-bit DIB section) selected, for the caller to copy from. With
    // bKeepAspect the size first shrinks to the client area's proportions.
    // fast drops smoothing, lighting and textures when a second renderer
    // draws; background null (or bPlain) clears to white; bSoftware asks for
    // a software renderer; bPlain also draws without lighting. Without a
    // renderer, or when none can be set up, the picture stays undrawn
    // (black). The caller deletes memoryDC before image.
    void RenderToImage(CDC& memoryDC, XImageBase& image, int& width, int& height, bool bFast,
                       const COLORREF* background, bool bKeepAspect, bool bSoftware, bool bPlain);
    // Shrinks width or height so that width x height has the client area's
    // proportions; unchanged for an empty client area.
    void FitToClientAspect(int& width, int& height);
    // The camera's aspect becomes width / height, its horizontal field of
    // view kept; nothing for a width or height of 0.
    void FitCameraToSize(int width, int height);
    // The clock that times flights and frames; it must outlive the view.
    void SetTimebase(const CStopwatchTimebase& timebase) noexcept { m_pTimebase = &timebase; }

    [[nodiscard]] XRenderCamera& GetCamera() noexcept { return m_camera; }
    [[nodiscard]] const std::shared_ptr<CLight>& GetLight(int index) const;
    // As ComputeSceneBox left it.
    [[nodiscard]] const CRegion3& GetKeptSceneBox() const noexcept { return m_sceneBox; }
    [[nodiscard]] const CPoint3& GetSceneCentre() const noexcept { return m_sceneCentre; }
    [[nodiscard]] const std::array<CPoint3, 8>& GetSceneCorners() const noexcept
    {
        return m_sceneCorners;
    }
    [[nodiscard]] double GetNavigationScale() const noexcept { return m_navigationScale; }
    [[nodiscard]] bool IsFastNavigationAllowed() const noexcept { return m_bFastNavigationAllowed; }
    [[nodiscard]] bool IsFastNavigationActive() const noexcept { return m_bFastNavigationActive; }
    [[nodiscard]] bool IsDefaultControllerInstalled() const noexcept
    {
        return m_bDefaultController;
    }
    [[nodiscard]] CButton& GetResetButton() noexcept { return m_resetButton; }
    [[nodiscard]] const CRenderMaterial& GetLogoMaterial() const noexcept { return m_logoMaterial; }

    // How long a flight over that distance (eye to eye) and angle between
    // the view directions (radians) lasts, in seconds.
    [[nodiscard]] static double FlightDuration(double distance, double angle) noexcept;

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    LRESULT OnAnimateCamera(WPARAM wParam, LPARAM lParam);
    // Shift+Ctrl+Alt+X looks for the hidden picture first; then the
    // controller.
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    // The picture of "DATA_RES", which this program does not carry: nothing
    // is shown without it.
    void ShowHiddenPicture();

    // Takes the box as the scene box: corners, centre and the navigation
    // scale (its diagonal, at least 80). An empty box changes nothing.
    void KeepSceneBox(const CRegion3& box);
    void DrawLogo(IRenderer& renderer);
    void RunFlight(const CPoint3& eye, const CPoint3& target, double rotation);

    CButton m_resetButton;
    bool m_bShowResetButton = true;
    XRenderCamera m_camera;
    // A, B, C, D.
    std::array<std::shared_ptr<CLight>, 4> m_lights;
    CPoint3 m_savedLightDirectionA;
    CPoint3 m_savedLightDirectionB;
    CRegion3 m_sceneBox;
    std::array<CPoint3, 8> m_sceneCorners{};
    CPoint3 m_sceneCentre;
    double m_navigationScale = 1.0;
    float m_background[3] = {0.05f, 0.05f, 0.05f};
    // Not owned.
    HBITMAP m_hLogo = nullptr;
    int m_logoWidth = 0;
    int m_logoHeight = 0;
    int m_logoAlignment = 0;
    int m_logoDivisor = 1;
    CRenderMaterial m_logoMaterial;
    bool m_bFastNavigationAllowed = false;
    bool m_bExtrasVisible = true;
    bool m_bFastNavigationActive = false;
    bool m_bDefaultController = false;
    const CStopwatchTimebase* m_pTimebase = &CStopwatchTimebase::ForProcess();

private:
    struct FlightRecord
    {
        CPoint3 eye;
        CPoint3 target;
        double rotation = 0.0;
    };
    // Flights posted and not yet run; the message names one of them, and a
    // message naming anything else is ignored.
    std::vector<std::unique_ptr<FlightRecord>> m_postedFlights;
};
