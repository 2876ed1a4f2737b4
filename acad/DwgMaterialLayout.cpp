// The material in DWG, read into the groups a DXF file gives the same
// material: its ambient, diffuse and specular colours, its gloss, opacity
// and refraction, and its six maps, each with its blend, source, file and
// mapper; from R2007 its translucence, reflectivity, illumination model and
// channel flags. The fields are not documented but by the samples: a
// material holding more than they is refused rather than read short.

#include "acad/DwgMaterialMaps.h"
#include "acad/DwgObjectFields.h"
#include "acad/DwgReadError.h"
#include "acad/DwgTypeLayouts.h"

#include <cmath>

namespace
{
using F = DwgObjectFields;

// A map: the DWG gives its mapper before its source and file, a DXF file
// after them.
void Map(F& f, const DwgMaterialMapCodes& codes)
{
    DwgBitReader& r = f.r();
    f.real(codes.blend, r.BD());
    const std::size_t sourceAt = f.mark();
    const std::uint8_t autoTransform = r.RC();
    f.integer(codes.projection, r.RC());
    f.integer(codes.tiling, r.RC());
    f.integer(codes.autoTransform, autoTransform);
    for (int i = 0; i < 16; ++i)
        f.real(codes.matrix, r.BD());
    const std::uint8_t source = r.RC();
    f.insert(sourceAt, DxfGroup::Int(codes.source, source));
    // An image file's name, where the map's source is one (behind it).
    if (source == 1)
        f.insert(sourceAt + 1, DxfGroup::Text(codes.file, f.text()));
}

// A colour's method, factor and, where the material gives its own, value.
void Color(F& f, int methodCode, int factorCode, int valueCode)
{
    DwgBitReader& r = f.r();
    const std::uint8_t method = r.RC();
    f.integer(methodCode, method);
    f.real(factorCode, r.BD());
    if (method == 1)
        f.integer(valueCode, r.BL());
}

void Material(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbMaterial");
    f.string(1, f.text());
    f.string(2, f.text());
    Color(f, 70, 40, 90);
    Color(f, 71, 41, 91);
    Map(f, kDwgDiffuseMap);
    // The gloss stands behind the specular map in the DWG, before the
    // specular colour in a DXF file.
    const std::size_t glossAt = f.mark();
    Color(f, 76, 45, 92);
    Map(f, kDwgSpecularMap);
    f.insert(glossAt, DxfGroup::Real(44, r.BD()));
    Map(f, kDwgReflectionMap);
    f.real(140, r.BD());
    Map(f, kDwgOpacityMap);
    Map(f, kDwgBumpMap);
    f.real(145, r.BD());
    Map(f, kDwgRefractionMap);
    if (f.r2007())
    {
        f.real(148, r.BD()); // translucence
        // The self-illumination, 0 in every material of the samples (where
        // a BD and a BL are the same bits).
        f.integer(90, std::llround(r.BD()));
        f.real(468, r.BD());   // reflectivity
        f.integer(93, r.BL()); // illumination model
        f.integer(94, r.BL()); // channel flags
        (void)r.BL();          // unknown, which a DXF file does not give (0 in the samples)
    }
    if (r.bitsLeft() != 0)
        throw DwgUnknownFieldsError("a material with fields this reader does not know");
    f.commonHandles();
}

constexpr DwgTypeLayout kLayouts[] = {
    {0, "MATERIAL", false, &Material},
};
} // namespace

std::span<const DwgTypeLayout> DwgMaterialLayouts() noexcept
{
    return kLayouts;
}
