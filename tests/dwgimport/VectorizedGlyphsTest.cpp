// Glyphs kept with their placement: what they draw, in 2D at each draw and in
// 3D once, is what a fill would have written of their triangles under the
// same placement, and the count phases take the same bounds.
#include "dwgimport/GlyphCache.h"
#include "dwgimport/GlyphCorners.h"
#include "dwgimport/GlyphExtremes.h"
#include "dwgimport/PointTransform.h"
#include "dwgimport/VectorizedDWG.h"
#include "dwgimport/XVectorizeView.h"
#include "tests/dwgimport/VectorizeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace
{
// A square of two triangles, a triangle of two equal corners and a far
// third one (which bounds nothing), and a thin one along the square's left
// side, in font units.
std::shared_ptr<const CachedGlyph> SquareGlyph()
{
    auto glyph = std::make_shared<CachedGlyph>();
    glyph->drawn = true;
    glyph->points = {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0},
                     {0, 0, 0}, {3, 0, 0},    {5000, 5000, 0}};
    glyph->triangles = {0, 1, 2, 0, 2, 3, 4, 0, 6, 0, 5, 3};
    glyph->extent = 5000;
    GlyphCache::MeasureCorners(*glyph);
    return glyph;
}

struct Placement
{
    const char* name;
    AcGeMatrix3d matrix;
};

std::vector<Placement> Placements()
{
    AcGeMatrix3d turned = AcGeMatrix3d::translation(AcGeVector3d(1234.5, -87.25, 3)) *
                          AcGeMatrix3d::rotation(std::numbers::pi / 7, AcGeVector3d::kZAxis) *
                          AcGeMatrix3d::scaling(0.0371);
    AcGeMatrix3d mirrored;
    mirrored.setCoordSystem(AcGePoint3d(5, 6, 7), AcGeVector3d(-0.01, 0, 0),
                            AcGeVector3d(0, 0.01, 0), AcGeVector3d(0, 0, -1));
    // So small so far out that the thin triangle's near corners fall
    // together, and the square's do not.
    const AcGeMatrix3d collapsing =
        AcGeMatrix3d::translation(AcGeVector3d(1e3, 1e3, 0)) * AcGeMatrix3d::scaling(1e-16);
    return {{"identity", AcGeMatrix3d::kIdentity},
            {"turned, scaled and moved", turned},
            {"mirrored out of the plane", mirrored},
            {"collapsing", collapsing}};
}

// The glyph's points as the simplifier places them.
std::vector<AcGePoint3d> World(const CachedGlyph& glyph, const AcGeMatrix3d& placement)
{
    if (placement.isEqualTo(AcGeMatrix3d::kIdentity))
        return glyph.points;
    std::vector<AcGePoint3d> world(glyph.points.size());
    static_cast<void>(
        TransformPoints(placement, glyph.points.data(), glyph.points.size(), world.data()));
    return world;
}

// The filled line set or the mesh the glyphs of a side go to.
void SelectGlyphRegion(VectorizedDWG& drawing, bool is3D)
{
    CRenderMaterial material;
    material.SetName("0|");
    if (is3D)
        drawing.SelectMaterialMesh(material);
    else
        drawing.SelectLineSet(0, 0, true);
}

// Both phases of a side, the glyph under each placement in turn: as placed
// glyphs into placed, as triangles of the placed points into written.
void VectorizeEach(bool is3D, VectorizedDWG& placed, VectorizedDWG& written,
                   const std::shared_ptr<const CachedGlyph>& glyph,
                   const std::vector<AcGeMatrix3d>& placements)
{
    const auto triangleCount = static_cast<std::uint32_t>(glyph->triangles.size() / 3);
    const VectorizePhase count = is3D ? kCount3D : kCount2D;
    for (const VectorizePhase phase : {count, VectorizePhase(count + 1)})
        for (VectorizedDWG* drawing : {&placed, &written})
        {
            drawing->SetPhase(phase);
            SelectGlyphRegion(*drawing, is3D);
            ASSERT_TRUE(drawing->KeepsGlyphs());
            for (const AcGeMatrix3d& placement : placements)
            {
                const std::vector<AcGePoint3d> world = World(*glyph, placement);
                if (drawing == &placed)
                    drawing->AddGlyph(glyph, placement, phase == count ? world.data() : nullptr);
                else
                    drawing->AddTriangles(world.data(), glyph->triangles.data(), triangleCount,
                                          nullptr);
            }
        }
}

