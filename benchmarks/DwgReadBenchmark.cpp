// dwgread_bench.exe DWG DXF [INDEPENDENT_SECONDS]: reads a DWG drawing into a
// drawing database and prints three figures, each its time (the median of
// several reads, the file's own read from disk included) over a baseline:
//   - against the read of DXF, the same drawing in DXF, by the same kit;
//   - against the time the DWG file takes at 100 MB/s;
//   - against an independent DWG reader's read of the same file,
//     INDEPENDENT_SECONDS (scripts/bench measures it in the same run with
//     benchmarks/libredwg_read_seconds.mjs; without it the line is left out).
// scripts/bench runs it on sample_AC1015.dwg (R2000), sample_AC1032.dwg
// (R2018) and sample_AC1021.dwg (R2007) of the shared test data, each with
// its sample_*_ascii.dxf. A MB is 2^20 bytes.

#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/DxfFile.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr double kMegabyte = 1024.0 * 1024.0;
constexpr double kBaselineMegabytesPerSecond = 100.0;
constexpr double kDxfGoal = 0.5;
constexpr double kSpeedGoal = 1.0;
constexpr double kIndependentGoal = 0.2;
constexpr int kReads = 9;

double Seconds()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// One read into a database of its own; the seconds it took, or a negative
// number when the drawing could not be read.
template <typename Read>
double TimedRead(Read&& read, std::size_t& entities)
{
    const double start = Seconds();
    AcDbDatabase db(false, false);
    const Acad::ErrorStatus es = read(db);
    const double elapsed = Seconds() - start;
    if (es != Acad::eOk)
    {
        std::printf("ERROR %s\n", acadErrorStatusText(es));
        return -1.0;
    }
    auto* space = AcDbBlockTableRecord::cast(db.modelSpaceId().object());
    entities = space ? space->entityIds().size() : 0;
    return elapsed;
}

// The median of kReads reads after one that warms the caches.
template <typename Read>
double MedianRead(Read&& read, std::size_t& entities)
{
    std::vector<double> times;
    for (int i = 0; i <= kReads; ++i)
    {
        const double seconds = TimedRead(read, entities);
        if (seconds < 0.0)
            return -1.0;
        if (i > 0)
            times.push_back(seconds);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

const char* FileName(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
    {
        if (*p == '/' || *p == '\\')
            name = p + 1;
    }
    return name;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4)
    {
        std::fputs("usage: dwgread_bench DWG DXF [INDEPENDENT_SECONDS]\n", stderr);
        return 2;
    }
    const char* dwgPath = argv[1];
    const char* dxfPath = argv[2];
    const double independentSeconds = argc == 4 ? std::atof(argv[3]) : 0.0;
    std::string bytes;
    if (ReadWholeFile(dwgPath, bytes) != Acad::eOk || bytes.empty())
    {
        std::printf("ERROR cannot read %s\n", dwgPath);
        return 1;
    }
    const double megabytes = static_cast<double>(bytes.size()) / kMegabyte;
    const char* name = FileName(dwgPath);
    const char* dxfName = FileName(dxfPath);

    std::size_t dwgEntities = 0;
    std::size_t dxfEntities = 0;
    const double dwgSeconds =
        MedianRead([&](AcDbDatabase& db) { return db.readDwgFile(dwgPath); }, dwgEntities);
    const double dxfSeconds =
        MedianRead([&](AcDbDatabase& db) { return db.dxfIn(dxfPath); }, dxfEntities);
    if (dwgSeconds < 0.0 || dxfSeconds < 0.0)
        return 1;

    const double atBaselineSpeed = megabytes / kBaselineMegabytesPerSecond;
    std::printf("file %s, %.2f MB, %zu model-space entities (%zu in %s)\n", name, megabytes,
                dwgEntities, dxfEntities, dxfName);
    std::printf("DWG read of %s in %.1f ms against the DXF read of %s in %.1f ms: ratio %.2f "
                "(goal %.2f)\n",
                name, dwgSeconds * 1e3, dxfName, dxfSeconds * 1e3, dwgSeconds / dxfSeconds,
                kDxfGoal);
    std::printf("DWG read of %s in %.1f ms against %.1f ms at %.0f MB/s: ratio %.2f (goal %.2f)\n",
                name, dwgSeconds * 1e3, atBaselineSpeed * 1e3, kBaselineMegabytesPerSecond,
                dwgSeconds / atBaselineSpeed, kSpeedGoal);
    if (independentSeconds > 0.0)
        std::printf("DWG read of %s in %.1f ms against the independent reader's %.1f ms: ratio "
                    "%.2f (goal %.2f)\n",
                    name, dwgSeconds * 1e3, independentSeconds * 1e3,
                    dwgSeconds / independentSeconds, kIndependentGoal);
    else
        std::fputs("the independent reader's read not given: scripts/bench measures it\n", stderr);
    return 0;
}
