/*
 * Sets up a renderer for one picture in the constructor and undoes it in the destructor, so the
 * caller draws between the two through GetRenderer. The constructor saves the view renderer's
 * ambient light and flags, tries the off-screen buffer or a second renderer, and opens a frame on
 * whichever came up. The destructor closes that frame, fetches the pixels if the view's renderer
 * drew them, and puts the window's settings back. When no renderer came up, the drawing pointer
 * stays null and the frame calls are skipped, but the window's settings are still restored.
 */
#include "app/OffscreenRenderer.h"

#include "app/PresentationView.h"
#include "framework/DC.h"
#include "framework/Exception.h"
#include "framework/MessageBox.h"
#include "framework/String.h"
#include "log/ErrorLog.h"
#include "render/IRenderer.h"
#include "render/ImageBase.h"
#include "render/MemoryDC.h"
#include "resources/resource.h"

#include <cstdlib>

namespace
{

constexpr COLORREF kWhite = RGB(255, 255, 255);

void TellSetupFailed()
{
    CString text;
    (void)text.LoadString(OffscreenRenderer::kSetupFailedMessage);
    CString closing;
    (void)closing.LoadString(IDS_CFE_CLOSING);
    (void)AfxMessageBox(text + closing, MB_OK);
}

} // namespace

OffscreenRenderer::OffscreenRenderer(IRenderer& viewRenderer, CQXR3DView& view, CDC& memoryDC,
                                     XImageBase& image, bool bFast, const COLORREF* background,
                                     bool bSoftware, bool bPlain)
    : m_viewRenderer(viewRenderer), m_view(view), m_image(image)
{
    // Current first, so that the light and flags read next come from this renderer.
    m_viewRenderer.MakeCurrent();
    m_viewRenderer.GetAmbientLight(&m_ambient[0], &m_ambient[1], &m_ambient[2], &m_ambient[3]);
    m_savedFlags = m_viewRenderer.GetRenderFlags();

    // Software drawing goes straight to the second renderer, but only if bitmaps are supported;
    // otherwise the off-screen buffer gets its try first.
    bool bSecond = bSoftware && m_viewRenderer.SupportsBitmapRendering();
    if (!bSecond)
    {
        try
        {
            // A buffer that cannot be made is no different from one whose
            // set-up failed: the second renderer draws instead.
            m_bViewOffscreen = m_viewRenderer.SetupOffscreen(m_view.GetSafeHwnd(), image.GetWidth(),
                                                             image.GetHeight());
        }
        catch (CException* e)
        {
            // Framework exceptions arrive by pointer and have to be deleted by whoever catches
            // them.
            e->Delete();
            m_bViewOffscreen = false;
            (void)CErrorLog::GetInstance().LogError(
                "OffscreenRenderer(): Error while calling m_originalRenderer.SetupOffscreen().");
        }
        catch (...)
        {
            m_bViewOffscreen = false;
            (void)CErrorLog::GetInstance().LogError(
                "OffscreenRenderer(): Error while calling m_originalRenderer.SetupOffscreen().");
        }
        bSecond = !m_bViewOffscreen;
    }
    if (bSecond)
        UseSecondRenderer(memoryDC, bSoftware);
    else
        m_pDrawing = &m_viewRenderer;
    if (m_pDrawing != nullptr)
        BeginPicture(bFast, background, bPlain);
}

void OffscreenRenderer::UseSecondRenderer(CDC& memoryDC, bool bSoftware)
{
    m_second.reset(m_viewRenderer.CreateCompatibleRenderer());
    // The renderer draws through the memory DC into the selected image.
    XCMemDC through(&memoryDC);
    if (!m_second || !m_second->SetupGraphics(nullptr, &through, true, bSoftware))
    {
        // Dropping the half-made renderer leaves m_pDrawing null, which is how the caller and the
        // destructor learn that there is no frame.
        m_second.reset();
        TellSetupFailed();
        (void)CErrorLog::GetInstance().LogError(
            "OffscreenRenderer(): Error while calling m_renderer->SetupGraphics().");
        return;
    }
    m_pDrawing = m_second.get();
}

void OffscreenRenderer::BeginPicture(bool bFast, const COLORREF* background, bool bPlain)
{
    IRenderer& renderer = *m_pDrawing;
    renderer.MakeCurrent();
    const int width = m_image.GetWidth();
    const int height = m_image.GetHeight();
    m_view.FitCameraToSize(width, height);
    renderer.SetViewport(0, 0, width, height);
    m_view.InstallLights(renderer);
    // A second renderer starts without the view's ambient light, so the saved values are handed
    // over; for the view's own renderer they are the same ones.
    renderer.SetAmbientLight(m_ambient[0], m_ambient[1], m_ambient[2], m_ambient[3]);
    // The condition covers both tests: a plain picture is white even when a background is given,
    // and the pointer is only read when it is not null.
    renderer.SetClearColorRef(bPlain || background == nullptr ? kWhite : *background);
    int flags = renderer.GetRenderFlags();
    if (bPlain)
        flags |= RenderFlag::NoLighting;
    else
        flags &= ~RenderFlag::NoLighting;
    // Fast drawing drops the flags on a second renderer only; the view's own renderer keeps those
    // worked out above.
    if (bFast && m_pDrawing != &m_viewRenderer)
        flags = 0;
    renderer.SetRenderFlags(flags);
    renderer.BeginFrame(nullptr);
}

void OffscreenRenderer::ReadPicture()
{
    const int height = m_image.GetHeight();
    if (m_image.GetPixels() == nullptr || height <= 0)
        return;
    // The sign tells the row order in memory. For a top-down image of 100 rows, row 0 is read from
    // the renderer's row 99 and row 99 from its row 0.
    const int step = m_image.GetRowStep();
    // The renderer hands out the bottom row first: a bottom-up image takes
    // the rows as they come from its last row on, which lies first in
    // memory.
    if (step < 0)
        m_viewRenderer.ReadPixels(
            m_image.GetRow(height - 1), static_cast<unsigned>(m_image.GetWidth()),
            static_cast<unsigned>(height), static_cast<unsigned>(-step), 0, 0);
    else
        for (int y = 0; y < height; ++y)
            m_viewRenderer.ReadPixels(m_image.GetRow(y), static_cast<unsigned>(m_image.GetWidth()),
                                      1, static_cast<unsigned>(step), 0, height - 1 - y);
}

OffscreenRenderer::~OffscreenRenderer()
{
    // The frame is closed before the pixels are read, so that the picture is complete.
    if (m_pDrawing != nullptr)
        m_pDrawing->EndFrame(nullptr);
    const float* background = m_view.GetBackgroundRGB();
    m_viewRenderer.MakeCurrent();
    m_viewRenderer.SetClearColor(background[0], background[1], background[2], 0.0f);
    m_viewRenderer.SetRenderFlags(m_savedFlags);
    if (m_bViewOffscreen)
    {
        // Reading has to come before the release, which gives up the buffer that holds the
        // picture.
        ReadPicture();
        m_viewRenderer.ReleaseOffscreen();
    }
    else
    {
        // The second renderer goes here, while the memory DC it draws into still exists; without
        // one this does nothing.
        m_second.reset();
    }
    // The window's picture has the client area's size again.
    CRect client;
    // Without a window the rectangle stays empty and the viewport becomes 0 by 0.
    if (m_view.GetSafeHwnd() != nullptr)
        m_view.GetClientRect(&client);
    m_viewRenderer.MakeCurrent();
    m_viewRenderer.SetViewport(0, 0, client.Width(), client.Height());
}
