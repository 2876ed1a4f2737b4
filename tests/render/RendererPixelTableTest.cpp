// What both 3D renderers, OpenGL and Direct3D, put on the screen where they
// share their expectations: one table of pixel tests run over both.

#include "render/CacheObject.h"
#include "render/CacheObjectRecorder.h"
#include "render/HitTestRecord.h"
#include "render/IScene.h"
#include "render/Light.h"
#include "render/PrimitiveSet.h"
#include "render/RenderCamera.h"
#include "render/RenderClasses.h"
#include "render/RenderMaterial.h"
#include "tests/render/D3DTestSupport.h"
#include "tests/render/GLTestSupport.h"
#include "tests/support/DibCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Colours are written 0xRRGGBB. A COLORREF holds its bytes the other way round, so these values
// have to be taken apart before they go to RGB().
constexpr unsigned kRed = 0xFF0000u;
constexpr unsigned kGreen = 0x00FF00u;
constexpr unsigned kBlue = 0x0000FFu;
constexpr unsigned kWhite = 0xFFFFFFu;
constexpr unsigned kBlack = 0x000000u;

// Makes one unit one pixel on the 64 x 64 picture, with y growing upwards, so the coordinates of a
// test's shapes are also the positions it reads back.
void PixelOrtho(IRenderer& renderer)
{
    renderer.SetOrtho(0.0f, 64.0f, 0.0f, 64.0f);
}

// Corners run counter-clockwise from the lower left, with normals towards the viewer. The texture
// coordinates run from 0 to 1 along both sides, so one whole picture covers the quad whatever its
// size.
void Quad(IRenderer& renderer, double x0, double y0, double x1, double y1, double z = 0.0)
{
    const CPoint3 corners[4] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    const double texCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const CPoint3 normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    renderer.BeginQuads();
    renderer.DrawQuad(corners, normals, texCoords);
    renderer.EndQuads();
}

// A 24-bit picture of 4 x 4: the top left quarter red, top right green,
// bottom left blue, bottom right white.
class QuarteredBitmap
{
public:
    QuarteredBitmap()
    {
        // If the bitmap could not be made, the constructor leaves it empty. The tests therefore
        // assert that Get() is not null before they build a material from it.
        if (!m_bitmap)
            return;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                // Row 0 is the top of the picture. For example, x = 3, y = 0 picks kGreen,
                // 0x00FF00, which is split into RGB(0, 255, 0).
                const unsigned rgb = y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite);
                m_bitmap.Put(x, y, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
            }
    }
    [[nodiscard]] HBITMAP Get() const noexcept { return m_bitmap.Bitmap(); }

private:
    kst::testdoc::DibSection m_bitmap{4, 4, kst::testdoc::DibFormat{24}};
};

// Builds a material with both a picture and a plain diffuse colour, so a pixel shows which of the
// two was used. At size 1 x 1 the picture fills one unit of texture space, so its 4 pixels a side
// give 4 pixels per unit.
CRenderMaterial TexturedMaterial(HBITMAP bitmap, double r, double g, double b)
{
    CRenderMaterial material(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                             1.0f);
    material.SetTextureSlotImage(CRenderMaterial::kColorChannel, bitmap);
    material.GetChannel(CRenderMaterial::kColorChannel).SetSize(1.0, 1.0);
    return material;
}

