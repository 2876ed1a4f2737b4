/*
 * Holds a material's colours and texture channels, answers with the key that identifies it, and
 * works out how large one repeat of a texture is. Setters of values that enter the key empty the
 * cached key, and GetKey rebuilds it at the next call from the channel keys or, when there are
 * none, from diffuse colour and alpha. FitTextureScale takes a channel's size from the texture it
 * holds or, failing that, from the picture that GetTexturePath finds, and keeps the result in the
 * channel.
 */
#include "render/RenderMaterial.h"

#include "framework/Exception.h"
#include "qtngdata/qOldDb/legacy/InstallFolders.h"
#include "render/Image.h"
#include "render/Texture.h"

#include <utility>

namespace
{

// A component of 0..1 as a byte, rounded to the nearest step; values outside
// the range (or not a number) are held to it.
BYTE RoundedByte(double component) noexcept
{
    // Written as a negated comparison because comparing with NaN gives false: NaN ends here as 0
    // and does not reach the cast below, whose result would be undefined.
    if (!(component > 0.0))
        return 0;
    if (component >= 1.0)
        return 255;
    // Adding 0.5 before the truncating cast rounds to the nearest step: 0.5 gives 127.5 + 0.5 =
    // 128.
    return static_cast<BYTE>(component * 255.0 + 0.5);
}

// The picture of a texture file; false when it cannot be read.
bool LoadImageSize(const CFilePath& path, int& width, int& height)
{
    XImage image;
    try
    {
        if (FAILED(image.Load(path.GetFullPath())) || image.IsEmpty())
            return false;
    }
    catch (CException* e)
    {
        // The framework throws exceptions by pointer, so the handler must delete the one it
        // catches. On failure width and height keep the caller's values.
        e->Delete();
        return false;
    }
    width = image.GetWidth();
    height = image.GetHeight();
    return true;
}

} // namespace

CRenderMaterial::CRenderMaterial(float r, float g, float b, float a)
    : m_diffuse{r, g, b}, m_ambient{0.25 * r, 0.25 * g, 0.25 * b}, m_alpha(a)
{
}

// The fields are listed by hand here, in operator= and in operator==, so a new field has to be
// added to all three. m_cachedKey is left out and starts empty.
CRenderMaterial::CRenderMaterial(const CRenderMaterial& other)
    : m_name(other.m_name), m_channels(other.m_channels), m_diffuse(other.m_diffuse),
      m_ambient(other.m_ambient), m_specular(other.m_specular), m_emission(other.m_emission),
      m_shininess(other.m_shininess), m_textureRotation(other.m_textureRotation),
      m_alpha(other.m_alpha), m_category(other.m_category), m_colorTriple(other.m_colorTriple),
      m_transparent(other.m_transparent)
{
}

CRenderMaterial& CRenderMaterial::operator=(const CRenderMaterial& other)
{
    if (this == &other)
        return *this;
    m_name = other.m_name;
    // The old key described the values that are being replaced.
    m_cachedKey.Empty();
    m_channels = other.m_channels;
    m_diffuse = other.m_diffuse;
    m_ambient = other.m_ambient;
    m_specular = other.m_specular;
    m_emission = other.m_emission;
    m_shininess = other.m_shininess;
    m_textureRotation = other.m_textureRotation;
    m_alpha = other.m_alpha;
    m_category = other.m_category;
    m_colorTriple = other.m_colorTriple;
    m_transparent = other.m_transparent;
    return *this;
}

CRenderMaterial::~CRenderMaterial() = default;

bool operator==(const CRenderMaterial& a, const CRenderMaterial& b) noexcept
{
    // Numbers are compared exactly, with no tolerance, so two materials that show the same rounded
    // colour can still differ, and one holding a NaN is not equal even to itself.
    return a.m_name == b.m_name && a.m_channels == b.m_channels && a.m_diffuse == b.m_diffuse &&
           a.m_ambient == b.m_ambient && a.m_specular == b.m_specular &&
           a.m_emission == b.m_emission && a.m_shininess == b.m_shininess &&
           a.m_textureRotation == b.m_textureRotation && a.m_alpha == b.m_alpha &&
           a.m_category == b.m_category && a.m_colorTriple == b.m_colorTriple &&
           a.m_transparent == b.m_transparent;
}

void CRenderMaterial::SetChannel(int index, const CString& fileName, COLORREF color)
{
    if (!IsChannelIndex(index))
        return;
    // The colour counts only when the name is empty; with a file name it is ignored.
    if (fileName.IsEmpty())
        m_channels[index].SetColor(color);
    else
        m_channels[index].SetFileName(fileName);
    m_cachedKey.Empty();
}

