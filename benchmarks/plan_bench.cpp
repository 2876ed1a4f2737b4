// Plan redraw: the generated plan's 100,000 primitives read into the layout
// and drawn by the plan's drawing code (CWksurf::Draw2D, as the plan view
// calls it) through the GDI 2D renderer and through the OpenGL 2D renderer
// into a bitmap, against the same lines and rectangles drawn by plain GDI
// calls into the same bitmap with the same mapping (the renderer's GDI
// picture and the plain one are compared pixel for pixel first). The draws
// in turns; the medians.

#include "benchmarks/GeneratedPlan.h"
#include "framework/DC.h"
#include "framework/Exception.h"
#include "framework/Handles.h"
#include "kstIO/KestrinFileIO.h"
#include "kstIO/StoredClasses.h"
#include "kstIO/Wksurf.h"
#include "render/I2DRenderer.h"
#include "render/MemoryDC.h"
#include "render/RenderClasses.h"
#include "render2d/GDI2DRenderer.h"
#include "render2d/OpenGL2DRenderer.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/TestDocumentWriter.h"

#include <GL/glew.h>

#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int kWidth = 1000;
constexpr int kHeight = 800;
// World x 0..2000 and y 0..1600: half a pixel a unit.
constexpr double kWorldWidth = 2000.0;
constexpr double kWorldHeight = 1600.0;
constexpr int kRuns = 7;
constexpr double kGoal = 2.0;

using Clock = std::chrono::steady_clock;

