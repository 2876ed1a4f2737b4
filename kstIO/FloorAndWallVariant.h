#pragma once
// The floor-and-wall variant: how the 3D office shows floor and walls, one
// choice for the whole program, which every layout opened later takes too.
// 0 transparent (the start), 1 solid, 2 flat 2D.

class CWksurf;

inline constexpr int kFloorAndWallTransparent = 0;
inline constexpr int kFloorAndWallSolid = 1;
inline constexpr int kFloorAndWallFlat = 2;

// Stores the variant (any value other than 1 or 2 counts as 0) and, with a
// model, makes the model's current floor-and-wall list the one of the
// variant.
void SetFloorAndWallVariant(CWksurf* pModel, int variant);
[[nodiscard]] int GetFloorAndWallVariant() noexcept;