void VectorizeBoth(bool is3D, VectorizedDWG& placed, VectorizedDWG& written,
                   const std::shared_ptr<const CachedGlyph>& glyph, const AcGeMatrix3d& placement)
{
    VectorizeEach(is3D, placed, written, glyph, {placement});
}

void ExpectSameBounds(const VectorizedBounds& got, const VectorizedBounds& want, const char* name)
{
    EXPECT_EQ(got.minX, want.minX) << name;
    EXPECT_EQ(got.maxX, want.maxX) << name;
    EXPECT_EQ(got.minY, want.minY) << name;
    EXPECT_EQ(got.maxY, want.maxY) << name;
    EXPECT_EQ(got.minZ, want.minZ) << name;
    EXPECT_EQ(got.maxZ, want.maxZ) << name;
}
} // namespace

TEST(VectorizedGlyphs, PlacedGlyphsDrawIn2DTheCornersAFillWouldHaveWritten)
{
    const std::shared_ptr<const CachedGlyph> glyph = SquareGlyph();
    for (const Placement& p : Placements())
    {
        VectorizedDWG placed, written;
        VectorizeBoth(false, placed, written, glyph, p.matrix);
        ExpectSameBounds(placed.GetBounds(), written.GetBounds(), p.name);
        const LineSet2D& kept = placed.GetLineSets().begin()->second;
        const LineSet2D& filled = written.GetLineSets().begin()->second;
        EXPECT_EQ(kept.triangleVertexCount, 0u) << p.name;
        ASSERT_EQ(kept.glyphs.size(), 1u) << p.name;
        std::vector<Double2> corners;
        kept.AppendGlyphCorners(corners);
        ASSERT_EQ(corners.size(), filled.trianglesWritten) << p.name;
        for (std::size_t i = 0; i < corners.size(); ++i)
        {
            EXPECT_EQ(corners[i].x, filled.Corners()[i].x) << p.name << " " << i;
            EXPECT_EQ(corners[i].y, filled.Corners()[i].y) << p.name << " " << i;
        }

        SegmentKeepingRenderer renderer;
        TestRenderServices services;
        placed.Render2D(renderer, services);
        std::size_t drawnCorners = 0;
        for (const DrawnSegments& each : renderer.drawn)
            drawnCorners += each.corners.size();
        EXPECT_EQ(drawnCorners, corners.size()) << p.name;
    }
}

// A region keeps its glyphs' placements by their linear parts, shared by
// the glyphs one after another of the same: every glyph still draws under
// its own, whichever part it shares and however the parts alternate.
TEST(VectorizedGlyphs, GlyphsOfAlternatingPlacementsDrawEachUnderItsOwn)
{
    const std::shared_ptr<const CachedGlyph> glyph = SquareGlyph();
    std::vector<AcGeMatrix3d> placements;
    for (int round = 0; round < 2; ++round)
        for (const Placement& p : Placements())
        {
            placements.push_back(p.matrix);
            placements.push_back(AcGeMatrix3d::translation(AcGeVector3d(7.5, -3, 0)) * p.matrix);
        }
    for (const bool is3D : {false, true})
    {
        VectorizedDWG placed, written;
        VectorizeEach(is3D, placed, written, glyph, placements);
        std::vector<Double2> corners;
        const Double2* want = nullptr;
        std::size_t wanted = 0;
        if (is3D)
        {
            const GlyphTriangles3D* triangles = placed.GetMeshes().begin()->second.GlyphTriangles();
            ASSERT_NE(triangles, nullptr);
            for (const Float3& p : triangles->positions)
                corners.push_back({p.x, p.y});
            const MaterialMesh& filled = written.GetMeshes().begin()->second;
            for (std::uint32_t i = 0; i < filled.trianglesWritten; ++i)
                corners.push_back({filled.Positions()[i].x, filled.Positions()[i].y});
            ASSERT_EQ(corners.size(), 2 * std::size_t{filled.trianglesWritten});
            want = corners.data() + filled.trianglesWritten;
            wanted = filled.trianglesWritten;
        }
        else
        {
            placed.GetLineSets().begin()->second.AppendGlyphCorners(corners);
            const LineSet2D& filled = written.GetLineSets().begin()->second;
            want = filled.Corners();
            wanted = filled.trianglesWritten;
            ASSERT_EQ(corners.size(), wanted);
        }
        ASSERT_GT(wanted, 0u);
        for (std::size_t i = 0; i < wanted; ++i)
        {
            EXPECT_EQ(corners[i].x, want[i].x) << (is3D ? "3D " : "2D ") << i;
            EXPECT_EQ(corners[i].y, want[i].y) << (is3D ? "3D " : "2D ") << i;
        }
    }
}

