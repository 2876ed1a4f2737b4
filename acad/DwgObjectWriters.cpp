// The writing of the non-graphical objects (dictionaries, layouts, xrecords, groups, styles...) in
// DWG, each from the groups its layout reads the same fields into.

#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgTypeWriters.h"

std::span<const DwgTypeWriter> DwgNonEntityWriters() noexcept
{
    return {};
}
