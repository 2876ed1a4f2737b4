#include "render/OpenGLRendererBase.h"

#include "framework/Exception.h"
#include "log/ErrorLog.h"
#include "render/GLBitmapSurface.h"
#include "render/GLCapabilities.h"
#include "render/GLContextList.h"
#include "render/GLDiagnostics.h"
#include "render/GLGlyphEngine.h"
#include "render/GLHandles.h"
#include "render/GLPixelFormat.h"
#include "render/GLProjection.h"
#include "render/GLSetup.h"
#include "render/GLTextEngine.h"
#include "render/GLTexture.h"
#include "render/GLThreadContextTable.h"
#include "render/GLWindowPresent.h"

#include <GL/glew.h>
#include <GL/wglew.h>

#include <cstdint>
#include <exception>

namespace
{

void Info(const char* text)
{
    CErrorLog::GetInstance().LogInfo(text);
}

void Error(const char* text)
{
    CErrorLog::GetInstance().LogError(text);
}

// The arguments end up in CString::Format, which takes them as C varargs without checking them
// against the format. Each must therefore match its specifier exactly, which is why callers cast
// GetLastError's DWORD to int for %d and to unsigned for %x.
template <typename... Args>
void ErrorF(const char* format, const Args&... args)
{
    CString text;
    text.Format(format, args...);
    CErrorLog::GetInstance().LogError(text);
}

template <typename... Args>
void InfoF(const char* format, const Args&... args)
{
    CString text;
    text.Format(format, args...);
    CErrorLog::GetInstance().LogInfo(text);
}

// Handles appear in the log as 32-bit numbers.
unsigned HandleNumber(const void* handle)
{
    // A 64-bit build loses the upper half of the pointer here, so the number serves for reading
    // logs and must not be turned back into a handle.
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(handle));
}

// The generic flag alone means GDI's own software implementation. With PFD_GENERIC_ACCELERATED set
// as well, a driver speeds up part of the work, so that format does not count as pure software.
bool IsPureSoftware(const PIXELFORMATDESCRIPTOR& format)
{
    return (format.dwFlags & PFD_GENERIC_FORMAT) && !(format.dwFlags & PFD_GENERIC_ACCELERATED);
}

// One opaque white pixel, bound in place of a texture when drawing without
// one while texturing stays on. Null when it cannot be made.
std::shared_ptr<XGLTexture> CreateWhitePixelTexture()
{
    // The mipmapped filter works with a single upload because a 1 x 1 image is its own complete
    // mipmap chain.
    auto texture = std::make_shared<XGLTexture>("White Pixel", GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR);
    // All four bytes are equal, so the channel order of the upload makes no difference.
    const std::uint32_t white = 0xFFFFFFFFu;
    if (!texture->Upload2D(1, 1, 32, &white))
        return nullptr;
    return texture;
}

} // namespace

OpenGLRendererBase::OpenGLRendererBase() : m_textEngine(std::make_shared<XGLGlyphEngine>()) {}

OpenGLRendererBase::~OpenGLRendererBase()
{
    // The glyphs and the texture live in the context: delete them with it
    // current.
    OpenGLRendererBase::MakeCurrent();
    // This is a bare pointer into m_glyphSets, so it is cleared before the map destroys what it
    // points to.
    m_glyphSet = nullptr;
    m_glyphSets.clear();
    m_whitePixel.reset();
    ReleaseFont();
    // A p-buffer still in use would otherwise outlive its renderer until the
    // thread's next off-screen set-up.
    if (m_pbufferActive)
    {
        // The entry belongs to the thread, not to the renderer. Another renderer may have put its
        // own p-buffer there since, so the context is released only if it is the one this renderer
        // made.
        const std::shared_ptr<XGLThreadContextEntry> entry = GetThreadContextEntry();
        if (entry->pbufferContext == m_pbufferContext)
            ReleaseContext(entry->pbufferContext, entry.get());
    }
    if (m_context)
        ReleaseContext(m_context, nullptr);
}

