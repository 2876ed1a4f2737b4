/*
 * Sets up an OpenGL context for drawing, runs each frame from clear to presentation, and reads
 * pixels back. SetupGraphics leads to SetupGraphicsOnDC, which needs a pixel format before it can
 * make the quadric, set the default state and size the light slots. BeginFrame prepares the target
 * and clears it; EndFrame flushes the queued transparent sets, draws the optional overlay and
 * finishes according to the kind of target. Frames drawn off screen use a texture cache of their
 * own, which lives from BeginFrame to EndFrame.
 */
#include "render/OpenGLRenderer.h"

#include "render/MemoryDC.h"

#include "framework/Handles.h"
#include "log/ErrorLog.h"
#include "render/GLDiagnostics.h"
#include "render/IScene.h"
#include "render/Light.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <new>
#include <numeric>

namespace
{

// Bits of the setting "Diagnostics" for the frame-rate overlay: shown with
// the first unless the second is also set.
constexpr int kShowFrameRate = 0x200;
constexpr int kHideFrameRate = 0x400;

constexpr std::size_t kFrameTimesKept = 10;

} // namespace

// An id from an earlier call is compiled again under the same name, and the new contents replace
// the old ones when EndCacheObject closes the list. GL_COMPILE only records the commands; they
// draw when CallCacheObject runs the list.
int COpenGLRenderer::XOpenGLCacheObjectManager::BeginCacheObject(int id)
{
    if (id == -1)
        id = static_cast<int>(glGenLists(1));
    glNewList(static_cast<GLuint>(id), GL_COMPILE);
    return id;
}

void COpenGLRenderer::XOpenGLCacheObjectManager::EndCacheObject()
{
    glEndList();
}

void COpenGLRenderer::XOpenGLCacheObjectManager::CallCacheObject(int id)
{
    glCallList(static_cast<GLuint>(id));
}

void COpenGLRenderer::XOpenGLCacheObjectManager::DeleteCacheObject(int id)
{
    glDeleteLists(static_cast<GLuint>(id), 1);
}

void COpenGLRenderer::QuadricDeleter::operator()(GLUquadric* quadric) const noexcept
{
    gluDeleteQuadric(quadric);
}

COpenGLRenderer::COpenGLRenderer(XGLTextureCache* sharedTextures, bool sorting)
    : XCacheObjectRenderer(std::make_unique<XOpenGLCacheObjectManager>()),
      m_sharedTextures(sharedTextures), m_sorting(sorting)
{
}

COpenGLRenderer::~COpenGLRenderer()
{
    // The quadric, the queued sets' textures and the frame's textures live in
    // the context.
    MakeCurrent();
    m_quadric.reset();
    m_transparencyQueue.RemoveAll();
    m_frameTextures.clear();
    m_frameTextureCache.reset();
    m_lights.clear();
}

void COpenGLRenderer::MakeCurrent()
{
    OpenGLRendererBase::MakeCurrent();
}

int COpenGLRenderer::RunWithContext(std::function<int()> callable)
{
    MakeCurrent();
    return callable();
}

bool COpenGLRenderer::SetupGraphics(HWND window, XCMemDC* memoryDC, bool drawIntoBitmap,
                                    bool softwareRequested)
{
    // A memory DC is a CDC: only its handle is taken, so nothing of the 2D
    // library is linked for it.
    const HDC dc = memoryDC ? static_cast<CDC*>(memoryDC)->GetSafeHdc() : nullptr;
    return SetupGraphicsOnDC(window, dc, drawIntoBitmap, softwareRequested);
}

bool COpenGLRenderer::SetupGraphicsOnDC(HWND window, HDC dc, bool drawIntoBitmap,
                                        bool softwareRequested)
{
    // A window's context is made on the window's own DC.
    if (!dc)
        dc = AcquireWindowDC(window);
    if (!SetupPixelFormat(window, dc, drawIntoBitmap, softwareRequested, 0))
        return false;

    LogOpenGLStrings();
    static_cast<void>(LogOpenGLDriverVersion());
    m_quadric.reset(gluNewQuadric());
    // This comes before the slots are sized below, so the light loop in InitGLState sees only
    // slots that already existed, such as those from an earlier set-up.
    InitGLState();

    GLint lights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    m_lightCount = lights > 0 ? lights : 0;
    // Resizing keeps the lights in the slots that remain and drops those beyond the context's
    // limit, so m_noLight has to be worked out afterwards.
    m_lights.resize(static_cast<std::size_t>(m_lightCount));
    m_noLight = !AnyLightInstalled();
    return true;
}

