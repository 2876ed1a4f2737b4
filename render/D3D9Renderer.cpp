#include "render/D3D9Renderer.h"

#include "framework/String.h"
#include "log/ErrorLog.h"
#include "render/D3DRuntime.h"
#include "render/D3DWindowPresent.h"
#include "render/Light.h"
#include "render/MemoryDC.h"
#include "resources/ViewIds.h"
#include "resources/resource.h"

#include <algorithm>
#include <new>

namespace
{

// Every Direct3D renderer of the process, oldest first: a reset of the
// shared device goes through all of them.
std::list<CD3D9Renderer*>& DeviceLostHandlers()
{
    static std::list<CD3D9Renderer*> handlers;
    return handlers;
}

// The message of a view without a device when the string table has none
// (a program without the resources).
constexpr const char* kUnavailableText = "The view is currently unavailable; Remote Desktop or "
                                         "hardware limitations are possible causes.";

D3DCOLOR PackColour(const float rgba[4]) noexcept
{
    const auto channel = [](float v)
    { return static_cast<D3DCOLOR>(static_cast<int>(v * 255)) & 0xFFu; };
    return channel(rgba[3]) << 24 | channel(rgba[0]) << 16 | channel(rgba[1]) << 8 |
           channel(rgba[2]);
}

void BreakIntoDebugger()
{
    if (::IsDebuggerPresent())
        ::DebugBreak();
}

} // namespace

CD3D9Renderer::CD3D9Renderer(XD3D9TextureCache* textureCache, bool sorting)
    : XCacheObjectRenderer(std::make_unique<XD3DCacheObjectManager>()), m_textures(textureCache),
      m_sorting(sorting)
{
    DeviceLostHandlers().push_back(this);
    (void)D3DXCreateMatrixStack(0, m_matrixStack.put());
}

CD3D9Renderer::~CD3D9Renderer()
{
    DeviceLostHandlers().remove(this);
    m_matrixStack.reset();
    ReleaseWindowResources();
    m_whiteTexture.reset();
    ReleaseOffscreenTarget();
    // Queued sets and lights go before the device they were meant for.
    m_transparencyQueue.RemoveAll();
    m_lights.clear();
    m_device.reset();
    if (m_acquired)
        ReleaseD3DDevice();
}

IRenderer* CD3D9Renderer::CreateCompatibleRenderer()
{
    return new (std::nothrow) CD3D9Renderer(m_textures, m_sorting);
}

bool CD3D9Renderer::SetupGraphics(HWND window, XCMemDC* memoryDC, bool drawIntoBitmap, bool)
{
    if (!drawIntoBitmap)
        m_window = window;
    CErrorLog& log = CErrorLog::GetInstance();
    (void)log.LogInfo("ENTER SetupGraphics...");
    if (!m_device)
    {
        // A renderer holds one acquisition at most: the one of an earlier
        // try that gave no device is given back before the next.
        if (m_acquired)
        {
            ReleaseD3DDevice();
            m_acquired = false;
        }
        // An available runtime counts the acquisition, device or not.
        m_acquired = IsDirect3DAvailable();
        m_device =
            kst::ComRef<IDirect3DDevice8>::Attach(AcquireD3DDevice(D3DPresentationWindow(window)));
        if (!m_device)
            return true;
    }
    ReadDeviceCaps();
    m_offscreen = drawIntoBitmap;
    if (drawIntoBitmap)
    {
        (void)SetupOffscreen(nullptr, 16, 16);
        // Untextured drawing binds the white texture off screen as well.
        CreateWhiteTexture();
        m_referenceDC = memoryDC ? static_cast<CDC*>(memoryDC)->GetSafeHdc() : nullptr;
    }
    else
    {
        CreateWindowResources();
    }
    LogD3DAdapter();
    BindRenderTarget();
    InitDeviceState();
    (void)log.LogInfo("LEAVE SetupGraphics (success)...");
    return true;
}

void CD3D9Renderer::ReadDeviceCaps()
{
    D3DCAPS8 caps{};
    (void)m_device->GetDeviceCaps(&caps);
    m_lightCount = static_cast<int>(std::min<DWORD>(caps.MaxActiveLights, 8));
    m_lights.assign(static_cast<std::size_t>(m_lightCount), nullptr);
    m_noLight = true;
}

bool CD3D9Renderer::SetupOffscreen(HWND, int width, int height)
{
    CErrorLog& log = CErrorLog::GetInstance();
    (void)log.LogInfo("ENTER SetupOffscreen...");
    if (m_device)
    {
        ReleaseOffscreenTarget();
        CreateOffscreenTarget(width, height);
        m_offscreen = true;
    }
    (void)log.LogInfo("LEAVE SetupOffscreen (success)...");
    return true;
}

