// The cache-object optimizer: which commands merge into which runs, where
// cull commands go, and that a merged replay draws what the recording drew.

#include "foundation/Point3.h"
#include "render/CacheObject.h"
#include "render/CacheObjectRecorder.h"
#include "render/PrimitiveSet.h"
#include "render/RenderMaterial.h"
#include "render/RenderOptimizedCommand.h"
#include "render/RenderStateCommands.h"
#include "tests/render/MaterialLoggingRenderer.h"
#include "tests/render/RenderArchiveHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using kst::rendertest::MaterialText;
using Lines = std::vector<std::string>;

// Records short drawing sequences, merges them and compares the resulting command list with an
// expected one. Each table entry draws into a recorder; the object taken from it is optimised and
// turned into text by Describe, so a failure shows both lists as readable lines. A further test
// looks into the vertex, index and material table that the runs share. The last one draws one
// recording into PrimitiveCollector twice, first command by command and then through Render. That
// order matters, because Render merges and so changes the list the first pass walks.
const CPoint3 kSquare[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const CPoint3 kTriangle[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
// Two doubles per vertex, whereas the colour arrays below hold three per vertex and no alpha.
const double kTriangleTexCoords[6] = {0, 0, 1, 0, 0, 1};
const double kTriangleColors[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const double kSquareColors[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};

// The merged list, one line per command: runs as
// Run(type first count material normals texcoords), cull commands as
// Cull(mode), anything else by its class name.
Lines Describe(const XCacheObject& object)
{
    Lines lines;
    for (const IRenderCommand* pCommand : object.GetCommands())
    {
        if (const auto* run = dynamic_cast<const XRenderOptimizedCommand*>(pCommand))
        {
            // Run(0 12 6 0 N-) is six indices from index 12, drawn as triangles (type 0) with
            // material 0, with normals and without texture coordinates. Type 2 is lines, and
            // material -1 appears where the recording set no colour or material.
            lines.push_back(
                "Run(" + std::to_string(run->GetPrimitiveType()) + " " +
                std::to_string(run->GetFirstIndex()) + " " + std::to_string(run->GetIndexCount()) +
                " " + std::to_string(run->GetMaterialIndex()) + " " +
                (run->HasNormals() ? "N" : "-") + (run->HasTexCoords() ? "T" : "-") + ")");
        }
        else if (const auto* cull = dynamic_cast<const XRenderCullFace*>(pCommand))
        {
            lines.push_back("Cull(" + std::to_string(cull->GetFace()) + ")");
        }
        else
        {
            lines.push_back(pCommand->GetRuntimeClass()->m_lpszClassName);
        }
    }
    return lines;
}

struct MergeCase
{
    // Becomes part of the GoogleTest test name, so it may hold only letters, digits and
    // underscores and must differ from the other names.
    const char* name;
    std::function<void(IRenderer&)> draw;
    Lines merged;
};

class CacheObjectMergeTest : public ::testing::TestWithParam<MergeCase>
{
};

TEST_P(CacheObjectMergeTest, MergesIntoTheExpectedRuns)
{
    XCacheObjectRecorder recorder;
    GetParam().draw(recorder);
    RCXCacheObject object = recorder.GetCacheObject();
    // The draw function has returned by now, so its local points, flags and materials are gone and
    // the merge has only what the commands hold.
    object->Optimize();
    EXPECT_TRUE(object->IsOptimized());
    EXPECT_EQ(Describe(*object), GetParam().merged);
}

// Where a drawing sets no cull mode, the expected list still has Cull(2): right before the first
// triangle run, or at the end if there is none. A quadrilateral adds six indices, a polygon of n
// vertices 3 * (n - 2).
const MergeCase kMergeCases[] = {
    {"ARepeatedColourSplitsTheRun",
     [](IRenderer& r)
     {
         r.SetColor(1, 0, 0, 1);
         r.DrawQuadColored(kSquare, nullptr);
         r.DrawQuadColored(kSquare, nullptr);
         // The first SetColor was folded into material 0 of the run, but setting the same colour
         // again leaves a command in the list. The next run therefore starts at index 12, still
         // with material 0.
         r.SetColor(1, 0, 0, 1);
         r.DrawQuadColored(kSquare, nullptr);
     },
     {"Cull(2)", "Run(0 0 12 0 N-)", "XRenderColor", "Run(0 12 6 0 N-)"}},
    {"AMaterialChangeStaysBeforeItsFan",
     [](IRenderer& r)
     {
         const CRenderMaterial a(0.0f, 0.0f, 1.0f, 1.0f);
         const CPoint3 pentagon[5] = {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 3, 0}, {-1, 1, 0}};
         // Unlike a leading SetColor, a material command stays in the list, ahead of the cull
         // command, and the run has material index 0 as well.
         r.SetMaterial(&a);
         r.DrawPolygon(5, pentagon, nullptr, nullptr);
     },
     {"XRenderMaterialCommand", "Cull(2)", "Run(0 0 9 0 N-)"}},
    {"TheSameMaterialAgainIsAbsorbed",
     [](IRenderer& r)
     {
         const CRenderMaterial a(0.0f, 0.0f, 1.0f, 1.0f);
         r.SetMaterial(&a);
         r.DrawQuadColored(kSquare, nullptr);
         // Setting the material already in force leaves nothing behind, so both quadrilaterals
         // share one run of 12 indices. A repeated colour splits the run instead.
         r.SetMaterial(&a);
         r.DrawQuadColored(kSquare, nullptr);
     },
     {"XRenderMaterialCommand", "Cull(2)", "Run(0 0 12 0 N-)"}},
    {"InvisibleSegmentsVanishAndBatchMarkersGo",
     [](IRenderer& r)
     {
         r.BeginSegments();
         r.DrawSegment(kSquare, false);
         r.DrawSegment(kSquare + 1, true);
         r.EndSegments();
     },
     {"Run(2 0 2 -1 --)", "Cull(2)"}},
    {"AClosedPolylineOfThreePointsIsThreeSegments",
     [](IRenderer& r) { r.DrawPolyline(3, kTriangle, nullptr, true, nullptr); },
     {"Run(2 0 6 -1 --)", "Cull(2)"}},
    {"PolylineFlagsSkipSegments",
     [](IRenderer& r)
     {
         // Flag i belongs to the segment from point i to point i + 1. Segments 0-1 and 2-3 are
         // drawn and 1-2 is left out, which gives four indices; the last flag has no segment
         // because the polyline is open.
         const BYTE flags[4] = {1, 0, 1, 0};
         r.DrawPolyline(4, kSquare, nullptr, false, flags);
     },
     {"Run(2 0 4 -1 --)", "Cull(2)"}},
    {"AColouredPolylineStays",
     [](IRenderer& r) { r.DrawPolyline(3, kTriangle, kTriangleColors, false, nullptr); },
     {"XRenderPolyline", "Cull(2)"}},
    {"TheFirstCullCommandStaysAndLaterOnesMoveToTheNextTriangles",
     [](IRenderer& r)
     {
         // An explicit cull command ahead of the triangles stays in place and stands instead of
         // the default Cull(2).
         r.SetCullFace(0);
         r.SetColor(1, 1, 1, 1);
         r.DrawQuadColored(kSquare, nullptr);
         // This mode moves past the cylinder and is written just before the next triangle run.
         r.SetCullFace(1);
         r.DrawCylinder({0, 0, 0}, {0, 0, 1}, 1.0, 8, 1);
         r.DrawQuadColored(kSquare, nullptr);
         // Nothing is drawn between these two changes, so only the last one, 0, reaches the list.
         r.SetCullFace(3);
         r.SetCullFace(0);
         r.DrawQuadColored(kSquare, nullptr);
     },
     {"Cull(0)", "Run(0 0 6 0 N-)", "XRenderCylinder", "Cull(1)", "Run(0 6 6 0 N-)", "Cull(0)",
      "Run(0 12 6 0 N-)"}},
    {"AQuadAfterATexturedPolygonStartsARunWithoutTextureCoordinates",
     [](IRenderer& r)
     {
         r.SetColor(1, 1, 1, 1);
         r.DrawPolygon(3, kTriangle, nullptr, kTriangleTexCoords);
         // A run either has texture coordinates or has none, so this quadrilateral cannot join the
         // textured triangle and starts its own run at index 3.
         r.DrawQuadColored(kSquare, nullptr);
     },
     {"Cull(2)", "Run(0 0 3 0 NT)", "Run(0 3 6 0 N-)"}},
    {"LinesAfterTrianglesStartALineRun",
     [](IRenderer& r)
     {
         r.DrawQuadColored(kSquare, nullptr);
         r.DrawSegment(kSquare, true);
         r.DrawQuadColored(kSquare, nullptr);
     },
     {"Cull(2)", "Run(0 0 6 -1 N-)", "Run(2 6 2 -1 --)", "Run(0 8 6 -1 N-)"}},
    {"APolygonOfTwoVerticesIsAbsorbedAndDrawsNothing",
     [](IRenderer& r) { r.DrawPolygon(2, kTriangle, nullptr, nullptr); },
     {"Cull(2)"}},
    {"ColouredGeometryStaysInPlace",
     [](IRenderer& r)
     {
         // Per-vertex colours keep both commands out of the runs. With no triangle run in the
         // list, the default cull command comes last.
         r.DrawPolygon(3, kTriangle, kTriangleColors, nullptr);
         r.DrawQuadColored(kSquare, kSquareColors);
     },
     {"XRenderPolygon", "XRenderQuad", "Cull(2)"}},
};

INSTANTIATE_TEST_SUITE_P(Lists, CacheObjectMergeTest, ::testing::ValuesIn(kMergeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CacheObjectOptimizerTest, RunsOfOneColourShareTheMaterialOfThatColour)
{
    XCacheObjectRecorder recorder;
    recorder.SetColor(1, 0, 0, 1);
    recorder.DrawQuadColored(kSquare, nullptr);
    recorder.SetColor(0, 1, 0, 1);
    recorder.DrawQuadColored(kSquare, nullptr);
    // Red follows green here, so no colour command remains and the third run refers back to
    // material 0 instead of adding a third material.
    recorder.SetColor(1, 0, 0, 1);
    recorder.DrawQuadColored(kSquare, nullptr);
    RCXCacheObject object = recorder.GetCacheObject();
    object->Optimize();
    EXPECT_EQ(Describe(*object),
              (Lines{"Cull(2)", "Run(0 0 6 0 N-)", "Run(0 6 6 1 N-)", "Run(0 12 6 0 N-)"}));
    const OptimizedCommandInfo* table = object->GetOptimizedTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetMaterialCount(), 2u);
    // The three squares have equal corners, yet each adds its own four vertices. Within a square
    // the two triangles share corners, so 18 indices refer to 12 vertices.
    EXPECT_EQ(table->GetVertexCount(), 12u);
    EXPECT_EQ(table->GetIndices().size(), 18u);
}

// The primitives a replay draws, one line per triangle or line with its
// material, coordinates as floats, whichever calls draw them.
class PrimitiveCollector : public RecordingRenderer
{
public:
    Lines primitives;

    void SetMaterial(const CRenderMaterial* material) override
    {
        // Keeps the text and not the pointer, so the label does not depend on how long the
        // caller's material lives.
        m_material = MaterialText(material);
    }
    // Splits along the diagonal 0-2, the same way a merged quadrilateral is indexed. Per-vertex
    // colours are not written, so this class cannot tell primitives apart by them.
    void DrawQuadFull(const CPoint3* points, const CPoint3* normals, const double* colors,
                      const double* texCoords) override
    {
        Triangle(points, normals, texCoords, 0, 1, 2);
        Triangle(points, normals, texCoords, 0, 2, 3);
    }
    void DrawPolygonWithNormals(int n, const CPoint3* points, const CPoint3* normals,
                                const double* colors, const double* texCoords) override
    {
        // Five vertices give (0 1 2), (0 2 3) and (0 3 4); fewer than three give nothing.
        for (int i = 2; i < n; ++i)
            Triangle(points, normals, texCoords, 0, i - 1, i);
    }
    void DrawSegment(const CPoint3* points, bool visible) override
    {
        if (visible)
            Line(points[0], points[1]);
    }
    void DrawPolyline(int n, const CPoint3* points, const double* colors, bool closed,
                      const BYTE* visible) override
    {
        for (int i = 1; i < n; ++i)
        {
            if (visible == nullptr || visible[i - 1] != 0)
                Line(points[i - 1], points[i]);
        }
        if (closed && n > 0)
            Line(points[n - 1], points[0]);
    }
    // Splits a run into the same lines the separate calls produce, which makes both replays
    // comparable. The material comes with the set, and m_material is left alone.
    void DrawPrimitiveSet(const XPrimitiveSet& set) override
    {
        const std::string material = MaterialText(set.material);
        const int corners = set.primitiveType == PrimitiveType::Lines ? 2 : 3;
        // An incomplete group at the end is skipped, so no index past indexCount is read.
        for (int i = 0; i + corners <= set.indexCount; i += corners)
        {
            std::string line = (corners == 2 ? "L " : "T ") + material;
            for (int c = 0; c < corners; ++c)
            {
                // Indices count vertices, not floats: vertex v starts at 3 * v in positions and
                // normals and at 2 * v in texture coordinates.
                const int v = set.indices[i + c];
                line += " " + Float3(set.vertices + 3 * v);
                line += " " + (set.normals ? Float3(set.normals + 3 * v) : std::string("-"));
                line += " " + (set.texCoords ? Float2(set.texCoords + 2 * v) : std::string("-"));
            }
            primitives.push_back(line);
        }
    }

private:
    static std::string Float3(const float* v)
    {
        return "(" + CallLine::Number(v[0]) + " " + CallLine::Number(v[1]) + " " +
               CallLine::Number(v[2]) + ")";
    }
    static std::string Float2(const float* v)
    {
        return "(" + CallLine::Number(v[0]) + " " + CallLine::Number(v[1]) + ")";
    }
    static std::string Point(const CPoint3& p)
    {
        // Narrowed because a primitive set holds floats; printing the doubles could make equal
        // primitives differ in their digits.
        const float v[3] = {static_cast<float>(p.x), static_cast<float>(p.y),
                            static_cast<float>(p.z)};
        return Float3(v);
    }
    void Triangle(const CPoint3* points, const CPoint3* normals, const double* texCoords, int a,
                  int b, int c)
    {
        std::string line = "T " + m_material;
        for (int i : {a, b, c})
        {
            line += " " + Point(points[i]);
            line += " " + (normals ? Point(normals[i]) : std::string("-"));
            if (texCoords)
            {
                const float t[2] = {static_cast<float>(texCoords[2 * i]),
                                    static_cast<float>(texCoords[2 * i + 1])};
                line += " " + Float2(t);
            }
            else
            {
                line += " -";
            }
        }
        primitives.push_back(line);
    }
    void Line(const CPoint3& from, const CPoint3& to)
    {
        // The dashes stand where DrawPrimitiveSet writes them for a run without normals and
        // texture coordinates.
        primitives.push_back("L " + m_material + " " + Point(from) + " - - " + Point(to) + " - -");
    }

    std::string m_material = "null";
};

TEST(CacheObjectOptimizerTest, AMergedReplayDrawsTheSamePrimitivesAsTheRecording)
{
    XCacheObjectRecorder recorder;
    const CPoint3 pentagon[5] = {{0, 0, 0.5}, {2, 0, 0}, {3, 1, 0.25}, {1, 3, 0}, {-1, 1, 1}};
    const double pentagonTex[10] = {0, 0, 1, 0, 1, 1, 0.5, 1.5, 0.25, 0.75};
    const BYTE flags[4] = {1, 0, 1, 1};
    const CRenderMaterial blue(0.0f, 0.0f, 1.0f, 0.5f);

    recorder.SetColor(1, 0, 0, 1);
    recorder.BeginQuads();
    for (int i = 0; i < 3; ++i)
        recorder.DrawQuadColored(kSquare, nullptr);
    recorder.EndQuads();
    recorder.DrawPolygon(5, pentagon, nullptr, pentagonTex);
    recorder.SetColor(0, 1, 0, 1);
    recorder.BeginSegments();
    recorder.DrawSegment(pentagon, true);
    recorder.DrawSegment(pentagon + 2, false);
    recorder.EndSegments();
    // The flags leave out segment 1-2, so 0-1, 2-3 and the closing 3-0 make three lines.
    recorder.DrawPolyline(4, kSquare, nullptr, true, flags);
    recorder.SetMaterial(&blue);
    // The first three pentagon points serve as normals. They all differ, so a normal attached to
    // the wrong vertex shows up.
    recorder.DrawPolygonWithNormals(3, kTriangle, pentagon, nullptr, kTriangleTexCoords);
    recorder.SetColor(1, 0, 0, 1);
    recorder.DrawQuadColored(kSquare, nullptr);
    RCXCacheObject object = recorder.GetCacheObject();

    PrimitiveCollector recorded;
    for (IRenderCommand* pCommand : object->GetCommands())
        pCommand->Execute(&recorded);
    PrimitiveCollector merged;
    object->Render(&merged);

    ASSERT_TRUE(object->IsOptimized());
    // Six triangles from the quadrilaterals, three from the pentagon, one visible segment, three
    // polyline segments, one triangle and two more from the last quadrilateral: 16 lines. Without
    // this count, two empty lists would pass as equal.
    EXPECT_EQ(recorded.primitives.size(), 3u * 2 + 3 + 1 + 3 + 1 + 2);
    EXPECT_EQ(merged.primitives, recorded.primitives);
}

} // namespace
