// The writing of the material in DWG, from the groups its layout reads the
// same fields into: its colours, gloss, opacity and refraction and its six
// maps, each with its mapper before its source and file; from R2007 its
// translucence, reflectivity, illumination model and channel flags. Where
// the groups leave a field out it takes the material's default.

#include "acad/AcDbMaterial.h"
#include "acad/DwgMaterialMaps.h"
#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgTypeWriters.h"

#include <string>

namespace
{
using F = DwgObjectFieldsOut;

// A map's automatic transform that scales it to the object; the refraction
// map's source, the current scene.
constexpr std::int64_t kScaleToObject = 2;
constexpr std::int64_t kSceneSource = 0;
// The channels a material uses unless it says otherwise.
constexpr std::int64_t kDefaultChannels = AcDbMaterial::kUseAll & ~AcDbMaterial::kUseNormalMap;

void Map(F& f, const DwgMaterialMapCodes& codes, std::int64_t defaultSource = 1)
{
    DwgBitWriter& w = f.w();
    w.BD(f.real(codes.blend, 1.0));
    const auto source = static_cast<std::uint8_t>(f.integer(codes.source, defaultSource));
    // The file's name stands among the map's groups only where the map
    // shows one.
    const std::string file = source == 1 ? f.string(codes.file) : std::string();
    w.RC(static_cast<std::uint8_t>(f.integer(codes.autoTransform, kScaleToObject)));
    w.RC(static_cast<std::uint8_t>(f.integer(codes.projection, 1)));
    w.RC(static_cast<std::uint8_t>(f.integer(codes.tiling, 1)));
    // The identity where the groups leave the matrix out.
    for (int i = 0; i < 16; ++i)
        w.BD(f.real(codes.matrix, i % 5 == 0 ? 1.0 : 0.0));
    w.RC(source);
    if (source == 1)
        f.text(file);
}

// A colour's method, factor and, where the material gives its own, value.
void Color(F& f, int methodCode, int factorCode, int valueCode)
{
    DwgBitWriter& w = f.w();
    const auto method = static_cast<std::uint8_t>(f.integer(methodCode));
    w.RC(method);
    w.BD(f.real(factorCode, 1.0));
    if (method == 1)
        w.BL(static_cast<std::int32_t>(f.integer(valueCode)));
}

void Material(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbMaterial");
    f.text(f.string(1));
    f.text(f.string(2));
    Color(f, 70, 40, 90);
    Color(f, 71, 41, 91);
    Map(f, kDwgDiffuseMap);
    // A DXF file gives the gloss before the specular colour, the DWG behind
    // the specular map.
    const double gloss = f.real(44, 0.5);
    Color(f, 76, 45, 92);
    Map(f, kDwgSpecularMap);
    w.BD(gloss);
    Map(f, kDwgReflectionMap);
    w.BD(f.real(140, 1.0));
    Map(f, kDwgOpacityMap);
    Map(f, kDwgBumpMap);
    w.BD(f.real(145, 1.0));
    Map(f, kDwgRefractionMap, kSceneSource);
    if (f.r2007())
    {
        w.BD(f.real(148));
        // The self-illumination, which the file holds as a double.
        w.BD(static_cast<double>(f.integer(90)));
        w.BD(f.real(468));
        w.BL(static_cast<std::int32_t>(f.integer(93)));
        w.BL(static_cast<std::int32_t>(f.integer(94, kDefaultChannels)));
        w.BL(0); // unknown, 0 in every file
    }
}

constexpr DwgTypeWriter kWriters[] = {
    {"MATERIAL", 0, false, &Material},
};
} // namespace

std::span<const DwgTypeWriter> DwgMaterialWriters() noexcept
{
    return kWriters;
}
