#pragma once
// RenderView<TView, R>: a controllable view that owns a renderer of interface
// R (I2DRenderer or IRenderer) and draws one frame with it on every paint.
// The renderer comes from the view's renderer factory at the first initial
// update and is bound to the view's window there; a view whose renderer
// could not be made or set up paints a short message instead of a picture.
//
// A frame runs OnFrameBegun inside the renderer's BeginFrame, then
// PrepareDraw, Draw and DrawOverlay, and OnFrameEnding inside its EndFrame.
// The end of the frame runs whatever happened in between, so a renderer
// stays usable after a failed frame. Only one frame is drawn at a time in
// the whole program: a paint that arrives while another render view draws
// (through a message box or a modal loop opened by drawing code) only
// validates its window.
//
// The views use no memory device context: the renderer draws into the
// window itself, whose class gives each window a device context of its own.

#include "app/ControllableWnd.h"
#include "framework/View.h"
#include "render/I2DRenderer.h"
#include "render/IRenderer.h"
#include "render/RendererFactory.h"

#include <windows.h>

#include <memory>

class CDC;

template <class TView, class R>
class RenderView : public XControllableWnd<TView>
{
public:
    RenderView();
    ~RenderView() override;

    // Asks the renderer for a software context at set-up.
    [[nodiscard]] virtual bool ForceSoftwareRendering() { return false; }
    // The renderer could not be set up: tells the user.
    virtual void OnRendererSetupFailed();
    // Runs with the renderer's context current just before the renderer is
    // deleted.
    virtual void ReleaseRendererResources() {}
    // Handed to Draw.
    [[nodiscard]] virtual int GetDrawFlags() { return 0; }
    // Inside the renderer's BeginFrame, after its own preparation.
    virtual void OnFrameBegun(R& renderer) {}
    virtual void PrepareDraw(R& renderer) {}
    // The view's content.
    virtual void Draw(R& renderer, int flags) = 0;
    // Feedback over the content: the current controller's drawing.
    virtual void DrawOverlay(R& renderer);
    // Inside the renderer's EndFrame, before the frame is presented.
    virtual void OnFrameEnding(R& renderer) {}
    // What a view without a renderer paints: the set-up failure text,
    // centred in the client area.
    virtual void DrawNoRendererMessage(CDC* pDC);

    // Makes and sets up the renderer the first time, then the view's usual
    // initial update. A failed set-up leaves the view without a renderer and
    // not initialised, so the next initial update tries again.
    void OnInitialUpdate() override;
    // The view's own window class, with a device context per window.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Null until the first initial update, and after a failed set-up.
    [[nodiscard]] R* GetRenderer() const noexcept { return m_renderer.get(); }
    [[nodiscard]] bool IsInitialised() const noexcept { return m_bInitialised; }
    // Replaces the factory; only the initial update that makes the renderer
    // asks it, so this belongs before that.
    void SetRendererFactory(std::shared_ptr<IRendererFactory<R>> factory)
    {
        m_rendererFactory = std::move(factory);
    }
    [[nodiscard]] const std::shared_ptr<IRendererFactory<R>>& GetRendererFactory() const noexcept
    {
        return m_rendererFactory;
    }

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();

    std::unique_ptr<R> m_renderer;
    std::shared_ptr<IRendererFactory<R>> m_rendererFactory;
    bool m_bInitialised = false;

private:
    // Begins, draws and ends one frame; the end runs also when drawing throws.
    void DrawFrame(R& renderer);
    void EndFrame(R& renderer);
};

extern template class RenderView<CView, I2DRenderer>;
extern template class RenderView<CView, IRenderer>;
