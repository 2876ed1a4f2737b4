// The corner markers that controllers draw around a selected 3D box.

#include "app/Controller.h"

#include "foundation/Matrix.h"
#include "foundation/Point3.h"
#include "foundation/Region.h"
#include "render/IMesh.h"
#include "tests/support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Checks what DrawSelectionBox sends to a renderer for a given box, matrix and colour. The
// renderer here logs each call as text through its base class and also keeps the end points and
// meshes of the mesh draws. The tests use the text to check order and arguments, and the kept
// points to check the geometry. The empty mesh type supplies distinct, non-null objects, so that a
// draw can be matched to the mesh it used by pointer.
class TestMesh : public IMesh
{
};

// Makes real meshes, so that the controller can keep them, and keeps the
// mesh draws for inspection.
class MeshRenderer : public RecordingRenderer
{
public:
    // One DrawMeshBetween call, with its direction kept: from is the first point passed and to is
    // the second.
    struct Arm
    {
        CPoint3 from;
        CPoint3 to;
        IMesh* mesh;
    };
    std::vector<Arm> arms;
    std::vector<CPoint3> balls;
    // Filled in step with balls, so the entry at an index is the mesh drawn at the position with
    // the same index.
    std::vector<IMesh*> ballMeshes;
    // The mesh handed out most recently. This class does not delete it.
    IMesh* lastSphere = nullptr;
    IMesh* lastCylinder = nullptr;

    IMesh* CreateSphereMesh(double radius, int slices, int stacks) override
    {
        (void)RecordingRenderer::CreateSphereMesh(radius, slices, stacks);
        // The base call is made for its log line and its result is dropped; the caller gets this
        // new mesh instead.
        return lastSphere = new TestMesh;
    }
    IMesh* CreateCylinderMesh(double height, double radius, int slices, int stacks) override
    {
        (void)RecordingRenderer::CreateCylinderMesh(height, radius, slices, stacks);
        return lastCylinder = new TestMesh;
    }
    void DrawMeshBetween(const CPoint3& p0, const CPoint3& p1, IMesh* mesh) override
    {
        RecordingRenderer::DrawMeshBetween(p0, p1, mesh);
        arms.push_back({p0, p1, mesh});
    }
    void DrawMeshAt(const CPoint3& position, IMesh* mesh) override
    {
        RecordingRenderer::DrawMeshAt(position, mesh);
        balls.push_back(position);
        ballMeshes.push_back(mesh);
    }

    [[nodiscard]] std::vector<std::string> CallsNamed(const std::string& name) const
    {
        std::vector<std::string> found;
        for (const std::string& call : calls)
        {
            // Searching backwards from position 0 can match only at the start of the line. The
            // added parenthesis keeps a name from matching a longer one: "DrawMesh" does not find
            // "DrawMeshAt(".
            if (call.rfind(name + "(", 0) == 0)
                found.push_back(call);
        }
        return found;
    }
};

// Each axis takes its maximum before its minimum, so Box(5, 2, ...) spans x from 2 to 5.
CRegion3 Box(double xmax, double xmin, double ymax, double ymin, double zmax, double zmin)
{
    CRegion3 box;
    box.x = CRange(xmax, xmin);
    box.y = CRange(ymax, ymin);
    box.z = CRange(zmax, zmin);
    return box;
}

// Direction counts: a segment drawn from the arm's end back to the corner does not match.
bool HasArm(const MeshRenderer& renderer, const CPoint3& from, const CPoint3& to)
{
    return std::any_of(renderer.arms.begin(), renderer.arms.end(),
                       [&](const MeshRenderer::Arm& arm)
                       { return arm.from == from && arm.to == to; });
}
} // namespace

TEST(ControllerSelectionBoxTest, FramesTheMarkersInTheBoxTransformAndColour)
{
    CController controller;
    MeshRenderer renderer;
    const CMatrix matrix = CMatrix::Translation(10.0, 20.0, 30.0);

    controller.DrawSelectionBox(renderer, Box(1, 0, 1, 0, 1, 0), matrix, RGB(255, 0, 0));

    // The matrix is saved before the box's own is applied. The colour bytes become fractions with
    // full opacity, so RGB(255, 0, 0) arrives as 1, 0, 0, 1.
    const std::vector<std::string> expectedStart = {
        CallLine("PushMatrix").Str(),
        CallLine("MultMatrix").Arg(matrix).Str(),
        CallLine("SetMaterial").Pointer(nullptr).Str(),
        CallLine("SetColor").Arg(1.0f).Arg(0.0f).Arg(0.0f).Arg(1.0f).Str(),
    };
    // The extra one stands for PopMatrix, which must be a call of its own after these four.
    // Stopping here on a shorter log also keeps begin() + 4 within the vector.
    ASSERT_GE(renderer.calls.size(), expectedStart.size() + 1);
    EXPECT_EQ(std::vector<std::string>(renderer.calls.begin(), renderer.calls.begin() + 4),
              expectedStart);
    EXPECT_EQ(renderer.calls.back(), CallLine("PopMatrix").Str());
}

