#include "app/RenderView.h"

#include "app/Controller.h"
#include "framework/DC.h"
#include "framework/Exception.h"
#include "framework/MessageBox.h"
#include "framework/String.h"
#include "render/MemoryDC.h"
#include "render2d/DefaultRendererFactory.h"
#include "resources/resource.h"

#include <algorithm>
#include <type_traits>

namespace
{

constexpr char kRenderViewClass[] = "DNM Render View";

// Set while any render view of the program draws a frame; a paint that
// arrives meanwhile draws nothing rather than a frame inside the frame.
bool g_frameInProgress = false;

// The class of every render view, made once from the class the view would
// otherwise get: each window keeps its own device context (the renderers
// are bound to it) and is redrawn whole when its size changes. Null when
// the class cannot be registered.
LPCTSTR RenderViewClass(LPCTSTR baseClass)
{
    static bool registered = false;
    if (registered)
        return kRenderViewClass;
    const HINSTANCE instance = AfxGetInstanceHandle();
    WNDCLASSA wc{};
    if (!::GetClassInfoA(instance, baseClass, &wc))
        return nullptr;
    wc.style |= CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.hInstance = instance;
    wc.lpszClassName = kRenderViewClass;
    if (!::RegisterClassA(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;
    registered = true;
    return kRenderViewClass;
}

// A graphics message followed by the paragraph that says whom to call, in a
// box that stays in front of everything.
void ShowGraphicsMessage(UINT nID)
{
    CString text;
    (void)text.LoadString(nID);
    CString closing;
    (void)closing.LoadString(IDS_CFE_CLOSING);
    (void)AfxMessageBox(text + closing, MB_OK | MB_SYSTEMMODAL);
}

// The 3D renderers make their context on the window's own device context
// themselves (a window target takes no memory DC); the 2D renderers draw
// through the device context they are given, here the window's own one,
// handed over as a memory DC that draws straight through.
bool SetupOnWindow(IRenderer& renderer, HWND hWnd, CDC&, bool software)
{
    return renderer.SetupGraphics(hWnd, nullptr, false, software);
}

bool SetupOnWindow(I2DRenderer& renderer, HWND hWnd, CDC& windowDC, bool software)
{
    XCMemDC through(nullptr);
    through.SetOutputDC(windowDC.GetSafeHdc());
    through.SetAttribDC(windowDC.GetSafeHdc());
    return renderer.SetupGraphics(hWnd, &through, false, software);
}

} // namespace

template <class TView, class R>
RenderView<TView, R>::RenderView() : m_rendererFactory(std::make_shared<DefaultRendererFactory>())
{
}

template <class TView, class R>
RenderView<TView, R>::~RenderView() = default;

template <class TView, class R>
const CMessageMap* RenderView<TView, R>::GetMessageMap() const
{
    using W = RenderView<TView, R>;
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_PAINT, &W::OnPaint>(),
        CMsgEntry::On<WM_ERASEBKGND, &W::OnEraseBkgnd>(),
        CMsgEntry::On<WM_SIZE, &W::OnSize>(),
        CMsgEntry::On<WM_DESTROY, &W::OnDestroy>(),
    };
    static const CMessageMap map{XControllableWnd<TView>::GetMessageMap(), entries};
    return &map;
}

template <class TView, class R>
BOOL RenderView<TView, R>::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!XControllableWnd<TView>::PreCreateWindow(cs))
        return FALSE;
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    const LPCTSTR className = RenderViewClass(cs.lpszClass);
    if (className == nullptr)
        return FALSE;
    cs.lpszClass = className;
    return TRUE;
}

template <class TView, class R>
void RenderView<TView, R>::OnRendererSetupFailed()
{
    ShowGraphicsMessage(IDS_VIEW_SETUP_FAILED);
}

template <class TView, class R>
void RenderView<TView, R>::DrawOverlay(R& renderer)
{
    CController* pController = this->m_pController;
    if (pController == nullptr)
        return;
    if constexpr (std::is_same_v<R, I2DRenderer>)
        pController->Draw2D(renderer);
    else
        pController->Draw3D(renderer);
}