// The six faces of the cube -1..1 as quadrilaterals with their normals,
// counter-clockwise seen from outside.
struct CubeArrays
{
    CubeArrays()
    {
        // Each row lists the axes u, v and n, in cyclic order, so that u cross v points along +n.
        // Each row appears twice, for the positive and the negative face. Another order would turn
        // the winding around.
        const int axes[6][3] = {{0, 1, 2}, {0, 1, 2}, {1, 2, 0}, {1, 2, 0}, {2, 0, 1}, {2, 0, 1}};
        for (int face = 0; face < 6; ++face)
        {
            const double sign = face % 2 == 0 ? 1.0 : -1.0;
            const int n = axes[face][2];
            const int u = axes[face][0];
            const int v = axes[face][1];
            const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int c = 0; c < 4; ++c)
            {
                float p[3] = {};
                p[n] = static_cast<float>(sign);
                // Only u is mirrored on negative faces, which keeps them counter-clockwise from
                // outside. Face 1 starts (1, -1, -1), (-1, -1, -1), (-1, 1, -1): its edges (-2, 0,
                // 0) and (0, 2, 0) have a cross product along -z, the outward side.
                p[u] = static_cast<float>(corners[c][0] * sign);
                p[v] = static_cast<float>(corners[c][1]);
                float normal[3] = {};
                normal[n] = static_cast<float>(sign);
                vertices.insert(vertices.end(), p, p + 3);
                normals.insert(normals.end(), normal, normal + 3);
                // Vertices are not shared between faces, because each corner needs the normal of
                // its own face. The indices therefore simply count from 0 to 23, next to 72 vertex
                // floats.
                indices.push_back(static_cast<std::int32_t>(indices.size()));
            }
        }
    }
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<std::int32_t> indices;
};

// Runs each test once per renderer name. GoogleTest builds a new fixture for every test, so each
// starts with its own target, and lights, flags or materials set by one test do not reach the
// next.
class RendererPixelTable : public ::testing::TestWithParam<std::string>
{
protected:
    // Runs once, before the first test of the suite makes its target.
    static void SetUpTestSuite() { RegisterRenderClasses(); }
    void SetUp() override
    {
        gltest::RequireDisplay();
        target = d3dtest::MakeTarget(GetParam());
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use the
        // target without checking it again.
        ASSERT_TRUE(target->Ready()) << GetParam() << "\n" << gltest::ReadErrorLog();
    }

    std::unique_ptr<d3dtest::RendererTarget> target;
    IRenderer& renderer() { return target->Renderer(); }
};

} // namespace

// The camera sees the +x, -y and +z faces. The light's position serves as a direction, and with no
// specular part the colour of a face depends only on the angle between its normal and that
// direction, not on the eye.
TEST_P(RendererPixelTable, LitCubeShowsEachFaceInTheColourOfItsAngleToTheLight)
{
    IRenderer& r = renderer();
    const CPoint3 eye(5.0, -7.0, 4.0);
    XRenderCamera camera(eye, CPoint3(0, 0, 0), 40.0f, 1.0f);
    CRenderMaterial material(0.8f, 0.4f, 0.2f, 1.0f);
    auto light = std::make_shared<CLight>();
    light->position = CPoint3(1.0, -2.0, 3.0);
    light->ambient[0] = light->ambient[1] = light->ambient[2] = 0.1;
    light->diffuse[0] = light->diffuse[1] = light->diffuse[2] = 0.9;
    light->specular[0] = light->specular[1] = light->specular[2] = 0.0;
    const double globalAmbient = 0.2;

    const CubeArrays cube;
    XPrimitiveSet set;
    // The counts for vertices and normals are numbers of floats, 72 each, not numbers of vertices.
    // The set has no texture coordinates.
    set.Init(PrimitiveType::Quads, static_cast<std::int32_t>(cube.indices.size()),
             cube.indices.data(), static_cast<std::int32_t>(cube.vertices.size()),
             cube.vertices.data(), static_cast<std::uint32_t>(cube.normals.size()),
             cube.normals.data(), 0, nullptr, 2, false, 0);
    set.material = &material;

    const d3dtest::Picture picture = target->Frame(
        [&]
        {
            r.SetCamera(&camera);
            r.SetLight(0, light);
            r.SetAmbientLight(static_cast<float>(globalAmbient), static_cast<float>(globalAmbient),
                              static_cast<float>(globalAmbient), 1.0f);
            r.SetRenderFlags(RenderFlag::Smooth | RenderFlag::Lighting);
            // Camera, light, ambient colour and flags are all set before this call puts the view
            // and the lights in force, and the cube is drawn only after it.
            r.ApplyViewAndLights();
            r.DrawPrimitiveSet(set);
        });

    CPoint3 toLight = light->position;
    toLight.Normalize();
    struct Face
    {
        CPoint3 centre;
        CPoint3 normal;
    };
    for (const Face& face :
         {Face{{1, 0, 0}, {1, 0, 0}}, Face{{0, -1, 0}, {0, -1, 0}}, Face{{0, 0, 1}, {0, 0, 1}}})
    {
        // Ambient and diffuse material colours are both the diffuse colour.
        const double lit =
            globalAmbient + light->ambient[0] + std::max(0.0, face.normal.Dot(toLight)) * 0.9;
        const unsigned expected = gltest::PackRGB(0.8 * lit, 0.4 * lit, 0.2 * lit);
        // Finds the pixel where the face's centre lands. Eye, target, up vector, the angle of 40
        // degrees and the size of 64 must agree with the camera above, or the sample would come
        // from another face or the background.
        const gltest::WindowPosition at =
            gltest::ProjectThroughCamera(face.centre, eye, CPoint3(), camera.GetUp(), 40.0, 64, 64);
        const unsigned pixel = picture.At(static_cast<int>(at.x), static_cast<int>(at.y));
        EXPECT_TRUE(gltest::IsNearRGB(pixel, expected, 3))
            << "face " << face.normal.x << face.normal.y << face.normal.z << ": "
            << gltest::RGBText(pixel) << " instead of " << gltest::RGBText(expected);
    }
    // The cube must stay clear of the picture's corners. Coloured pixels there would mean a view
    // that is too narrow or a background that was not cleared.
    for (const auto& [x, y] :
         {std::pair{1, 1}, std::pair{62, 1}, std::pair{1, 62}, std::pair{62, 62}})
        EXPECT_EQ(picture.At(x, y), kBlack) << x << ", " << y;
}