// Makes the p-buffer's context current while one is active, otherwise the renderer's own. A
// context that is already current is left alone, which spares the flush that wglMakeCurrent
// brings.
void OpenGLRendererBase::MakeCurrent()
{
    // Both flags are needed: SetupPixelFormat also sets m_offscreen when drawing into a bitmap,
    // and that case uses m_context below.
    if (m_offscreen && m_pbufferActive)
    {
        const std::shared_ptr<XGLThreadContextEntry> entry = GetThreadContextEntry();
        if (entry->pbufferContext && ::wglGetCurrentContext() != entry->pbufferContext)
            ::wglMakeCurrent(entry->pbuffer.dc(), entry->pbufferContext);
        return;
    }
    if (m_context && ::wglGetCurrentContext() != m_context)
        ::wglMakeCurrent(m_dc, m_context);
}

// The renderer keeps the device context and owns it, so callers must not release it. Asking again
// for the same window returns the one held; asking for another window replaces it, and the handle
// returned earlier is then no longer valid.
HDC OpenGLRendererBase::AcquireWindowDC(HWND window) noexcept
{
    if (window != m_windowDC.window())
        m_windowDC = window ? kst::UniqueWindowDC(window) : kst::UniqueWindowDC();
    return m_windowDC.get();
}

void OpenGLRendererBase::FollowWindowSize()
{
    if (!m_standIn || !m_standIn->FollowViewSize())
        return;
    // The GL library takes a drawable's new size only at its next swap: a
    // frame drawn straight after the resize would fill the old buffer (1 x 1
    // for a view that was hidden and unsized when it was set up), and the
    // frame read back at the new size would show black. A swap of the
    // hidden stand-in shows nothing and lets the frame draw at the new size.
    MakeCurrent();
    ::SwapBuffers(m_dc);
}

void OpenGLRendererBase::PresentFrame()
{
    if (m_standIn)
        m_standIn->Present();
    else
        ::SwapBuffers(m_dc);
}

// Has work to do only when SetupPixelFormat put a bitmap surface between the renderer and the
// target. When the target is drawn into directly, the picture is already where it belongs.
void OpenGLRendererBase::FinishBitmapFrame()
{
    if (!m_bitmapSurface)
        return;
    // The picture must be complete before GDI copies it.
    glFinish();
    m_bitmapSurface->CopyToTarget();
}

bool OpenGLRendererBase::SetupPixelFormat(HWND window, HDC dc, bool offscreen, bool software,
                                          int minimumStencil)
{
    Info("ENTER SetupPixelFormat...");
    if (!offscreen && NeedsStandInWindow(window))
    {
        if (!m_standIn || m_window != window)
            m_standIn = std::make_unique<XGLStandInWindow>(window);
        if (m_standIn->GetDC() != nullptr)
            dc = m_standIn->GetDC();
        else
            m_standIn.reset();
    }
    else
    {
        m_standIn.reset();
    }
    // The context goes before the surface it was made on.
    if (m_context && m_bitmapSurface)
        ReleaseContext(m_context, nullptr);
    m_bitmapSurface.reset();
    if (offscreen && dc && !CanDrawIntoBitmapDirectly(dc))
    {
        auto surface = std::make_unique<XGLBitmapSurface>(dc);
        // A surface that could not be made is discarded, and drawing goes to the target's dc
        // directly.
        if (surface->DC())
        {
            dc = surface->DC();
            m_bitmapSurface = std::move(surface);
        }
    }
    // The font goes back out of a DC the renderer leaves.
    if (dc != m_dc)
        ReleaseFont();
    // Assigned only after ReleaseFont, which still needs the old m_dc to put back the font that
    // was selected there.
    m_window = window;
    m_dc = dc;

    // Taken outside the try block, so it is still held while the handlers below run.
    kst::CriticalSectionLock lock(XGLContextList::GetInstance().Lock());
    try
    {
        return SetupPixelFormatLocked(window, dc, offscreen, software, minimumStencil);
    }
    catch (const std::exception& e)
    {
        Error(CString("Exception in SetupPixelFormat: ") + e.what());
    }
    catch (CException* e)
    {
        // MFC throws its exceptions as pointers, and they do not derive from std::exception. They
        // need this handler of their own, and Delete to free the object.
        char message[512] = {};
        e->GetErrorMessage(message, sizeof message);
        Error(CString("Exception in SetupPixelFormat: ") + message);
        e->Delete();
    }
    catch (...)
    {
        Error("Unknown exception caught in SetupPixelFormat.");
    }
    return false;
}

