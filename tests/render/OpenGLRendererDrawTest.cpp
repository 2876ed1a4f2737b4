// What the OpenGL renderer's drawing operations and render flags put on the
// screen beyond the cases both 3D renderers share (RendererPixelTableTest):
// tessellated polygons, shading, scaled shiny surfaces, outlines, lines,
// batches, boxes, quadric shapes and text.

#include "render/OpenGLRenderer.h"

#include "render/IMesh.h"
#include "render/Light.h"
#include "render/PrimitiveSet.h"
#include "render/RenderCamera.h"
#include "render/RenderMaterial.h"
#include "tests/render/GLTestSupport.h"
#include "tests/render/PixelDrawing.h"
#include "tests/support/DibCanvas.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

using namespace pixeltest;

// Checks what single drawing calls and render flags leave on the screen, by drawing a frame in a
// callback and reading pixels from the picture that DrawFrame returns. Each test gets its own 64
// by 64 window and renderer from the fixture. Many tests run a table of cases, each pairing a draw
// call with the pixels it should colour and those it should leave alone. The callbacks choose
// projection, flags, material and colour before they draw, because order matters: a colour set
// after a material can replace it, and lights need a view applied first.
class OpenGLRendererDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::RequireDisplay();
        // A failed fatal assertion here skips the test body, so the tests can rely on a working
        // window.
        ASSERT_TRUE(target.Ready()) << gltest::ReadErrorLog();
    }

    gltest::RendererOnWindow target{64, 64};
    // Initialised from target, which therefore has to be declared before it.
    COpenGLRenderer& renderer = target.renderer;
};

} // namespace

// Both outlines are concave, so filling them as a plain convex polygon would colour pixels in the
// hole or the notch.
TEST_F(OpenGLRendererDrawTest, ComplexPolygonFillsOnlyItsInside)
{
    struct Case
    {
        const char* name;
        std::vector<CPoint3> outline;
        // Pixel positions. The ring's are chosen on both sides of the bridge at y = 32: (16, 16)
        // lies below it and (16, 44) above it, while (28, 36) lies in the hole from 24 to 40.
        std::vector<std::pair<int, int>> inside;
        std::vector<std::pair<int, int>> outside;
    };
    // In the ring the outside runs counter-clockwise and the hole clockwise, so the turns around a
    // point in the hole add up to 1 - 1 = 0. The bridge is walked once each way and cancels out.
    const Case cases[] = {
        // A square ring: one outline running round the outside, along a
        // bridge, round the hole the other way and back.
        {"ring",
         {{8, 8, 0},
          {56, 8, 0},
          {56, 56, 0},
          {8, 56, 0},
          {8, 32, 0},
          {24, 32, 0},
          {24, 40, 0},
          {40, 40, 0},
          {40, 24, 0},
          {24, 24, 0},
          {24, 32, 0},
          {8, 32, 0}},
         {{16, 16}, {48, 48}, {16, 44}, {48, 16}, {32, 50}},
         {{32, 32}, {28, 36}, {4, 4}, {60, 60}}},
        // A U whose notch stays empty.
        {"u",
         {{8, 8, 0},
          {56, 8, 0},
          {56, 56, 0},
          {44, 56, 0},
          {44, 20, 0},
          {20, 20, 0},
          {20, 56, 0},
          {8, 56, 0}},
         {{14, 40}, {50, 40}, {32, 14}},
         {{32, 40}, {32, 54}, {60, 30}}},
    };
    for (const Case& c : cases)
    {
        const gltest::FramePicture picture =
            gltest::DrawFrame(target,
                              [&]
                              {
                                  PixelOrtho(renderer);
                                  // With culling off, the result does not depend on which way
                                  // round the tessellated pieces are wound.
                                  renderer.SetCullFace(CullMode::None);
                                  renderer.SetMaterial(nullptr);
                                  SetRGB(renderer, kRed);
                                  renderer.DrawComplexPolygon(static_cast<int>(c.outline.size()),
                                                              c.outline.data(), nullptr, nullptr);
                              });
        for (const auto& [x, y] : c.inside)
            EXPECT_EQ(picture.At(x, y), kRed) << c.name << " inside " << x << ", " << y;
        for (const auto& [x, y] : c.outside)
            EXPECT_EQ(picture.At(x, y), kBlack) << c.name << " outside " << x << ", " << y;
    }
}