void COpenGLRenderer::InitGLState()
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    // Items are placed through scaling transforms; normals scaled with them
    // would brighten the light and blow a shiny highlight up to white.
    glEnable(GL_NORMALIZE);

    glDisable(GL_POLYGON_OFFSET_LINE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(2.0f);
    // Fragments with an alpha of 0.025 or less are discarded and leave no depth either. With 8-bit
    // alpha, 6 (about 0.0235) is dropped and 7 (about 0.0275) is kept.
    glAlphaFunc(GL_GREATER, 0.025f);
    glEnable(GL_ALPHA_TEST);
    glShadeModel(GL_SMOOTH);

    EnableAlpha(false);
    if (IsMultisample())
        glDisable(GL_MULTISAMPLE);
    // Applies the remembered flags again, since a new context knows nothing of them.
    SetRenderFlags(m_renderFlags);

    // Light state belongs to the context, so lights already installed are switched on again here
    // and empty slots are switched off. The GL_LIGHT constants are consecutive, which lets the
    // slot index be added to GL_LIGHT0.
    for (int i = 0; i < static_cast<int>(m_lights.size()); ++i)
    {
        const GLenum light = GL_LIGHT0 + static_cast<GLenum>(i);
        if (m_lights[static_cast<std::size_t>(i)])
        {
            glEnable(GL_LIGHTING);
            glEnable(light);
            SetLightColours(i, *m_lights[static_cast<std::size_t>(i)]);
        }
        else
        {
            glDisable(light);
        }
    }
}

bool COpenGLRenderer::SetupOffscreen(HWND window, int width, int height)
{
    // The base runs InitGLState in the p-buffer's context.
    return OpenGLRendererBase::SetupOffscreen(window, width, height);
}

void COpenGLRenderer::ReleaseOffscreen()
{
    OpenGLRendererBase::ReleaseOffscreen();
}

bool COpenGLRenderer::IsOffscreen()
{
    return IsOffscreenTarget();
}

bool COpenGLRenderer::IsSoftwareRenderer()
{
    return IsSoftware();
}

bool COpenGLRenderer::SupportsBitmapRendering()
{
    return true;
}

bool COpenGLRenderer::IsReservedCapability()
{
    return false;
}

// The new renderer uses the same shared texture cache and sorting choice but still needs its own
// set-up. The result is null when there is no memory for the object.
IRenderer* COpenGLRenderer::CreateCompatibleRenderer()
{
    return new (std::nothrow) COpenGLRenderer(m_sharedTextures, m_sorting);
}

void COpenGLRenderer::ClearTextureCache()
{
    if (m_sharedTextures)
        m_sharedTextures->Clear();
}

void COpenGLRenderer::SetViewport(int x, int y, int width, int height)
{
    if (!GetContext())
        return;
    MakeCurrent();
    glViewport(x, y, width, height);
    // A height of 0 would divide by zero, so the width stands in for the ratio. A viewport of 800
    // by 600 gives about 1.33.
    m_aspect = height != 0 ? static_cast<float>(width) / static_cast<float>(height)
                           : static_cast<float>(width);
}

