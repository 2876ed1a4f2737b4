// The writing of texts, attributes and their definitions, multiline texts in DWG, each from the
// groups its layout reads the same fields into.

#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgTypeWriters.h"

std::span<const DwgTypeWriter> DwgTextWriters() noexcept
{
    return {};
}