TEST_P(RendererPixelTable, TexturedQuadShowsItsPictureUpright)
{
    IRenderer& r = renderer();
    const QuarteredBitmap bitmap;
    ASSERT_NE(bitmap.Get(), nullptr);
    // The diffuse colour matches none of the four picture colours, so the exact comparisons below
    // fail if it shows through or tints the picture.
    CRenderMaterial material = TexturedMaterial(bitmap.Get(), 0.2, 0.6, 0.4);
    const d3dtest::Picture picture = target->Frame(
        [&]
        {
            PixelOrtho(r);
            r.SetMaterial(&material);
            // The quad is 48 pixels wide with its middle at 32, so 20 and 44 are the centres of
            // its quarters, far from the borders where texture filtering could mix colours.
            Quad(r, 8, 8, 56, 56);
        });
    EXPECT_EQ(picture.At(20, 44), kRed) << gltest::RGBText(picture.At(20, 44));
    EXPECT_EQ(picture.At(44, 44), kGreen) << gltest::RGBText(picture.At(44, 44));
    EXPECT_EQ(picture.At(20, 20), kBlue) << gltest::RGBText(picture.At(20, 20));
    EXPECT_EQ(picture.At(44, 20), kWhite) << gltest::RGBText(picture.At(44, 20));
    EXPECT_EQ(picture.At(4, 4), kBlack);
    const MaterialChannel& channel = material.GetChannel(CRenderMaterial::kColorChannel);
    ASSERT_NE(channel.GetTexture(), nullptr);
    // The 4 pixels of the bitmap spread over a channel size of 1 give 4 pixels per unit. This is
    // read after the frame, when the texture has been made.
    EXPECT_DOUBLE_EQ(channel.GetPixelsPerUnitU(), 4.0);
    EXPECT_DOUBLE_EQ(channel.GetPixelsPerUnitV(), 4.0);
}

