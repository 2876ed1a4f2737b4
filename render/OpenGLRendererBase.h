#pragma once
// The window-system half of the OpenGL renderers (3D and 2D): choosing the
// pixel format and making the WGL context of a window or bitmap, rendering
// off screen into a p-buffer, sharing display lists and textures with every
// other context of the process, making the right context current, and the
// font state and text entry points in front of the glyph engine.
//
// The renderers derive from it first, ahead of their renderer interfaces;
// its MakeCurrent is theirs.

#include "framework/Handles.h"
#include "framework/String.h"
#include "render/GLFontRequest.h"
#include "render/GLGlyphSet.h"

#include <windows.h>

#include <map>
#include <memory>
#include <string_view>

class XGLBitmapSurface;
class XGLStandInWindow;
class XGLTexture;
class IGLTextEngine;
struct XGLThreadContextEntry;

class OpenGLRendererBase
{
public:
    OpenGLRendererBase();
    // Makes the context current, empties the glyph-set cache, releases the
    // white texture, the thread's p-buffer while this renderer draws into it,
    // and the window's context.
    virtual ~OpenGLRendererBase();
    OpenGLRendererBase(const OpenGLRendererBase&) = delete;
    OpenGLRendererBase& operator=(const OpenGLRendererBase&) = delete;

    // The renderer's own initial GL state, run with a new context current.
    virtual void InitGLState() = 0;
    // The p-buffer context while rendering off screen into one, else the
    // window's context; nothing when it is current already.
    virtual void MakeCurrent();

    // Binds the renderer to a window (offscreen false) or a bitmap selected
    // into dc (offscreen true) and makes its context current. software asks
    // for a generic format; without it the setting decides. On screen, the
    // context joins the process's sharing list. Logs every step.
    [[nodiscard]] bool SetupPixelFormat(HWND window, HDC dc, bool offscreen, bool software,
                                        int minimumStencil);
    // Renders into a p-buffer of at least width x height standing in for the
    // window, with a context of the calling thread's own, made current.
    [[nodiscard]] bool SetupOffscreen(HWND window, int width, int height);
    // Back to the window's context; the thread's p-buffer goes.
    void ReleaseOffscreen();
    // Before a window frame: the drawing surface takes the window's size,
    // so that the frame is drawn at it.
    void FollowWindowSize();
    // After a window frame: shows it on the window.
    void PresentFrame();
    // After a bitmap frame: the caller's bitmap holds the picture.
    void FinishBitmapFrame();

    // The window's own DC, for a context made on the window: taken on the
    // first call for that window and kept while the renderer lives (a window
    // of a class without its own DC must keep the DC the context uses); an
    // earlier window's DC is given back. Null when the window has none.
    [[nodiscard]] HDC AcquireWindowDC(HWND window) noexcept;

    [[nodiscard]] HWND GetWindow() const noexcept { return m_window; }
    [[nodiscard]] HDC GetDC() const noexcept { return m_dc; }
    [[nodiscard]] HGLRC GetContext() const noexcept { return m_context; }
    [[nodiscard]] int GetPixelFormat() const noexcept { return m_pixelFormat; }
    // The chosen format is generic, or software was asked for.
    [[nodiscard]] bool IsSoftware() const noexcept { return m_software; }
    // Before set-up: whether to ask for multisampling (the default). After:
    // whether a multisampled format was chosen.
    [[nodiscard]] bool IsMultisample() const noexcept { return m_multisample; }
    void SetMultisample(bool multisample) noexcept { m_multisample = multisample; }
    // The chosen format declares how it swaps (exchange or copy).
    [[nodiscard]] bool IsSwapDefined() const noexcept { return m_swapDefined; }
    [[nodiscard]] bool IsOffscreenTarget() const noexcept { return m_offscreen; }
    [[nodiscard]] bool IsPBufferActive() const noexcept { return m_pbufferActive; }
    // Null until a set-up succeeded.
    [[nodiscard]] const std::shared_ptr<XGLTexture>& GetWhitePixelTexture() const noexcept
    {
        return m_whitePixel;
    }

