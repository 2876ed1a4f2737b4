// Records a cache object of 1,000,000 triangles, replays it onto a renderer
// that draws nothing, stores and reloads it, and compares the time of each
// step with a plain copy of the same vertex data, in the same run. The steps
// with a goal are record, first replay, store and load.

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

// goal 0: a figure shown without a goal.
void Report(const char* step, double seconds, double copySeconds, double goal)
{
    const double perTriangle = seconds * 1e9 / kTriangles;
    const double ratio = copySeconds > 0.0 ? seconds / copySeconds : 0.0;
    char goalText[32] = "none";
    if (goal > 0.0)
        std::snprintf(goalText, sizeof goalText, "%.1f", goal);
    std::printf("cache object of %d triangles, %s: %.3f ms, %.2f ns/triangle, against a plain "
                "copy of the vertices %.3f ms, ratio %.2f (goal %s)\n",
                kTriangles, step, seconds * 1e3, perTriangle, copySeconds * 1e3, ratio, goalText);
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

    NullCacheObjectRenderer renderer;
    XCacheObjectRecorder recorder;
    start = Clock::now();
    renderer.BeginCacheObject(recorder);
    recorder.SetColor(0.8f, 0.6f, 0.4f, 1.0f);
    for (int t = 0; t < kTriangles; ++t)
        recorder.DrawPolygon(3, points.data() + 3 * static_cast<std::size_t>(t), nullptr, nullptr);
    RCXCacheObject object = recorder.GetCacheObject();
    Report("record", Seconds(start), copySeconds, 3.0);

    start = Clock::now();
    object->Render(&renderer);
    Report("first replay (merge and draw)", Seconds(start), copySeconds, 3.0);

    start = Clock::now();
    object->Render(&renderer);
    Report("later replay", Seconds(start), copySeconds, 0.0);

    // The stored form is 84 MB: a memory file that grew 1 MB at a time would
    // time its own reallocations, not the store; this one grows once.
    CMemFile file(128 << 20);
    start = Clock::now();
    {
        CArchive ar(&file, CArchive::store);
        object.Write(ar);
        ar.Close();
    }
    Report("store", Seconds(start), copySeconds, 1.5);

    file.SeekToBegin();
    RCXCacheObject loaded;
    start = Clock::now();
    {
        CArchive ar(&file, CArchive::load);
        loaded.Read(ar);
    }
    Report("load", Seconds(start), copySeconds, 1.5);

    start = Clock::now();
    loaded->Render(&renderer);
    Report("first replay of the loaded object", Seconds(start), copySeconds, 0.0);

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
