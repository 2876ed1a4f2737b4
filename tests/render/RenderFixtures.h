#pragma once
// Hand-written stored forms that several render tests share, byte by byte as
// documents hold them.

#include "tests/support/ByteWriter.h"

#include <array>
#include <cstdint>

namespace kst::rendertest
{

using Triple = std::array<double, 3>;

inline testdoc::ByteWriter& Triples(testdoc::ByteWriter& w, std::initializer_list<Triple> triples)
{
    for (const Triple& t : triples)
        w.F64(t[0]).F64(t[1]).F64(t[2]);
    return w;
}

// A material record of version 6 with no texture channel and no bitmap: the
// version, ambient, diffuse, emission, shininess, specular, rotation, alpha,
// the colour map's pixels per unit, bitmap flag byte, two empty channel names
// and the transparent byte.
inline testdoc::ByteWriter& PlainMaterialRecord(testdoc::ByteWriter& w, Triple diffuse,
                                                Triple ambient, float alpha,
                                                bool transparent = false)
{
    w.I32(6);
    Triples(w, {ambient, diffuse, {0.0, 0.0, 0.0}});
    w.F64(100.0);
    Triples(w, {{0.0, 0.0, 0.0}});
    w.U32(0).F32(alpha).F64(20.0).F64(20.0).U8(0);
    w.AnsiString("").AnsiString("");
    return w.U8(transparent ? 1 : 0);
}

// The 312-byte raw material record of the first stored form of merged
// tables. Channel colours apply to channels whose kind is 3.
struct OldMaterial
{
    std::uint32_t channelKinds[3] = {3, 3, 3};
    std::uint32_t channelColors[3] = {0, 0, 0};
    Triple diffuse{};
    Triple ambient{};
    Triple specular{};
    Triple emission{};
    double shininess = 0.0;
    float alpha = 1.0f;
    Triple colorTriple{};
    bool transparent = false;
};

inline testdoc::ByteWriter& OldMaterialRecord(testdoc::ByteWriter& w, const OldMaterial& m)
{
    w.Repeat(0xCD, 16);
    for (int i = 0; i < 3; ++i)
        w.U32(m.channelKinds[i]).U32(m.channelColors[i]).Repeat(0xCD, 40);
    w.Repeat(0xCD, 8);
    Triples(w, {m.diffuse, m.ambient, m.specular, m.emission});
    w.F64(m.shininess).F32(m.alpha).Repeat(0xCD, 4);
    Triples(w, {m.colorTriple});
    return w.U8(m.transparent ? 1 : 0).Repeat(0xCD, 7);
}

} // namespace kst::rendertest