TEST(VectorizedGlyphs, PlacedGlyphsDrawIn3DTheTrianglesAFillWouldHaveWritten)
{
    const std::shared_ptr<const CachedGlyph> glyph = SquareGlyph();
    for (const Placement& p : Placements())
    {
        VectorizedDWG placed, written;
        VectorizeBoth(true, placed, written, glyph, p.matrix);
        ExpectSameBounds(placed.GetBounds(), written.GetBounds(), p.name);
        const MaterialMesh& kept = placed.GetMeshes().begin()->second;
        const MaterialMesh& filled = written.GetMeshes().begin()->second;
        EXPECT_EQ(kept.triangleVertexCount, 0u) << p.name;
        const GlyphTriangles3D* triangles = kept.GlyphTriangles();
        ASSERT_NE(triangles, nullptr) << p.name;
        EXPECT_EQ(kept.GlyphTriangles(), triangles) << p.name << ": made once";
        ASSERT_EQ(triangles->positions.size(), filled.trianglesWritten) << p.name;
        ASSERT_EQ(triangles->normals.size(), filled.trianglesWritten) << p.name;
        for (std::size_t i = 0; i < triangles->positions.size(); ++i)
        {
            const Float3 &got = triangles->positions[i], &want = filled.Positions()[i];
            EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z)
                << p.name << " " << i;
            const Float3 &n = triangles->normals[i], &m = filled.Normals()[i];
            EXPECT_TRUE(n.x == m.x && n.y == m.y && n.z == m.z) << p.name << " " << i;
        }

        SetKeepingRenderer renderer;
        TestRenderServices services;
        placed.Render(renderer, services, CMatrix::Identity());
        ASSERT_EQ(renderer.sets.size(), triangles->positions.empty() ? 0u : 1u) << p.name;
        if (!renderer.sets.empty())
        {
            EXPECT_EQ(renderer.sets[0].type, PrimitiveType::Triangles) << p.name;
            EXPECT_EQ(renderer.sets[0].positions.size(), triangles->positions.size()) << p.name;
            EXPECT_EQ(renderer.sets[0].normals.size(), triangles->normals.size()) << p.name;
        }
    }
}

TEST(VectorizedGlyphs, OnlyFilledLineSetsAndMeshesKeepGlyphs)
{
    VectorizedDWG drawing;
    EXPECT_FALSE(drawing.KeepsGlyphs()) << "no mesh selected";
    drawing.SetPhase(kCount2D);
    drawing.SelectLineSet(0, 0, false);
    EXPECT_FALSE(drawing.KeepsGlyphs()) << "edges";
    drawing.SelectLineSet(0, 0, true);
    EXPECT_TRUE(drawing.KeepsGlyphs()) << "filled";
}

TEST(VectorizedGlyphs, CornersAreMeasuredOnlyOverTrianglesOfDistinctCorners)
{
    const std::shared_ptr<const CachedGlyph> glyph = SquareGlyph();
    // Points 4 and 6 are corners only of the triangle of two equal corners.
    EXPECT_EQ(glyph->cornerPoints, (std::vector<std::uint32_t>{0, 1, 2, 3, 5}));
    EXPECT_EQ(glyph->closest, 3.0);
    EXPECT_TRUE(glyph->flat);
}

