#include "kstIO/FloorAndWallVariant.h"

#include "kstIO/Wksurf.h"

namespace
{
// The UI thread alone sets and reads it.
int g_nFloorAndWallVariant = kFloorAndWallTransparent;
} // namespace

void SetFloorAndWallVariant(CWksurf* pModel, int variant)
{
    g_nFloorAndWallVariant = variant == kFloorAndWallSolid || variant == kFloorAndWallFlat
                                 ? variant
                                 : kFloorAndWallTransparent;
    if (pModel != nullptr)
        pModel->ChooseFloorAndWallList(g_nFloorAndWallVariant);
}

int GetFloorAndWallVariant() noexcept
{
    return g_nFloorAndWallVariant;
}
