// vectorize_bench.exe FILE [EZDXF_SECONDS]: the vectorization of a drawing
// (its four regenerations of model space: count and fill, standard and
// shaded display) against reading it, and against ezdxf's drawing frontend
// on the same drawing when scripts/bench measured that; then the plan's
// imported drawings of the sample office (its floor and furniture symbols),
// drawn as the plan draws them through the GDI renderer into a bitmap,
// against plain GDI lines and triangles of the same segments. Medians of several runs.

#include "dwgimport/DWGHandle.h"
#include "dwgimport/DWGModule.h"
#include "dwgimport/DbDatabaseCache.h"
#include "dwgimport/DwgDatabaseIO.h"
#include "dwgimport/DwgImportClasses.h"
#include "dwgimport/VectorizedDWG.h"
#include "dwgimport/VectorizedDWGCache.h"
#include "dwgimport/XACADDrawing.h"
#include "framework/DC.h"
#include "framework/Exception.h"
#include "framework/Handles.h"
#include "kstIO/KestrinFileIO.h"
#include "kstIO/StoredClasses.h"
#include "kstIO/ViewCluster.h"
#include "kstIO/Wksurf.h"
#include "render/RenderClasses.h"
#include "render2d/GDIDraw.h"
#include "render2d/Viewport2D.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
constexpr int kRuns = 5;
constexpr int kFrames = 20;
constexpr int kPictureSize = 1024;
constexpr double kReadGoal = 1.0;
constexpr double kEzdxfGoal = 0.05;
constexpr double kPlanGoal = 2.0;