// Runs with the context list's lock held by the caller. The order is fixed by WGL: the pixel
// format must be set before the context is created, and the context must be shared before it is
// made current. Only then can GL objects such as the white pixel be made.
bool OpenGLRendererBase::SetupPixelFormatLocked(HWND window, HDC dc, bool offscreen, bool software,
                                                int minimumStencil)
{
    int colorBits = 0;
    {
        const kst::UniqueWindowDC desktop = kst::UniqueWindowDC::Screen();
        colorBits = ::GetDeviceCaps(desktop.get(), BITSPIXEL);
    }
    if (software)
    {
        m_software = true;
    }
    else
    {
        // Called for its effect alone, ahead of the question whether software rendering is forced;
        // the result is not needed here.
        static_cast<void>(GetGLCapabilities());
        m_software = IsSoftwareRendererForced();
    }

    m_pixelFormat =
        SelectPixelFormat(dc, colorBits, offscreen, m_software, m_multisample, minimumStencil);
    if (m_pixelFormat == 0)
    {
        ErrorF("SetupPixelFormat: ChoosePixelFormat Failed %d", static_cast<int>(::GetLastError()));
        // Pixel format numbers start at 1, so this falls back to the first format of the device.
        // Set-up goes on, and the calls below decide whether that format can be used.
        m_pixelFormat = 1;
    }

    PIXELFORMATDESCRIPTOR format{};
    if (!::DescribePixelFormat(dc, m_pixelFormat, sizeof format, &format))
    {
        ErrorF("SetupPixelFormat: DescribePixelFormat failed %d",
               static_cast<int>(::GetLastError()));
        return false;
    }
    InfoF("Pixel Format %03d HWND %08x HDC %08x", m_pixelFormat, HandleNumber(window),
          HandleNumber(dc));
    DumpPixelFormat(format);

    // Windows lets a window's pixel format be set only once. Setting the same format again passes,
    // but a window that already has a different one fails here.
    if (!::SetPixelFormat(dc, m_pixelFormat, &format))
    {
        ErrorF("SetupPixelFormat: SetPixelFormat failed %d", static_cast<int>(::GetLastError()));
        return false;
    }

    // A renderer set up again gives up its earlier context.
    if (m_context)
        ReleaseContext(m_context, nullptr);
    m_context = ::wglCreateContext(dc);
    if (!m_context)
    {
        ErrorF("SetupPixelFormat: wglCreateContext Failed %x",
               static_cast<unsigned>(::GetLastError()));
        return false;
    }

    // Sharing has to come before the new context is first made current: WGL
    // drivers (Wine's among them) refuse to share into one that has been.
    const bool glewReady = GetGLCapabilities().IsGlewReady();
    // Only window contexts join the shared group here; a context for a bitmap stays on its own. A
    // failed join is logged but does not end the set-up, so the context may work without sharing.
    if (!offscreen && glewReady)
    {
        DWORD shareError = ERROR_SUCCESS;
        if (!XGLContextList::GetInstance().Join(m_context, shareError))
            ErrorF("SetupPixelFormat: wglShareLists Failed.%d", static_cast<int>(shareError));
    }

    if (!::wglMakeCurrent(dc, m_context))
    {
        ErrorF("SetupPixelFormat: wglMakeCurrent Failed %x.",
               static_cast<unsigned>(::GetLastError()));
        ReleaseContext(m_context, nullptr);
        return false;
    }
    // The result is false although the context exists and is current. It stays in m_context until
    // the next set-up or the destructor releases it.
    if (!glewReady)
        return false;

    // Needs the context made current above. A null result is accepted and does not fail the
    // set-up.
    m_whitePixel = CreateWhitePixelTexture();
    m_offscreen = offscreen;
    // The chosen format can turn out to be GDI's software one even when hardware was asked for, so
    // the flag is corrected from the format itself.
    if (IsPureSoftware(format))
    {
        Info("SetupPixelFormat: Software Renderer detected.");
        m_software = true;
    }
    // With neither flag, the content of the back buffer after a swap is undefined and must not be
    // relied on for the next frame.
    m_swapDefined = (format.dwFlags & (PFD_SWAP_EXCHANGE | PFD_SWAP_COPY)) != 0;
    Info("LEAVE SetupPixelFormat (success)...");
    return true;
}

