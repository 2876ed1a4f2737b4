#pragma once
// The format versions of a document as fixtures write them: the class id of
// the root storage and the "KestrinVersion" value. This copy is the fixtures'
// own, kept apart from the program's table, so that a wrong entry there fails
// a test instead of agreeing with itself.

#include <windows.h>

#include <cstdint>

namespace kst::testdoc
{

inline constexpr int kVersionCount = 75;
inline constexpr int kNewestVersion = kVersionCount - 1;

// The class id that marks format version (0 .. 74); version 0 has the null id,
// which leaves the decision to the streams. Throws std::out_of_range otherwise.
[[nodiscard]] const CLSID& ClassIdOfVersion(int version);

// The version whose class id this is, or -1 when the id is not a known one.
[[nodiscard]] int VersionOfClassId(const CLSID& id);

// The version word: versions 0 and 1 are major 1 with minor 0 and 1, every
// later version n is major n with minor 0.
[[nodiscard]] std::uint32_t VersionWord(int version);

// The value that "KestrinVersion" holds: the version word with its 16-bit
// halves swapped, so that its bytes read major then minor.
[[nodiscard]] std::uint32_t StoredVersionValue(int version);

} // namespace kst::testdoc