TEST(VectorizedGlyphs, OnlyPlacementsThatKeepTheClosestCornersApartAreProven)
{
    const std::shared_ptr<const CachedGlyph> glyph = SquareGlyph();
    CachedGlyph raised = *glyph;
    raised.points[1].z = 1;
    GlyphCache::MeasureCorners(raised);
    const struct
    {
        const char* name;
        AcGeMatrix3d placement;
        const CachedGlyph* glyph;
        bool proven;
    } cases[] = {
        {"identity", AcGeMatrix3d::kIdentity, glyph.get(), true},
        {"turned, scaled and moved", Placements()[1].matrix, glyph.get(), true},
        {"mirrored", Placements()[2].matrix, glyph.get(), true},
        {"the closest corners within the rounding", Placements()[3].matrix, glyph.get(), false},
        {"flattened to a line", AcGeMatrix3d::scaling(AcGeScale3d(1, 0, 1)), glyph.get(), false},
        {"a glyph out of its plane", AcGeMatrix3d::kIdentity, &raised, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlyphCornersStayApart(c.placement, *c.glyph), c.proven) << c.name;
}

TEST(VectorizedGlyphs, AManyGlyphLineSetDrawsEveryCornerInOrderOverSeveralBatches)
{
    const std::shared_ptr<const CachedGlyph> glyph = SquareGlyph();
    VectorizedDWG drawing;
    for (const VectorizePhase phase : {kCount2D, kFill2D})
    {
        drawing.SetPhase(phase);
        drawing.SelectLineSet(0, 0, true);
        for (int i = 0; i < 2000; ++i)
        {
            const AcGeMatrix3d placement = AcGeMatrix3d::translation(AcGeVector3d(10.0 * i, 0, 0));
            const std::vector<AcGePoint3d> world = World(*glyph, placement);
            drawing.AddGlyph(glyph, placement, phase == kCount2D ? world.data() : nullptr);
        }
    }
    std::vector<Double2> corners;
    drawing.GetLineSets().begin()->second.AppendGlyphCorners(corners);
    SegmentKeepingRenderer renderer;
    TestRenderServices services;
    drawing.Render2D(renderer, services);
    std::vector<CPoint2> drawn;
    for (const DrawnSegments& each : renderer.drawn)
        drawn.insert(drawn.end(), each.corners.begin(), each.corners.end());
    EXPECT_GT(renderer.drawn.size(), 1u);
    ASSERT_EQ(drawn.size(), corners.size());
    for (std::size_t i = 0; i < drawn.size(); ++i)
    {
        EXPECT_EQ(drawn[i].x, corners[i].x) << i;
        EXPECT_EQ(drawn[i].y, corners[i].y) << i;
    }
}

TEST(VectorizedGlyphs, EachLineSetAndMeshKeepsRoomForJustTheGlyphsItsCountMet)
{
    // Two line sets and two meshes of different glyph counts, drawn into
    // in turns, so that a count kept in the wrong one shows.
    const std::shared_ptr<const CachedGlyph> glyph = SquareGlyph();
    const std::vector<AcGePoint3d> world = World(*glyph, AcGeMatrix3d::kIdentity);
    CRenderMaterial first, second;
    first.SetName("0|");
    second.SetName("1|");
    VectorizedDWG drawing;
    for (const VectorizePhase phase : {kCount2D, kCount3D, kFill2D, kFill3D})
    {
        drawing.SetPhase(phase);
        const bool is3D = phase == kCount3D || phase == kFill3D;
        const bool counting = phase == kCount2D || phase == kCount3D;
        for (int i = 0; i < 300; ++i)
        {
            const bool everyThird = i % 3 == 0;
            if (is3D)
                drawing.SelectMaterialMesh(everyThird ? second : first);
            else
                drawing.SelectLineSet(everyThird ? 2 : 1, 0, true);
            drawing.AddGlyph(glyph, AcGeMatrix3d::translation(AcGeVector3d(i, 0, 0)),
                             counting ? world.data() : nullptr);
        }
    }
    ASSERT_EQ(drawing.GetLineSets().size(), 2u);
    for (const auto& [key, set] : drawing.GetLineSets())
    {
        EXPECT_EQ(set.glyphs.size(), key.color == 2 ? 100u : 200u);
        EXPECT_EQ(set.glyphs.capacity(), set.glyphs.size());
    }
    ASSERT_EQ(drawing.GetMeshes().size(), 2u);
    for (const auto& [key, mesh] : drawing.GetMeshes())
    {
        EXPECT_EQ(mesh.glyphs.size(), key == "1|" ? 100u : 200u) << key;
        EXPECT_EQ(mesh.glyphs.capacity(), mesh.glyphs.size()) << key;
    }
}

namespace
{
// Many corners, on shared rows and columns, some twice, some collinear, in
// units as the tessellator gives them and between.
std::shared_ptr<const CachedGlyph> CloudGlyph()
{
    auto glyph = std::make_shared<CachedGlyph>();
    glyph->drawn = true;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> unit(-600, 1400);
    for (int i = 0; i < 300; ++i)
    {
        const double x = unit(random) / (i % 3 == 0 ? 7.0 : 1.0);
        const double y = i % 5 == 0 ? 100.0 : unit(random);
        glyph->points.emplace_back(i % 11 == 0 ? 250.0 : x, y, 0.0);
    }
    glyph->points.push_back(glyph->points[17]);
    for (int i = 0; i <= 20; ++i)
        glyph->points.emplace_back(-600 + 100 * i, -600 + 100 * i, 0.0);
    for (std::uint32_t i = 0; i + 2 < glyph->points.size(); ++i)
        glyph->triangles.insert(glyph->triangles.end(), {i, i + 1, i + 2});
    for (const AcGePoint3d& p : glyph->points)
        glyph->extent = std::max({glyph->extent, std::fabs(p.x), std::fabs(p.y)});
    GlyphCache::MeasureCorners(*glyph);
    return glyph;
}

} // namespace

TEST(VectorizedGlyphs, ACountPlacesOnlyTheBoundPointsAndBoundsAsEveryCornerPlaced)
{
    std::vector<Placement> placements = Placements();
    std::mt19937 random(11);
    std::uniform_real_distribution<double> entry(-2.0, 2.0), offset(-1e6, 1e6);
    for (int i = 0; i < 40; ++i)
    {
        AcGeMatrix3d m;
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 3; ++column)
                // Some entries 0, so that a coordinate does not move with x
                // or y.
                m.entry[row][column] = (i + row + column) % 7 == 0 ? 0.0 : entry(random) * 1e-3;
            m.entry[row][3] = offset(random);
        }
        placements.push_back({"random", m});
    }
    for (const auto& glyph : {SquareGlyph(), CloudGlyph()})
    {
        EXPECT_LE(glyph->boundPoints.size(), glyph->cornerPoints.size());
        for (const std::uint32_t i : glyph->boundPoints)
            EXPECT_TRUE(
                std::binary_search(glyph->cornerPoints.begin(), glyph->cornerPoints.end(), i));
        for (const Placement& p : placements)
            for (const bool is3D : {false, true})
            {
                SCOPED_TRACE(p.name);
                const std::vector<AcGePoint3d> world = World(*glyph, p.matrix);
                const auto triangleCount = static_cast<std::uint32_t>(glyph->triangles.size() / 3);
                VectorizedDWG placed, written;
                for (VectorizedDWG* drawing : {&placed, &written})
                {
                    drawing->SetPhase(is3D ? kCount3D : kCount2D);
                    SelectGlyphRegion(*drawing, is3D);
                }
                placed.AddGlyph(glyph, p.matrix, nullptr);
                written.AddTriangles(world.data(), glyph->triangles.data(), triangleCount, nullptr);
                ExpectSameBounds(placed.GetBounds(), written.GetBounds(), p.name);
            }
    }
}