void CD3D9Renderer::ReleaseOffscreen()
{
    ReleaseOffscreenTarget();
    m_offscreen = false;
}

bool CD3D9Renderer::IsOffscreen()
{
    return m_offscreen;
}

bool CD3D9Renderer::IsSoftwareRenderer()
{
    return false;
}

bool CD3D9Renderer::IsPickMode() const noexcept
{
    return (m_renderFlags & RenderFlag::PickMode) != 0;
}

D3DPRESENT_PARAMETERS CD3D9Renderer::GetPresentParameters() const
{
    return GetDefaultPresentParameters(D3DPresentationWindow(m_window));
}

void CD3D9Renderer::BindRenderTarget()
{
    m_targetBound = false;
    if (!m_device)
        return;
    if (IsPickMode())
    {
        if (m_pickTarget)
            m_targetBound =
                SUCCEEDED(m_device->SetRenderTarget(m_pickTarget.get(), m_pickDepth.get()));
        return;
    }
    if (m_offscreen)
    {
        if (m_offscreenTarget)
            m_targetBound = SUCCEEDED(
                m_device->SetRenderTarget(m_offscreenTarget.get(), m_offscreenDepth.get()));
        return;
    }
    if (!m_swapChain || !m_windowDepth)
        return;
    kst::ComRef<IDirect3DSurface8> backBuffer;
    if (SUCCEEDED(m_swapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, backBuffer.put())))
        m_targetBound = SUCCEEDED(m_device->SetRenderTarget(backBuffer.get(), m_windowDepth.get()));
}

void CD3D9Renderer::MakeCurrent()
{
    BindRenderTarget();
}

int CD3D9Renderer::RunWithContext(std::function<int()> callable)
{
    BindRenderTarget();
    return callable();
}

void CD3D9Renderer::CreateWindowResources()
{
    CreateSwapChain(GetPresentParameters());
    SetFont(m_fontFace);
    CreateWhiteTexture();
}

void CD3D9Renderer::CreateSwapChain(D3DPRESENT_PARAMETERS p)
{
    if (!m_device)
        return;
    const D3DFORMAT depthFormat = D3DProbeResults().depthFormat;
    // A frame copied onto the view through GDI is read from the back buffer,
    // which then cannot be multisampled.
    if (D3DPresentsThroughGdi(m_window))
        p.MultiSampleType = D3DMULTISAMPLE_NONE;
    // A back buffer without multisampling can be read back.
    const auto lockable = [&p] {
        p.Flags = p.MultiSampleType == D3DMULTISAMPLE_NONE ? D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : 0;
    };
    lockable();
    HRESULT chain = m_device->CreateAdditionalSwapChain(&p, m_swapChain.put());
    HRESULT depth = m_device->CreateDepthStencilSurface(
        p.BackBufferWidth, p.BackBufferHeight, depthFormat, p.MultiSampleType, m_windowDepth.put());
    while ((FAILED(chain) || FAILED(depth)) && p.MultiSampleType > 0)
    {
        p.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(p.MultiSampleType - 1);
        lockable();
        m_swapChain.reset();
        chain = m_device->CreateAdditionalSwapChain(&p, m_swapChain.put());
        m_windowDepth.reset();
        depth =
            m_device->CreateDepthStencilSurface(p.BackBufferWidth, p.BackBufferHeight, depthFormat,
                                                p.MultiSampleType, m_windowDepth.put());
    }
    if (FAILED(chain) || FAILED(depth))
    {
        (void)CErrorLog::GetInstance().LogError(
            "Direct3D: the window's swap chain could not be made");
        BreakIntoDebugger();
    }
}

void CD3D9Renderer::CreateOffscreenTarget(int width, int height)
{
    if (!m_device)
        return;
    const XD3DProbeResults& probe = D3DProbeResults();
    int n = probe.offscreenMultisample;
    for (;;)
    {
        // Off-screen pictures are read back, so the target must be lockable;
        // a multisampled one cannot be, and the count goes down to none.
        const auto type = static_cast<D3DMULTISAMPLE_TYPE>(n);
        const HRESULT target = m_device->CreateRenderTarget(
            static_cast<UINT>(width), static_cast<UINT>(height), probe.renderTargetFormat, type,
            type == D3DMULTISAMPLE_NONE, m_offscreenTarget.put());
        const HRESULT depth =
            m_device->CreateDepthStencilSurface(static_cast<UINT>(width), static_cast<UINT>(height),
                                                probe.depthFormat, type, m_offscreenDepth.put());
        if (SUCCEEDED(target) && SUCCEEDED(depth))
            return;
        ReleaseOffscreenTarget();
        if (n <= 0)
        {
            (void)CErrorLog::GetInstance().LogError(
                "Direct3D: the off-screen target could not be made");
            BreakIntoDebugger();
            return;
        }
        --n;
    }
}

