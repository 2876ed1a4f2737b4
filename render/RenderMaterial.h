#pragma once
// CRenderMaterial: the one material type of the 3D side - Phong colours,
// opacity, four texture channels (channel 0 the colour map, channel 1 the
// opacity map; 2 and 3 travel with the material but are neither stored nor
// drawn) and a key text by which texture caches and material tables
// recognise equal materials.
//
// The key is computed on demand and cached; every change that can affect it
// empties the cache.

#include "foundation/FilePath.h"
#include "framework/String.h"
#include "render/MaterialChannel.h"

#include <windows.h>

#include <array>

// One colour of a material, each component 0..1 (the colour triple alone
// holds 0..255 values).
struct MaterialColor
{
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;

    friend bool operator==(const MaterialColor&, const MaterialColor&) noexcept = default;
};

class CRenderMaterial
{
public:
    static constexpr int kChannelCount = 4;
    static constexpr int kColorChannel = 0;
    static constexpr int kOpacityChannel = 1;

    // Which keys GetChannelKeys gives.
    enum ChannelKeys : int
    {
        keyColorChannel = 0,
        keyOpacityChannel = 1,
        keyChannelPair = 3,
    };

    // White, opaque, no texture.
    CRenderMaterial() = default;
    // A plain colour: diffuse (r, g, b), alpha a and ambient a quarter of the
    // diffuse colour.
    CRenderMaterial(float r, float g, float b, float a);
    // Copies every field but the cached key, which the copy computes afresh.
    // Kind-2 images are shared, not duplicated.
    CRenderMaterial(const CRenderMaterial& other);
    CRenderMaterial& operator=(const CRenderMaterial& other);
    virtual ~CRenderMaterial();

    // Every field that a copy takes over (the cached key and the texture
    // shares are caches and do not count).
    friend bool operator==(const CRenderMaterial& a, const CRenderMaterial& b) noexcept;

    // Channels. index is 0..3; anything else is ignored (setters) or answers
    // channel 0's defaults (getters never fail).
    // An empty file name makes a colour channel of color, any other a
    // texture file channel of that name.
    void SetChannel(int index, const CString& fileName, COLORREF color);
    void SetChannelColor(int index, COLORREF color);
    // A null handle changes nothing. The handle stays its owner's.
    void SetTextureSlotImage(int index, HBITMAP bitmap);
    // A bitmap the channel keeps alive (the embedded bitmap of a record).
    void SetTextureSlotImage(int index, MaterialChannel::SharedBitmap bitmap);
    // A shared image whose key is keyText.
    void SetChannelImage(int index, std::shared_ptr<XImage> image, const CString& keyText);
    [[nodiscard]] const MaterialChannel& GetChannel(int index) const noexcept;
    // For sizes, scales and the texture share. A value change made here does
    // not empty the material's cached key: use the setters above for that.
    [[nodiscard]] MaterialChannel& GetChannel(int index) noexcept;

    // Colours.
    void SetDiffuseColorRef(COLORREF color);
    // Leaves the material (and its cached key) alone when the diffuse colour
    // already rounds to color.
    void SetColorRef(COLORREF color);
    // The diffuse colour packed with each component x 255 + 0.5, truncated.
    [[nodiscard]] COLORREF GetColorRef() const noexcept;
    [[nodiscard]] const MaterialColor& GetDiffuse() const noexcept { return m_diffuse; }
    void SetDiffuse(double r, double g, double b);
    [[nodiscard]] const MaterialColor& GetAmbient() const noexcept { return m_ambient; }
    void SetAmbient(double r, double g, double b);
    [[nodiscard]] const MaterialColor& GetSpecular() const noexcept { return m_specular; }
    void SetSpecular(double r, double g, double b);
    [[nodiscard]] const MaterialColor& GetEmission() const noexcept { return m_emission; }
    void SetEmission(double r, double g, double b);
    // Specular exponent; the OpenGL renderer limits it to 128.
    [[nodiscard]] double GetShininess() const noexcept { return m_shininess; }
    void SetShininess(double shininess);
    // Rotation of the texture coordinates about z, whole degrees.
    [[nodiscard]] UINT GetTextureRotation() const noexcept { return m_textureRotation; }
    void SetTextureRotation(UINT degrees);
    // Opacity, 1 opaque.
    [[nodiscard]] float GetAlpha() const noexcept { return m_alpha; }
    void SetAlpha(float alpha);
    // Drawn through the transparency queue when blending and texturing are on.
    [[nodiscard]] bool IsTransparent() const noexcept { return m_transparent; }
    void SetTransparent(bool transparent);

    // The explicit key; imported AutoCAD materials carry their own name.
    [[nodiscard]] const CString& GetName() const noexcept { return m_name; }
    void SetName(const CString& name);
    // "CAD" for imported AutoCAD materials; not stored.
    [[nodiscard]] const CString& GetCategory() const noexcept { return m_category; }
    void SetCategory(const CString& category);
    // Copied with the material; not stored.
    [[nodiscard]] const MaterialColor& GetColorTriple() const noexcept { return m_colorTriple; }
    void SetColorTriple(double r, double g, double b);

    // Keys.
    // The name; else the cached key; else the channel pair key; else the
    // colour key (the last two are cached).
    [[nodiscard]] CString GetKey() const;
    // Diffuse red, green, blue and alpha, two decimals each, run together.
    [[nodiscard]] CString GetColorKey() const;
    // keyChannelPair: channel 0's key, "||", channel 1's key, or empty when
    // both are empty; keyColorChannel / keyOpacityChannel: that channel's
    // key; anything else: empty.
    [[nodiscard]] CString GetChannelKeys(int which) const;
    // Forgets the cached key, for callers that change a channel in place.
    void ClearCachedKey() noexcept { m_cachedKey.Empty(); }

    // Texture files.
    // The file a channel's texture comes from: the file name of a kind-0
    // channel as it is; for a shared image its key's name, looked for under
    // the runtime folder and then in the texture folder when it is missing.
    [[nodiscard]] CFilePath GetTexturePath(int index) const;
    // The model-space size of one repeat of a channel's texture, computed
    // from the renderer texture or the texture file when not yet known; 0 and
    // 0 when neither gives it.
    void FitTextureScale(int index, double& sizeU, double& sizeV);

private:
    [[nodiscard]] static bool IsChannelIndex(int index) noexcept
    {
        return index >= 0 && index < kChannelCount;
    }

    CString m_name;
    mutable CString m_cachedKey;
    std::array<MaterialChannel, kChannelCount> m_channels;
    MaterialColor m_diffuse{1.0, 1.0, 1.0};
    MaterialColor m_ambient{0.25, 0.25, 0.25};
    MaterialColor m_specular{};
    MaterialColor m_emission{};
    double m_shininess = 100.0;
    UINT m_textureRotation = 0;
    float m_alpha = 1.0f;
    CString m_category;
    MaterialColor m_colorTriple{255.0, 0.0, 255.0};
    bool m_transparent = false;
};