TEST(VectorizedGlyphs, TheExtremesFoundForALinearPartPlaceLeastAndFarthestUnderEveryTranslation)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> entry(-2.0, 2.0);
    std::vector<AcGeMatrix3d> linear = {AcGeMatrix3d::scaling(0.0371),
                                        AcGeMatrix3d::rotation(2.0, AcGeVector3d(1, 2, 3))};
    for (int i = 0; i < 6; ++i)
    {
        AcGeMatrix3d m;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                m.entry[row][column] = (i + row * column) % 5 == 0 ? 0.0 : entry(random) * 1e-2;
        linear.push_back(m);
    }
    // Translations small and far enough that the last addition rounds.
    const std::vector<AcGeVector3d> moves = {
        {0, 0, 0}, {1e-9, -1e-9, 0}, {12.5, -3.25, 1}, {-7e5, 3e6, 2e4}, {1e15, -1e15, 1e14}};
    const std::vector<std::shared_ptr<const CachedGlyph>> glyphs = {CloudGlyph(), SquareGlyph()};
    GlyphExtremes extremes;
    // Glyphs and linear parts in turns, each met again after others, so that
    // what is kept for one placement is asked for under another.
    for (int round = 0; round < 2; ++round)
        for (const AcGeVector3d& move : moves)
            for (std::size_t l = 0; l < linear.size(); ++l)
                for (const auto& glyph : glyphs)
                {
                    SCOPED_TRACE(testing::Message() << "linear " << l << " move " << move.x);
                    AcGeMatrix3d placement = linear[l];
                    for (int row = 0; row < 3; ++row)
                        placement.entry[row][3] = (&move.x)[row];
                    const std::vector<AcGePoint3d> world = World(*glyph, placement);
                    AcGePoint3d low(1e300, 1e300, 1e300), high(-1e300, -1e300, -1e300);
                    for (const std::uint32_t i : glyph->cornerPoints)
                    {
                        low.x = std::min(low.x, world[i].x), high.x = std::max(high.x, world[i].x);
                        low.y = std::min(low.y, world[i].y), high.y = std::max(high.y, world[i].y);
                        low.z = std::min(low.z, world[i].z), high.z = std::max(high.z, world[i].z);
                    }
                    const GlyphExtremes::Points& at = extremes.Of(glyph, placement);
                    EXPECT_EQ(world[at[0]].x, low.x);
                    EXPECT_EQ(world[at[1]].x, high.x);
                    EXPECT_EQ(world[at[2]].y, low.y);
                    EXPECT_EQ(world[at[3]].y, high.y);
                    EXPECT_EQ(world[at[4]].z, low.z);
                    EXPECT_EQ(world[at[5]].z, high.z);
                }
}