bool OpenGLRendererBase::SetupOffscreen(HWND window, int width, int height)
{
    Info("ENTER SetupOffscreen...");
    kst::CriticalSectionLock lock(XGLContextList::GetInstance().Lock());
    return SetupOffscreenLocked(window, width, height);
}

// Makes a p-buffer of at least the given size, with its own context, and stores both in the
// thread's entry. The caller holds the context list's lock. The renderer's off-screen members
// change only once the new context is current.
bool OpenGLRendererBase::SetupOffscreenLocked(HWND window, int width, int height)
{
    const GLCapabilities& capabilities = GetGLCapabilities();
    if (!capabilities.IsGlewReady() || !GetPBufferEntryPoints())
        return false;

    const std::shared_ptr<XGLThreadContextEntry> entry = GetThreadContextEntry();
    // A thread has one p-buffer at a time: an earlier one goes rather than
    // being lost.
    if (entry->pbuffer || entry->pbufferContext)
        ReleaseContext(entry->pbufferContext, entry.get());
    entry->window = window;
    entry->pbuffer.reset();
    entry->requestedWidth = width;
    entry->requestedHeight = height;

    // The p-buffer is made on the target's device context; a renderer not
    // yet bound to one uses the window's.
    kst::UniqueWindowDC windowDC;
    // windowDC is declared outside the branch so that a borrowed device context lives until the
    // p-buffer has been created on it.
    HDC target = m_dc;
    if (!target)
    {
        windowDC = kst::UniqueWindowDC(window);
        target = windowDC.get();
    }

    // A list of name and value pairs ended by a zero. The zero after WGL_DOUBLE_BUFFER_ARB is its
    // value: the p-buffer has a single buffer, which is why drawing and reading are set to
    // GL_FRONT at the end.
    const int attributes[] = {WGL_SUPPORT_OPENGL_ARB,
                              1,
                              WGL_DRAW_TO_PBUFFER_ARB,
                              1,
                              WGL_RED_BITS_ARB,
                              8,
                              WGL_GREEN_BITS_ARB,
                              8,
                              WGL_BLUE_BITS_ARB,
                              8,
                              WGL_DEPTH_BITS_ARB,
                              24,
                              WGL_DOUBLE_BUFFER_ARB,
                              0,
                              0};
    int format = 0;
    UINT count = 0;
    // The call can succeed and still find no match, so the count is tested as well.
    if (!wglChoosePixelFormatARB(target, attributes, nullptr, 1, &format, &count) || count == 0)
    {
        Error("SetupOffscreen: Could not find an acceptable pixel format!");
        return false;
    }
    Info("SetupOffscreen: wglChoosePixelFormatARB succeeded.");
    InfoF("SetupOffscreen: pBuffer requested is %d by %d", width, height);

    // Nothing can be made of an empty size. A size beyond what the driver
    // renders would only come back smaller (WGL_PBUFFER_LARGEST_ARB), and
    // some drivers (X servers through Wine) end the process instead: refuse
    // it as the smaller buffer would be refused.
    if (width <= 0 || height <= 0)
    {
        Error("SetupOffscreen: Could not create the p-buffer");
        return false;
    }
    // A limit of zero or less counts as unknown and skips the test. With a limit of 4096, a
    // request for 4096 x 4096 passes and one for 5000 x 100 is refused.
    const int largest = capabilities.GetMaxTextureSize();
    if (largest > 0 && (width > largest || height > largest))
    {
        Error("The width and height of the created p-buffer don't match the requirements!");
        return false;
    }

    const int pbufferAttributes[] = {WGL_PBUFFER_LARGEST_ARB, 1, 0};
    kst::gl::UniquePbuffer pbuffer(
        wglCreatePbufferARB(target, format, width, height, pbufferAttributes));
    if (!pbuffer)
    {
        Error("SetupOffscreen: Could not create the p-buffer");
        return false;
    }

    // A p-buffer smaller than asked for is destroyed with its DC.
    int createdWidth = 0;
    int createdHeight = 0;
    // Both sizes start at zero, so a query that writes nothing leads to a refusal below. A larger
    // buffer is accepted: for a request of 800 x 600, 1024 x 600 passes and 800 x 512 does not.
    wglQueryPbufferARB(pbuffer.get(), WGL_PBUFFER_HEIGHT_ARB, &createdHeight);
    wglQueryPbufferARB(pbuffer.get(), WGL_PBUFFER_WIDTH_ARB, &createdWidth);
    if (createdWidth < width || createdHeight < height)
    {
        Error("The width and height of the created p-buffer don't match the requirements!");
        return false;
    }
    // From here the thread's entry owns the p-buffer, and the device context is read from there.
    // Until this point an early return destroys the p-buffer through its local holder.
    entry->pbuffer = std::move(pbuffer);
    const HDC pbufferDC = entry->pbuffer.dc();
    // A missing device context gives a null context, which the test before wglMakeCurrent turns
    // into a failure.
    entry->pbufferContext = pbufferDC ? ::wglCreateContext(pbufferDC) : nullptr;
    InfoF("SetupOffscreen: wglCreatePbufferARB succeeded, pbuffer is %d by %d", createdWidth,
          createdHeight);

    // Shared before it is first made current, as for a window's context.
    if (entry->pbufferContext)
    {
        DWORD shareError = ERROR_SUCCESS;
        if (!XGLContextList::GetInstance().Join(entry->pbufferContext, shareError))
            Error("SetupOffscreen: wglShareLists Failed for pbuffer.");
    }

    if (!entry->pbufferContext || !::wglMakeCurrent(pbufferDC, entry->pbufferContext))
    {
        Error("Could not make the p-buffer's context current!");
        ReleaseContext(entry->pbufferContext, entry.get());
        return false;
    }
    m_offscreen = true;
    m_pbufferActive = true;
    // Remembered so that the destructor can tell whether the thread's entry still holds this
    // renderer's context.
    m_pbufferContext = entry->pbufferContext;
    InitGLState();
    glDrawBuffer(GL_FRONT);
    glReadBuffer(GL_FRONT);
    Info("LEAVE SetupOffscreen (success)...");
    return true;
}

