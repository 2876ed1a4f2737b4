// Records a cache object of 1,000,000 triangles, replays it onto a renderer
// that draws nothing, stores and reloads it, and compares the time per
// triangle of each step with a plain copy of the same vertex data.

#include "benchmarks/NullCacheObjectRenderer.h"
#include "foundation/Point3.h"
#include "framework/Archive.h"
#include "framework/Exception.h"
#include "framework/MemFile.h"
#include "render/CacheObject.h"
#include "render/CacheObjectRecorder.h"
#include "render/RenderClasses.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

constexpr int kTriangles = 1'000'000;
constexpr int kGridWidth = 1000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Report(const char* step, double seconds, double copySeconds)
{
    const double perTriangle = seconds * 1e9 / kTriangles;
    std::printf("%-28s %10.3f ms %10.2f ns/triangle %10.1f x copy\n", step, seconds * 1e3,
                perTriangle, copySeconds > 0.0 ? seconds / copySeconds : 0.0);
}

// Triangles of a grid, two per cell, in the xy plane.
std::vector<CPoint3> MakeTriangles()
{
    std::vector<CPoint3> points;
    points.reserve(3 * static_cast<std::size_t>(kTriangles));
    for (int t = 0; t < kTriangles; ++t)
    {
        const int cell = t / 2;
        const double x = cell % kGridWidth;
        const double y = cell / kGridWidth;
        if (t % 2 == 0)
            points.insert(points.end(), {{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}});
        else
            points.insert(points.end(), {{x, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}});
    }
    return points;
}

int Run()
{
    RegisterRenderClasses();
    const std::vector<CPoint3> points = MakeTriangles();

    Clock::time_point start = Clock::now();
    std::vector<CPoint3> copy(points.size());
    std::memcpy(static_cast<void*>(copy.data()), points.data(), points.size() * sizeof(CPoint3));
    const double copySeconds = Seconds(start);
    Report("plain copy of the vertices", copySeconds, copySeconds);

    NullCacheObjectRenderer renderer;
    XCacheObjectRecorder recorder;
    start = Clock::now();
    renderer.BeginCacheObject(recorder);
    recorder.SetColor(0.8f, 0.6f, 0.4f, 1.0f);
    for (int t = 0; t < kTriangles; ++t)
        recorder.DrawPolygon(3, points.data() + 3 * static_cast<std::size_t>(t), nullptr, nullptr);
    RCXCacheObject object = recorder.GetCacheObject();
    Report("record", Seconds(start), copySeconds);

    start = Clock::now();
    object->Render(&renderer);
    Report("first replay (merge + draw)", Seconds(start), copySeconds);

    start = Clock::now();
    object->Render(&renderer);
    Report("later replay", Seconds(start), copySeconds);

    CMemFile file(1 << 20);
    start = Clock::now();
    {
        CArchive ar(&file, CArchive::store);
        object.Write(ar);
        ar.Close();
    }
    Report("store", Seconds(start), copySeconds);

    file.SeekToBegin();
    RCXCacheObject loaded;
    start = Clock::now();
    {
        CArchive ar(&file, CArchive::load);
        loaded.Read(ar);
    }
    Report("load", Seconds(start), copySeconds);

    start = Clock::now();
    loaded->Render(&renderer);
    Report("replay of the loaded object", Seconds(start), copySeconds);

    std::printf("%llu draw calls, %llu indices drawn; stored size %llu bytes\n",
                static_cast<unsigned long long>(renderer.drawCalls),
                static_cast<unsigned long long>(renderer.drawnIndices),
                static_cast<unsigned long long>(file.GetLength()));
    return renderer.drawnIndices == 3ull * 3 * kTriangles ? 0 : 1;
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
