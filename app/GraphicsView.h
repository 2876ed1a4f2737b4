#pragma once
// CGraphicsView: the 3D view. It draws a scene object, which it does not
// own, with its 3D renderer, and carries a transparent overlay window on
// which the current controller may draw GDI feedback above the picture.
// The overlay is shown only while the controller asks for a region of its
// own, and while the view is printed.

#include "app/ControllerOverlayWnd.h"
#include "app/RenderView.h"
#include "render/IRenderer.h"

#include <windows.h>

class CController;
class CDC;
class IScene;
struct CPrintInfo;

class CGraphicsView : public RenderView<CView, IRenderer>
{
    DECLARE_DYNCREATE(CGraphicsView)

public:
    CGraphicsView();
    ~CGraphicsView() override;

    // The scene to draw (not owned). Whoever sets a new one takes the old
    // one back with TakeScene first.
    virtual void SetScene(IScene* pScene);
    // The scene, which the view forgets.
    virtual IScene* TakeScene();
    [[nodiscard]] virtual IScene* GetScene();

    // The bridge's controller change, then the overlay follows the new
    // controller.
    [[nodiscard]] bool SetController(CController* pController) override;
    // Makes the overlay over the client area once, then the render view's
    // initial update.
    void OnInitialUpdate() override;
    // The overlay takes part in printing: shown, at the top-left corner.
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    // View and lights, then the scene.
    void Draw(IRenderer& renderer, int flags) override;
    // Redraws the overlay at once, then the controller's 3D feedback.
    void DrawOverlay(IRenderer& renderer) override;

    // Shows the overlay over the client area in the controller's region, or
    // hides it when the controller has none; hidden without a controller.
    void UpdateOverlay();
    [[nodiscard]] CControllerOverlayWnd& GetOverlay() noexcept { return m_overlay; }

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();

    // Not owned.
    IScene* m_pScene = nullptr;
    CControllerOverlayWnd m_overlay;
};
