// Direct3D textures made from material channels: the picture in a system-
// memory copy with all its mip levels, transparency from an opacity image
// or a colour key, and the device copy that a lost device takes away.

#include "render/D3D9Texture.h"

#include "render/D3D9TextureCache.h"
#include "render/MaterialChannel.h"
#include "tests/render/D3DTestSupport.h"
#include "tests/render/GLTestSupport.h"
#include "tests/support/DibCanvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace
{

// Each test makes its textures on the device of a small renderer window and then reads single
// texels back from the system-memory copy. That copy is compared rather than anything drawn, so
// the expected values are exact A8R8G8B8 numbers with alpha in the top byte.
class D3D9TextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::RequireDisplay();
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use the
        // device without checking it.
        ASSERT_TRUE(target.Ready()) << gltest::ReadErrorLog();
        device = static_cast<IUnknown*>(target.renderer.GetDevice());
    }

    // Texel (x, y) of level 0 of the system-memory copy, as A8R8G8B8.
    static std::uint32_t Texel(XD3D9Texture& texture, int x, int y)
    {
        // A failed lock returns 0xDEADBEEF, a value no test here expects, so it shows up as a
        // mismatch. The caller must keep x and y inside level 0, as neither is checked.
        D3DLOCKED_RECT locked{};
        if (FAILED(
                texture.GetSystemMemoryTexture()->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
            return 0xDEADBEEFu;
        // Pitch counts bytes and can be larger than 4 * width, so the row is stepped on a BYTE
        // pointer. Only then does the cast let x count whole 32-bit texels.
        const std::uint32_t value = reinterpret_cast<const std::uint32_t*>(
            static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch)[x];
        texture.GetSystemMemoryTexture()->UnlockRect(0);
        return value;
    }

    d3dtest::D3DRendererOnWindow target{32, 32};
    IUnknown* device = nullptr;
};

// A picture of width x height whose pixels come from a function.
template <typename Colour>
std::unique_ptr<kst::testdoc::DibSection> Picture(int width, int height, Colour colour)
{
    // A 24-bit picture has no alpha of its own, so any alpha seen in a texel was made while the
    // texture was built. The tests declare the picture before the channel that uses it, so it is
    // destroyed after it.
    auto bitmap =
        std::make_unique<kst::testdoc::DibSection>(width, height, kst::testdoc::DibFormat{24});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->Put(x, y, colour(x, y));
    return bitmap;
}

} // namespace

TEST_F(D3D9TextureTest, ColourKeyMakesExactlyThatColourTransparent)
{
    // The right half differs from the key by a single step of red, 254 against 255, so a match
    // with any tolerance would wrongly clear it too.
    const auto bitmap =
        Picture(8, 8, [](int x, int y) { return x < 4 ? RGB(255, 255, 255) : RGB(254, 255, 255); });
    MaterialChannel colour;
    colour.SetBitmap(bitmap->Bitmap());
    MaterialChannel key;
    key.SetColor(RGB(255, 255, 255));
    XD3D9Texture texture("keyed");
    ASSERT_TRUE(texture.Create(colour, key, nullptr, device));
    EXPECT_EQ(texture.GetWidth(), 8);
    EXPECT_EQ(texture.GetHeight(), 8);
    // Only alpha drops to 0; the keyed texel keeps its white. The neighbouring colour stays opaque
    // with its red of 0xFE unchanged.
    EXPECT_EQ(Texel(texture, 1, 1), 0x00FFFFFFu);
    EXPECT_EQ(Texel(texture, 6, 1), 0xFFFEFFFFu);
    EXPECT_NE(texture.GetDeviceTexture(), nullptr);
    // Halving 8 x 8 down to a single texel gives 8, 4, 2 and 1, hence four levels.
    EXPECT_EQ(texture.GetSystemMemoryTexture()->GetLevelCount(), 4u);
    // A texture is made once.
    EXPECT_FALSE(texture.Create(colour, key, nullptr, device));
}

TEST_F(D3D9TextureTest, PlainColourShapedByAnOpacityImageTakesItsRedAsAlpha)
{
    // Red rises by 4 a column and ends at 63 * 4 = 252, still within a byte. Green and blue hold
    // other constant values, so alpha taken from the wrong component would not match.
    const auto opacity = Picture(64, 64, [](int x, int) { return RGB(x * 4, 7, 9); });
    CRenderMaterial material(1, 1, 1, 1);
    material.SetChannelColor(CRenderMaterial::kColorChannel, RGB(255, 0, 0));
    material.SetTextureSlotImage(CRenderMaterial::kOpacityChannel, opacity->Bitmap());
    MaterialChannel& colour = material.GetChannel(CRenderMaterial::kColorChannel);
    XD3D9Texture texture("red");
    ASSERT_TRUE(texture.Create(colour, material.GetChannel(CRenderMaterial::kOpacityChannel),
                               nullptr, device));
    EXPECT_EQ(texture.GetWidth(), 64);
    EXPECT_EQ(Texel(texture, 0, 5), 0x00FF0000u);
    // Column 10 has red 10 * 4 = 40, which is 0x28 in the alpha byte, while the colour stays the
    // plain red of the colour channel.
    EXPECT_EQ(Texel(texture, 10, 5), 0x28FF0000u);
    // The colour channel has no picture, yet it must report a density: the 64 pixels of the
    // opacity image over a material one unit wide and high.
    EXPECT_DOUBLE_EQ(colour.GetPixelsPerUnitU(), 64.0);
    EXPECT_DOUBLE_EQ(colour.GetPixelsPerUnitV(), 64.0);
}