void COpenGLRenderer::BeginFrame(std::function<void()> callable)
{
    m_frameStopwatch.Start();
    // Trimming to nine here leaves room for the one time the overlay may add in EndFrame, so the
    // list stays within ten.
    if (m_frameTimes.size() >= kFrameTimesKept)
        m_frameTimes.pop_front();
    if (IsOffscreen())
        m_frameTextureCache = std::make_unique<XGLTextureCache>(
            m_sharedTextures ? m_sharedTextures->GetResolver() : nullptr);
    m_inFrame = true;
    if (!IsOffscreen())
        FollowWindowSize();
    MakeCurrent();
    // The callable runs with the context current but before the clear, so a change it makes to
    // m_clearColor already counts for this frame.
    if (callable)
        callable();
    glClearColor(m_clearColor[0], m_clearColor[1], m_clearColor[2], m_clearColor[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void COpenGLRenderer::EndFrame(std::function<void()> callable)
{
    // Transparent sets are drawn after the frame's other geometry so that they blend over it, and
    // before the callable, whose drawing therefore comes later.
    m_transparencyQueue.Flush(*this);
    if (callable)
        callable();
    // Stopped before the overlay, which reads the elapsed time; the overlay's own cost, the flush
    // and the presentation are not measured.
    m_frameStopwatch.Stop();
    DrawFrameRateOverlay();
    glFlush();
    // A window frame is presented and a bitmap frame gets its finishing step, while a p-buffer
    // frame needs nothing more here.
    if (!IsOffscreen())
        PresentFrame();
    else if (!IsPBufferActive())
        FinishBitmapFrame();
    m_inFrame = false;
    if (IsOffscreen())
    {
        m_frameTextures.clear();
        m_frameTextureCache.reset();
    }
}

void COpenGLRenderer::DrawFrameRateOverlay()
{
    const int diagnostics = IsDiagnosticsEnabled();
    if (!(diagnostics & kShowFrameRate) || (diagnostics & kHideFrameRate))
        return;

    // The view in force comes back as a perspective view afterwards.
    const CPoint3 eye = m_eye;
    const CPoint3 target = m_target;
    const CPoint3 up = m_up;
    const float fieldOfView = m_fieldOfView;
    const float aspect = m_aspect;
    const float nearDistance = m_near;
    const float farDistance = m_far;

    int refreshRate = 0;
    {
        const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
        refreshRate = ::GetDeviceCaps(screen.get(), VREFRESH);
    }
    if (refreshRate < 1)
        refreshRate = 100;

    m_frameTimes.push_back(static_cast<float>(m_frameStopwatch.GetElapsedMs()));
    const double mean = std::accumulate(m_frameTimes.begin(), m_frameTimes.end(), 0.0) /
                        static_cast<double>(m_frameTimes.size());
    // A mean of 20 ms gives 50 frames per second. On a 60 Hz screen a mean of 5 ms would give 200
    // and is shown as 60; a mean of 0 shows the refresh rate.
    double framesPerSecond = mean > 0.0 ? 1000.0 / mean : refreshRate;
    if (framesPerSecond > refreshRate)
        framesPerSecond = refreshRate;
    CString text;
    text.Format("fps: %.2lf", framesPerSecond);

    const int flags = m_renderFlags;
    // The view is one unit high and m_aspect units wide, so the translation below puts the origin
    // in the top right corner.
    SetOrtho(0.0f, m_aspect, 0.0f, 1.0f);
    SetRenderFlags(flags & ~(RenderFlag::Smooth | RenderFlag::Lighting | RenderFlag::Texturing));
    // The text must pass the depth test whatever the scene has left in the depth buffer.
    SetDepthFunc(DepthFunc::Always, true);
    Translate(m_aspect, 1.0f, 0.0f);
    SetColorRef(RGB(200, 0, 0), 1.0f);
    const COLORREF white = RGB(255, 255, 255);
    // Right-aligned at the origin, without a background.
    DrawTextAtStr(text, nullptr, DT_NOPREFIX | DT_EXPANDTABS | DT_RIGHT, &white, 1);

    SetDepthFunc(DepthFunc::Less, true);
    SetRenderFlags(flags);
    m_perspective = 1;
    m_eye = eye;
    m_target = target;
    m_up = up;
    m_fieldOfView = fieldOfView;
    m_aspect = aspect;
    m_near = nearDistance;
    m_far = farDistance;
    ApplyPerspective();
}

// Renders the scene once in the ordinary way, with no separate shadow pass.
void COpenGLRenderer::RenderWithShadows(IScene& scene, int value)
{
    scene.Render(*this, value);
}

void COpenGLRenderer::ReadPixels(BYTE* buffer, unsigned width, unsigned height,
                                 unsigned bytesPerRow, int x, int y)
{
    // OpenGL steps rows by the row length padded to the pack alignment. Rows
    // of whole 4-byte units (bitmaps) are met with alignment 4; any other
    // stride only with tight rows, or OpenGL would step past the caller's
    // rows and write beyond the buffer.
    const unsigned rowLength = bytesPerRow / 3;
    if (!buffer || rowLength < width)
        return;
    // For 101 pixels in rows of 304 bytes, rowLength is 101, and its 303 bytes padded to a
    // multiple of 4 give 304. Tight rows of 303 bytes take alignment 1 and need no padding.
    glPixelStorei(GL_PACK_ALIGNMENT, bytesPerRow % 4 == 0 ? 4 : 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(rowLength));
    glReadPixels(x, y, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGR,
                 GL_UNSIGNED_BYTE, buffer);
    // Later readers expect rows of their own width.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}
