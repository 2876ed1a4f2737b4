// simplify_bench.exe FILE: reads a DXF drawing, then draws every entity of
// its model and paper space through the program's draw context and geometry
// simplifier into outputs that only count, once with fills off (standard
// display) and once with them on (shaded display), and prints for each the
// time (the median of several runs) against the time the drawing takes to
// read. scripts/bench runs it on the largest DXF drawing of the shared test
// data.

#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/DxfFile.h"
#include "dwgimport/GiGeometrySimplifier.h"
#include "dwgimport/GiWorldDraw.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr double kGoal = 1.0;
constexpr int kRuns = 5;

double Seconds()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class CountingSimplifier : public GiGeometrySimplifier
{
public:
    void SetMaterial(AcDbObjectId) override {}
    void OutputLineStrip(std::uint32_t count, const AcGePoint3d*) override { points += count; }
    void OutputTriangle(const std::uint32_t*, const AcGeVector3d*) override { ++triangles; }
    void OutputTriangles(const std::uint32_t*, std::uint32_t count, const AcGeVector3d*) override
    {
        triangles += count;
    }

    std::size_t points = 0;
    std::size_t triangles = 0;
};

class BenchDraw : public GiWorldDraw
{
public:
    [[nodiscard]] AcGiRegenType regenType() const override { return regen; }
    AcGiRegenType regen = kAcGiStandardDisplay;
};

// Draws every entity of both spaces; the seconds it took.
double Simplify(AcDbDatabase& db, AcGiRegenType regen, CountingSimplifier& simplifier)
{
    BenchDraw draw;
    draw.regen = regen;
    draw.Context()->setDatabase(&db);
    draw.SetGeometry(&simplifier);
    simplifier.SetWorldDraw(&draw);
    simplifier.SetViewportDraw(&draw);
    simplifier.SetTraits(&draw.Traits());
    simplifier.SetContext(draw.context());
    draw.Traits().setFillType(regen == kAcGiStandardDisplay ? kAcGiFillNever : kAcGiFillAlways);
    const double start = Seconds();
    for (AcDbObjectId spaceId : {db.modelSpaceId(), db.paperSpaceId()})
        if (auto* space = AcDbBlockTableRecord::cast(spaceId.object()))
            for (AcDbObjectId id : space->entityIds())
                if (auto* entity = AcDbEntity::cast(id.object()); entity && !id.isErased())
                    static_cast<void>(simplifier.draw(entity));
    return Seconds() - start;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::printf("usage: simplify_bench FILE\n");
        return 2;
    }
    const char* path = argv[1];
    std::string bytes;
    if (ReadWholeFile(path, bytes) != Acad::eOk)
    {
        std::printf("ERROR cannot read %s\n", path);
        return 1;
    }
    std::vector<double> reads;
    for (int run = 0; run < kRuns; ++run)
    {
        const double start = Seconds();
        AcDbDatabase db(false, false);
        if (db.dxfInFromMemory(bytes) != Acad::eOk)
        {
            std::printf("ERROR cannot read %s\n", path);
            return 1;
        }
        reads.push_back(Seconds() - start);
    }
    const double read = Median(reads);
    AcDbDatabase db(false, false);
    if (db.dxfInFromMemory(bytes) != Acad::eOk)
        return 1;
    for (const auto& [regen, name] :
         {std::pair{kAcGiStandardDisplay, "fills off"}, std::pair{kAcGiShadedDisplay, "fills on"}})
    {
        std::vector<double> times;
        CountingSimplifier simplifier;
        for (int run = 0; run < kRuns; ++run)
        {
            simplifier.points = simplifier.triangles = 0;
            times.push_back(Simplify(db, regen, simplifier));
        }
        const double seconds = Median(times);
        std::printf("simplifying every entity (%s: %zu strip points, %zu triangles) in %.1f ms "
                    "against its read in %.1f ms: ratio %.2f (goal %.2f)\n",
                    name, simplifier.points, simplifier.triangles, seconds * 1e3, read * 1e3,
                    seconds / read, kGoal);
    }
    return 0;
}