TEST_P(RendererPixelTable, TextureRotationTurnsThePictureAQuarterTurn)
{
    IRenderer& r = renderer();
    const QuarteredBitmap bitmap;
    ASSERT_NE(bitmap.Get(), nullptr);
    CRenderMaterial material = TexturedMaterial(bitmap.Get(), 0.2, 0.6, 0.4);
    material.SetTextureRotation(90);
    const d3dtest::Picture picture = target->Frame(
        [&]
        {
            PixelOrtho(r);
            r.SetMaterial(&material);
            Quad(r, 8, 8, 56, 56);
        });
    // (u, v) is scaled to (u, -v), then turned a quarter counter-clockwise
    // to (v, u): the picture appears mirrored along its diagonal.
    EXPECT_EQ(picture.At(20, 44), kGreen) << gltest::RGBText(picture.At(20, 44));
    // Compared with the upright picture, each colour has moved on by one corner counter-clockwise:
    // green from the top right to the top left, white from the bottom right to the top right.
    EXPECT_EQ(picture.At(44, 44), kWhite) << gltest::RGBText(picture.At(44, 44));
    EXPECT_EQ(picture.At(20, 20), kRed) << gltest::RGBText(picture.At(20, 20));
    EXPECT_EQ(picture.At(44, 20), kBlue) << gltest::RGBText(picture.At(44, 20));
}

TEST_P(RendererPixelTable, TexturingFlagSwitchesBetweenPictureAndDiffuseColour)
{
    IRenderer& r = renderer();
    const QuarteredBitmap bitmap;
    ASSERT_NE(bitmap.Get(), nullptr);
    CRenderMaterial material = TexturedMaterial(bitmap.Get(), 0.2, 0.6, 0.4);
    // The same material is drawn both times, so the flag alone decides the result. The sampled
    // point lies in the picture's red quarter; with the flag off it must show 0.2, 0.6, 0.4
    // instead.
    struct Case
    {
        int flags;
        unsigned expected;
    };
    for (const Case& c :
         {Case{RenderFlag::Texturing, kRed}, Case{0, gltest::PackRGB(0.2, 0.6, 0.4)}})
    {
        const d3dtest::Picture picture = target->Frame(
            [&]
            {
                r.SetRenderFlags(c.flags);
                PixelOrtho(r);
                r.SetMaterial(&material);
                Quad(r, 8, 8, 56, 56);
            });
        EXPECT_TRUE(gltest::IsNearRGB(picture.At(20, 44), c.expected, 1))
            << c.flags << ": " << gltest::RGBText(picture.At(20, 44));
    }
}

TEST_P(RendererPixelTable, LightingFlagsDecideWhetherTheLightShadesTheSurface)
{
    IRenderer& r = renderer();
    // The light falls at 60 degrees onto the square facing +z. OpenGL
    // places an eye-fixed light in the eye's space, which the pixel view
    // keeps; Direct3D places lights along the world's axes, so there the
    // light is fixed in the world.
    auto light = std::make_shared<CLight>();
    light->space = GetParam() == "OpenGL" ? 1 : 0;
    // The vector has length 2, so its cosine with the +z normal is 1 / 2. With the diffuse part
    // left at CLight's default, the material's 0.5 is expected to come out as 0.5 * 0.5 = 0.25.
    light->position = CPoint3(std::sqrt(3.0), 0.0, 1.0);
    light->ambient[0] = light->ambient[1] = light->ambient[2] = 0.0;
    light->specular[0] = light->specular[1] = light->specular[2] = 0.0;
    CRenderMaterial material(0.5f, 0.5f, 0.5f, 1.0f);
    struct Case
    {
        const char* name;
        int flags;
        bool installLight;
        unsigned expected;
    };
    // With the lighting flag set but no light installed, the surface keeps its plain colour
    // instead of turning black, although the ambient light is 0. NoLighting wins over Lighting and
    // gives white, not the material's grey.
    const Case cases[] = {
        {"lit", RenderFlag::Lighting, true, gltest::PackRGB(0.25, 0.25, 0.25)},
        {"flag off", 0, true, gltest::PackRGB(0.5, 0.5, 0.5)},
        {"no light", RenderFlag::Lighting, false, gltest::PackRGB(0.5, 0.5, 0.5)},
        {"no lighting", RenderFlag::Lighting | RenderFlag::NoLighting, true, kWhite},
    };
    for (const Case& c : cases)
    {
        // The target is shared by all four cases, so the slot is written every time. Passing null
        // removes the light that the previous case installed.
        r.SetLight(0, c.installLight ? light : nullptr);
        const d3dtest::Picture picture = target->Frame(
            [&]
            {
                r.SetAmbientLight(0, 0, 0, 1);
                r.SetRenderFlags(c.flags);
                PixelOrtho(r);
                r.ApplyViewAndLights();
                // ApplyViewAndLights took the camera's view: back to pixels.
                PixelOrtho(r);
                r.SetMaterial(&material);
                Quad(r, 8, 8, 56, 56);
            });
        const unsigned pixel = picture.At(32, 32);
        EXPECT_TRUE(gltest::IsNearRGB(pixel, c.expected, 2))
            << c.name << ": " << gltest::RGBText(pixel);
    }
}