void CRenderMaterial::SetChannelColor(int index, COLORREF color)
{
    if (!IsChannelIndex(index))
        return;
    m_channels[index].SetColor(color);
    m_cachedKey.Empty();
}

void CRenderMaterial::SetTextureSlotImage(int index, HBITMAP bitmap)
{
    if (!IsChannelIndex(index) || bitmap == nullptr)
        return;
    m_channels[index].SetBitmap(bitmap);
    m_cachedKey.Empty();
}

void CRenderMaterial::SetTextureSlotImage(int index, MaterialChannel::SharedBitmap bitmap)
{
    // Both a missing share and a share that holds a null handle count as no bitmap and leave the
    // channel as it is.
    if (!IsChannelIndex(index) || !bitmap || !*bitmap)
        return;
    m_channels[index].SetBitmap(std::move(bitmap));
    m_cachedKey.Empty();
}

void CRenderMaterial::SetChannelImage(int index, std::shared_ptr<XImage> image,
                                      const CString& keyText)
{
    if (!IsChannelIndex(index))
        return;
    m_channels[index].SetImage(std::move(image), keyText);
    m_cachedKey.Empty();
}

const MaterialChannel& CRenderMaterial::GetChannel(int index) const noexcept
{
    return m_channels[IsChannelIndex(index) ? index : 0];
}

MaterialChannel& CRenderMaterial::GetChannel(int index) noexcept
{
    // A bad index gives the real channel 0, not a copy, so a change made through the result lands
    // in the colour map.
    return m_channels[IsChannelIndex(index) ? index : 0];
}

void CRenderMaterial::SetDiffuseColorRef(COLORREF color)
{
    // Dividing by 255 and rounding in GetColorRef give back the same byte: 128 becomes about
    // 0.502, which times 255 plus 0.5 truncates to 128.
    m_diffuse = {GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0};
    m_cachedKey.Empty();
}

void CRenderMaterial::SetColorRef(COLORREF color)
{
    // Keeps a finer diffuse value from being coarsened by its own packed form: 0.5 packs to 128,
    // and setting 128 again leaves 0.5 instead of 128 / 255. The mask drops the top byte, which
    // GetColorRef leaves at 0.
    if (GetColorRef() == (color & 0xFFFFFFu))
        return;
    SetDiffuseColorRef(color);
}

COLORREF CRenderMaterial::GetColorRef() const noexcept
{
    return RGB(RoundedByte(m_diffuse.r), RoundedByte(m_diffuse.g), RoundedByte(m_diffuse.b));
}

void CRenderMaterial::SetDiffuse(double r, double g, double b)
{
    m_diffuse = {r, g, b};
    m_cachedKey.Empty();
}

void CRenderMaterial::SetAmbient(double r, double g, double b)
{
    m_ambient = {r, g, b};
    m_cachedKey.Empty();
}

void CRenderMaterial::SetSpecular(double r, double g, double b)
{
    m_specular = {r, g, b};
    m_cachedKey.Empty();
}

void CRenderMaterial::SetEmission(double r, double g, double b)
{
    m_emission = {r, g, b};
    m_cachedKey.Empty();
}

void CRenderMaterial::SetShininess(double shininess)
{
    m_shininess = shininess;
    m_cachedKey.Empty();
}

void CRenderMaterial::SetTextureRotation(UINT degrees)
{
    m_textureRotation = degrees;
    m_cachedKey.Empty();
}

void CRenderMaterial::SetAlpha(float alpha)
{
    m_alpha = alpha;
    m_cachedKey.Empty();
}

void CRenderMaterial::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    m_cachedKey.Empty();
}

void CRenderMaterial::SetName(const CString& name)
{
    m_name = name;
    m_cachedKey.Empty();
}

void CRenderMaterial::SetCategory(const CString& category)
{
    // The cached key stays, since the category is no part of any key; the same holds for the
    // colour triple.
    m_category = category;
}

void CRenderMaterial::SetColorTriple(double r, double g, double b)
{
    m_colorTriple = {r, g, b};
}

CString CRenderMaterial::GetKey() const
{
    // The name is returned directly and never enters the cache. Without one, the key is built at
    // the first call after a change, which is why m_cachedKey is mutable.
    if (!m_name.IsEmpty())
        return m_name;
    if (m_cachedKey.IsEmpty())
    {
        m_cachedKey = GetChannelKeys(keyChannelPair);
        if (m_cachedKey.IsEmpty())
            m_cachedKey = GetColorKey();
    }
    return m_cachedKey;
}

