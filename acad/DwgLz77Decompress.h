#pragma once
// The LZ77 variant that compresses the pages of R2004 and later drawings: a
// first literal run, then opcodes that each copy a run of earlier output
// (the copy may overlap what it writes) and a run of literal bytes, until the
// terminator 0x11.
//
// A plain function over the input bytes and the most the output may hold, so
// that it can be fed any bytes: every count is checked against what is left
// of the input and of the bound before anything is copied, and each step
// consumes input, so it ends.

#include "acad/AcadStatus.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

// Replaces output with the decompressed bytes. eDwgNeedsRecovery (output
// then holds what was decompressed before the fault) when the input ends
// before its terminator, a run would pass outputBound or the input's end, or a
// copy reaches before the output's start.
[[nodiscard]] Acad::ErrorStatus DwgLz77Decompress(const std::uint8_t* input, std::size_t inputSize,
                                                  std::size_t outputBound,
                                                  std::vector<std::uint8_t>& output);

// The same into output, which bounds it; written: the bytes decompressed
// (before the fault, where there is one). Up to 16 bytes of output past
// them may be written as well.
[[nodiscard]] Acad::ErrorStatus DwgLz77DecompressInto(const std::uint8_t* input,
                                                      std::size_t inputSize,
                                                      std::span<std::uint8_t> output,
                                                      std::size_t& written);

// The most inputSize bytes can decompress to: no input byte gives more than
// 0xFF bytes of output (each zero byte of a count adds 0xFF; a count's other
// bytes, its opcode and its offset give less), so a room of this size holds
// any page that decompresses at all.
[[nodiscard]] constexpr std::size_t DwgLz77MostOutput(std::size_t inputSize) noexcept
{
    constexpr std::size_t kMostPerByte = 0xFF;
    return inputSize > std::numeric_limits<std::size_t>::max() / kMostPerByte
               ? std::numeric_limits<std::size_t>::max()
               : inputSize * kMostPerByte;
}