// Items are placed through scaling transforms: a surface is lit alike at
// any scale.
TEST_P(RendererPixelTable, ScaledSurfacesAreLitAsUnscaledOnes)
{
    IRenderer& r = renderer();
    auto light = std::make_shared<CLight>();
    light->space = GetParam() == "OpenGL" ? 1 : 0;
    light->position = CPoint3(std::sqrt(3.0), 0.0, 1.0);
    light->ambient[0] = light->ambient[1] = light->ambient[2] = 0.0;
    light->specular[0] = light->specular[1] = light->specular[2] = 0.0;
    CRenderMaterial material(0.5f, 0.5f, 0.5f, 1.0f);
    r.SetLight(0, light);
    // Draws the square at one scale and returns its middle pixel. All state is set again in every
    // frame, so the scale is the only difference between two calls.
    const auto draw = [&](float scale)
    {
        return target
            ->Frame(
                [&]
                {
                    r.SetAmbientLight(0, 0, 0, 1);
                    r.SetRenderFlags(RenderFlag::Lighting);
                    PixelOrtho(r);
                    r.ApplyViewAndLights();
                    PixelOrtho(r);
                    r.SetMaterial(&material);
                    r.PushMatrix();
                    // Moves the centre to the origin, scales, and moves it back, so the point 32,
                    // 32 stays fixed. The square 16..48 becomes 24..40 at scale 0.5 and 0..64 at
                    // scale 2, and the sampled pixel is covered each time.
                    r.Translate(32.0f, 32.0f, 0.0f);
                    r.Scale(scale, scale, scale);
                    r.Translate(-32.0f, -32.0f, 0.0f);
                    Quad(r, 16, 16, 48, 48);
                    r.PopMatrix();
                })
            .At(32, 32);
    };
    // The unscaled result is checked against 0.25 first; otherwise the scaled ones could agree
    // with a wrong reference. A scaling transform also changes the length of normals, and unless
    // they are brought back to unit length the brightness would follow the scale.
    const unsigned unscaled = draw(1.0f);
    EXPECT_TRUE(gltest::IsNearRGB(unscaled, gltest::PackRGB(0.25, 0.25, 0.25), 2))
        << gltest::RGBText(unscaled);
    for (float scale : {0.75f, 0.5f, 2.0f})
    {
        const unsigned pixel = draw(scale);
        EXPECT_TRUE(gltest::IsNearRGB(pixel, unscaled, 2))
            << "scale " << scale << ": " << gltest::RGBText(pixel) << " instead of "
            << gltest::RGBText(unscaled);
    }
}

