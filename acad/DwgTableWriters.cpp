// The writing of the symbol tables' controls and records in DWG, each from the groups its layout
// reads the same fields into.

#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgTypeWriters.h"

std::span<const DwgTypeWriter> DwgTableWriters() noexcept
{
    return {};
}
