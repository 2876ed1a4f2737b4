#pragma once
// The check that a primitive set's indices stay inside the arrays the OpenGL
// renderer hands to glDrawElements, so that a malformed set (a damaged file,
// a merge gone wrong) is skipped instead of being read past its arrays.

#include <cstdint>

class XPrimitiveSet;

// Null when every array the draw reads covers every index; otherwise what is
// wrong, for the error log. normalsBound and texCoordsBound say whether the
// renderer binds the set's normals and texture coordinates for this draw.
// knownLargest, when given, is an index no smaller than any of the set's
// (the largest of the whole array they were taken from): when the arrays
// cover it, looking through the set's indices is spared.
[[nodiscard]] const char*
FindPrimitiveSetRangeFault(const XPrimitiveSet& set, bool normalsBound, bool texCoordsBound,
                           const std::uint32_t* knownLargest = nullptr) noexcept;