TEST_P(RendererPixelTable, PickNearestFindsTheNameDrawnUnderThePoint)
{
    IRenderer& r = renderer();
    // The eye looks along +y from 20 units away. With 45 degrees the view reaches about 8.3 units
    // to each side, so pixel 20 lies near x = -3.1, inside A, and pixel 44 near x = 3.1, inside B.
    XRenderCamera camera(CPoint3(0, -20, 0), CPoint3(0, 0, 0), 45.0f, 1.0f);
    gltest::FunctionScene scene(
        [&](IRenderer& into)
        {
            into.SetMaterial(nullptr);
            // A on the left, B on the right, both facing the eye.
            into.LoadName(7);
            const CPoint3 a[4] = {{-6, 0, -3}, {-1, 0, -3}, {-1, 0, 3}, {-6, 0, 3}};
            into.DrawPolygon(4, a, nullptr, nullptr);
            into.LoadName(9);
            const CPoint3 b[4] = {{1, 0, -3}, {6, 0, -3}, {6, 0, 3}, {1, 0, 3}};
            into.DrawPolygon(4, b, nullptr, nullptr);
        });
    (void)target->Frame(
        [&]
        {
            r.SetCamera(&camera);
            r.SetCullFace(CullMode::None);
            r.ApplyViewAndLights();
        });
    r.SetCullFace(CullMode::None);
    // Window positions from the top left: A lies left of the middle, B right.
    EXPECT_EQ(r.PickNearest(20, 32, scene), 7u);
    EXPECT_EQ(r.PickNearest(44, 32, scene), 9u);
    // This point is in the gap between the squares and above their tops, at a height of about 7.2
    // against 3. A pick that hits nothing answers 0, so 0 cannot serve as the name of an item.
    EXPECT_EQ(r.PickNearest(32, 4, scene), 0u);
    std::vector<XHitTestRecord> hits;
    EXPECT_TRUE(r.PickAll(44, 32, scene, hits));
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().name, 9u);
    // Picking leaves the renderer drawing as before.
    EXPECT_EQ(r.GetRenderFlags() & RenderFlag::PickMode, 0);
}

TEST_P(RendererPixelTable, RecordedSceneReplaysAsItDrawsDirectly)
{
    IRenderer& r = renderer();
    XRenderCamera camera(CPoint3(6.0, -30.0, 8.0), CPoint3(0, 0, 0), 45.0f, 1.0f);
    auto light = std::make_shared<CLight>();
    light->position = CPoint3(-1.0, -3.0, 2.0);
    light->ambient[0] = light->ambient[1] = light->ambient[2] = 0.2;
    light->specular[0] = light->specular[1] = light->specular[2] = 0.0;
    CRenderMaterial material(0.2f, 0.4f, 0.9f, 1.0f);
    // Takes the interface rather than r, so that the very same calls can go to the renderer or to
    // the recorder.
    const auto scene = [&](IRenderer& into)
    {
        into.SetColor(0.9f, 0.2f, 0.1f, 1.0f);
        // With its normals: the Direct3D renderer computes none for polygons.
        const CPoint3 triangle[3] = {{-8, 0, -6}, {0, 0, -6}, {-4, 0, 2}};
        const CPoint3 normals[3] = {{0, -1, 0}, {0, -1, 0}, {0, -1, 0}};
        into.DrawPolygonWithNormals(3, triangle, normals, nullptr, nullptr);
        into.SetMaterial(&material);
        const CPoint3 quad[4] = {{-7, -1, 3}, {7, -1, 3}, {7, -1, 8}, {-7, -1, 8}};
        into.BeginQuads();
        // A null colour array leaves the quad to the material set above, while the triangle before
        // it and the segments after it follow SetColor.
        into.DrawQuadColored(quad, nullptr);
        into.EndQuads();
        into.SetColor(1.0f, 1.0f, 0.0f, 1.0f);
        const CPoint3 segments[4] = {{-9, -2, -9}, {9, -2, -9}, {-9, -2, 9.5}, {9, -2, 9.5}};
        into.BeginSegments();
        into.DrawSegment(segments, true);
        into.DrawSegment(segments + 2, true);
        into.EndSegments();
    };
    // Sets the same starting state for both pictures. Clearing the material matters, because the
    // scene ends with its own material still set and the second frame would otherwise begin with
    // it.
    const auto frame = [&](const std::function<void()>& draw)
    {
        return target->Frame(
            [&]
            {
                r.SetCamera(&camera);
                r.SetLight(0, light);
                r.SetAmbientLight(0.1f, 0.1f, 0.1f, 1.0f);
                r.SetRenderFlags(RenderFlag::Smooth | RenderFlag::Lighting);
                r.ApplyViewAndLights();
                r.SetCullFace(CullMode::None);
                r.SetMaterial(nullptr);
                draw();
            });
    };
    const d3dtest::Picture direct = frame([&] { scene(r); });
    XCacheObjectRecorder recorder;
    // The recorder is made ready by the renderer that will replay it. The scene then goes to the
    // recorder alone, and the finished object is drawn later in a frame of its own.
    r.BeginCacheObject(recorder);
    scene(recorder);
    RCXCacheObject object = recorder.GetCacheObject();
    ASSERT_TRUE(object);
    const d3dtest::Picture replayed = frame([&] { object->Render(&r); });
    // More than 400 of the 4096 pixels must be drawn, so that two empty pictures cannot pass as
    // equal.
    EXPECT_GT(64 * 64 - direct.Count(kBlack), 400);
    // Counts the pixels that differ by more than the tolerance of 3. Only the first five are
    // reported, which is enough to fail the test without flooding the output.
    int differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (!gltest::IsNearRGB(replayed.At(x, y), direct.At(x, y), 3) && ++differing <= 5)
                ADD_FAILURE() << x << ", " << y << ": " << gltest::RGBText(replayed.At(x, y))
                              << " replayed, " << gltest::RGBText(direct.At(x, y)) << " direct";
}