// Each corner gets three arms into the box, each as long as the box on that
// axis but at most one unit, and a ball at the corner and at each arm's end.
TEST(ControllerSelectionBoxTest, ArmsPointIntoTheBoxAndAreAtMostOneUnitLong)
{
    CController controller;
    MeshRenderer renderer;
    // 3 units wide (arm 1), half a unit deep, a quarter unit high.
    controller.DrawSelectionBox(renderer, Box(5, 2, 0.5, 0, 0.25, 0), CMatrix::Translation(0, 0, 0),
                                0);

    struct Corner
    {
        CPoint3 corner;
        CPoint3 xEnd, yEnd, zEnd;
    };
    // The x side is 3 units, cut to 1, so arms run from 5 to 4 and from 2 to 3. The y and z sides
    // are shorter than 1, so those arms cross the whole box: from {5, 0.5, 0.25} the y arm ends at
    // {5, 0, 0.25}, which is itself a corner.
    const Corner corners[] = {
        {{5, 0.5, 0.25}, {4, 0.5, 0.25}, {5, 0, 0.25}, {5, 0.5, 0}},
        {{5, 0.5, 0}, {4, 0.5, 0}, {5, 0, 0}, {5, 0.5, 0.25}},
        {{5, 0, 0.25}, {4, 0, 0.25}, {5, 0.5, 0.25}, {5, 0, 0}},
        {{5, 0, 0}, {4, 0, 0}, {5, 0.5, 0}, {5, 0, 0.25}},
        {{2, 0.5, 0.25}, {3, 0.5, 0.25}, {2, 0, 0.25}, {2, 0.5, 0}},
        {{2, 0.5, 0}, {3, 0.5, 0}, {2, 0, 0}, {2, 0.5, 0.25}},
        {{2, 0, 0.25}, {3, 0, 0.25}, {2, 0.5, 0.25}, {2, 0, 0}},
        {{2, 0, 0}, {3, 0, 0}, {2, 0.5, 0}, {2, 0, 0.25}},
    };
    // Eight corners with three arms each make 24 arms, and a ball at each corner and each arm's
    // end makes 8 * 4 = 32. Balls that fall on the same point are drawn and counted separately.
    EXPECT_EQ(renderer.arms.size(), 24u);
    EXPECT_EQ(renderer.balls.size(), 32u);
    for (const Corner& c : corners)
    {
        EXPECT_TRUE(HasArm(renderer, c.corner, c.xEnd)) << c.corner.x << " " << c.corner.y;
        EXPECT_TRUE(HasArm(renderer, c.corner, c.yEnd)) << c.corner.x << " " << c.corner.y;
        EXPECT_TRUE(HasArm(renderer, c.corner, c.zEnd)) << c.corner.x << " " << c.corner.y;
        // This finds each position at least once; the count above covers the repeated ones.
        for (const CPoint3& ball : {c.corner, c.xEnd, c.yEnd, c.zEnd})
            EXPECT_NE(std::find(renderer.balls.begin(), renderer.balls.end(), ball),
                      renderer.balls.end());
    }
    for (const MeshRenderer::Arm& arm : renderer.arms)
        EXPECT_EQ(arm.mesh, renderer.lastCylinder);
    for (IMesh* mesh : renderer.ballMeshes)
        EXPECT_EQ(mesh, renderer.lastSphere);
}

// The meshes are made once, with the shortest arm of the first box, and
// serve every later box.
TEST(ControllerSelectionBoxTest, MakesItsMeshesOnceFromTheFirstBox)
{
    // Both boxes go through the same controller, since it is the controller that keeps the meshes
    // between calls.
    CController controller;
    MeshRenderer renderer;
    controller.DrawSelectionBox(renderer, Box(5, 2, 0.5, 0, 0.25, 0), CMatrix::Translation(0, 0, 0),
                                0);
    controller.DrawSelectionBox(renderer, Box(9, 0, 9, 0, 9, 0), CMatrix::Translation(0, 0, 0), 0);

    // A list of one line means one creation over both draws. The size is the smallest of the first
    // box's arms 1, 0.5 and 0.25; a mesh made for the second box would have 1.
    EXPECT_EQ(
        renderer.CallsNamed("CreateSphereMesh"),
        std::vector<std::string>{CallLine("CreateSphereMesh").Arg(0.25).Arg(11).Arg(11).Str()});
    EXPECT_EQ(renderer.CallsNamed("CreateCylinderMesh"),
              std::vector<std::string>{
                  CallLine("CreateCylinderMesh").Arg(0.25).Arg(0.25).Arg(11).Arg(1).Str()});
    // The second box is 9 units on every axis: arms of one unit.
    EXPECT_TRUE(HasArm(renderer, {9, 9, 9}, {8, 9, 9}));
    // The opposite corner's z arm also stops after one unit, although the meshes were sized at
    // 0.25.
    EXPECT_TRUE(HasArm(renderer, {0, 0, 0}, {0, 0, 1}));
}

TEST(ControllerSelectionBoxTest, AnEmptyBoxDrawsNothing)
{
    CController controller;
    MeshRenderer renderer;
    // Not even the matrix is pushed, and no mesh is created.
    controller.DrawSelectionBox(renderer, CRegion3{}, CMatrix::Translation(0, 0, 0), 0);
    EXPECT_TRUE(renderer.calls.empty());
}