// Ends p-buffer drawing and goes back to the renderer's own context, if it has one. The flags are
// cleared first, so from then on MakeCurrent chooses m_context.
void OpenGLRendererBase::ReleaseOffscreen()
{
    m_offscreen = false;
    m_pbufferActive = false;
    const std::shared_ptr<XGLThreadContextEntry> entry = GetThreadContextEntry();
    if (entry->pbufferContext || entry->pbuffer)
    {
        if (entry->pbufferContext)
            ::wglMakeCurrent(entry->pbuffer.dc(), entry->pbufferContext);
        ReleaseContext(entry->pbufferContext, entry.get());
    }
    if (m_context)
        ::wglMakeCurrent(m_dc, m_context);
}

// Only records the request; the GDI font and the glyph set are made by the next GetGlyphSet. The
// face is compared without regard to case, so "ARIAL" after "Arial" with equal weight and size
// changes nothing.
void OpenGLRendererBase::SetFont(const CString& face, int weight, int pointSize)
{
    if (weight == m_font.weight && pointSize == m_font.pointSize &&
        face.CompareNoCase(m_font.face) == 0)
        return;
    m_font.face = face;
    m_font.weight = weight;
    m_font.pointSize = pointSize;
    // Only the current choice is dropped. The old set stays in m_glyphSets and is found again if
    // its font comes back.
    m_glyphSet = nullptr;
}