    // Text. A changed request (face compared without regard to case) drops
    // the current glyph set; the cache keeps it.
    void SetFont(const CString& face, int weight, int pointSize);
    [[nodiscard]] const XGLFontRequest& GetFontRequest() const noexcept { return m_font; }
    // The glyph set of the request, its GDI font made and selected into the
    // renderer's device context on the first call after a change; null
    // while no face is set.
    [[nodiscard]] XGLGlyphSet* GetGlyphSet();
    // The glyph engine the text entry points hand their work to: the
    // display-list glyph engine unless another one is installed.
    void SetTextEngine(std::shared_ptr<IGLTextEngine> engine) { m_textEngine = std::move(engine); }

    // Measuring: size holds the maximum line width in world units (0 for
    // none) on the way in, the text's width and height on the way out;
    // without a face only the height, 0.
    void DrawTextInRectA(const char* text, double* size, UINT flags);
    void DrawTextInRectW(const wchar_t* text, double* size, UINT flags);
    void DrawTextInRectStr(const CString& text, double* size, UINT flags);
    void DrawTextInRectStrW(const CStringW& text, double* size, UINT flags);
    // Drawing at the model-view origin. rectangle: width and height (world
    // units) to align in, or null; backgroundMode 1 draws no background.
    void DrawTextAtA(const char* text, const double* rectangle, UINT flags,
                     const COLORREF* background, int backgroundMode);
    void DrawTextAtW(const wchar_t* text, const double* rectangle, UINT flags,
                     const COLORREF* background, int backgroundMode);
    void DrawTextAtStr(const CString& text, const double* rectangle, UINT flags,
                       const COLORREF* background, int backgroundMode);
    void DrawTextAtStrW(const CStringW& text, const double* rectangle, UINT flags,
                        const COLORREF* background, int backgroundMode);

    // The font's height in world units; 0 without a glyph set.
    [[nodiscard]] double GetTextHeight();
    // DrawText flags for a TA_ alignment; baselineOffset receives how far
    // the text must move up (world units) for its baseline to sit at the
    // origin, negative for the baseline rows.
    [[nodiscard]] UINT TextAlignToDrawTextFlags(UINT textAlign, double& baselineOffset);

private:
    [[nodiscard]] bool SetupPixelFormatLocked(HWND window, HDC dc, bool offscreen, bool software,
                                              int minimumStencil);
    [[nodiscard]] bool SetupOffscreenLocked(HWND window, int width, int height);
    template <typename Text>
    void MeasureText(Text text, double* size, UINT flags);
    template <typename Text>
    void DrawTextWith(Text text, const double* rectangle, UINT flags, const COLORREF* background,
                      int backgroundMode);
    void ReleaseFont();

    // Declared first so that it goes last, after the context made on it.
    kst::UniqueWindowDC m_windowDC;
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
    std::shared_ptr<XGLTexture> m_whitePixel;
    bool m_software = false;
    bool m_multisample = true;
    bool m_swapDefined = false;
    bool m_offscreen = false;
    bool m_pbufferActive = false;
    int m_pixelFormat = 0;

    XGLFontRequest m_font;
    std::map<XGLFontRequest, std::unique_ptr<XGLGlyphSet>, XGLFontRequestLess> m_glyphSets;
    // Points into m_glyphSets; null after a change of request.
    XGLGlyphSet* m_glyphSet = nullptr;
    // The GDI font of the request, the renderer's own: selected into m_dc,
    // deleted when another one replaces it and with the renderer.
    kst::UniqueGdiObject<HFONT> m_gdiFont;
    // Puts back into m_dc the font that the renderer's font replaced there.
    kst::GdiSelection m_gdiFontSelection;
    std::shared_ptr<IGLTextEngine> m_textEngine;
    // The p-buffer context this renderer last set up in its thread's entry;
    // another renderer of the thread may have replaced it since.
    HGLRC m_pbufferContext = nullptr;

    // Drawn into in place of a bitmap target the context cannot draw into
    // as it is; outlives the context made on it.
    std::unique_ptr<XGLBitmapSurface> m_bitmapSurface;
    HGLRC m_context = nullptr;
    // Carries the context where the window itself cannot show OpenGL.
    std::unique_ptr<XGLStandInWindow> m_standIn;
};

// Makes the GDI font of the request, its point size scaled by dc's vertical
// resolution; the caller owns it. Null when none was made.
[[nodiscard]] kst::UniqueGdiObject<HFONT> CreateRequestFont(HDC dc, const CString& face, int weight,
                                                            int pointSize);