double TimeMs(const std::function<void()>& draw)
{
    const Clock::time_point start = Clock::now();
    draw();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

CRegion2 World()
{
    return CRegion2{CRange{kWorldWidth, 0.0}, CRange{kWorldHeight, 0.0}};
}

// The same primitives with GDI's own calls, as the plan draws them: one pen
// and one solid brush of the plan's colour made once; lines from point to
// point; rectangles filled with no outline over the pixels the renderer's
// solid fill covers (right and bottom edges outside), one PatBlt each. The
// points go through the renderer's own rounding, so the two pictures are
// the same pixels.
void DrawPlainGdi(HDC dc)
{
    const auto deviceX = [](double x) { return RoundToPixel(x * kWidth / kWorldWidth); };
    const auto deviceY = [](double y)
    { return RoundToPixel(kHeight - y * kHeight / kWorldHeight); };
    const auto color = static_cast<COLORREF>(kstbench::kPlanColor);
    const kst::UniqueGdiObject<HPEN> pen(::CreatePen(PS_SOLID, 1, color));
    const kst::UniqueGdiObject<HBRUSH> brush(::CreateSolidBrush(color));
    const kst::GdiSelection penSelection(dc, pen.get());
    const kst::GdiSelection brushSelection(dc, brush.get());
    for (int c = 0; c < kstbench::kPlanClusters; ++c)
    {
        kstbench::ForEachPlanPrimitive(
            c,
            [&](double x0, double y0, double x1, double y1)
            {
                ::MoveToEx(dc, deviceX(x0), deviceY(y0), nullptr);
                ::LineTo(dc, deviceX(x1), deviceY(y1));
            },
            [&](double x0, double y0, double x1, double y1)
            {
                const int left = deviceX(x0);
                const int top = deviceY(y1);
                ::PatBlt(dc, left, top, deviceX(x1) - left, deviceY(y0) - top, PATCOPY);
            });
    }
    ::GdiFlush();
}

// How many pixels the two drawings leave differently on a white canvas.
int PixelsDiffering(kst::testdoc::DibCanvas& canvas, const std::function<void()>& first,
                    const std::function<void()>& second)
{
    canvas.Clear(RGB(255, 255, 255));
    first();
    std::vector<COLORREF> firstPixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            firstPixels.push_back(canvas.At(x, y));
    canvas.Clear(RGB(255, 255, 255));
    second();
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            differing += canvas.At(x, y) != firstPixels[static_cast<std::size_t>(y) * kWidth + x];
    return differing;
}

int Run()
{
    RegisterRenderClasses();
    RegisterStoredClasses();
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"kst-plan-bench.kst";
    {
        kst::testdoc::TestDocumentWriter writer(path);
        writer.SetClassOfVersion(74);
        writer.WriteKestrinVersion(74);
        writer.WriteBlobStream(L"KestrinPlanView", kstbench::GeneratedPlanView());
        writer.Close();
    }
    CWksurf model;
    {
        const std::string narrow(path.begin(), path.end());
        CKestrinFileIO file{CString(narrow.c_str())};
        file.ReadPlanView(model);
    }
    ::DeleteFileW(path.c_str());

    kst::testdoc::DibCanvas canvas{kWidth, kHeight};
    X2DGDIRenderer gdi;
    if (!gdi.SetupGraphics(nullptr, &canvas.dc))
        return 2;
    gdi.SetViewport(0, 0, kWidth, kHeight);
    gdi.SetWorldWindow(World());
    const auto throughGdi = [&]
    {
        gdi.BeginFrame({});
        model.Draw2D(gdi);
        gdi.EndFrame({});
        ::GdiFlush();
    };

    CDC target = CDC::FromHandle(canvas.DC());
    XCMemDC drawing(&target);
    OpenGL2DRenderer gl;
    if (!gl.SetupGraphics(nullptr, &drawing, true, true))
    {
        std::printf("plan: no OpenGL context for the bitmap\n");
        return 2;
    }
    gl.SetViewport(0, 0, kWidth, kHeight);
    gl.SetWorldWindow(World());
    const auto throughGl = [&]
    {
        gl.BeginFrame({});
        model.Draw2D(gl);
        gl.EndFrame([] { glFinish(); });
        ::GdiFlush();
    };
    const auto plain = [&] { DrawPlainGdi(canvas.DC()); };

    throughGdi();
    throughGl();
    plain();
    // The baseline is only fair if it draws what the plan draws.
    const int differing = PixelsDiffering(canvas, throughGdi, plain);
    std::vector<double> gdiMs, glMs, plainMs, gdiRatios, glRatios;
    for (int i = 0; i < kRuns; ++i)
    {
        gdiMs.push_back(TimeMs(throughGdi));
        plainMs.push_back(TimeMs(plain));
        glMs.push_back(TimeMs(throughGl));
        gdiRatios.push_back(gdiMs.back() / plainMs.back());
        glRatios.push_back(glMs.back() / plainMs.back());
    }
    const int primitives = kstbench::kPlanClusters * kstbench::kPrimitivesPerCluster;
    std::printf("plan redraw: the GDI 2D renderer's picture and the plain GDI calls' differ in "
                "%d pixels\n",
                differing);
    std::printf("plan redraw of %d primitives in %d clusters through the GDI 2D renderer: %.1f "
                "ms against plain GDI calls %.1f ms, ratio %.2f (goal %.1f)\n",
                primitives, model.GetClusterCount(), Median(gdiMs), Median(plainMs),
                Median(gdiRatios), kGoal);
    std::printf("plan redraw of %d primitives in %d clusters through the OpenGL 2D renderer "
                "into the bitmap: %.1f ms against plain GDI calls %.1f ms, ratio %.2f (goal "
                "%.1f)\n",
                primitives, model.GetClusterCount(), Median(glMs), Median(plainMs),
                Median(glRatios), kGoal);
    return 0;
}

} // namespace

int main()
{
    ::CoInitialize(nullptr);
    int result = 2;
    try
    {
        result = Run();
    }
    catch (CException* e)
    {
        std::printf("failed: %s\n", e->GetErrorMessageText().GetString());
        e->Delete();
    }
    catch (const std::exception& e)
    {
        std::printf("failed: %s\n", e.what());
    }
    ::CoUninitialize();
    return result;
}