// Returns the glyph set for the current font, building it on first use; the result is null only
// when no face has been set. The set belongs to m_glyphSets, so callers must not delete it. After
// a font change the GDI font is made and selected again even if the glyph set already exists,
// because the metrics are read from the DC.
XGLGlyphSet* OpenGLRendererBase::GetGlyphSet()
{
    if (m_glyphSet)
        return m_glyphSet;
    if (m_font.face.IsEmpty())
        return nullptr;

    if (kst::UniqueGdiObject<HFONT> font =
            CreateRequestFont(m_dc, m_font.face, m_font.weight, m_font.pointSize))
    {
        // The font it replaces goes first, so that the new one is selected
        // over what the DC held before the renderer's fonts.
        ReleaseFont();
        kst::GdiSelection selection(m_dc, font.get());
        // If the selection fails, the new font is destroyed at the end of this block and m_gdiFont
        // stays empty.
        if (selection)
        {
            m_gdiFont = std::move(font);
            m_gdiFontSelection = std::move(selection);
        }
    }
    // Describes whatever font the DC holds now, which is not the requested one if creating or
    // selecting that failed.
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(m_dc, &metrics);

    // The lookup adds an empty slot for a font not seen before. The sets are held by pointer, so
    // m_glyphSet does not depend on where the map keeps its slots.
    std::unique_ptr<XGLGlyphSet>& glyphs = m_glyphSets[m_font];
    if (!glyphs)
        glyphs = std::make_unique<XGLGlyphSet>();
    glyphs->SetTextMetrics(metrics);
    m_glyphSet = glyphs.get();
    return m_glyphSet;
}

// Shared by the narrow and wide entry points. The size array is both input and output: the width
// to fit comes in with it, and the height is in size[1].
template <typename Text>
void OpenGLRendererBase::MeasureText(Text text, double* size, UINT flags)
{
    if (!size)
        return;
    // Without glyphs the text has no height; the width asked for stays.
    XGLGlyphSet* glyphs = GetGlyphSet();
    if (!glyphs || !m_textEngine)
    {
        size[1] = 0.0;
        return;
    }
    m_textEngine->MeasureText(*this, text, size, *glyphs, flags);
}

// Shared drawing path for narrow and wide text. With no font face set there is no glyph set, and
// nothing is drawn.
template <typename Text>
void OpenGLRendererBase::DrawTextWith(Text text, const double* rectangle, UINT flags,
                                      const COLORREF* background, int backgroundMode)
{
    XGLGlyphSet* glyphs = GetGlyphSet();
    if (!glyphs || !m_textEngine)
        return;
    m_textEngine->DrawText(*this, text, rectangle, flags, background, backgroundMode, *glyphs);
}

// Despite its name, this goes to MeasureText and not to the drawing path. The context is made
// current first because the glyphs live in it. Null text counts as empty.
void OpenGLRendererBase::DrawTextInRectA(const char* text, double* size, UINT flags)
{
    MakeCurrent();
    MeasureText(std::string_view(text ? text : ""), size, flags);
}

void OpenGLRendererBase::DrawTextInRectW(const wchar_t* text, double* size, UINT flags)
{
    MakeCurrent();
    MeasureText(std::wstring_view(text ? text : L""), size, flags);
}

// The length is passed along, so a zero character inside the string does not end it, as it would
// in the pointer version.
void OpenGLRendererBase::DrawTextInRectStr(const CString& text, double* size, UINT flags)
{
    MakeCurrent();
    MeasureText(std::string_view(text.GetString(), text.GetLength()), size, flags);
}

void OpenGLRendererBase::DrawTextInRectStrW(const CStringW& text, double* size, UINT flags)
{
    MakeCurrent();
    MeasureText(std::wstring_view(text.GetString(), text.GetLength()), size, flags);
}

// Takes the drawing path through DrawTextWith, with null text treated as empty. Background and
// mode are passed on unchanged.
void OpenGLRendererBase::DrawTextAtA(const char* text, const double* rectangle, UINT flags,
                                     const COLORREF* background, int backgroundMode)
{
    MakeCurrent();
    DrawTextWith(std::string_view(text ? text : ""), rectangle, flags, background, backgroundMode);
}

void OpenGLRendererBase::DrawTextAtW(const wchar_t* text, const double* rectangle, UINT flags,
                                     const COLORREF* background, int backgroundMode)
{
    MakeCurrent();
    DrawTextWith(std::wstring_view(text ? text : L""), rectangle, flags, background,
                 backgroundMode);
}

void OpenGLRendererBase::DrawTextAtStr(const CString& text, const double* rectangle, UINT flags,
                                       const COLORREF* background, int backgroundMode)
{
    MakeCurrent();
    DrawTextWith(std::string_view(text.GetString(), text.GetLength()), rectangle, flags, background,
                 backgroundMode);
}