template <class TView, class R>
void RenderView<TView, R>::DrawNoRendererMessage(CDC* pDC)
{
    CString text;
    (void)text.LoadString(IDS_VIEW_SETUP_FAILED);
    CRect client;
    this->GetClientRect(&client);
    // The text is longer than a view is wide: it wraps, and the block of
    // lines is centred, which DT_VCENTER alone does only for one line.
    CRect block = client;
    pDC->DrawText(text, &block, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    CRect target = client;
    target.top += std::max(0, (client.Height() - block.Height()) / 2);
    pDC->DrawText(text, &target, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
}

template <class TView, class R>
void RenderView<TView, R>::OnInitialUpdate()
{
    if (m_bInitialised)
    {
        XControllableWnd<TView>::OnInitialUpdate();
        return;
    }
    if (!m_renderer && m_rendererFactory)
    {
        R* pRenderer = nullptr;
        // Only whether a renderer came back counts.
        (void)m_rendererFactory->Create(&pRenderer);
        m_renderer.reset(pRenderer);
    }
    if (!m_renderer)
    {
        // Every paint shows the message; nobody is told more than that.
        m_bInitialised = true;
        XControllableWnd<TView>::OnInitialUpdate();
        return;
    }
    {
        CClientDC dc(this);
        if (!SetupOnWindow(*m_renderer, this->m_hWnd, dc, ForceSoftwareRendering()))
        {
            m_renderer.reset();
            OnRendererSetupFailed();
            return;
        }
        CRect client;
        this->GetClientRect(&client);
        m_renderer->SetViewport(0, 0, client.Width(), client.Height());
    }
    m_bInitialised = true;
    XControllableWnd<TView>::OnInitialUpdate();
}

template <class TView, class R>
void RenderView<TView, R>::OnPaint()
{
    CPaintDC dc(this);
    this->Default();
    if (g_frameInProgress)
        return;
    if (!m_renderer)
    {
        DrawNoRendererMessage(&dc);
        return;
    }
    DrawFrame(*m_renderer);
}

template <class TView, class R>
void RenderView<TView, R>::EndFrame(R& renderer)
{
    renderer.EndFrame([this, &renderer] { OnFrameEnding(renderer); });
    g_frameInProgress = false;
}

template <class TView, class R>
void RenderView<TView, R>::DrawFrame(R& renderer)
{
    // Told once per run for each kind of renderer; later failures only skip
    // their frame.
    static bool s_failureShown = false;
    bool failed = false;
    try
    {
        g_frameInProgress = true;
        try
        {
            renderer.BeginFrame([this, &renderer] { OnFrameBegun(renderer); });
            PrepareDraw(renderer);
            Draw(renderer, GetDrawFlags());
            DrawOverlay(renderer);
        }
        catch (...)
        {
            EndFrame(renderer);
            throw;
        }
        EndFrame(renderer);
    }
    catch (CException* e)
    {
        e->Delete();
        failed = true;
    }
    catch (...)
    {
        failed = true;
    }
    g_frameInProgress = false;
    if (failed && !s_failureShown)
    {
        s_failureShown = true;
        ShowGraphicsMessage(IDS_GRAPHICS_PROBLEM);
    }
}

template <class TView, class R>
BOOL RenderView<TView, R>::OnEraseBkgnd(CDC*)
{
    // The frame covers the whole client area; erasing first would flicker.
    if (m_renderer)
        return TRUE;
    return static_cast<BOOL>(this->Default());
}

template <class TView, class R>
void RenderView<TView, R>::OnSize(UINT, int cx, int cy)
{
    this->Default();
    if (m_renderer)
        m_renderer->SetViewport(0, 0, cx, cy);
}

template <class TView, class R>
void RenderView<TView, R>::OnDestroy()
{
    if (m_renderer)
    {
        (void)m_renderer->RunWithContext(
            [this]
            {
                ReleaseRendererResources();
                return 0;
            });
        m_renderer.reset();
    }
    XControllableWnd<TView>::OnDestroy();
}

template class RenderView<CView, I2DRenderer>;
template class RenderView<CView, IRenderer>;
