// Frame times of the OpenGL renderer on a window: a scene of 200,000 and of
// 1,000,000 triangles, recorded into a cache object and replayed through
// COpenGLRenderer, against one plain draw of the same triangles from a
// vertex buffer (client arrays where there are no buffer objects), in the
// same run and the same view. Needs a display (run under Xvfb).

#include "foundation/Point3.h"
#include "framework/Exception.h"
#include "framework/Handles.h"
#include "render/CacheObject.h"
#include "render/CacheObjectRecorder.h"
#include "render/OpenGLRenderer.h"
#include "render/RenderCamera.h"
#include "render/RenderClasses.h"

#include <GL/glew.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

constexpr int kWindowSize = 512;
constexpr int kFramesTimed = 5;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Triangles of a grid in the xz plane facing the default camera, two per
// cell, 200 units square whatever their number.
std::vector<CPoint3> MakeTriangles(int count)
{
    const int columns = count >= 1'000'000 ? 1000 : 500;
    const int rows = count / (2 * columns);
    const double width = 200.0 / columns;
    const double height = 200.0 / rows;
    std::vector<CPoint3> points;
    points.reserve(3 * static_cast<std::size_t>(count));
    for (int t = 0; t < count; ++t)
    {
        const int index = t / 2;
        const double x = -100.0 + (index % columns) * width;
        const double z = -100.0 + (index / columns) * height;
        const double x1 = x + width;
        const double z1 = z + height;
        if (t % 2 == 0)
            points.insert(points.end(), {{x, 0, z}, {x1, 0, z}, {x1, 0, z1}});
        else
            points.insert(points.end(), {{x, 0, z}, {x1, 0, z1}, {x, 0, z1}});
    }
    return points;
}

class BenchWindow
{
public:
    BenchWindow()
    {
        WNDCLASSA wc{};
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "KstGLRendererBench";
        ::RegisterClassA(&wc);
        RECT frame{0, 0, kWindowSize, kWindowSize};
        ::AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
        m_window.reset(::CreateWindowExA(0, wc.lpszClassName, "glrenderer_bench",
                                         WS_OVERLAPPEDWINDOW, 0, 0, frame.right - frame.left,
                                         frame.bottom - frame.top, nullptr, nullptr, wc.hInstance,
                                         nullptr));
        if (m_window)
            ::ShowWindow(m_window.get(), SW_SHOWNOACTIVATE);
    }
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;

    [[nodiscard]] HWND Get() const noexcept { return m_window.get(); }

private:
    kst::UniqueWindow m_window;
};

// Mean time of one frame of draw, after one frame that is not timed.
double TimeFrames(COpenGLRenderer& renderer, const std::function<void()>& draw)
{
    const XRenderCamera camera(CPoint3(0.0, -260.0, 0.0), CPoint3(0.0, 0.0, 0.0), 45.0f, 1.0f);
    const auto frame = [&]
    {
        renderer.BeginFrame({});
        renderer.SetCamera(&camera);
        renderer.ApplyViewAndLights();
        renderer.SetCullFace(CullMode::None);
        renderer.SetMaterial(nullptr);
        renderer.SetColor(0.8f, 0.6f, 0.4f, 1.0f);
        draw();
        renderer.EndFrame([] { glFinish(); });
    };
    frame();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kFramesTimed; ++i)
        frame();
    return Milliseconds(start) / kFramesTimed;
}

// The same triangles as one vertex buffer drawn with one call.
class PlainDraw
{
public:
    explicit PlainDraw(const std::vector<CPoint3>& points)
    {
        m_vertices.reserve(3 * points.size());
        for (const CPoint3& p : points)
            m_vertices.insert(m_vertices.end(), {static_cast<float>(p.x), static_cast<float>(p.y),
                                                 static_cast<float>(p.z)});
        m_count = static_cast<GLsizei>(points.size());
        if (GLEW_VERSION_1_5)
        {
            glGenBuffers(1, &m_buffer);
            glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(m_vertices.size() * sizeof(float)),
                         m_vertices.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
    }
    ~PlainDraw()
    {
        if (m_buffer)
            glDeleteBuffers(1, &m_buffer);
    }
    PlainDraw(const PlainDraw&) = delete;
    PlainDraw& operator=(const PlainDraw&) = delete;

    [[nodiscard]] const char* Kind() const noexcept
    {
        return m_buffer ? "vertex buffer object" : "client array";
    }

    void Draw() const
    {
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        if (m_buffer)
        {
            glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
        }
        else
        {
            glVertexPointer(3, GL_FLOAT, 0, m_vertices.data());
        }
        glDrawArrays(GL_TRIANGLES, 0, m_count);
        if (m_buffer)
            glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

private:
    std::vector<float> m_vertices;
    GLuint m_buffer = 0;
    GLsizei m_count = 0;
};

int Run()
{
    RegisterRenderClasses();
    const BenchWindow window;
    if (!window.Get())
    {
        std::printf("no window\n");
        return 2;
    }
    XGLTextureCache textures(nullptr);
    COpenGLRenderer renderer(&textures, false);
    if (!renderer.SetupGraphics(window.Get(), nullptr, false, false))
    {
        std::printf("no OpenGL context\n");
        return 2;
    }
    renderer.SetViewport(0, 0, kWindowSize, kWindowSize);
    // Unlit and untextured, so that both draws do the same work per vertex.
    renderer.SetRenderFlags(RenderFlag::Smooth);
    std::printf("%s / %s, %d x %d, mean of %d frames\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char*>(glGetString(GL_VERSION)), kWindowSize, kWindowSize,
                kFramesTimed);

    for (const int count : {200'000, 1'000'000})
    {
        const std::vector<CPoint3> points = MakeTriangles(count);

        XCacheObjectRecorder recorder;
        Clock::time_point start = Clock::now();
        renderer.BeginCacheObject(recorder);
        recorder.SetColor(0.8f, 0.6f, 0.4f, 1.0f);
        for (int t = 0; t < count; ++t)
            recorder.DrawPolygon(3, points.data() + 3 * static_cast<std::size_t>(t), nullptr,
                                 nullptr);
        RCXCacheObject object = recorder.GetCacheObject();
        const double recordMs = Milliseconds(start);

        start = Clock::now();
        object->Optimize();
        const double mergeMs = Milliseconds(start);

        const double replayMs = TimeFrames(renderer, [&] { object->Render(&renderer); });
        const PlainDraw plain(points);
        const double plainMs = TimeFrames(renderer, [&] { plain.Draw(); });

        std::printf("%9d triangles: record %8.1f ms, merge %8.1f ms\n", count, recordMs, mergeMs);
        std::printf("%9s cache object replay %8.2f ms/frame, %s %8.2f ms/frame, ratio %.2f\n", "",
                    replayMs, plain.Kind(), plainMs, plainMs > 0.0 ? replayMs / plainMs : 0.0);
    }
    return 0;
}

} // namespace

int main()
{
    try
    {
        return Run();
    }
    catch (CException* e)
    {
        std::printf("failed: %s\n", e->GetErrorMessageText().GetString());
        e->Delete();
        return 2;
    }
}
