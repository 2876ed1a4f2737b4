/*
 * Copies colours, shininess, alpha and the transparent flag from a stored material record into a
 * CRenderMaterial. Fields are read at fixed byte offsets rather than through a struct, so the
 * result does not depend on struct padding. The constructor keeps only the pointer, so the bytes
 * must stay valid until ApplyTo has run.
 */
#include "render/BugFixRenderMaterial.h"

#include "render/MaterialChannel.h"
#include "render/RenderMaterial.h"

#include <cstring>

namespace
{

// Channel kinds lie at 16, 64 and 112, each with its colour value four bytes later. A colour is
// three doubles, 24 bytes, so diffuse at 168 ends where ambient begins at 192.
constexpr std::size_t kChannelKindOffset = 16;
constexpr std::size_t kChannelStride = 48;
constexpr int kStoredChannels = 3;
constexpr std::size_t kDiffuseOffset = 168;
constexpr std::size_t kAmbientOffset = 192;
constexpr std::size_t kSpecularOffset = 216;
constexpr std::size_t kEmissionOffset = 240;
constexpr std::size_t kShininessOffset = 264;
constexpr std::size_t kAlphaOffset = 272;
constexpr std::size_t kColorTripleOffset = 280;
constexpr std::size_t kTransparentOffset = 304;

template <typename T>
T ReadAt(const std::uint8_t* bytes, std::size_t offset) noexcept
{
    // Copied through memcpy because the offset need not be aligned for T. Nothing checks the
    // range: the caller's offset must leave sizeof(T) bytes in the record.
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// The record's colours held whatever the writer computed; the material
// keeps them to whole bytes, as its colour keys and COLORREFs see them.
double Quantised(double value) noexcept
{
    // 0.5 gives 127.5 + 0.5 = 128 and comes back as 128/255, about 0.502; 1.0 gives 255.5, is cut
    // to 255 and stays 1.0.
    const long long scaled = static_cast<long long>(value * 255.0 + 0.5);
    return static_cast<double>(scaled & 0xFF) / 255.0;
}

MaterialColor QuantisedColorAt(const std::uint8_t* bytes, std::size_t offset) noexcept
{
    return {Quantised(ReadAt<double>(bytes, offset)),
            Quantised(ReadAt<double>(bytes, offset + sizeof(double))),
            Quantised(ReadAt<double>(bytes, offset + 2 * sizeof(double)))};
}

} // namespace

BugFixRenderMaterial::BugFixRenderMaterial(const std::uint8_t* bytes) noexcept : m_bytes(bytes) {}

void BugFixRenderMaterial::ApplyTo(CRenderMaterial& material) const
{
    for (int channel = 0; channel < kStoredChannels; ++channel)
    {
        const std::size_t offset = kChannelKindOffset + kChannelStride * channel;
        // A channel of another kind is passed over, and the material keeps what it had there.
        if (ReadAt<std::uint32_t>(m_bytes, offset) != MaterialChannel::kindColor)
            continue;
        material.SetChannelColor(channel, ReadAt<std::uint32_t>(m_bytes, offset + 4));
        material.ClearCachedKey();
    }

    const MaterialColor diffuse = QuantisedColorAt(m_bytes, kDiffuseOffset);
    const MaterialColor ambient = QuantisedColorAt(m_bytes, kAmbientOffset);
    const MaterialColor specular = QuantisedColorAt(m_bytes, kSpecularOffset);
    const MaterialColor emission = QuantisedColorAt(m_bytes, kEmissionOffset);
    const MaterialColor triple = QuantisedColorAt(m_bytes, kColorTripleOffset);
    material.SetDiffuse(diffuse.r, diffuse.g, diffuse.b);
    material.SetAmbient(ambient.r, ambient.g, ambient.b);
    material.SetSpecular(specular.r, specular.g, specular.b);
    material.SetEmission(emission.r, emission.g, emission.b);
    material.SetColorTriple(triple.r, triple.g, triple.b);

    material.SetShininess(ReadAt<double>(m_bytes, kShininessOffset));
    const float alpha = ReadAt<float>(m_bytes, kAlphaOffset);
    if (alpha != material.GetAlpha())
    {
        material.SetAlpha(alpha);
        material.ClearCachedKey();
    }
    material.SetTransparent(m_bytes[kTransparentOffset] != 0);
}
