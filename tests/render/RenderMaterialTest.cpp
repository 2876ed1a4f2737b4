// CRenderMaterial and MaterialChannel: defaults, copies, comparison, key
// texts and texture paths.
#include "render/RenderMaterial.h"

#include "framework/Handles.h"
#include "qtngdata/qOldDb/legacy/InstallFolders.h"
#include "render/Image.h"
#include "render/Texture.h"

#include "tests/render/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace
{

// Pins down how a material derives its key, what copying and comparing take into account, and how
// a channel leads to a texture file and a scale. The key comes from the name, else from the first
// two channels, else from the colour, and it is cached, so many checks depend on which calls came
// before. FullMaterial supplies the copy and comparison tests with a richly filled material, and
// SizedTexture stands in where only a texture's size matters. AddressKey forms the key expected of
// a bitmap or image that has no name.
std::string AddressKey(const void* p)
{
    char text[32];
    // Pads to eight digits but never cuts: 0x1234 gives 00001234, and a longer 64-bit address is
    // printed in full, which the buffer has room for.
    std::snprintf(text, sizeof(text), "%08llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
    return text;
}

// A renderer texture of a fixed size.
class SizedTexture : public XTexture
{
public:
    // The size is set straight away, so the texture can be measured without any of the creation
    // calls below.
    SizedTexture(int width, int height) { SetSize(width, height); }
    // This and the other two creation overrides report success without doing anything; they are
    // there so that the class can be instantiated.
    bool Create(const MaterialChannel&, const MaterialChannel&, XDataFileLocator*, void*) override
    {
        return true;
    }
    bool CreateFromColour(const MaterialChannel&, XDataFileLocator*, void*) override
    {
        return true;
    }
    bool CreateOpacityMask(const MaterialChannel&, XDataFileLocator*, void*) override
    {
        return true;
    }
};

TEST(RenderMaterial, DefaultsAreWhiteOpaqueAndUntextured)
{
    const CRenderMaterial m;
    EXPECT_EQ(m.GetDiffuse(), (MaterialColor{1.0, 1.0, 1.0}));
    EXPECT_EQ(m.GetAmbient(), (MaterialColor{0.25, 0.25, 0.25}));
    EXPECT_EQ(m.GetSpecular(), (MaterialColor{}));
    EXPECT_EQ(m.GetEmission(), (MaterialColor{}));
    EXPECT_EQ(m.GetShininess(), 100.0);
    EXPECT_EQ(m.GetTextureRotation(), 0u);
    EXPECT_EQ(m.GetAlpha(), 1.0f);
    // Unlike the diffuse and ambient defaults, this triple holds 255 rather than 1.0 for a full
    // component.
    EXPECT_EQ(m.GetColorTriple(), (MaterialColor{255.0, 0.0, 255.0}));
    EXPECT_FALSE(m.IsTransparent());
    EXPECT_TRUE(m.GetName().IsEmpty());
    EXPECT_TRUE(m.GetCategory().IsEmpty());
    for (int i = 0; i < CRenderMaterial::kChannelCount; ++i)
    {
        const MaterialChannel& c = m.GetChannel(i);
        EXPECT_EQ(c.GetKind(), MaterialChannel::kindColor);
        EXPECT_EQ(c.GetColor(), 0u);
        EXPECT_EQ(c.GetSizeU(), 0.0);
        EXPECT_EQ(c.GetSizeV(), 0.0);
        EXPECT_EQ(c.GetPixelsPerUnitU(), 20.0);
        EXPECT_EQ(c.GetPixelsPerUnitV(), 20.0);
        EXPECT_FALSE(c.GetTexture());
        // An untouched channel has an empty key although its colour is 0. That lets the material
        // tell it from a channel whose colour was set to 0, which has the key 00000000.
        EXPECT_TRUE(c.GetKey().IsEmpty());
    }
}

TEST(RenderMaterial, ColourConstructorSetsDiffuseAlphaAndQuarterAmbient)
{
    const CRenderMaterial m(0.5f, 0.25f, 1.0f, 0.75f);
    EXPECT_EQ(m.GetDiffuse(), (MaterialColor{0.5, 0.25, 1.0}));
    // Each ambient component is a quarter of the diffuse one, for instance 0.25 / 4 = 0.0625.
    // Alpha is not scaled in.
    EXPECT_EQ(m.GetAmbient(), (MaterialColor{0.125, 0.0625, 0.25}));
    EXPECT_EQ(m.GetAlpha(), 0.75f);
    EXPECT_EQ(m.GetShininess(), 100.0);
    // Four numbers with two decimals run together without a separator: 0.50, 0.25, 1.00 and 0.75.
    EXPECT_STREQ(m.GetKey(), "0.500.251.000.75");
}

TEST(RenderMaterialKey, FollowsNameThenChannelsThenColour)
{
    CRenderMaterial m;
    // With no name and no channel keys, the key falls back to the colour key.
    EXPECT_STREQ(m.GetKey(), "1.001.001.001.00");
    EXPECT_STREQ(m.GetColorKey(), "1.001.001.001.00");
    EXPECT_TRUE(m.GetChannelKeys(CRenderMaterial::keyChannelPair).IsEmpty());

    m.SetChannel(0, "wood.bmp", RGB(255, 255, 255));
    // The separator is written even when the second channel is empty, so a colour texture alone
    // cannot share a key with a plain name.
    EXPECT_STREQ(m.GetKey(), "wood.bmp||");
    m.SetChannel(1, "mask.bmp", RGB(255, 255, 255));
    EXPECT_STREQ(m.GetKey(), "wood.bmp||mask.bmp");
    EXPECT_STREQ(m.GetChannelKeys(0), "wood.bmp");
    EXPECT_STREQ(m.GetChannelKeys(1), "mask.bmp");
    EXPECT_TRUE(m.GetChannelKeys(2).IsEmpty());

    // An empty name makes a colour channel, keyed by the colour's value.
    m.SetChannel(0, "", RGB(1, 2, 3));
    EXPECT_EQ(m.GetChannel(0).GetKind(), MaterialChannel::kindColor);
    // RGB(1, 2, 3) is 0x00030201 with red in the low byte, which is why the digits appear in
    // reverse order.
    EXPECT_STREQ(m.GetKey(), "00030201||mask.bmp");
    m.SetChannelColor(1, RGB(0xAB, 0, 0));
    EXPECT_STREQ(m.GetKey(), "00030201||000000ab");

    // A name outranks everything else, although both channels still have keys.
    m.SetName("Oak");
    EXPECT_STREQ(m.GetKey(), "Oak");
}

TEST(RenderMaterialKey, BitmapAndImageChannelsAreKeyedByIdentity)
{
    CRenderMaterial m;
    // A null handle must not turn the slot into a bitmap channel.
    m.SetTextureSlotImage(0, HBITMAP{});
    EXPECT_EQ(m.GetChannel(0).GetKind(), MaterialChannel::kindColor);

    const kst::UniqueGdiObject<HBITMAP> bitmap(::CreateBitmap(1, 1, 1, 32, nullptr));
    ASSERT_TRUE(bitmap);
    m.SetTextureSlotImage(0, bitmap.get());
    EXPECT_EQ(m.GetChannel(0).GetKind(), MaterialChannel::kindBitmap);
    EXPECT_EQ(m.GetChannel(0).GetBitmap(), bitmap.get());
    // A bitmap has no name, so its handle value is the key; two bitmaps with equal pixels
    // therefore have different keys.
    EXPECT_EQ(std::string(m.GetChannel(0).GetKey()), AddressKey(bitmap.get()));

    auto image = std::make_shared<XImage>();
    // Set on the channel without a name, the image is keyed by its address. SetChannelImage below
    // passes a name, and that takes its place.
    m.GetChannel(1).SetImage(image);
    EXPECT_EQ(std::string(m.GetChannel(1).GetKey()), AddressKey(image.get()));
    m.SetChannelImage(1, image, "wood.tga");
    EXPECT_STREQ(m.GetChannel(1).GetKey(), "wood.tga");
}

TEST(RenderMaterialKey, IsCachedUntilAChangeThatAffectsIt)
{
    CRenderMaterial m;
    // This first call fills the cache that the following steps observe.
    EXPECT_STREQ(m.GetKey(), "1.001.001.001.00");
    // A change made on the channel itself leaves the cached key: it shows
    // which operations empty the cache.
    m.GetChannel(0).SetFileName("wood.bmp");
    EXPECT_STREQ(m.GetKey(), "1.001.001.001.00");

    // The diffuse colour is already white, so nothing changes and the stale key has to survive.
    m.SetColorRef(RGB(255, 255, 255));
    EXPECT_STREQ(m.GetKey(), "1.001.001.001.00") << "same colour keeps the cached key";

    // One step of blue is a real change. It empties the cache, and the file name set earlier on
    // the channel now shows in the key.
    m.SetColorRef(RGB(255, 255, 254));
    EXPECT_STREQ(m.GetKey(), "wood.bmp||");
    EXPECT_DOUBLE_EQ(m.GetDiffuse().b, 254.0 / 255.0);
    EXPECT_EQ(m.GetColorRef(), RGB(255, 255, 254));

    m.GetChannel(0).SetColor(0);
    m.GetChannel(0).Clear();
    // Needed because the two calls above act on the channel, which does not reach the material's
    // cached key.
    m.ClearCachedKey();
    // A colour explicitly set to 0 counts as a channel key, so there is no fallback to the colour
    // key.
    EXPECT_STREQ(m.GetKey(), "00000000||");
}

TEST(RenderMaterialKey, ColourChangesEmptyTheCachedColourKey)
{
    const std::function<void(CRenderMaterial&)> changes[] = {
        [](CRenderMaterial& m) { m.SetDiffuseColorRef(RGB(0, 128, 255)); },
        [](CRenderMaterial& m) { m.SetDiffuse(0.0, 0.5, 1.0); },
        [](CRenderMaterial& m) { m.SetAlpha(0.5f); },
    };
    for (const auto& change : changes)
    {
        CRenderMaterial m;
        // Asking for the key before the change fills the cache; otherwise a setter that forgot to
        // empty it would go unnoticed.
        const CString before = m.GetKey();
        change(m);
        EXPECT_STRNE(m.GetKey(), before);
        EXPECT_STREQ(m.GetKey(), m.GetColorKey());
    }
    CRenderMaterial m;
    m.SetDiffuseColorRef(RGB(0, 128, 255));
    // 128 / 255 is about 0.502 and prints as 0.50; the parts are red, green, blue and alpha.
    EXPECT_STREQ(m.GetKey(), "0.000.501.001.00");
}

// A material with every copied field away from its default.
CRenderMaterial FullMaterial(const std::shared_ptr<XImage>& image)
{
    CRenderMaterial m;
    m.SetName("Cherry");
    m.SetCategory("CAD");
    m.SetColorTriple(1.0, 2.0, 3.0);
    m.SetDiffuse(0.1, 0.2, 0.3);
    m.SetAmbient(0.4, 0.5, 0.6);
    m.SetSpecular(0.7, 0.8, 0.9);
    m.SetEmission(0.01, 0.02, 0.03);
    m.SetShininess(12.5);
    m.SetTextureRotation(90);
    m.SetAlpha(0.25f);
    m.SetTransparent(true);
    // One name text may hold two files separated by a bar: channel 0 uses the part before it and
    // channel 1 the part after it.
    m.SetChannelImage(0, image, "a.bmp|b.bmp");
    m.SetChannel(1, "mask.bmp", 0);
    m.SetChannelColor(2, RGB(9, 8, 7));
    m.SetChannel(3, "extra.png", 0);
    m.GetChannel(0).SetSize(1.5, 2.5);
    m.GetChannel(0).SetPixelsPerUnit(30.0, 40.0);
    // Set last, because changing a channel's value drops its texture and an earlier one could be
    // lost.
    m.GetChannel(0).SetTexture(std::make_shared<SizedTexture>(8, 8));
    return m;
}

TEST(RenderMaterialCopy, CopiesEveryFieldAndSharesImages)
{
    const auto image = std::make_shared<XImage>();
    const CRenderMaterial original = FullMaterial(image);
    const CRenderMaterial copy(original);
    EXPECT_TRUE(copy == original);
    EXPECT_EQ(copy.GetChannel(0).GetImage().get(), image.get());
    // The renderer texture is shared by the copy as well, not created again.
    EXPECT_EQ(copy.GetChannel(0).GetTexture(), original.GetChannel(0).GetTexture());
    EXPECT_STREQ(copy.GetCategory(), "CAD");
    EXPECT_STREQ(copy.GetChannel(3).GetFileName(), "extra.png");

    CRenderMaterial assigned;
    assigned = original;
    EXPECT_TRUE(assigned == original);
    // The four owners are the local pointer and channel 0 of original, copy and assigned. A higher
    // count would mean a reference kept elsewhere, a lower one an image not shared.
    EXPECT_EQ(image.use_count(), 4);
}

TEST(RenderMaterialCopy, CopyComputesItsKeyAfreshAndSelfAssignmentKeepsAll)
{
    CRenderMaterial original;
    EXPECT_STREQ(original.GetKey(), "1.001.001.001.00");
    original.GetChannel(0).SetFileName("wood.bmp"); // the cached key is now stale

    // The copy must not inherit the stale cached text; it forms its key from the channel's present
    // file name.
    const CRenderMaterial copy(original);
    EXPECT_STREQ(copy.GetKey(), "wood.bmp||");
    CRenderMaterial assigned;
    // Fills the target's own cache first, so the assignment has to empty it and not merely leave
    // it alone.
    EXPECT_STREQ(assigned.GetKey(), "1.001.001.001.00");
    assigned = original;
    EXPECT_STREQ(assigned.GetKey(), "wood.bmp||");

    CRenderMaterial& self = original;
    // Assigning a material to itself must change nothing, not even the cache: the stale key is
    // still there afterwards, where an ordinary assignment would have dropped it.
    original = self;
    EXPECT_STREQ(original.GetKey(), "1.001.001.001.00");
    EXPECT_STREQ(original.GetChannel(0).GetFileName(), "wood.bmp");
}

TEST(RenderMaterialCompare, EachCopiedFieldCounts)
{
    const auto image = std::make_shared<XImage>();
    // Each entry alters one aspect of FullMaterial. The replacement image has the same name and is
    // just as empty as the first, so it can only differ by identity: images are compared by
    // pointer, not by content.
    const std::function<void(CRenderMaterial&)> changes[] = {
        [](CRenderMaterial& m) { m.SetName("Other"); },
        [](CRenderMaterial& m) { m.SetCategory(""); },
        [](CRenderMaterial& m) { m.SetColorTriple(1.0, 2.0, 4.0); },
        [](CRenderMaterial& m) { m.SetDiffuse(0.1, 0.2, 0.4); },
        [](CRenderMaterial& m) { m.SetAmbient(0.4, 0.5, 0.7); },
        [](CRenderMaterial& m) { m.SetSpecular(0.7, 0.8, 1.0); },
        [](CRenderMaterial& m) { m.SetEmission(0.01, 0.02, 0.04); },
        [](CRenderMaterial& m) { m.SetShininess(13.0); },
        [](CRenderMaterial& m) { m.SetTextureRotation(91); },
        [](CRenderMaterial& m) { m.SetAlpha(0.5f); },
        [](CRenderMaterial& m) { m.SetTransparent(false); },
        [](CRenderMaterial& m) { m.SetChannelImage(0, std::make_shared<XImage>(), "a.bmp|b.bmp"); },
        [](CRenderMaterial& m) { m.SetChannel(1, "mask2.bmp", 0); },
        [](CRenderMaterial& m) { m.SetChannelColor(2, RGB(9, 8, 6)); },
        [](CRenderMaterial& m) { m.SetChannel(3, "", 0); },
        [](CRenderMaterial& m) { m.GetChannel(0).SetSize(1.5, 2.0); },
        [](CRenderMaterial& m) { m.GetChannel(0).SetPixelsPerUnit(31.0, 40.0); },
    };
    const CRenderMaterial reference = FullMaterial(image);
    int index = 0;
    for (const auto& change : changes)
    {
        // Built anew in each round, so that changes do not pile up and hide a field the comparison
        // ignores.
        CRenderMaterial m = FullMaterial(image);
        // Without this check, materials that never compare equal would pass every round.
        ASSERT_TRUE(m == reference);
        change(m);
        EXPECT_FALSE(m == reference) << "change " << index;
        ++index;
    }
    // The texture share and the cached key are caches.
    CRenderMaterial m = FullMaterial(image);
    // Dropping the texture and filling the key cache must both leave the materials equal, since
    // neither belongs to the material's value.
    m.GetChannel(0).SetTexture(nullptr);
    (void)m.GetKey();
    EXPECT_TRUE(m == reference);
}

TEST(MaterialChannel, ValueChangesDropTheTextureShare)
{
    MaterialChannel channel;
    channel.SetTexture(std::make_shared<SizedTexture>(4, 4));
    channel.SetFileName("wood.bmp");
    EXPECT_FALSE(channel.GetTexture());
    channel.SetTexture(std::make_shared<SizedTexture>(4, 4));
    // Updating the key drops the texture but keeps the file name, unlike SetColor below, which
    // clears the name too.
    channel.UpdateKey();
    EXPECT_FALSE(channel.GetTexture());
    EXPECT_STREQ(channel.GetFileName(), "wood.bmp");
    channel.SetColor(RGB(1, 2, 3));
    EXPECT_TRUE(channel.GetFileName().IsEmpty());
    EXPECT_EQ(channel.GetColor(), RGB(1, 2, 3));
}

TEST(RenderMaterialTexturePath, FileChannelsAreTakenAsTheyAreAndImagesByTheirKey)
{
    CRenderMaterial m;
    EXPECT_TRUE(m.GetTexturePath(0).IsEmpty());
    m.SetChannel(0, "C:\\missing\\wood.bmp", 0);
    // A file channel's path is returned without checking that the file exists; only the separators
    // are turned into forward slashes.
    EXPECT_STREQ(m.GetTexturePath(0).GetFullPath(), "C:/missing/wood.bmp");

    imagetest::ScratchFolder folder;
    const std::string colour = folder.Path("colour.bmp");
    const std::string opacity = folder.Path("opacity.bmp");
    // The files have to exist here: a missing file of an image channel would be looked for under
    // the runtime folder instead.
    imagetest::WriteBytes(colour, {1});
    imagetest::WriteBytes(opacity, {2});
    const CString pair = CString(colour.c_str()) + "|" + opacity.c_str();
    // No image is needed, because the path is taken from the key text alone. Both channels get the
    // same pair and must pick different halves of it.
    m.SetChannelImage(0, nullptr, pair);
    m.SetChannelImage(1, nullptr, pair);
    EXPECT_STREQ(m.GetTexturePath(0).GetFileName(), "colour.bmp");
    EXPECT_STREQ(m.GetTexturePath(1).GetFileName(), "opacity.bmp");
    EXPECT_STREQ(m.GetTexturePath(0).GetFullPath(), CFilePath(colour.c_str()).GetFullPath());
    // The slot's bitmap stays the test's.
    const kst::UniqueGdiObject<HBITMAP> slotBitmap(::CreateBitmap(1, 1, 1, 32, nullptr));
    // A bitmap slot does have a key, but it is a handle value and must not be taken for a path.
    m.SetTextureSlotImage(2, slotBitmap.get());
    EXPECT_TRUE(m.GetTexturePath(2).IsEmpty());
}

// Missing image files are looked for in this installation's runtime folder,
// which the environment names once per process.
TEST(RenderMaterialTexturePath, MissingImageFilesAreLookedForUnderTheRuntimeFolder)
{
    char temp[MAX_PATH];
    ASSERT_GT(::GetTempPathA(MAX_PATH, temp), 0u);
    const std::string base = std::string(temp) + "kst_material_runtime";
    // Both variables must be set before the first call of GetRuntimeFolder in the process, because
    // the folder is formed once and later changes have no effect.
    ASSERT_EQ(::_putenv_s("QTNGEXPORT", base.c_str()), 0);
    ASSERT_EQ(::_putenv_s("QTNGLOCALE", "en"), 0);
    const CString runtime = GetRuntimeFolder().GetDirectory();
    // Both sides pass through GetDirectory, so they are compared in the same spelling. If another
    // test formed the folder first, the files created below would not be found, hence the skip.
    if (runtime != CFilePath((base + "\\runtime_en").c_str(), "").GetDirectory())
        GTEST_SKIP() << "the runtime folder was formed before this test: " << runtime.GetString();

    const std::string root = base + "\\runtime_en";
    ::CreateDirectoryA(base.c_str(), nullptr);
    // CreateDirectoryA makes one level at a time, so parents come before their children; the empty
    // entry is the root itself.
    for (const char* dir : {"", "\\x", "\\x\\y", "\\x\\y\\z", "\\data", "\\data\\texture"})
        ::CreateDirectoryA((root + dir).c_str(), nullptr);
    const std::string kept = root + "\\x\\y\\z\\kept.bmp";
    const std::string shared = root + "\\data\\texture\\shared.bmp";
    imagetest::WriteBytes(kept, {1});
    imagetest::WriteBytes(shared, {2});

    CRenderMaterial m;
    // The last three folders of the missing path are tried under the runtime folder: w is dropped
    // and x/y/z/kept.bmp is found.
    m.SetChannelImage(0, nullptr, "C:/elsewhere/w/x/y/z/kept.bmp");
    EXPECT_STREQ(m.GetTexturePath(0).GetFullPath(), runtime + "x/y/z/kept.bmp");
    // There is no a/b/c under the runtime folder, so the search goes on to data/texture with the
    // bare file name.
    m.SetChannelImage(0, nullptr, "C:/elsewhere/a/b/c/shared.bmp");
    EXPECT_STREQ(m.GetTexturePath(0).GetFullPath(), runtime + "data/texture/shared.bmp");
    // Already in the runtime folder: kept even though it is missing.
    const CString inRuntime = runtime + "q/gone.bmp";
    m.SetChannelImage(0, nullptr, inRuntime);
    EXPECT_STREQ(m.GetTexturePath(0).GetFullPath(), inRuntime);

    ::DeleteFileA(kept.c_str());
    ::DeleteFileA(shared.c_str());
    // Deepest folders first, since RemoveDirectoryA removes only empty ones; the files inside are
    // deleted above for the same reason.
    for (const char* dir : {"\\data\\texture", "\\data", "\\x\\y\\z", "\\x\\y", "\\x", ""})
        ::RemoveDirectoryA((root + dir).c_str());
    ::RemoveDirectoryA(base.c_str());
}

TEST(RenderMaterialFitTextureScale, ComesFromTheRendererTextureOrTheFile)
{
    CRenderMaterial m;
    // Starting at -1 shows that the call really writes 0 when there is neither a texture nor a
    // file, rather than leaving the outputs alone.
    double u = -1.0;
    double v = -1.0;
    m.FitTextureScale(0, u, v);
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(v, 0.0);

    m.GetChannel(0).SetTexture(std::make_shared<SizedTexture>(64, 32));
    m.FitTextureScale(0, u, v);
    // Pixels divided by pixels per unit, here the default of 20: 64 / 20 = 3.2 and 32 / 20 = 1.6.
    EXPECT_DOUBLE_EQ(u, 3.2);
    EXPECT_DOUBLE_EQ(v, 1.6);
    // The result is also stored in the channel, so the call changes the material besides filling u
    // and v.
    EXPECT_DOUBLE_EQ(m.GetChannel(0).GetSizeU(), 3.2);

    imagetest::ScratchFolder folder;
    const std::string path = folder.Path("wide.bmp");
    // 8 x 2 at 24 bits: 24 bytes a row, already a multiple of 4.
    imagetest::WriteBytes(path,
                          imagetest::BmpFile(8, 2, 24, BI_RGB, {}, std::vector<BYTE>(48, 0x80)));
    CRenderMaterial fromFile;
    fromFile.SetChannel(0, path.c_str(), 0);
    // The two scales differ so that mixed-up axes show: 8 / 4 and 2 / 1 both give 2, while swapped
    // they would give 8 and 0.5.
    fromFile.GetChannel(0).SetPixelsPerUnit(4.0, 1.0);
    // With no renderer texture set, the size has to come from the bitmap file itself.
    fromFile.FitTextureScale(0, u, v);
    EXPECT_DOUBLE_EQ(u, 2.0);
    EXPECT_DOUBLE_EQ(v, 2.0);
    EXPECT_DOUBLE_EQ(fromFile.GetChannel(0).GetSizeV(), 2.0);
}

} // namespace
