#pragma once
// The fuzzer's mutations of one input, chosen by the run's generator: bit
// flips, bytes, words and double words set to boundary values, truncation at
// every length class, runs inserted and deleted, splices with another seed,
// and the count and string-length fields of the archive format rewritten in
// their escaped forms (a WORD 0xFFFF then a DWORD count; a BYTE 0xFF then a
// WORD length, or the WORD 0xFFFF then a DWORD, or the wide-string mark).

#include "tools/kstfuzz/FuzzRandom.h"

#include <cstdint>
#include <vector>

namespace kstfuzz
{

using Bytes = std::vector<std::uint8_t>;

// Applies one to four mutations to bytes; other is a second seed that a
// splice may take its tail from (it may be the same as bytes' seed).
void Mutate(Bytes& bytes, const Bytes& other, FuzzRandom& random);

// The single mutations, for the tests of the fuzzer itself.
void FlipBit(Bytes& bytes, FuzzRandom& random);
void SetBoundaryValue(Bytes& bytes, FuzzRandom& random);
void Truncate(Bytes& bytes, FuzzRandom& random);
void InsertRun(Bytes& bytes, FuzzRandom& random);
void DeleteRun(Bytes& bytes, FuzzRandom& random);
void Splice(Bytes& bytes, const Bytes& other, FuzzRandom& random);
void RewriteCountField(Bytes& bytes, FuzzRandom& random);

} // namespace kstfuzz
