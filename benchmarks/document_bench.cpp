// Document open: a generated document (2,000 view clusters of 50 plan
// primitives each, a 3D model of 1,000,000 triangles in 20 meshes with a link
// reference each, the sample office's floor-and-wall lists) read stream by
// stream the way the document opens it (plan view, 3D model, floor-and-wall
// lists replayed into cache objects), against reading and inflating every
// stream of the same file with zlib. The two in turns; the medians.

#include "benchmarks/GeneratedPlan.h"
#include "benchmarks/NullCacheObjectRenderer.h"
#include "framework/Exception.h"
#include "framework/Handles.h"
#include "kstIO/KestrinFileIO.h"
#include "kstIO/StoredClasses.h"
#include "kstIO/Wksurf.h"
#include "render/CacheObject.h"
#include "render/RenderClasses.h"
#include "tests/support/CompressedBlob.h"
#include "tests/support/Model3DWriter.h"
#include "tests/support/TestDocumentWriter.h"
#include "tools/kstsample/OfficeFloorAndWalls.h"

#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace
{

constexpr int kFormatVersion = 74;
constexpr int kMeshes = 20;
// 250 by 100 cells of two triangles: 50,000 triangles a mesh.
constexpr int kCellsX = 250;
constexpr int kCellsY = 100;
constexpr int kRuns = 3;
constexpr double kGoal = 1.5;

using Clock = std::chrono::steady_clock;

kst::testdoc::Model3DRecords Model()
{
    kst::testdoc::Model3DRecords records;
    kst::testdoc::MaterialRecord material;
    material.name = "wood";
    material.diffuse = {0.6, 0.4, 0.2};
    records.materials.push_back(material);
    records.transforms.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    for (int m = 0; m < kMeshes; ++m)
    {
        kst::testdoc::MeshRecord mesh;
        mesh.name = "mesh" + std::to_string(m);
        const int columns = kCellsX + 1;
        for (int j = 0; j <= kCellsY; ++j)
            for (int i = 0; i < columns; ++i)
            {
                mesh.vertices.insert(mesh.vertices.end(),
                                     {static_cast<float>(i), static_cast<float>(j), 0.0f});
                mesh.normals.insert(mesh.normals.end(), {0.0f, 0.0f, 1.0f});
                mesh.texCoords.insert(mesh.texCoords.end(),
                                      {i / float(kCellsX), j / float(kCellsY)});
            }
        const std::size_t vertexCount = mesh.vertices.size() / 3;
        mesh.sideMasks.assign(vertexCount, 0);
        mesh.fixedMasks.assign(vertexCount, 0);
        for (int j = 0; j < kCellsY; ++j)
            for (int i = 0; i < kCellsX; ++i)
            {
                const auto v = static_cast<std::uint32_t>(j * columns + i);
                const auto w = static_cast<std::uint32_t>(columns);
                mesh.triangleIndices.insert(mesh.triangleIndices.end(),
                                            {v, v + 1, v + w + 1, v, v + w + 1, v + w});
            }
        records.meshes.push_back(std::move(mesh));
        kst::testdoc::LinkReferenceRecord link;
        link.clusterId = 1000 + m;
        link.x = 300.0 * m;
        link.blocks.push_back({"wood", "-1", "mesh" + std::to_string(m), 0});
        records.links.push_back(std::move(link));
    }
    return records;
}

std::wstring DocumentPath()
{
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"kst-document-bench.kst";
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Where an open's time goes, in milliseconds.
struct OpenPhases
{
    double planView = 0.0;
    double model3D = 0.0;
    double floorAndWalls = 0.0;
    // The model's destruction, which the open's caller pays for when the
    // document is replaced.
    double release = 0.0;
};

// The time to open the document the way CKstDoc reads its streams.
double OpenDocument(const std::wstring& path, int& clusters, OpenPhases& phases)
{
    const Clock::time_point start = Clock::now();
    const std::string narrow(path.begin(), path.end());
    Clock::time_point releaseStart;
    {
        CWksurf model;
        NullCacheObjectRenderer renderer;
        RCXCacheObject solid, transparent, flat;
        {
            CKestrinFileIO file{CString(narrow.c_str())};
            Clock::time_point phase = Clock::now();
            file.ReadPlanView(model);
            phases.planView = MsSince(phase);
            phase = Clock::now();
            file.Read3D(model, nullptr);
            phases.model3D = MsSince(phase);
            phase = Clock::now();
            file.ReadFloorAndWallItems(model, &renderer, solid, transparent, flat);
            phases.floorAndWalls = MsSince(phase);
        }
        clusters = model.GetClusterCount();
        releaseStart = Clock::now();
    }
    phases.release = MsSince(releaseStart);
    return std::chrono::duration<double, std::milli>(releaseStart - start).count();
}

// The time to read every stream of the file and inflate it with zlib; each
// stream's own time by its name.
double InflateStreams(const std::wstring& path, std::size_t& bytes,
                      std::map<std::wstring, double>& perStream)
{
    const Clock::time_point start = Clock::now();
    bytes = 0;
    IStorage* rawRoot = nullptr;
    if (FAILED(::StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                &rawRoot)))
        return -1.0;
    const auto root = kst::ComRef<IStorage>::Attach(rawRoot);
    IEnumSTATSTG* rawEnum = nullptr;
    if (FAILED(root->EnumElements(0, nullptr, 0, &rawEnum)))
        return -1.0;
    const auto elements = kst::ComRef<IEnumSTATSTG>::Attach(rawEnum);
    STATSTG stat{};
    while (elements->Next(1, &stat, nullptr) == S_OK)
    {
        const std::wstring name = stat.pwcsName;
        ::CoTaskMemFree(stat.pwcsName);
        if (stat.type != STGTY_STREAM)
            continue;
        IStream* rawStream = nullptr;
        if (FAILED(root->OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                    &rawStream)))
            continue;
        const auto stream = kst::ComRef<IStream>::Attach(rawStream);
        const Clock::time_point streamStart = Clock::now();
        std::vector<std::uint8_t> raw(static_cast<std::size_t>(stat.cbSize.QuadPart));
        ULONG read = 0;
        if (!raw.empty())
            stream->Read(raw.data(), static_cast<ULONG>(raw.size()), &read);
        raw.resize(read);
        if (auto content = kst::testdoc::ExpandBlob(raw))
            bytes += content->size();
        perStream[name] = MsSince(streamStart);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

int Run()
{
    RegisterRenderClasses();
    RegisterStoredClasses();
    const std::wstring path = DocumentPath();
    {
        kst::testdoc::TestDocumentWriter writer(path);
        writer.SetClassOfVersion(kFormatVersion);
        writer.WriteKestrinVersion(kFormatVersion);
        writer.WriteBlobStream(L"KestrinPlanView", kstbench::GeneratedPlanView());
        writer.WriteFloorAndWallItems(kstsample::OfficeFloorAndWalls(kFormatVersion));
        writer.WriteModel3D(Model(), kFormatVersion);
        writer.Close();
    }
    int clusters = 0;
    std::size_t bytes = 0;
    OpenPhases phases;
    std::map<std::wstring, double> perStream;
    // A first run of each brings the file into the cache.
    if (OpenDocument(path, clusters, phases) < 0.0 || InflateStreams(path, bytes, perStream) < 0.0)
        return 2;
    std::vector<double> open, inflate, ratios, planView, model3D, floorAndWalls, release,
        planInflate, model3DInflate;
    for (int i = 0; i < kRuns; ++i)
    {
        open.push_back(OpenDocument(path, clusters, phases));
        inflate.push_back(InflateStreams(path, bytes, perStream));
        planInflate.push_back(perStream[L"KestrinPlanView"]);
        model3DInflate.push_back(perStream[L"Kestrin3D"]);
        ratios.push_back(open.back() / inflate.back());
        planView.push_back(phases.planView);
        model3D.push_back(phases.model3D);
        floorAndWalls.push_back(phases.floorAndWalls);
        release.push_back(phases.release);
    }
    ::DeleteFileW(path.c_str());
    std::printf("document open, where the time goes: plan view %.0f ms (reading and "
                "inflating its stream alone %.0f ms), 3D model %.0f ms (%.0f ms), "
                "floor-and-wall lists %.0f ms (the model's release afterwards, not counted: "
                "%.0f ms)\n",
                Median(planView), Median(planInflate), Median(model3D), Median(model3DInflate),
                Median(floorAndWalls), Median(release));
    std::printf("document open (%d clusters, %d plan primitives, %d triangles in meshes, "
                "floor-and-wall lists; %zu bytes inflated): %.0f ms against inflating its "
                "streams with zlib %.0f ms, ratio %.2f (goal %.1f)\n",
                clusters, kstbench::kPlanClusters * kstbench::kPrimitivesPerCluster,
                kMeshes * kCellsX * kCellsY * 2, bytes, Median(open), Median(inflate),
                Median(ratios), kGoal);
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
