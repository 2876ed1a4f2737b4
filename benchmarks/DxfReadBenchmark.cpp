// dxfread_bench.exe FILE: reads the DXF file into a drawing database and
// prints the file's size, the time taken, the speed in MB/s and the memory
// the database took per MB of file. dxf_read_bench.py runs it beside ezdxf.

#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/DxfFile.h"

#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <string>

namespace
{
double Seconds()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double PrivateMegabytes()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof counters);
    // Wine leaves PrivateUsage at 0; the commit charge is the same figure.
    SIZE_T bytes = counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs("usage: dxfread_bench FILE\n", stderr);
        return 2;
    }
    std::string bytes;
    if (ReadWholeFile(argv[1], bytes) != Acad::eOk)
    {
        std::printf("ERROR cannot read %s\n", argv[1]);
        return 1;
    }
    const double megabytes = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
    const double before = PrivateMegabytes();
    const double start = Seconds();
    AcDbDatabase db(false, false);
    Acad::ErrorStatus es = db.dxfInFromMemory(bytes);
    const double elapsed = Seconds() - start;
    const double after = PrivateMegabytes();
    if (es != Acad::eOk)
    {
        std::printf("ERROR %s\n", acadErrorStatusText(es));
        return 1;
    }
    auto* space = AcDbBlockTableRecord::cast(db.modelSpaceId().object());
    std::printf("file %.1f MB\nentities %zu\nkit seconds %.3f\nkit MB/s %.1f\n"
                "kit memory per MB of file %.2f MB\n",
                megabytes, space ? space->entityIds().size() : 0, elapsed, megabytes / elapsed,
                (after - before) / megabytes);
    return 0;
}