// The same triangle is drawn with and without the smooth flag. Flat shading in OpenGL takes the
// colour of a triangle's last vertex, which is blue here.
TEST_F(OpenGLRendererDrawTest, ShadingFlagChoosesBetweenBlendedAndLastVertexColour)
{
    // The centroid is ((8 + 56 + 32) / 3, (8 + 8 + 56) / 3) = (32, 24), the pixel read below,
    // where the three vertex colours weigh a third each.
    const CPoint3 triangle[3] = {{8, 8, 0}, {56, 8, 0}, {32, 56, 0}};
    const double colours[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    struct Case
    {
        int flags;
        unsigned expected;
    };
    for (const Case& c :
         {Case{RenderFlag::Smooth, gltest::PackRGB(1 / 3.0, 1 / 3.0, 1 / 3.0)}, Case{0, kBlue}})
    {
        const gltest::FramePicture picture =
            gltest::DrawFrame(target,
                              [&]
                              {
                                  PixelOrtho(renderer);
                                  renderer.SetRenderFlags(c.flags);
                                  renderer.SetMaterial(nullptr);
                                  renderer.BeginTriangles();
                                  renderer.DrawTriangleColored(triangle, colours);
                                  renderer.EndTriangles();
                              });
        const unsigned pixel = picture.At(32, 24);
        // The pixel's centre lies half a unit off the centroid, which shifts the weights a little:
        // red comes to about 81 instead of 85. The tolerance of 6 leaves room for that.
        EXPECT_TRUE(gltest::IsNearRGB(pixel, c.expected, 6))
            << c.flags << ": " << gltest::RGBText(pixel);
    }
}

// Items are placed through scaling transforms: the light and a shiny
// highlight on a surface stay as they are at any scale, and a shrunken item
// does not burn out to white.
TEST_F(OpenGLRendererDrawTest, ScaledSurfacesAreLitAsUnscaledOnes)
{
    auto light = std::make_shared<CLight>();
    light->space = 1;
    // Halfway between the light and the viewer lies the surface's normal's
    // own direction at a small angle: a highlight, not its peak.
    light->position = CPoint3(1.0, 0.0, 2.0);
    // With no ambient part the light adds only its diffuse and specular parts, the two that depend
    // on the length of the normal.
    light->ambient[0] = light->ambient[1] = light->ambient[2] = 0.0;
    light->diffuse[0] = light->diffuse[1] = light->diffuse[2] = 0.5;
    light->specular[0] = light->specular[1] = light->specular[2] = 0.5;
    CRenderMaterial material(0.3f, 0.5f, 0.25f, 1.0f);
    material.SetSpecular(0.6, 0.6, 0.6);
    // The light's direction (1, 0, 2) is about 26.6 degrees off the normal, so the halfway
    // direction is 13.3 degrees off. Its cosine, 0.973, to the power 40 is about 0.34: a visible
    // highlight with room to grow if the normal had the wrong length.
    material.SetShininess(40.0);
    renderer.SetLight(0, light);

    // Returns the centre pixel of a quad drawn at the given scale under the same light and
    // material.
    const auto draw = [&](float scale)
    {
        return gltest::DrawFrame(target,
                                 [&]
                                 {
                                     renderer.SetAmbientLight(0.2f, 0.2f, 0.2f, 1.0f);
                                     renderer.SetRenderFlags(RenderFlag::Lighting);
                                     PixelOrtho(renderer);
                                     renderer.ApplyViewAndLights();
                                     // Set again so that the quad is placed in pixel coordinates
                                     // whatever ApplyViewAndLights did to the matrices.
                                     PixelOrtho(renderer);
                                     renderer.SetMaterial(&material);
                                     renderer.PushMatrix();
                                     // The three steps scale about (32, 32), since the last one
                                     // acts on the points first. At 0.5 the edge at 16 goes to 32
                                     // + (16 - 32) * 0.5 = 24, at 2 it goes to 0, so the centre
                                     // pixel is covered at each scale.
                                     renderer.Translate(32.0f, 32.0f, 0.0f);
                                     renderer.Scale(scale, scale, scale);
                                     renderer.Translate(-32.0f, -32.0f, 0.0f);
                                     Quad(renderer, 16, 16, 48, 48);
                                     renderer.PopMatrix();
                                 })
            .At(32, 32);
    };
    const unsigned unscaled = draw(1.0f);
    // A pixel burnt out to white or left black could match at other scales for the wrong reason,
    // so the reference has to lie in between.
    EXPECT_NE(unscaled, kWhite);
    EXPECT_NE(unscaled, kBlack);
    // Scaling the matrix by s changes the length of transformed normals by 1 / s in OpenGL. Unless
    // they are brought back to unit length, 0.5 would double the light and 2 would halve it.
    for (float scale : {0.75f, 0.5f, 2.0f})
    {
        const unsigned pixel = draw(scale);
        EXPECT_TRUE(gltest::IsNearRGB(pixel, unscaled, 2))
            << "scale " << scale << ": " << gltest::RGBText(pixel) << " instead of "
            << gltest::RGBText(unscaled);
    }
}

// The first part checks the picture in outline mode, the second that switching the mode off also
// takes back the state it changed.
TEST_F(OpenGLRendererDrawTest, OutlineModeDrawsBackFacesAsDarkerEdgesUntilItEnds)
{
    CRenderMaterial material(0.8f, 0.4f, 0.0f, 1.0f);
    struct Case
    {
        const char* name;
        const CRenderMaterial* material;
        int extraFlags;
        unsigned edge;
    };
    // With a material the edge has three quarters of its colour: 0.8 gives 0.6 and 0.4 gives 0.3.
    // Without lighting the edge is black whatever the material.
    const Case cases[] = {
        {"material", &material, 0, gltest::PackRGB(0.6, 0.3, 0.0)},
        {"no material", nullptr, 0, gltest::PackRGB(0.5625, 0.5625, 0.5625)},
        {"no lighting", &material, RenderFlag::NoLighting, kBlack},
    };
    for (const Case& c : cases)
    {
        // On a blue background the black edge of the last case can be told from pixels nothing was
        // drawn on.
        renderer.SetClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        const gltest::FramePicture picture =
            gltest::DrawFrame(target,
                              [&]
                              {
                                  // The flags are set before the material, so the material is
                                  // selected while outline mode is already on.
                                  renderer.SetRenderFlags(RenderFlag::Outline | c.extraFlags);
                                  PixelOrtho(renderer);
                                  renderer.SetMaterial(c.material);
                                  // Front faces are culled; the back face's edges show.
                                  Quad(renderer, 4.5, 4.5, 28.5, 60.5);
                                  // Wound the other way round, so that it shows its back. Its left
                                  // side at x = 36.5 runs through the centres of pixel column 36,
                                  // where the edge colour is read.
                                  Quad(renderer, 36.5, 4.5, 60.5, 60.5, 0.0, true);
                              });
        // The middle of the front quad and its left edge both stay background, so neither filling
        // nor outline came from the front face.
        EXPECT_EQ(picture.At(16, 32), kBlue) << c.name;
        EXPECT_EQ(picture.At(4, 32), kBlue) << c.name;
        // The middle of the back quad is background as well: only its edges are drawn.
        EXPECT_EQ(picture.At(48, 32), kBlue) << c.name;
        const unsigned edge = picture.At(36, 32);
        EXPECT_TRUE(gltest::IsNearRGB(edge, c.edge, 2)) << c.name << ": " << gltest::RGBText(edge);
    }

    // Leaving outline mode: back faces culled and filled again, no blending.
    const gltest::FramePicture after =
        gltest::DrawFrame(target,
                          [&]
                          {
                              // Both changes happen in one frame, so whatever outline mode sets
                              // has to be undone by the second call.
                              renderer.SetRenderFlags(RenderFlag::Outline);
                              renderer.SetRenderFlags(0);
                              PixelOrtho(renderer);
                              renderer.SetMaterial(&material);
                              // Set after the material so that the quad is red. With blending left
                              // on, half transparent red would mix with the blue background, and
                              // the pixel would not be pure red.
                              renderer.SetColor(1, 0, 0, 0.5f);
                              Quad(renderer, 4.5, 4.5, 28.5, 60.5);
                              Quad(renderer, 36.5, 4.5, 60.5, 60.5, 0.0, true);
                          });
    EXPECT_EQ(after.At(16, 32), kRed);
    // The background is still blue from the clear colour set in the loop above.
    EXPECT_EQ(after.At(48, 32), kBlue);
}

// Picking tells items apart by the colours they are drawn in, so a material must not replace the
// colour the caller has set.
TEST_F(OpenGLRendererDrawTest, PickModeLeavesTheColourToTheCaller)
{
    CRenderMaterial material(0.0f, 1.0f, 0.0f, 1.0f);
    // The projection is set before pick mode, so that no pick region
    // magnifies the picture.
    const gltest::FramePicture picture =
        gltest::DrawFrame(target,
                          [&]
                          {
                              PixelOrtho(renderer);
                              renderer.SetRenderFlags(RenderFlag::PickMode);
                              // The colour comes before the green material on purpose: if
                              // SetMaterial still applied its own colour in pick mode, the quad
                              // would turn green.
                              SetRGB(renderer, kRed);
                              renderer.SetMaterial(&material);
                              Quad(renderer, 8, 8, 56, 56);
                          });
    EXPECT_EQ(picture.At(32, 32), kRed);
}

// Each case says which of three lines should show: the bottom one, the right one, or the diagonal
// between the first and last points.
TEST_F(OpenGLRendererDrawTest, LinesDrawOnlyTheirVisibleVertices)
{
    // The half units put the lines through pixel centres. The diagonal from (10.5, 10.5) to (50.5,
    // 50.5) then passes through the centre of pixel (30, 30).
    const CPoint3 path[3] = {{10.5, 10.5, 0}, {50.5, 10.5, 0}, {50.5, 50.5, 0}};
    const CPoint3 normals[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    // Hiding the middle vertex joins its neighbours directly: both sides disappear and the
    // diagonal takes their place, even though the line is not closed.
    const BYTE skipMiddle[3] = {1, 0, 1};
    struct Case
    {
        const char* name;
        std::function<void(IRenderer&)> draw;
        bool bottom, right, diagonal;
    };
    const Case cases[] = {
        {"open", [&](IRenderer& r) { r.DrawPolyline(3, path, nullptr, false, nullptr); }, true,
         true, false},
        {"closed", [&](IRenderer& r) { r.DrawPolyline(3, path, nullptr, true, nullptr); }, true,
         true, true},
        {"visible flags",
         [&](IRenderer& r) { r.DrawPolyline(3, path, nullptr, false, skipMiddle); }, false, false,
         true},
        {"with normals",
         [&](IRenderer& r) { r.DrawPolylineWithNormals(3, path, normals, false, skipMiddle); },
         false, false, true},
        {"segments",
         [&](IRenderer& r)
         {
             r.BeginSegments();
             r.DrawSegment(path, true);
             // The second segment is passed as not visible, so the right side has to stay empty.
             r.DrawSegment(path + 1, false);
             r.EndSegments();
         },
         true, false, false},
    };
    for (const Case& c : cases)
    {
        const gltest::FramePicture picture = gltest::DrawFrame(target,
                                                               [&]
                                                               {
                                                                   PixelOrtho(renderer);
                                                                   renderer.SetMaterial(nullptr);
                                                                   SetRGB(renderer, kGreen);
                                                                   c.draw(renderer);
                                                               });
        // Comparing with the expected flag checks both directions: a missing line fails, and so
        // does one that should not be there.
        EXPECT_EQ(picture.At(30, 10) == kGreen, c.bottom) << c.name;
        EXPECT_EQ(picture.At(50, 30) == kGreen, c.right) << c.name;
        EXPECT_EQ(picture.At(30, 30) == kGreen, c.diagonal) << c.name;
    }
}

// The calls all describe the same square, so one set of pixels serves them all, apart from
// DrawQuadNormalColor, which is expected to leave the square black.
TEST_F(OpenGLRendererDrawTest, BatchesDrawTheirShapesAndQuadNormalColorNothing)
{
    const CPoint3 square[4] = {{16, 16, 0}, {48, 16, 0}, {48, 48, 0}, {16, 48, 0}};
    // Two triangles split the square along the diagonal from (16, 16) to (48, 48). Pixel (20, 44)
    // lies in the second one.
    const CPoint3 triangles[6] = {square[0], square[1], square[2], square[0], square[2], square[3]};
    // A strip zigzags, so the last two corners are swapped compared with the outline. In outline
    // order its two triangles would overlap and leave part of the square empty.
    const CPoint3 strip[4] = {square[0], square[1], square[3], square[2]};
    const CPoint3 normals[6] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    // Red at each vertex, the same as the current colour, so the cases with and without vertex
    // colours expect the same pixel.
    const double colours[18] = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
    struct Case
    {
        const char* name;
        std::function<void(IRenderer&)> draw;
        bool drawn;
    };
    const Case cases[] = {
        {"quad",
         [&](IRenderer& r)
         {
             r.BeginQuads();
             r.DrawQuad(square, normals, nullptr);
             r.EndQuads();
         },
         true},
        {"quad full",
         [&](IRenderer& r)
         {
             r.BeginQuads();
             r.DrawQuadFull(square, normals, colours, nullptr);
             r.EndQuads();
         },
         true},
        {"quad normal colour",
         [&](IRenderer& r)
         {
             r.BeginQuads();
             // The batch is opened and closed as usual, so an empty square is due to this call
             // alone.
             r.DrawQuadNormalColor(square, normals, colours);
             r.EndQuads();
         },
         false},
        {"triangles",
         [&](IRenderer& r)
         {
             r.BeginTriangles();
             r.DrawTriangle(triangles, normals, nullptr);
             // Draws the second half of the square. Unlike its quad counterpart this call has to
             // draw, which the pixel at (20, 44) shows.
             r.DrawTriangleNormalColor(triangles + 3, normals, colours);
             r.EndTriangles();
         },
         true},
        {"strip", [&](IRenderer& r) { r.DrawTriangleStrip(4, strip, normals, nullptr); }, true},
        {"coloured strip",
         [&](IRenderer& r) { r.DrawTriangleStripColored(4, strip, colours, nullptr); }, true},
        {"polygon", [&](IRenderer& r) { r.DrawPolygon(4, square, colours, nullptr); }, true},
        {"polygon with normals",
         [&](IRenderer& r) { r.DrawPolygonWithNormals(4, square, normals, nullptr, nullptr); },
         true},
    };
    for (const Case& c : cases)
    {
        const gltest::FramePicture picture = gltest::DrawFrame(target,
                                                               [&]
                                                               {
                                                                   PixelOrtho(renderer);
                                                                   renderer.SetMaterial(nullptr);
                                                                   SetRGB(renderer, kRed);
                                                                   c.draw(renderer);
                                                               });
        // The centre lies on the diagonal the two triangles share, so a gap between them would
        // show there.
        EXPECT_EQ(picture.At(32, 32), c.drawn ? kRed : kBlack) << c.name;
        EXPECT_EQ(picture.At(20, 44), c.drawn ? kRed : kBlack) << c.name;
        EXPECT_EQ(picture.At(8, 8), kBlack) << c.name;
    }
}

// A box seen straight along z shows as the rectangle between the x and y values of its corners.
TEST_F(OpenGLRendererDrawTest, BoxFillsTheRangeBetweenItsCorners)
{
    gltest::FramePicture picture =
        gltest::DrawFrame(target,
                          [&]
                          {
                              PixelOrtho(renderer);
                              renderer.SetMaterial(nullptr);
                              renderer.SetCullFace(CullMode::None);
                              SetRGB(renderer, kRed);
                              // The box reaches half a unit to either side of z = 0.
                              renderer.DrawBox(CPoint3(10, 20, -0.5), CPoint3(30, 50, 0.5));
                          });
    // The pixels read lie just within or just beyond the corners: 29 is the last column inside a
    // box that ends at x = 30, and 31 is clear of it.
    EXPECT_EQ(picture.At(11, 21), kRed);
    EXPECT_EQ(picture.At(29, 49), kRed);
    EXPECT_EQ(picture.At(20, 35), kRed);
    EXPECT_EQ(picture.At(31, 35), kBlack);
    EXPECT_EQ(picture.At(20, 51), kBlack);
    EXPECT_EQ(picture.At(9, 19), kBlack);

    // A box without extent draws nothing, and the matrix comes back.
    picture = gltest::DrawFrame(target,
                                [&]
                                {
                                    PixelOrtho(renderer);
                                    renderer.SetMaterial(nullptr);
                                    SetRGB(renderer, kRed);
                                    renderer.DrawBox(CPoint3(10, 20, 0), CPoint3(10, 20, 0));
                                    // A second colour tells this quad from the box. If the box
                                    // left its matrix behind, the quad would be moved or squashed
                                    // and miss (45, 45).
                                    SetRGB(renderer, kGreen);
                                    Quad(renderer, 40, 40, 50, 50);
                                });
    // Counts the whole picture, so a stray red point anywhere fails the test.
    EXPECT_EQ(picture.Count(kRed), 0);
    EXPECT_EQ(picture.At(45, 45), kGreen);
}

// The expected points are given in world units in the plane z = 0 and projected to pixels, so the
// table can be checked against the sizes passed to the draw calls.
TEST_F(OpenGLRendererDrawTest, QuadricShapesCoverWhatTheirGeometrySays)
{
    // Looking down -z from 10 units: x to the right, y up, about 5.5 pixels
    // a unit in the plane z = 0.
    const CPoint3 eye(0, 0, 10);
    XRenderCamera camera(eye, CPoint3(0, 0, 0), 60.0f, 1.0f);
    // The same up direction is passed to the projection below. With y up, the positive y values in
    // the table lie in the upper half of the picture.
    camera.SetUp(CPoint3(0, 1, 0));
    // Has to use the same eye, target, up direction and angle as the camera, or the points read
    // would not match the drawing. For x = 3 the column is 32 + 3 * 5.54 = 48.6, cut to 48.
    const auto pixelOf = [&](double x, double y)
    {
        const gltest::WindowPosition at = gltest::ProjectThroughCamera(
            CPoint3(x, y, 0), eye, CPoint3(), CPoint3(0, 1, 0), 60.0, 64, 64);
        return std::make_pair(static_cast<int>(at.x), static_cast<int>(at.y));
    };
    struct Case
    {
        const char* name;
        std::function<void(IRenderer&)> draw;
        // Points are kept away from the outlines, because perspective enlarges what lies nearer
        // than z = 0. The cylinder's end at x = 4 and z = 1.5 appears at 4 * 10 / 8.5 = 4.7, so
        // the empty point is taken at 5.2.
        std::vector<std::pair<double, double>> covered;
        std::vector<std::pair<double, double>> empty;
    };
    // The test owns both meshes. They are declared before the cases, whose functions refer to
    // them, and as locals they are destroyed before the fixture's renderer.
    std::unique_ptr<IMesh> sphere(renderer.CreateSphereMesh(2.0, 24, 12));
    // The length of 8 matches the distance between the two points the mesh is later stretched
    // over, from y = -4 to y = 4.
    std::unique_ptr<IMesh> cylinder(renderer.CreateCylinderMesh(8.0, -1.5, 24, 1));
    ASSERT_NE(sphere, nullptr);
    ASSERT_NE(cylinder, nullptr);
    // For the cone, the base of radius 4 at distance 15 appears in the plane z = 0 with radius 4 *
    // 10 / 15 = 2.67. So x = 2 is covered and x = 3.5 is empty.
    const Case cases[] = {
        {"sphere",
         [](IRenderer& r) { r.DrawSphere(CPoint3(2, 1, 0), 2.0, 24, 12); },
         {{2, 1}, {3.5, 1}, {2, -0.5}},
         {{5, 1}, {2, 4}}},
        {"sphere mesh",
         [&](IRenderer& r) { r.DrawMeshAt(CPoint3(-3, 0, 0), sphere.get()); },
         {{-3, 0}, {-4.5, 0}},
         {{0, 0}, {-3, 3}}},
        {"cylinder",
         [](IRenderer& r) { r.DrawCylinder(CPoint3(-4, 0, 0), CPoint3(4, 0, 0), 1.5, 24, 1); },
         {{-3, 0}, {3, 0}, {0, 1}},
         {{0, 2.5}, {5.2, 0}}},
        // Inward normals, and a mesh turned between two points: the same
        // outline.
        {"inward cylinder mesh",
         [&](IRenderer& r)
         { r.DrawMeshBetween(CPoint3(0, -4, 0), CPoint3(0, 4, 0), cylinder.get()); },
         {{0, -3}, {0, 3}, {1, 0}},
         {{2.5, 0}, {0, 5.2}}},
        {"filled circle",
         [](IRenderer& r) { r.DrawCircle(CPoint3(0, 0, 0), CPoint3(0, 0, 1), 4.0, 32, true); },
         {{0, 0}, {3, 0}},
         {{5, 0}}},
        // Half a unit wide inside the radius.
        {"ring",
         [](IRenderer& r) { r.DrawCircle(CPoint3(0, 0, 0), CPoint3(0, 0, 1), 4.0, 48, false); },
         {{3.75, 0}, {0, -3.75}},
         {{0, 0}, {3, 0}, {4.5, 0}}},
        // Angles run clockwise from +y: 0..90 is the quarter towards +x.
        {"arc",
         [](IRenderer& r)
         { r.DrawArc(CPoint3(0, 0, 0), CPoint3(0, 0, 1), 4.0, 0.0, 90.0, 16, true); },
         {{2, 2}},
         {{-2, 2}, {2, -2}, {-2, -2}}},
        // A ring of radii 1.5 and 2 stretched twice along x.
        {"ellipse",
         [](IRenderer& r) { r.DrawEllipse(CPoint3(0, 0, 0), 4.0, 2.0, 48, false); },
         {{3.5, 0}, {-3.5, 0}, {0, 1.75}},
         {{0, 0}, {2.5, 0}, {0, 1.0}, {4.5, 0}}},
        // Tip 5 units from the eye, base of radius 4 at 15.
        {"cone",
         [](IRenderer& r) { r.DrawCone(CPoint3(0, 0, 5), CPoint3(0, 0, -1), 10.0, 4.0, 24, 1); },
         {{0, 0}, {2, 0}},
         {{3.5, 0}}},
    };
    for (const Case& c : cases)
    {
        const gltest::FramePicture picture =
            gltest::DrawFrame(target,
                              [&]
                              {
                                  renderer.SetCamera(&camera);
                                  // Flat shapes and inward facing ones have to show from this side
                                  // too, so nothing is culled.
                                  renderer.SetCullFace(CullMode::None);
                                  renderer.SetMaterial(nullptr);
                                  SetRGB(renderer, kRed);
                                  c.draw(renderer);
                              });
        // Without lighting or a material, what is covered has exactly the current colour, so no
        // tolerance is needed.
        for (const auto& [x, y] : c.covered)
        {
            const auto [px, py] = pixelOf(x, y);
            EXPECT_EQ(picture.At(px, py), kRed) << c.name << " at " << x << ", " << y;
        }
        for (const auto& [x, y] : c.empty)
        {
            const auto [px, py] = pixelOf(x, y);
            EXPECT_EQ(picture.At(px, py), kBlack) << c.name << " at " << x << ", " << y;
        }
    }
}

// First checks the sizes that DrawText reports, then the pixels that DrawLabelText leaves.
TEST_F(OpenGLRendererDrawTest, TextIsMeasuredAndDrawnInTheCurrentColour)
{
    // Measuring takes place outside DrawFrame, so the context is made current by hand.
    renderer.MakeCurrent();
    renderer.SetOrtho(0.0f, 64.0f, 0.0f, 64.0f);
    renderer.SetFont("Arial");
    // DrawText writes the width and height here. Starting from zero, a call that wrote nothing
    // would fail the checks below.
    double one[2] = {0.0, 0.0};
    double four[2] = {0.0, 0.0};
    renderer.DrawText("W", one);
    renderer.DrawText("WWWW", four);
    EXPECT_GT(one[0], 0.0);
    EXPECT_GT(one[1], 0.0);
    // Only more than twice the width is asked for, since the exact advance depends on the font.
    // The height must not depend on the number of letters.
    EXPECT_GT(four[0], 2.0 * one[0]);
    EXPECT_DOUBLE_EQ(four[1], one[1]);

    const gltest::FramePicture picture = gltest::DrawFrame(target,
                                                           [&]
                                                           {
                                                               PixelOrtho(renderer);
                                                               renderer.SetMaterial(nullptr);
                                                               // Moves the origin, so the text starts near the left
                                                               // side at half height instead of in the corner.
                                                               renderer.Translate(4, 32, 0);
                                                               SetRGB(renderer, kRed);
                                                               renderer.DrawLabelText("WWWW");
                                                           });
    // Drawn in the colour without a background: red on black, nothing else.
    EXPECT_GT(picture.Count(kRed), 10);
    EXPECT_EQ(picture.Count(kWhite), 0);
}