using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& work)
{
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

int VectorizeFigures(const char* path, double ezdxfSeconds)
{
    std::vector<double> reads;
    for (int run = 0; run < kRuns; ++run)
        reads.push_back(Seconds(
            [&] { DatabasePtr db = ReadDwgDatabase(GetDwgFileKind(path), path, 3, false, L""); }));
    const std::unique_ptr<DWGHandle> handle = DWGHandle::Open(path, false);
    if (!handle->IsLoaded())
    {
        std::printf("ERROR cannot open %s\n", path);
        return 1;
    }
    std::vector<double> runs;
    std::size_t sets = 0;
    std::size_t meshes = 0;
    std::size_t bytes = 0;
    for (int run = 0; run < kRuns; ++run)
        runs.push_back(Seconds(
            [&]
            {
                const std::unique_ptr<VectorizedDWG> drawing = VectorizeDrawing(*handle);
                sets = drawing->GetLineSets().size();
                meshes = drawing->GetMeshes().size();
                bytes = drawing->BufferBytes();
            }));
    const double read = Median(reads);
    const double vectorize = Median(runs);
    std::printf("vectorizing %s (four regenerations, %zu line sets, %zu meshes, %.1f MB of "
                "buffers): %.1f ms against reading it %.1f ms, ratio %.2f (goal %.1f)\n",
                path, sets, meshes, static_cast<double>(bytes) / 1e6, vectorize * 1e3, read * 1e3,
                vectorize / read, kReadGoal);
    if (ezdxfSeconds > 0)
        std::printf("vectorizing %s: %.1f ms against ezdxf's drawing frontend %.1f ms, ratio %.3f "
                    "(goal %.2f)\n",
                    path, vectorize * 1e3, ezdxfSeconds * 1e3, vectorize / ezdxfSeconds,
                    kEzdxfGoal);
    return 0;
}

// The segments and filled triangles a drawing's line sets put on the
// device.
void DeviceSegments(const XACADDrawing& drawing, const C2DViewport& viewport,
                    std::vector<POINT>& ends, std::vector<POINT>& corners)
{
    const VectorizedDWG* vectorized = drawing.GetHandle().GetVectorized().get();
    if (!vectorized)
        return;
    const CMatrix& placement = drawing.GetPlacementMatrix();
    for (const auto& [key, set] : vectorized->GetLineSets())
        for (std::uint32_t i = 0; i < set.lineVertexCount; ++i)
        {
            CPoint3 p(set.SegmentEnds()[i].x, set.SegmentEnds()[i].y, 0.0);
            p.Transform(placement);
            const CPoint at = viewport.WorldToDevice(CPoint2(p.x, p.y));
            ends.push_back({at.x, at.y});
        }
    std::vector<Double2> setCorners;
    for (const auto& [key, set] : vectorized->GetLineSets())
    {
        setCorners.assign(set.Corners(), set.Corners() + set.triangleVertexCount);
        set.AppendGlyphCorners(setCorners);
        for (const Double2& corner : setCorners)
        {
            CPoint3 p(corner.x, corner.y, 0.0);
            p.Transform(placement);
            const CPoint at = viewport.WorldToDevice(CPoint2(p.x, p.y));
            corners.push_back({at.x, at.y});
        }
    }
}

int PlanFigures()
{
    RegisterRenderClasses();
    RegisterStoredClasses();
    CWksurf model;
    {
        CKestrinFileIO file{CString(KST_SAMPLE_DOCUMENT)};
        file.ReadPlanView(model);
    }
    std::vector<XACADDrawing*> drawings;
    for (int i = 0; i < model.GetClusterCount(); ++i)
        if (auto* drawing = dynamic_cast<XACADDrawing*>(model.GetCluster(i)->GetDrawing()))
            drawings.push_back(drawing);
    if (drawings.empty())
    {
        std::printf("ERROR the sample has no imported drawings\n");
        return 1;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kPictureSize;
    info.bmiHeader.biHeight = -kPictureSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    kst::UniqueMemoryDC memory(::CreateCompatibleDC(nullptr));
    kst::UniqueGdiObject<HBITMAP> section(
        ::CreateDIBSection(memory.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const kst::GdiSelection selected(memory.get(), section.get());
    C2DViewport viewport;
    viewport.m_deviceRect = CRegion2{CRange(kPictureSize, 0), CRange(kPictureSize, 0)};
    const CRegion2 floor = model.GetFloorRegion();
    viewport.m_worldWindow = floor;
    CDC dc = CDC::FromHandle(memory.get());
    CMatrix identity;
    identity.SetIdentity();
    const auto plan = [&]
    {
        CGDIDraw draw(&dc, &viewport);
        for (XACADDrawing* drawing : drawings)
            drawing->Render(draw, RGB(255, 255, 255), 0.0, identity);
        ::GdiFlush();
    };
    plan();
    std::vector<POINT> ends;
    std::vector<POINT> corners;
    for (XACADDrawing* drawing : drawings)
    {
        // The placement of the last draw, kept by the drawing while it draws.
        CGDIDraw draw(&dc, &viewport);
        drawing->Render(draw, RGB(255, 255, 255), 0.0, identity);
        DeviceSegments(*drawing, viewport, ends, corners);
    }
    const kst::UniqueGdiObject<HPEN> pen(::CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    const kst::UniqueGdiObject<HBRUSH> brush(::CreateSolidBrush(RGB(0, 0, 0)));
    const auto plain = [&]
    {
        const kst::GdiSelection chosen(memory.get(), pen.get());
        const kst::GdiSelection filled(memory.get(), brush.get());
        for (std::size_t i = 0; i + 2 < corners.size(); i += 3)
            ::Polygon(memory.get(), &corners[i], 3);
        for (std::size_t i = 0; i + 1 < ends.size(); i += 2)
        {
            ::MoveToEx(memory.get(), ends[i].x, ends[i].y, nullptr);
            ::LineTo(memory.get(), ends[i + 1].x, ends[i + 1].y);
        }
        ::GdiFlush();
    };
    std::vector<double> planMs, plainMs, ratios;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        planMs.push_back(Seconds(plan) * 1e3);
        plainMs.push_back(Seconds(plain) * 1e3);
        ratios.push_back(planMs.back() / plainMs.back());
    }
    std::printf("plan redraw of the sample's %zu imported drawings (%zu segments, %zu filled "
                "triangles) through the GDI renderer: %.2f ms against plain GDI lines and "
                "triangles of the same segments %.2f ms, ratio %.2f (goal %.1f)\n",
                drawings.size(), ends.size() / 2, corners.size() / 3, Median(planMs),
                Median(plainMs), Median(ratios), kPlanGoal);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::printf("usage: vectorize_bench FILE [EZDXF_SECONDS]\n");
        return 2;
    }
    try
    {
        XDWGModule::GetInstance().StartRealDwg();
        RegisterDwgImportClasses();
        const double ezdxf = argc > 2 ? std::atof(argv[2]) : 0.0;
        const int status = VectorizeFigures(argv[1], ezdxf);
        return status != 0 ? status : PlanFigures();
    }
    catch (CException* e)
    {
        std::printf("failed: %s\n", e->GetErrorMessageText().GetString());
        e->Delete();
        return 2;
    }
}