namespace
{

// The square 16..48 in pixel units at depth z, as four vertices, with
// normals towards the viewer and texture coordinates 0..1.
struct SquareArrays
{
    // The vertices run counter-clockwise: 0 lower left, 1 lower right, 2 upper right, 3 upper
    // left. The index lists of the tests depend on this order.
    explicit SquareArrays(float z = 0.0f)
        : vertices{16, 16, z, 48, 16, z, 48, 48, z, 16, 48, z},
          normals{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, texCoords{0, 0, 1, 0, 1, 1, 0, 1}
    {
    }
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<float> texCoords;
};

// Passes the array sizes as counts of floats: 12 for vertices, 12 for normals, 8 for texture
// coordinates. The set refers to the caller's material, which therefore has to live until the set
// has been drawn.
XPrimitiveSet MakeSet(std::uint32_t type, const std::vector<std::int32_t>& indices,
                      const SquareArrays& arrays, const CRenderMaterial* material)
{
    XPrimitiveSet set;
    set.Init(type, static_cast<std::int32_t>(indices.size()), indices.data(),
             static_cast<std::int32_t>(arrays.vertices.size()), arrays.vertices.data(),
             static_cast<std::uint32_t>(arrays.normals.size()), arrays.normals.data(),
             static_cast<std::uint32_t>(arrays.texCoords.size()), arrays.texCoords.data(), 2, false,
             0);
    set.material = material;
    return set;
}

} // namespace

TEST_P(RendererPixelTable, EachSetTypeDrawsItsPrimitives)
{
    IRenderer& r = renderer();
    const SquareArrays square;
    CRenderMaterial material(1.0f, 0.0f, 0.0f, 1.0f);
    struct Case
    {
        const char* name;
        std::uint32_t type;
        std::vector<std::int32_t> indices;
        bool centre;
        bool bottomEdge;
        int minimumPixels;
    };
    // The filled square has 32 * 32 = 1024 pixels, so 1000 leaves a little room at the edges. The
    // strip lists 0, 1, 3, 2 because its triangles 0-1-3 and 1-3-2 together cover the square. As
    // lines, the indices give only the bottom side 0-1 and the top side 2-3. Type 6 must draw
    // nothing, even with valid triangle indices.
    const Case cases[] = {
        {"triangles", PrimitiveType::Triangles, {0, 1, 2, 0, 2, 3}, true, true, 1000},
        {"quads", PrimitiveType::Quads, {0, 1, 2, 3}, true, true, 1000},
        {"strip", PrimitiveType::TriangleStrip, {0, 1, 3, 2}, true, true, 1000},
        {"fan", PrimitiveType::TriangleFan, {0, 1, 2, 3}, true, true, 1000},
        {"lines", PrimitiveType::Lines, {0, 1, 2, 3}, false, true, 30},
        {"points", PrimitiveType::Points, {0, 1, 2, 3}, false, false, 1},
        {"type 6", 6, {0, 1, 2, 0, 2, 3}, false, false, 0},
    };
    for (const Case& c : cases)
    {
        const XPrimitiveSet set = MakeSet(c.type, c.indices, square, &material);
        const d3dtest::Picture picture = target->Frame(
            [&]
            {
                r.SetRenderFlags(0);
                // With culling off, the winding of a primitive cannot hide it, and a missing shape
                // means its type was not drawn.
                r.SetCullFace(CullMode::None);
                PixelOrtho(r);
                r.DrawPrimitiveSet(set);
            });
        EXPECT_EQ(picture.At(32, 32) == kRed, c.centre) << c.name;
        // A line along the pixel boundary y = 16 lights the row above it in
        // OpenGL and may light the row below it in Direct3D.
        const bool onEdge = picture.At(32, 16) == kRed ||
                            (c.type == PrimitiveType::Lines && picture.At(32, 15) == kRed);
        EXPECT_EQ(onEdge, c.bottomEdge) << c.name;
        EXPECT_GE(picture.Count(kRed), c.minimumPixels) << c.name;
        // A minimum of 0 would accept any count, so for the type that draws nothing the count must
        // be exactly 0.
        if (c.minimumPixels == 0)
            EXPECT_EQ(picture.Count(kRed), 0) << c.name;
    }
}

TEST_P(RendererPixelTable, TransparentSetsWaitForTheEndOfTheFrameWhenSorting)
{
    // A translucent blue set in front, drawn before an opaque red square
    // behind it: held back, it is blended over the red at the end; drawn at
    // once it leaves the depth buffer open and the red covers it.
    const SquareArrays front(0.5f);
    CRenderMaterial glass(0.0f, 0.0f, 1.0f, 0.5f);
    glass.SetTransparent(true);
    const std::vector<std::int32_t> indices = {0, 1, 2, 3};
    const XPrimitiveSet set = MakeSet(PrimitiveType::Quads, indices, front, &glass);
    CRenderMaterial opaque(1.0f, 0.0f, 0.0f, 1.0f);
    const SquareArrays back(-0.5f);
    const XPrimitiveSet behind = MakeSet(PrimitiveType::Quads, indices, back, &opaque);

    // Takes the target as an argument, so the same two sets can be drawn on a sorting and on a
    // plain one. The middle pixel lies inside both squares.
    const auto frame = [&](d3dtest::RendererTarget& on, int flags)
    {
        IRenderer& r = on.Renderer();
        return on
            .Frame(
                [&]
                {
                    r.SetRenderFlags(flags);
                    PixelOrtho(r);
                    r.EnableAlpha(true);
                    r.DrawPrimitiveSet(set);
                    r.DrawPrimitiveSet(behind);
                })
            .At(32, 32);
    };
    // SetUp checks only the fixture's own target, so this second one needs its own check before
    // use.
    const std::unique_ptr<d3dtest::RendererTarget> sorted = d3dtest::MakeTarget(GetParam(), true);
    ASSERT_TRUE(sorted->Ready());
    // Half of the blue over half of the red: 0.5 * (0, 0, 1) + 0.5 * (1, 0, 0) = (0.5, 0, 0.5).
    const unsigned blended = gltest::PackRGB(0.5, 0.0, 0.5);
    const unsigned pixel = frame(*sorted, RenderFlag::Texturing);
    EXPECT_TRUE(gltest::IsNearRGB(pixel, blended, 2)) << gltest::RGBText(pixel);
    // Without texturing nothing is held back.
    EXPECT_EQ(frame(*sorted, 0), kRed);
    // The table's own target does not sort.
    EXPECT_EQ(frame(*target, RenderFlag::Texturing), kRed);
}

// These strings select the target in MakeTarget, are compared with "OpenGL" where the light's
// space is chosen, and end the test names. A changed spelling has to be carried through all these
// places, and GoogleTest accepts only letters, digits and underscores in such names.
INSTANTIATE_TEST_SUITE_P(BothRenderers, RendererPixelTable,
                         ::testing::Values(std::string("OpenGL"), std::string("Direct3D")),
                         [](const ::testing::TestParamInfo<std::string>& info)
                         { return info.param; });
