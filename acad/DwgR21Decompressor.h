#pragma once
// The LZ77 variant of release 2007 drawings: runs of literal bytes, stored
// in an order of their own, each followed by copies from what was already
// decompressed. The output is bounded by the size the caller expects: a copy
// from before the output's start, a run past the input's end or past that
// size fails the whole page.

#include "acad/AcadStatus.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Decompresses input into output, which becomes exactly outputSize bytes;
// input that gives fewer or more fails (eBadDwgHeader) and leaves output
// empty.
[[nodiscard]] Acad::ErrorStatus DwgR21Decompress(const std::uint8_t* input, std::size_t inputSize,
                                                 std::size_t outputSize,
                                                 std::vector<std::uint8_t>& output);

// The same into the outputSize bytes at output, which a failure leaves
// written in part.
[[nodiscard]] Acad::ErrorStatus DwgR21DecompressInto(const std::uint8_t* input,
                                                     std::size_t inputSize, std::uint8_t* output,
                                                     std::size_t outputSize);
