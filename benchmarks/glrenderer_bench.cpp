// Frame times of the OpenGL renderer on a window: a scene of 200,000 and of
// 1,000,000 triangles, recorded into a cache object and replayed through
// COpenGLRenderer, against one plain draw of the same triangles from a
// vertex buffer (client arrays where there are no buffer objects), in the
// same run and the same view; the replay from the cache object's buffer
// objects is the figure with a goal, the replay from client arrays is shown
// beside it. Also the memory a cache object takes per triangle. Needs a
// display (run under Xvfb).

#include "foundation/Point3.h"
#include "framework/Exception.h"
#include "framework/Handles.h"
#include "render/CacheObject.h"
#include "render/CacheObjectRecorder.h"
#include "render/OpenGLRenderer.h"
#include "render/OptimizedCommandInfo.h"
#include "render/RenderCamera.h"
#include "render/RenderClasses.h"

#include <GL/glew.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

constexpr int kWindowSize = 512;
constexpr int kFramesTimed = 25;
constexpr double kReplayGoal = 1.1;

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

// The committed private bytes of the process's Windows side: the heaps the
// program allocates from (what an OpenGL driver keeps on its card, or in its
// own memory outside the Windows heaps, is not counted).
double ProcessBytes()
{
    double bytes = 0.0;
    MEMORY_BASIC_INFORMATION region{};
    for (const char* at = nullptr; ::VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize)
    {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            bytes += static_cast<double>(region.RegionSize);
        if (region.RegionSize == 0)
            break;
    }
    return bytes;
}

// The bytes of the merged table's arrays.
double TableBytes(const XCacheObject& object)
{
    const OptimizedCommandInfo* table = object.GetOptimizedTable();
    if (table == nullptr)
        return 0.0;
    return static_cast<double>(table->GetVertices().size() * sizeof(float) +
                               table->GetNormals().size() * sizeof(float) +
                               table->GetTexCoords().size() * sizeof(float) +
                               table->GetIndices().size() * sizeof(std::uint32_t));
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

// Mean time of one frame of draw over frames frames, after one frame that
// is not timed; 0 for no frames.
double TimeFrames(COpenGLRenderer& renderer, const std::function<void()>& draw, int frames)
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
    if (frames <= 0)
        return 0.0;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i)
        frame();
    return Milliseconds(start) / frames;
}

// Frames of a and of b in turns, after one of each that is not timed: the
// median time of each, and the median of the ratios a / b pair by pair, so
// that the ratio holds while the shared machine's speed drifts.
struct PairedTimes
{
    double aMs = 0.0;
    double bMs = 0.0;
    double ratio = 0.0;
};
PairedTimes TimePaired(COpenGLRenderer& renderer, const std::function<void()>& a,
                       const std::function<void()>& b)
{
    (void)TimeFrames(renderer, a, 0);
    (void)TimeFrames(renderer, b, 0);
    std::vector<double> aTimes, bTimes, ratios;
    for (int i = 0; i < kFramesTimed; ++i)
    {
        aTimes.push_back(TimeFrames(renderer, a, 1));
        bTimes.push_back(TimeFrames(renderer, b, 1));
        ratios.push_back(bTimes.back() > 0.0 ? aTimes.back() / bTimes.back() : 0.0);
    }
    const auto median = [](std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return {median(aTimes), median(bTimes), median(ratios)};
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
    std::printf("%s / %s, %d x %d, median of %d frames in turns\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char*>(glGetString(GL_VERSION)), kWindowSize, kWindowSize,
                kFramesTimed);

    for (const int count : {200'000, 1'000'000})
    {
        const std::vector<CPoint3> points = MakeTriangles(count);

        // One cache object, recorded, merged and drawn once, with or without
        // buffer objects; the memory it took from the process with it.
        const auto makeObject = [&](bool buffers, double& bytesPerTriangle)
        {
            renderer.SetBufferObjectsEnabled(buffers);
            const double before = ProcessBytes();
            XCacheObjectRecorder recorder;
            renderer.BeginCacheObject(recorder);
            recorder.SetColor(0.8f, 0.6f, 0.4f, 1.0f);
            for (int t = 0; t < count; ++t)
                recorder.DrawPolygon(3, points.data() + 3 * static_cast<std::size_t>(t), nullptr,
                                     nullptr);
            RCXCacheObject object = recorder.GetCacheObject();
            (void)TimeFrames(
                renderer, [&] { object->Render(&renderer); }, 0);
            bytesPerTriangle = (ProcessBytes() - before) / count;
            return object;
        };

        const PlainDraw plain(points);
        double clientBytes = 0.0;
        double tableBytes = 0.0;
        PairedTimes client;
        {
            RCXCacheObject object = makeObject(false, clientBytes);
            client = TimePaired(
                renderer, [&] { object->Render(&renderer); }, [&] { plain.Draw(); });
            tableBytes = TableBytes(*object) / count;
            renderer.ReleaseCacheObject(object.Get());
        }
        double bufferBytes = 0.0;
        RCXCacheObject object = makeObject(true, bufferBytes);
        const PairedTimes buffers = TimePaired(
            renderer, [&] { object->Render(&renderer); }, [&] { plain.Draw(); });
        const bool onCard = object->GetOptimizedTable()->GetArrayBuffers().vertices.IsUploaded();

        std::printf("replay of a cache object of %d triangles from client arrays: %.2f ms/frame "
                    "against one %s draw %.2f ms/frame, ratio %.2f (goal none)\n",
                    count, client.aMs, plain.Kind(), client.bMs, client.ratio);
        std::printf("replay of a cache object of %d triangles from %s: %.2f ms/frame against "
                    "one %s draw %.2f ms/frame, ratio %.2f (goal %.1f)\n",
                    count, onCard ? "buffer objects" : "client arrays (no buffer objects)",
                    buffers.aMs, plain.Kind(), buffers.bMs, buffers.ratio, kReplayGoal);
        // What the cache object holds in the program's memory is its table,
        // the stored form, with or without buffer objects; the buffers hold
        // the vertices and indices drawn once more, in the driver.
        OptimizedCommandInfo::ArrayBuffers& onDriver =
            object->GetOptimizedTable()->GetArrayBuffers();
        double bufferTotal = 0.0;
        for (const XGLBufferObject* buffer :
             {&onDriver.vertices, &onDriver.normals, &onDriver.texCoords, &onDriver.indices})
        {
            if (buffer->IsUploaded())
                bufferTotal += static_cast<double>(buffer->GetSourceBytes());
        }
        std::printf("memory of a cache object of %d triangles: %.1f bytes/triangle of table in "
                    "the program's memory with client arrays and %.1f with buffer objects "
                    "(%.1f bytes/triangle in the buffers); the program's memory grew by %.1f "
                    "and %.1f bytes/triangle over recording, merging and the first draw\n",
                    count, tableBytes, TableBytes(*object) / count, bufferTotal / count,
                    clientBytes, bufferBytes);
        renderer.ReleaseCacheObject(object.Get());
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