void CD3D9Renderer::ReleaseOffscreenTarget()
{
    m_offscreenTarget.reset();
    m_offscreenDepth.reset();
}

void CD3D9Renderer::CreatePickTarget()
{
    if (!m_device)
        return;
    const D3DPRESENT_PARAMETERS p = GetPresentParameters();
    // Lockable, so that the picked pixel can be read back.
    (void)m_device->CreateRenderTarget(p.BackBufferWidth, p.BackBufferHeight, D3DFMT_A8R8G8B8,
                                       D3DMULTISAMPLE_NONE, TRUE, m_pickTarget.put());
    (void)m_device->CreateDepthStencilSurface(p.BackBufferWidth, p.BackBufferHeight,
                                              D3DProbeResults().depthFormat, D3DMULTISAMPLE_NONE,
                                              m_pickDepth.put());
}

void CD3D9Renderer::ReleaseWindowResources()
{
    m_swapChain.reset();
    m_windowDepth.reset();
    m_pickTarget.reset();
    m_pickDepth.reset();
    m_font.reset();
}

void CD3D9Renderer::CreateWhiteTexture()
{
    if (!m_device || m_whiteTexture)
        return;
    if (FAILED(m_device->CreateTexture(1, 1, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                       D3DPOOL_DEFAULT, m_whiteTexture.put())))
        return;
    kst::ComRef<IDirect3DSurface8> surface;
    if (SUCCEEDED(m_whiteTexture->GetSurfaceLevel(0, surface.put())))
    {
        m_device->SetRenderTarget(surface.get(), nullptr);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
        m_targetBound = false;
    }
}

void CD3D9Renderer::InitDeviceState()
{
    if (!m_device)
        return;
    EnableAlpha(false);
    IDirect3DDevice8& d = *m_device.get();
    d.SetRenderState(D3DRS_ZENABLE, TRUE);
    d.SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    d.SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d.SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    d.SetRenderState(D3DRS_ALPHAREF, 0);
    d.SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    d.SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    // Items are placed through scaling transforms; their normals must not
    // scale the light with them.
    d.SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    d.SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
    d.SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    d.SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    d.SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    d.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    for (int i = 0; i < m_lightCount; ++i)
        SetLight(i, m_lights[static_cast<std::size_t>(i)]);
}

void CD3D9Renderer::SetViewport(int x, int y, int width, int height)
{
    if (!m_device)
        return;
    const int w = width > 1 ? width : 1;
    const int h = height > 1 ? height : 1;
    if (m_offscreen)
    {
        D3DSURFACE_DESC desc{};
        if (!m_offscreenTarget || FAILED(m_offscreenTarget->GetDesc(&desc)) ||
            desc.Width != static_cast<UINT>(w) || desc.Height != static_cast<UINT>(h))
        {
            // Also after a reset, which left the renderer without its target.
            ReleaseOffscreenTarget();
            CreateOffscreenTarget(w, h);
        }
    }
    else
    {
        D3DPRESENT_PARAMETERS p = GetPresentParameters();
        if (static_cast<UINT>(w) != p.BackBufferWidth ||
            static_cast<UINT>(h) != p.BackBufferHeight || !m_swapChain)
        {
            ReleaseWindowResources();
            p.BackBufferWidth = static_cast<UINT>(w);
            p.BackBufferHeight = static_cast<UINT>(h);
            p.hDeviceWindow = D3DPresentationWindow(m_window);
            D3DProbeResults().defaultPresentParameters = p;
            CreateSwapChain(p);
        }
    }
    BindRenderTarget();
    D3DVIEWPORT8 viewport{static_cast<DWORD>(x),
                          static_cast<DWORD>(y),
                          static_cast<DWORD>(w),
                          static_cast<DWORD>(h),
                          0.0f,
                          1.0f};
    m_device->SetViewport(&viewport);
    m_aspect = static_cast<float>(w) / static_cast<float>(h);
}

void CD3D9Renderer::BeginFrame(std::function<void()> callable)
{
    if (!m_device)
        return;
    m_inFrame = true;
    m_device->BeginScene();
    BindRenderTarget();
    if (callable)
        callable();
    // Another renderer's target stays as it is.
    if (m_targetBound)
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, PackColour(m_clearColor),
                        1.0f, 0);
}

