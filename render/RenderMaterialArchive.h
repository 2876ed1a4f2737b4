#pragma once
// The stored form of a render material, as documents (the floor material)
// and cache objects keep it: a record version, the Phong colours, the texture
// rotation, alpha, the colour map's scale, the names of the colour and
// opacity maps, the transparent flag, an optional embedded bitmap and the
// texture files themselves. Names, category texts, the colour triple and
// channels 2 and 3 are not stored.
//
// Versions read: 1 to 6 (an older record lacks the later fields, which then
// keep the material's values); written: 6.

#include "framework/Archive.h"

class CRenderMaterial;

inline constexpr int kRenderMaterialRecordVersion = 6;

// Reads a record into material, field by field: a short archive raises
// endOfFile and leaves the fields read so far; a damaged embedded bitmap
// raises genericException. Texture files read from the record become shared
// images of their channels, keyed by their file names.
void ReadRenderMaterial(CArchive& ar, CRenderMaterial& material);

// Writes material's record, with its bitmap and texture files embedded. A
// texture file that cannot be read is reported (error log, and the user
// while the warning below is on) and stored as an empty block.
void WriteRenderMaterial(CArchive& ar, const CRenderMaterial& material);

// Whether an unreadable texture file also asks the user, in a Yes/No box,
// about further such messages; on at start, off for the rest of the run once
// the user answers No.
[[nodiscard]] bool IsTextureFileWarningOn() noexcept;
void SetTextureFileWarningOn(bool on) noexcept;
