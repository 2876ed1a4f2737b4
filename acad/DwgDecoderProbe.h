#pragma once
// A probe on the container decoders of DWG files: a tool (the fuzzer) that
// wants to know which of them an input reached installs a function here,
// called each time one of them starts. The reader itself installs none;
// without one a decoder only looks at the empty slot.

#include <cstdint>

enum class DwgDecoder : std::uint8_t
{
    lz77,        // the pages of release 2004 on
    r2007,       // release 2007's compressed pages
    reedSolomon, // release 2007's codewords
};

using DwgDecoderProbe = void (*)(DwgDecoder decoder);

// Installs probe (null removes it); the previous one is given back.
DwgDecoderProbe SetDwgDecoderProbe(DwgDecoderProbe probe) noexcept;
// Tells the installed probe, if any, that the decoder starts.
void NoteDwgDecoder(DwgDecoder decoder) noexcept;