void CD3D9Renderer::EndFrame(std::function<void()> callable)
{
    if (!m_device)
    {
        PaintUnavailable();
        return;
    }
    m_transparencyQueue.Flush(*this);
    if (callable)
        callable();
    m_device->EndScene();

    bool lost = false;
    if (!m_offscreen)
    {
        if (!m_swapChain)
        {
            // A resize or reset that could not make the swap chain: nothing
            // to present into, so the message stands in for the frame.
            (void)CErrorLog::GetInstance().LogError(
                "Direct3D: a frame without a swap chain was skipped");
            PaintUnavailable();
        }
        else
        {
            // The frame reaches a view through GDI before the swap chain lets
            // its back buffer go; the present still tells a lost device.
            if (D3DPresentsThroughGdi(m_window))
                (void)CopyBackBufferToWindow(*m_swapChain.get(), m_window);
            if (PresentSwapChain(m_swapChain.get()) == D3DERR_DEVICELOST)
            {
                lost = true;
                if (TestDeviceCooperativeLevel(m_device.get()) == D3DERR_DEVICENOTRESET)
                    ResetDevice();
                else
                    PaintUnavailable();
            }
        }
    }
    m_inFrame = false;
    if (m_offscreen && m_referenceDC && m_offscreenTarget)
    {
        const auto bitmap = static_cast<HBITMAP>(::GetCurrentObject(m_referenceDC, OBJ_BITMAP));
        BITMAP info{};
        if (bitmap && ::GetObjectA(bitmap, sizeof info, &info) == sizeof info && info.bmBits)
            ReadPixels(static_cast<BYTE*>(info.bmBits), static_cast<unsigned>(info.bmWidth),
                       static_cast<unsigned>(info.bmHeight),
                       static_cast<unsigned>(info.bmWidthBytes), 0, 0);
    }
    if (lost && m_window)
        ::RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE);
}

void CD3D9Renderer::ResetDevice()
{
    for (DWORD stage = 0; stage < 3; ++stage)
        m_device->SetTexture(stage, nullptr);
    m_device->SetRenderTarget(nullptr, nullptr);
    // A copy: a handler may not go away while the list is walked, but the
    // walk must not depend on it.
    const std::list<CD3D9Renderer*> handlers = DeviceLostHandlers();
    for (CD3D9Renderer* renderer : handlers)
        renderer->OnDeviceLost();
    D3DPRESENT_PARAMETERS p = GetPresentParameters();
    (void)m_device->Reset(&p);
    for (CD3D9Renderer* renderer : handlers)
        renderer->OnDeviceReset();
}

void CD3D9Renderer::OnDeviceLost()
{
    ReleaseWindowResources();
    m_whiteTexture.reset();
    ReleaseOffscreenTarget();
    if (m_textures)
        m_textures->OnDeviceLost();
}

void CD3D9Renderer::OnDeviceReset()
{
    if (!m_device)
        return;
    // An off-screen renderer gets its target again at its next viewport.
    if (!m_offscreen)
        CreateWindowResources();
    else
        CreateWhiteTexture();
    InitDeviceState();
    if (m_textures)
        m_textures->OnDeviceReset();
    m_device->SetRenderState(D3DRS_AMBIENT, m_ambient);
}

void CD3D9Renderer::PaintUnavailable()
{
    if (!m_window)
        return;
    RECT r{};
    ::GetClientRect(m_window, &r);
    kst::UniqueWindowDC dc(m_window);
    if (!dc)
        return;
    const COLORREF clear = RGB(static_cast<int>(m_clearColor[0] * 255) & 0xFF,
                               static_cast<int>(m_clearColor[1] * 255) & 0xFF,
                               static_cast<int>(m_clearColor[2] * 255) & 0xFF);
    {
        const kst::UniqueGdiObject<HBRUSH> brush(::CreateSolidBrush(clear));
        ::FillRect(dc.get(), &r, brush.get());
    }
    CString text;
    if (!text.LoadString(IDS_VIEW_UNAVAILABLE))
        text = kUnavailableText;
    CString closing;
    if (closing.LoadString(IDS_CFE_CLOSING))
        text += closing;
    const LONG width = r.right - r.left;
    const LONG height = r.bottom - r.top;
    RECT textRect{r.left + width / 8, r.top + height / 8, r.right - width / 8,
                  r.bottom - height / 8};
    const int oldMode = ::SetBkMode(dc.get(), OPAQUE);
    const COLORREF oldColour = ::SetBkColor(dc.get(), clear);
    ::DrawTextA(dc.get(), text, -1, &textRect, DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS);
    ::SetBkColor(dc.get(), oldColour);
    ::SetBkMode(dc.get(), oldMode);
}

void CD3D9Renderer::SetClearColor(float r, float g, float b, float a)
{
    m_clearColor[0] = r;
    m_clearColor[1] = g;
    m_clearColor[2] = b;
    m_clearColor[3] = a;
}
