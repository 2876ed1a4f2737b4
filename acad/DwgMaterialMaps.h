#pragma once
// The group codes of a material's six maps, which its DWG reading gives and
// its writing takes: each map's blend, source, file, projection, tiling,
// automatic transform and matrix.

struct DwgMaterialMapCodes
{
    int blend, source, file, projection, tiling, autoTransform, matrix;
};

inline constexpr DwgMaterialMapCodes kDwgDiffuseMap{42, 72, 3, 73, 74, 75, 43};
inline constexpr DwgMaterialMapCodes kDwgSpecularMap{46, 77, 4, 78, 79, 170, 47};
inline constexpr DwgMaterialMapCodes kDwgReflectionMap{48, 171, 6, 172, 173, 174, 49};
inline constexpr DwgMaterialMapCodes kDwgOpacityMap{141, 175, 7, 176, 177, 178, 142};
inline constexpr DwgMaterialMapCodes kDwgBumpMap{143, 179, 8, 270, 271, 272, 144};
inline constexpr DwgMaterialMapCodes kDwgRefractionMap{146, 273, 9, 274, 275, 276, 147};