CString CRenderMaterial::GetColorKey() const
{
    CString key;
    // White and opaque gives "1.001.001.001.00". Colours that differ only beyond the second
    // decimal share a key.
    key.Format("%.2lf%.2lf%.2lf%.2lf", m_diffuse.r, m_diffuse.g, m_diffuse.b,
               static_cast<double>(m_alpha));
    return key;
}

CString CRenderMaterial::GetChannelKeys(int which) const
{
    switch (which)
    {
    case keyColorChannel:
        return m_channels[kColorChannel].GetKey();
    case keyOpacityChannel:
        return m_channels[kOpacityChannel].GetKey();
    case keyChannelPair:
    {
        // Two colour channels that never had a key make no texture.
        CString pair =
            m_channels[kColorChannel].GetKey() + "||" + m_channels[kOpacityChannel].GetKey();
        // One key alone still counts: "a" for channel 0 and nothing for channel 1 give "a||".
        return pair == "||" ? CString() : pair;
    }
    default:
        return CString();
    }
}

CFilePath CRenderMaterial::GetTexturePath(int index) const
{
    const MaterialChannel& channel = GetChannel(index);
    switch (channel.GetKind())
    {
    case MaterialChannel::kindFileName:
        return CFilePath(channel.GetFileName().GetString());
    case MaterialChannel::kindImage:
        break;
    default:
        return CFilePath();
    }

    // A shared image's key names its colour file, then after "|" its opacity
    // file.
    CString name = channel.GetKey();
    const int bar = name.Find('|');
    // A key "a.tga|b.tga" gives "b.tga" for the opacity channel and "a.tga" for the others. A key
    // without a bar is used whole for each channel.
    if (bar >= 0)
        name = index == kOpacityChannel ? name.Mid(bar + 1) : name.Left(bar);
    CFilePath path(name.GetString());

    // A document moved from another installation names textures in that
    // installation's runtime folder: look for them in ours.
    if (!path.GetShortFileName().IsEmpty())
        return path;
    const CString runtimeFolder = GetRuntimeFolder().GetDirectory();
    // An empty short file name is taken to mean that the file was not found. A path already under
    // our runtime folder has nowhere to be moved to, so it is returned although it is missing.
    if (path.GetDirectory().Find(runtimeFolder) >= 0)
        return path;
    path.Rebase(runtimeFolder, -3);
    // The texture folder is the last resort and is not checked, so the path returned may still
    // name no file.
    if (path.GetShortFileName().IsEmpty())
        path.SetDirectory(GetTextureFolder().GetDirectory());
    return path;
}

void CRenderMaterial::FitTextureScale(int index, double& sizeU, double& sizeV)
{
    MaterialChannel& channel = GetChannel(index);
    const XTexture* texture = channel.GetTexture().get();
    // One unknown size is enough to compute both again. The tests for zero pixels per unit protect
    // the divisions: a texture of 400 x 200 pixels at 20 per unit repeats every 20 x 10 units.
    if ((channel.GetSizeU() == 0.0 || channel.GetSizeV() == 0.0) && texture != nullptr &&
        channel.GetPixelsPerUnitU() != 0.0 && channel.GetPixelsPerUnitV() != 0.0)
    {
        channel.SetSize(texture->GetWidth() / channel.GetPixelsPerUnitU(),
                        texture->GetHeight() / channel.GetPixelsPerUnitV());
    }
    sizeU = channel.GetSizeU();
    sizeV = channel.GetSizeV();
    if (sizeU != 0.0 && sizeV != 0.0)
        return;

    // Loading the picture just to learn its size is costly, so it comes last. A size found this
    // way is stored in the channel and later calls return above; a failure is not remembered, and
    // the next call tries the file again.
    const CFilePath path = GetTexturePath(index);
    int width = 0;
    int height = 0;
    if (path.IsEmpty() || channel.GetPixelsPerUnitU() == 0.0 ||
        channel.GetPixelsPerUnitV() == 0.0 || !LoadImageSize(path, width, height))
    {
        return;
    }
    sizeU = width / channel.GetPixelsPerUnitU();
    sizeV = height / channel.GetPixelsPerUnitV();
    channel.SetSize(sizeU, sizeV);
    if (texture != nullptr)
    {
        channel.SetPixelsPerUnit(
            sizeU != 0.0 ? texture->GetWidth() / sizeU : channel.GetPixelsPerUnitU(),
            sizeV != 0.0 ? texture->GetHeight() / sizeV : channel.GetPixelsPerUnitV());
    }
}