// A view keeps the glyph cache's glyphs, which shared pointers own, with
// their placement, and fills the triangles of a glyph that none owns: both
// come to the same corners.
TEST(VectorizedGlyphs, AViewKeepsAnOwnedGlyphAndFillsTheTrianglesOfOneNoneOwns)
{
    const std::shared_ptr<const CachedGlyph> owned = SquareGlyph();
    const CachedGlyph unowned = *owned;
    XVectorizeView view;
    VectorizedDWG& drawing = view.Drawing();
    for (const VectorizePhase phase : {kCount2D, kFill2D})
    {
        drawing.SetPhase(phase);
        drawing.SelectLineSet(1, 0, true);
        view.FillGlyph(*owned);
        drawing.SelectLineSet(2, 0, true);
        view.FillGlyph(unowned);
    }
    ASSERT_EQ(drawing.GetLineSets().size(), 2u);
    const LineSet2D& kept = drawing.GetLineSets().begin()->second;
    const LineSet2D& filled = std::next(drawing.GetLineSets().begin())->second;
    ASSERT_EQ(kept.color, 1u);
    ASSERT_EQ(kept.glyphs.size(), 1u);
    EXPECT_EQ(kept.glyphs[0].glyph, owned.get());
    EXPECT_EQ(kept.triangleVertexCount, 0u);
    EXPECT_TRUE(filled.glyphs.empty());
    std::vector<Double2> corners;
    kept.AppendGlyphCorners(corners);
    ASSERT_FALSE(corners.empty());
    ASSERT_EQ(filled.triangleVertexCount, corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        EXPECT_EQ(filled.Corners()[i].x, corners[i].x) << i;
        EXPECT_EQ(filled.Corners()[i].y, corners[i].y) << i;
    }
}