TEST_F(D3D9TextureTest, BlackColourValueKeepsTheOpacityImagesOwnColours)
{
    const auto opacity = Picture(4, 4, [](int, int) { return RGB(200, 10, 20); });
    MaterialChannel colour;
    colour.SetColor(0);
    MaterialChannel mask;
    mask.SetBitmap(opacity->Bitmap());
    XD3D9Texture texture("own");
    ASSERT_TRUE(texture.Create(colour, mask, nullptr, device));
    // Red 200 is 0xC8 and serves twice, as alpha and as the red of the texel; 10 and 20 follow as
    // 0x0A and 0x14. If black were treated like the red of the test above, the colour part would
    // be 0.
    EXPECT_EQ(Texel(texture, 2, 2), 0xC8C80A14u);
}

TEST_F(D3D9TextureTest, ColourTextureOfAPictureWithBlackIsOpaqueEverywhere)
{
    // Black pixels are here to prove that black is not taken for a transparent colour when no key
    // or opacity channel is given.
    const auto bitmap =
        Picture(4, 4, [](int x, int) { return x < 2 ? RGB(0, 0, 0) : RGB(9, 9, 9); });
    MaterialChannel colour;
    colour.SetBitmap(bitmap->Bitmap());
    XD3D9Texture texture("plain");
    ASSERT_TRUE(texture.CreateFromColour(colour, nullptr, device));
    EXPECT_EQ(Texel(texture, 0, 0), 0xFF000000u);
    EXPECT_EQ(Texel(texture, 3, 3), 0xFF090909u);
}

TEST_F(D3D9TextureTest, OpacityMaskIsWhiteWithTheImageAsAlpha)
{
    const auto grey = Picture(4, 4, [](int x, int) { return RGB(x * 60, x * 60, x * 60); });
    MaterialChannel mask;
    mask.SetBitmap(grey->Bitmap());
    XD3D9Texture texture("mask");
    ASSERT_TRUE(texture.CreateOpacityMask(mask, nullptr, device));
    EXPECT_EQ(Texel(texture, 0, 1), 0x00FFFFFFu);
    // Column 3 has grey 3 * 60 = 180, which is 0xB4. The grey goes to alpha alone, and the colour
    // is white whatever the image holds.
    EXPECT_EQ(Texel(texture, 3, 1), 0xB4FFFFFFu);
}

TEST_F(D3D9TextureTest, NoPictureMakesNoTexture)
{
    MaterialChannel colour;
    colour.SetColor(RGB(1, 2, 3));
    MaterialChannel none;
    none.SetColor(0);
    XD3D9Texture texture("none");
    EXPECT_FALSE(texture.Create(colour, none, nullptr, device));
    EXPECT_EQ(texture.GetSystemMemoryTexture(), nullptr);
    // No device, no texture.
    XD3D9Texture orphan("orphan");
    // This channel has a real picture, so the missing device is the only reason left for the
    // refusal.
    const auto bitmap = Picture(2, 2, [](int, int) { return RGB(1, 1, 1); });
    MaterialChannel picture;
    picture.SetBitmap(bitmap->Bitmap());
    EXPECT_FALSE(orphan.CreateFromColour(picture, nullptr, nullptr));
}

TEST_F(D3D9TextureTest, CacheDropsAndRestoresTheDeviceCopiesOfItsLiveTextures)
{
    const auto bitmap = Picture(4, 4, [](int, int) { return RGB(10, 20, 30); });
    CRenderMaterial material(1, 1, 1, 1);
    material.SetTextureSlotImage(CRenderMaterial::kColorChannel, bitmap->Bitmap());
    XD3D9TextureCache cache(nullptr);
    XTextureRequestInfo request;
    request.subject = &material.GetChannel(CRenderMaterial::kColorChannel);
    request.kind = XTextureRequestInfo::kindColourAndOpacity;
    request.extra = device;
    // Holding this pointer to the end keeps the texture alive through the loss and the reset.
    const std::shared_ptr<XTexture> shared = cache.GetResource("key", &request);
    ASSERT_NE(shared, nullptr);
    auto& texture = static_cast<XD3D9Texture&>(*shared);
    // Kept only to compare addresses: the reset must bring back the device copy and leave the same
    // system-memory texture in place.
    IDirect3DTexture8* system = texture.GetSystemMemoryTexture();
    cache.OnDeviceLost();
    EXPECT_EQ(texture.GetDeviceTexture(), nullptr);
    // A second loss with no reset between must be harmless, although the device copy is already
    // gone.
    cache.OnDeviceLost();
    cache.OnDeviceReset();
    EXPECT_NE(texture.GetDeviceTexture(), nullptr);
    EXPECT_EQ(texture.GetSystemMemoryTexture(), system);
    EXPECT_EQ(Texel(texture, 1, 1), 0xFF0A141Eu);
}
