// Frame times of the Direct3D renderer on a window, in the same scenes as
// glrenderer_bench: 200,000 and 1,000,000 triangles recorded into a cache
// object and replayed through CD3D9Renderer, against one plain draw of the
// same triangles from a vertex buffer of the device, in the same run and the
// same view. Needs a display (run under Xvfb).

#include "foundation/Point3.h"
#include "framework/Exception.h"
#include "framework/Handles.h"
#include "render/CacheObject.h"
#include "render/CacheObjectRecorder.h"
#include "render/D3D9Renderer.h"
#include "render/D3DRuntime.h"
#include "render/RenderCamera.h"
#include "render/RenderClasses.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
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

// The same grid as glrenderer_bench's: two triangles per cell in the xz
// plane, 200 units square.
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

kst::UniqueWindow MakeWindow()
{
    WNDCLASSA wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "KstD3DRendererBench";
    ::RegisterClassA(&wc);
    RECT frame{0, 0, kWindowSize, kWindowSize};
    ::AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    kst::UniqueWindow window(::CreateWindowExA(0, wc.lpszClassName, "d3drenderer_bench",
                                               WS_OVERLAPPEDWINDOW, 0, 0, frame.right - frame.left,
                                               frame.bottom - frame.top, nullptr, nullptr,
                                               wc.hInstance, nullptr));
    if (window)
        ::ShowWindow(window.get(), SW_SHOWNOACTIVATE);
    return window;
}

// Mean time of one frame of draw, after one frame that is not timed. The
// frame waits for the device by reading one pixel back.
double TimeFrames(CD3D9Renderer& renderer, const std::function<void()>& draw)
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
        renderer.EndFrame(
            [&]
            {
                BYTE pixel[4];
                renderer.ReadPixels(pixel, 1, 1, 4, kWindowSize / 2, kWindowSize / 2);
            });
    };
    frame();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kFramesTimed; ++i)
        frame();
    return Milliseconds(start) / kFramesTimed;
}

// The same triangles in one vertex buffer of the device, drawn with one call.
class PlainDraw
{
public:
    PlainDraw(IDirect3DDevice8& device, const std::vector<CPoint3>& points) : m_device(device)
    {
        std::vector<float> vertices;
        vertices.reserve(3 * points.size());
        for (const CPoint3& p : points)
            vertices.insert(vertices.end(), {static_cast<float>(p.x), static_cast<float>(p.y),
                                             static_cast<float>(p.z)});
        m_count = static_cast<UINT>(points.size());
        const UINT bytes = static_cast<UINT>(vertices.size() * sizeof(float));
        if (FAILED(device.CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_MANAGED,
                                             m_buffer.put())))
            return;
        BYTE* data = nullptr;
        if (SUCCEEDED(m_buffer->Lock(0, bytes, &data, 0)))
        {
            std::memcpy(data, vertices.data(), bytes);
            m_buffer->Unlock();
        }
    }

    void Draw(CD3D9Renderer& renderer) const
    {
        if (!m_buffer)
            return;
        const CD3D9Renderer::ConstantColorScope scope(renderer);
        m_device.SetVertexShader(D3DFVF_XYZ);
        m_device.SetStreamSource(0, m_buffer.get(), 12);
        m_device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, m_count / 3);
    }

private:
    IDirect3DDevice8& m_device;
    kst::ComRef<IDirect3DVertexBuffer8> m_buffer;
    UINT m_count = 0;
};

int Run()
{
    RegisterRenderClasses();
    const kst::UniqueWindow window = MakeWindow();
    if (!window)
    {
        std::printf("no window\n");
        return 2;
    }
    if (!IsDirect3DAvailable())
    {
        std::printf("no Direct3D 8\n");
        return 2;
    }
    // The back buffer is read to wait for each frame: no multisampling.
    D3DProbeResults().onscreenMultisample = D3DMULTISAMPLE_NONE;
    D3DProbeResults().defaultPresentParameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    XD3D9TextureCache textures(nullptr);
    CD3D9Renderer renderer(&textures, false);
    if (!renderer.SetupGraphics(window.get(), nullptr, false, false) || !renderer.GetDevice())
    {
        std::printf("no Direct3D device\n");
        return 2;
    }
    renderer.SetViewport(0, 0, kWindowSize, kWindowSize);
    renderer.SetRenderFlags(RenderFlag::Smooth);
    D3DADAPTER_IDENTIFIER8 id{};
    (void)D3DRuntime().direct3D->GetAdapterIdentifier(0, 0, &id);
    std::printf("%s / Direct3D 8, %d x %d, mean of %d frames\n", id.Description, kWindowSize,
                kWindowSize, kFramesTimed);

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
        const PlainDraw plain(*renderer.GetDevice(), points);
        const double plainMs = TimeFrames(renderer, [&] { plain.Draw(renderer); });

        std::printf("%9d triangles: record %8.1f ms, merge %8.1f ms\n", count, recordMs, mergeMs);
        std::printf("Direct3D replay of a cache object of %d triangles: %.2f ms/frame against one "
                    "vertex buffer draw %.2f ms/frame, ratio %.2f (goal none)\n",
                    count, replayMs, plainMs, plainMs > 0.0 ? replayMs / plainMs : 0.0);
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
