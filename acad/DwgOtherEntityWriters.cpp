// The writing of the other entities (images, wipeouts, splines, leaders, tolerances, multilines,
// regions, solids, viewports...) in DWG, each from the groups its layout reads the same fields
// into.

#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgTypeWriters.h"

std::span<const DwgTypeWriter> DwgOtherEntityWriters() noexcept
{
    return {};
}
