/*
 * Sets the view and colour, draws quadrilaterals and builds the picture, material and cube for
 * pixel tests. SetRGB and QuarteredBitmap both split 0xRRGGBB values into channels, so one
 * constant can name a drawn colour and a bitmap pixel alike. Quad opens and closes its own quad
 * batch, so callers do not wrap it in one.
 */
#include "tests/render/PixelDrawing.h"

#include <utility>

namespace pixeltest
{

void PixelOrtho(IRenderer& renderer)
{
    renderer.SetOrtho(0.0f, 64.0f, 0.0f, 64.0f);
}

void SetRGB(IRenderer& renderer, unsigned rgb)
{
    renderer.SetColor(((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f,
                      (rgb & 0xFF) / 255.0f, 1.0f);
}

void Quad(IRenderer& renderer, double x0, double y0, double x1, double y1, double z, bool clockwise)
{
    CPoint3 corners[4] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    double texCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const CPoint3 normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    // Swapping corners 1 and 3 reverses the order while corner 0 stays first. Their texture
    // coordinates move along, so the picture lies the same way; the normals stay +z.
    if (clockwise)
    {
        std::swap(corners[1], corners[3]);
        std::swap(texCoords[2], texCoords[6]);
        std::swap(texCoords[3], texCoords[7]);
    }
    renderer.BeginQuads();
    renderer.DrawQuad(corners, normals, texCoords);
    renderer.EndQuads();
}

QuarteredBitmap::QuarteredBitmap()
{
    if (!m_bitmap)
        return;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const unsigned rgb = y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite);
            // The RGB macro packs red into the lowest byte while the constants hold it in the
            // highest, so the channels are taken apart first.
            m_bitmap.Put(x, y, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
        }
}

CRenderMaterial TexturedMaterial(HBITMAP bitmap, double r, double g, double b)
{
    CRenderMaterial material(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                             1.0f);
    material.SetTextureSlotImage(CRenderMaterial::kColorChannel, bitmap);
    material.GetChannel(CRenderMaterial::kColorChannel).SetSize(1.0, 1.0);
    return material;
}

CubeArrays::CubeArrays()
{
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
            // (u, v, n) is a cyclic order of x, y, z, so u cross v points along +n. Mirroring u on
            // a negative face keeps it counter-clockwise from outside: face 1 starts at (1, -1,
            // -1).
            p[u] = static_cast<float>(corners[c][0] * sign);
            p[v] = static_cast<float>(corners[c][1]);
            float normal[3] = {};
            normal[n] = static_cast<float>(sign);
            vertices.insert(vertices.end(), p, p + 3);
            normals.insert(normals.end(), normal, normal + 3);
            indices.push_back(static_cast<std::int32_t>(indices.size()));
        }
    }
}

} // namespace pixeltest