void OpenGLRendererBase::DrawTextAtStrW(const CStringW& text, const double* rectangle, UINT flags,
                                        const COLORREF* background, int backgroundMode)
{
    MakeCurrent();
    DrawTextWith(std::wstring_view(text.GetString(), text.GetLength()), rectangle, flags,
                 background, backgroundMode);
}

// Gives the font's tmHeight, which is ascent plus descent without the spacing between lines,
// converted in place from pixels to world units. The result is zero while no font face is set.
double OpenGLRendererBase::GetTextHeight()
{
    XGLGlyphSet* glyphs = GetGlyphSet();
    if (!glyphs)
        return 0.0;
    double height = glyphs->GetTextMetrics().tmHeight;
    PixelsToWorld(height);
    return height;
}

// Translates GDI text alignment into DrawText flags. DrawText has no baseline alignment, so
// baseline text is set as a single line at the bottom, and baselineOffset reports the font's
// descent, negated and in world units. For a descent of 4 pixels at one world unit per pixel it is
// -4.
UINT OpenGLRendererBase::TextAlignToDrawTextFlags(UINT textAlign, double& baselineOffset)
{
    constexpr UINT kEdit = DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK;
    constexpr UINT kBaseline = DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE | DT_BOTTOM;
    static_assert(kEdit == 0x2850 && kBaseline == 0x868);

    UINT flags = kEdit;
    bool baseline = false;
    // Whole values are compared because the alignment constants share bits: TA_CENTER (6) contains
    // TA_RIGHT (2), and TA_BASELINE (24) contains TA_BOTTOM (8). Testing single bits would confuse
    // them. Left and top are zero and take the default.
    switch (textAlign)
    {
    case TA_RIGHT:
        flags = kEdit | DT_RIGHT;
        break;
    case TA_CENTER:
        flags = kEdit | DT_CENTER;
        break;
    case TA_BOTTOM:
        flags = kEdit | DT_BOTTOM;
        break;
    case TA_BOTTOM | TA_RIGHT:
        flags = kEdit | DT_BOTTOM | DT_RIGHT;
        break;
    case TA_BOTTOM | TA_CENTER:
        flags = kEdit | DT_BOTTOM | DT_CENTER;
        break;
    case TA_BASELINE:
        flags = kBaseline;
        baseline = true;
        break;
    case TA_BASELINE | TA_RIGHT:
        flags = kBaseline | DT_RIGHT;
        baseline = true;
        break;
    case TA_BASELINE | TA_CENTER:
        flags = kBaseline | DT_CENTER;
        baseline = true;
        break;
    default:
        break;
    }

    double offset = 0.0;
    if (baseline)
    {
        if (XGLGlyphSet* glyphs = GetGlyphSet())
            offset = glyphs->GetTextMetrics().tmDescent;
    }
    PixelsToWorld(offset);
    baselineOffset = -offset;
    return flags;
}

// Does nothing when no font is held, so it can be called repeatedly. It works on m_dc, which must
// still be the DC the font was selected into.
void OpenGLRendererBase::ReleaseFont()
{
    if (!m_gdiFont)
        return;
    // What the DC held before goes back in only while the renderer's font is
    // still there; a font selected since by someone else stays.
    if (!m_dc || ::GetCurrentObject(m_dc, OBJ_FONT) != m_gdiFont.get())
        m_gdiFontSelection.release();
    // The selection goes before the font, since GDI must not delete a font that is still selected
    // in a DC. After the release above, this restores nothing.
    m_gdiFontSelection.reset();
    m_gdiFont.reset();
}

kst::UniqueGdiObject<HFONT> CreateRequestFont(HDC dc, const CString& face, int weight,
                                              int pointSize)
{
    // A point is 1/72 inch, so 12 points at 96 dots per inch give 16 pixels; MulDiv rounds, so 10
    // points give 13. The minus sign asks CreateFont for that character height rather than the
    // height of the whole cell.
    const int height = -::MulDiv(pointSize, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
    return kst::UniqueGdiObject<HFONT>(
        ::CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                      CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face));
}
