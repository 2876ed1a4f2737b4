#pragma once
// BugFixRenderMaterial: the raw 312-byte material record that tables of merged
// geometry held in their first stored form. Only its colours, shininess,
// alpha, transparent flag and the colour values of its first three texture
// channels are carried over; the rest of the record is skipped.

#include <cstddef>
#include <cstdint>

class CRenderMaterial;

class BugFixRenderMaterial
{
public:
    static constexpr std::size_t kSize = 312;

    // The record's bytes, little-endian.
    explicit BugFixRenderMaterial(const std::uint8_t* bytes) noexcept;

    // Carries the record over into material (normally a default one):
    // colour-value channels, colours quantised to whole bytes, shininess,
    // alpha and the transparent flag.
    void ApplyTo(CRenderMaterial& material) const;

private:
    const std::uint8_t* m_bytes;
};
