#pragma once
// What the renderers' pixel tests draw with: a pixel view over a 64 x 64
// window, a textured quadrilateral, a picture of four coloured quarters, a
// textured material and the cube's faces.

#include "foundation/Point3.h"
#include "render/IRenderer.h"
#include "render/RenderMaterial.h"
#include "tests/support/DibCanvas.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace pixeltest
{

inline constexpr unsigned kRed = 0xFF0000u;
inline constexpr unsigned kGreen = 0x00FF00u;
inline constexpr unsigned kBlue = 0x0000FFu;
inline constexpr unsigned kWhite = 0xFFFFFFu;
inline constexpr unsigned kBlack = 0x000000u;

// Pixel units over the 64 x 64 window, depth -1 (far) .. 1 (near).
void PixelOrtho(IRenderer& renderer);

// The current colour, from 0xRRGGBB.
void SetRGB(IRenderer& renderer, unsigned rgb);

// A rectangle in the plane z facing +z, counter-clockwise unless clockwise
// is set, with texture coordinates 0..1 over it.
void Quad(IRenderer& renderer, double x0, double y0, double x1, double y1, double z = 0.0,
          bool clockwise = false);

// A 24-bit top-down picture of 4 x 4: the top left quarter red, top right
// green, bottom left blue, bottom right white.
class QuarteredBitmap
{
public:
    QuarteredBitmap();
    [[nodiscard]] HBITMAP Get() const noexcept { return m_bitmap.Bitmap(); }

private:
    kst::testdoc::DibSection m_bitmap{4, 4, kst::testdoc::DibFormat{24}};
};

// A material of the diffuse colour showing the bitmap once over 0..1.
[[nodiscard]] CRenderMaterial TexturedMaterial(HBITMAP bitmap, double r, double g, double b);

// The six faces of the cube -1..1 as quadrilaterals with their normals,
// counter-clockwise seen from outside.
struct CubeArrays
{
    CubeArrays();
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<std::int32_t> indices;
};

} // namespace pixeltest
