#include "acad/AcDbMaterial.h"

#include "acad/AcDbDxfFiler.h"
#include "acad/DxfText.h"

#include <string_view>

namespace
{
enum Slot
{
    kProceduralSlot,
};

// The groups of a procedural texture's table of values.
bool IsProceduralCode(int code) noexcept
{
    switch (code)
    {
    case 62:
    case 271:
    case 291:
    case 292:
    case 300:
    case 301:
    case 420:
    case 430:
    case 469:
        return true;
    default:
        return false;
    }
}

// A map's automatic transform that scales it to the object, and the source
// that is the current scene.
constexpr std::int16_t kScaleToObject = 2;
constexpr std::int16_t kSceneSource = 0;

constexpr std::uint32_t kByLayer = 0xC0;
constexpr std::uint32_t kByBlock = 0xC1;
constexpr std::uint32_t kByColor = 0xC2;
constexpr std::uint32_t kByACI = 0xC3;
} // namespace

AcDbMaterial::AcDbMaterial() : AcDbObject("MATERIAL")
{
    applyDxfDefaults();
}

const AcDbDxfClass& AcDbMaterial::dxfClass() const noexcept
{
    using M = AcDbMaterial;
    constexpr auto k2007 = AcDb::kDHL_1021;
    // In the file's order; a file leaves out what is at its default. A map's
    // automatic transform defaults to scaling to the object, and the
    // refraction map's source to the current scene: AutoCAD leaves those
    // out of a DXF file where its DWG holds them.
    static constexpr AcDbDxfField kFields[] = {
        AcDbDxf::string<&M::m_name>(1),
        AcDbDxf::string<&M::m_description>(2).optional(),
        AcDbDxf::int16<&M::m_ambientMethod>(70).optional(),
        AcDbDxf::real<&M::m_ambientFactor>(40, 1.0).optional(),
        AcDbDxf::int32<&M::m_ambientValue>(90).optional(),
        AcDbDxf::int16<&M::m_diffuseMethod>(71).optional(),
        AcDbDxf::real<&M::m_diffuseFactor>(41, 1.0).optional(),
        AcDbDxf::int32<&M::m_diffuseValue>(91).optional(),
        AcDbDxf::real<&M::m_diffuseBlend>(42, 1.0).optional(),
        AcDbDxf::int16<&M::m_diffuseSource>(72, 1).optional(),
        AcDbDxf::string<&M::m_diffuseFile>(3).optional(),
        AcDbDxf::int16<&M::m_diffuseProjection>(73, 1).optional(),
        AcDbDxf::int16<&M::m_diffuseTiling>(74, 1).optional(),
        AcDbDxf::int16<&M::m_diffuseAutoTransform>(75, kScaleToObject).optional(),
        AcDbDxf::matrix<&M::m_diffuseTransform>(43),
        AcDbDxf::real<&M::m_gloss>(44, 0.5).optional(),
        AcDbDxf::int16<&M::m_specularMethod>(76).optional(),
        AcDbDxf::real<&M::m_specularFactor>(45, 1.0).optional(),
        AcDbDxf::int32<&M::m_specularValue>(92).optional(),
        AcDbDxf::real<&M::m_specularBlend>(46, 1.0).optional(),
        AcDbDxf::int16<&M::m_specularSource>(77, 1).optional(),
        AcDbDxf::string<&M::m_specularFile>(4).optional(),
        AcDbDxf::int16<&M::m_specularProjection>(78, 1).optional(),
        AcDbDxf::int16<&M::m_specularTiling>(79, 1).optional(),
        AcDbDxf::int16<&M::m_specularAutoTransform>(170, kScaleToObject).optional(),
        AcDbDxf::matrix<&M::m_specularTransform>(47),
        AcDbDxf::real<&M::m_reflectionBlend>(48, 1.0).optional(),
        AcDbDxf::int16<&M::m_reflectionSource>(171, 1).optional(),
        AcDbDxf::string<&M::m_reflectionFile>(6).optional(),
        AcDbDxf::int16<&M::m_reflectionProjection>(172, 1).optional(),
        AcDbDxf::int16<&M::m_reflectionTiling>(173, 1).optional(),
        AcDbDxf::int16<&M::m_reflectionAutoTransform>(174, kScaleToObject).optional(),
        AcDbDxf::matrix<&M::m_reflectionTransform>(49),
        AcDbDxf::real<&M::m_opacity>(140, 1.0).optional(),
        AcDbDxf::real<&M::m_opacityBlend>(141, 1.0).optional(),
        AcDbDxf::int16<&M::m_opacitySource>(175, 1).optional(),
        AcDbDxf::string<&M::m_opacityFile>(7).optional(),
        AcDbDxf::int16<&M::m_opacityProjection>(176, 1).optional(),
        AcDbDxf::int16<&M::m_opacityTiling>(177, 1).optional(),
        AcDbDxf::int16<&M::m_opacityAutoTransform>(178, kScaleToObject).optional(),
        AcDbDxf::matrix<&M::m_opacityTransform>(142),
        AcDbDxf::real<&M::m_bumpBlend>(143, 1.0).optional(),
        AcDbDxf::int16<&M::m_bumpSource>(179, 1).optional(),
        AcDbDxf::string<&M::m_bumpFile>(8).optional(),
        AcDbDxf::int16<&M::m_bumpProjection>(270, 1).optional(),
        AcDbDxf::int16<&M::m_bumpTiling>(271, 1).optional(),
        AcDbDxf::int16<&M::m_bumpAutoTransform>(272, kScaleToObject).optional(),
        AcDbDxf::matrix<&M::m_bumpTransform>(144),
        AcDbDxf::real<&M::m_refractionIndex>(145, 1.0).optional(),
        AcDbDxf::real<&M::m_refractionBlend>(146, 1.0).optional(),
        AcDbDxf::int16<&M::m_refractionSource>(273, kSceneSource).optional(),
        AcDbDxf::string<&M::m_refractionFile>(9).optional(),
        AcDbDxf::int16<&M::m_refractionProjection>(274, 1).optional(),
        AcDbDxf::int16<&M::m_refractionTiling>(275, 1).optional(),
        AcDbDxf::int16<&M::m_refractionAutoTransform>(276, kScaleToObject).optional(),
        AcDbDxf::matrix<&M::m_refractionTransform>(147),
        AcDbDxf::real<&M::m_colorBleedScale>(460, 1.0).optional().from(k2007),
        AcDbDxf::real<&M::m_indirectBumpScale>(461, 1.0).optional().from(k2007),
        AcDbDxf::real<&M::m_reflectanceScale>(462, 1.0).optional().from(k2007),
        AcDbDxf::real<&M::m_transmittanceScale>(463, 1.0).optional().from(k2007),
        AcDbDxf::boolean<&M::m_twoSided>(290, true).optional().from(k2007),
        AcDbDxf::real<&M::m_luminance>(464).optional().from(k2007),
        AcDbDxf::int16<&M::m_luminanceMode>(270).optional().from(k2007),
        AcDbDxf::int16<&M::m_normalMethod>(271).optional().from(k2007),
        AcDbDxf::real<&M::m_normalStrength>(465, 1.0).optional().from(k2007),
        AcDbDxf::real<&M::m_normalBlend>(42, 1.0).optional().from(k2007),
        AcDbDxf::int16<&M::m_normalSource>(72, 1).optional().from(k2007),
        AcDbDxf::string<&M::m_normalFile>(3).optional().from(k2007),
        AcDbDxf::int16<&M::m_normalProjection>(73, 1).optional().from(k2007),
        AcDbDxf::int16<&M::m_normalTiling>(74, 1).optional().from(k2007),
        AcDbDxf::int16<&M::m_normalAutoTransform>(75, 1).optional().from(k2007),
        AcDbDxf::matrix<&M::m_normalTransform>(43).from(k2007),
        AcDbDxf::boolean<&M::m_anonymous>(293).optional().from(k2007),
        AcDbDxf::int16<&M::m_globalIllumination>(272).optional().from(k2007),
        AcDbDxf::int16<&M::m_finalGather>(273).optional().from(k2007),
        AcDbDxf::repeated(kProceduralSlot),
        AcDbDxf::int16<&M::m_mapUTile>(270, 1).optional().from(k2007),
        AcDbDxf::real<&M::m_translucence>(148).optional().from(k2007),
        AcDbDxf::int32<&M::m_selfIllumination>(90).optional().from(k2007),
        AcDbDxf::real<&M::m_reflectivity>(468).optional().from(k2007),
        AcDbDxf::int32<&M::m_illuminationModel>(93).optional().from(k2007),
        AcDbDxf::int32<&M::m_channelFlags>(94, kUseAll & ~kUseNormalMap).from(k2007),
    };
    static constexpr AcDbDxfSubclass kPart{
        .name = "AcDbMaterial", .fields = kFields, .ordered = true};
    static const AcDbDxfClass kClass(kPart);
    return kClass;
}

bool AcDbMaterial::dxfInRepeatedGroup(const AcDbDxfSubclass& part, DxfGroup& g)
{
    if (std::string_view(part.name) != "AcDbMaterial" || !IsProceduralCode(g.code))
        return false;
    m_procedural.push_back(std::move(g));
    return true;
}

Acad::ErrorStatus AcDbMaterial::dxfOutRepeatedGroups(const AcDbDxfSubclass&, int slot,
                                                     AcDbDxfFiler& filer) const
{
    if (slot != kProceduralSlot || filer.dwgVersion() < AcDb::kDHL_1021)
        return Acad::eOk;
    for (const DxfGroup& g : m_procedural)
        if (Acad::ErrorStatus es = filer.writeItem(g); es != Acad::eOk)
            return es;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMaterial::setName(const std::string& name)
{
    if (name.empty())
        return Acad::eInvalidInput;
    m_name = name;
    return Acad::eOk;
}

AcCmColor AcDbMaterial::colorFromValue(std::int32_t value) noexcept
{
    const auto v = static_cast<std::uint32_t>(value);
    AcCmColor color;
    switch (v >> 24)
    {
    case kByBlock:
        color.setColorIndex(0);
        break;
    case kByColor:
        color.setRGB(static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                     static_cast<std::uint8_t>(v));
        break;
    case kByACI:
        color.setColorIndex(static_cast<std::int16_t>(v & 0xFFFF));
        break;
    default: // by layer, and a value that is no colour
        break;
    }
    return color;
}

std::int32_t AcDbMaterial::valueFromColor(const AcCmColor& color) noexcept
{
    std::uint32_t v = kByLayer << 24;
    if (color.isByBlock())
        v = kByBlock << 24;
    else if (color.isByColor())
        v = kByColor << 24 | std::uint32_t{color.red()} << 16 | std::uint32_t{color.green()} << 8 |
            color.blue();
    else if (color.isByACI())
        v = kByACI << 24 | static_cast<std::uint16_t>(color.colorIndex());
    return static_cast<std::int32_t>(v);
}

namespace
{
AcGiMaterialColor MaterialColor(std::int16_t method, double factor, std::int32_t value)
{
    AcGiMaterialColor color;
    color.setMethod(method == AcGiMaterialColor::kOverride ? AcGiMaterialColor::kOverride
                                                           : AcGiMaterialColor::kInherit);
    color.setFactor(factor);
    color.setColor(AcDbMaterial::colorFromValue(value));
    return color;
}
} // namespace

const AcDbMaterial::MapMembers& AcDbMaterial::membersOf(Channel channel) noexcept
{
    using M = AcDbMaterial;
    static constexpr MapMembers kMaps[] = {
        {&M::m_diffuseBlend, &M::m_diffuseSource, &M::m_diffuseFile, &M::m_diffuseProjection,
         &M::m_diffuseTiling, &M::m_diffuseAutoTransform, &M::m_diffuseTransform},
        {&M::m_specularBlend, &M::m_specularSource, &M::m_specularFile, &M::m_specularProjection,
         &M::m_specularTiling, &M::m_specularAutoTransform, &M::m_specularTransform},
        {&M::m_reflectionBlend, &M::m_reflectionSource, &M::m_reflectionFile,
         &M::m_reflectionProjection, &M::m_reflectionTiling, &M::m_reflectionAutoTransform,
         &M::m_reflectionTransform},
        {&M::m_opacityBlend, &M::m_opacitySource, &M::m_opacityFile, &M::m_opacityProjection,
         &M::m_opacityTiling, &M::m_opacityAutoTransform, &M::m_opacityTransform},
        {&M::m_bumpBlend, &M::m_bumpSource, &M::m_bumpFile, &M::m_bumpProjection, &M::m_bumpTiling,
         &M::m_bumpAutoTransform, &M::m_bumpTransform},
        {&M::m_refractionBlend, &M::m_refractionSource, &M::m_refractionFile,
         &M::m_refractionProjection, &M::m_refractionTiling, &M::m_refractionAutoTransform,
         &M::m_refractionTransform},
        {&M::m_normalBlend, &M::m_normalSource, &M::m_normalFile, &M::m_normalProjection,
         &M::m_normalTiling, &M::m_normalAutoTransform, &M::m_normalTransform},
    };
    return kMaps[static_cast<int>(channel)];
}

AcGiMaterialMap AcDbMaterial::mapOf(Channel channel) const
{
    const MapMembers& m = membersOf(channel);
    AcGiMaterialMap map;
    map.setSource(this->*m.source == AcGiMaterialMap::kScene ? AcGiMaterialMap::kScene
                                                             : AcGiMaterialMap::kFile);
    // An empty file name is no map.
    if (!(this->*m.file).empty())
        map.setSourceFileName(Utf8ToWide(this->*m.file));
    map.setBlendFactor(this->*m.blend);
    AcGiMapper mapper;
    const std::int16_t projection = this->*m.projection;
    mapper.setProjection(projection >= AcGiMapper::kPlanar && projection <= AcGiMapper::kSphere
                             ? static_cast<AcGiMapper::Projection>(projection)
                             : AcGiMapper::kPlanar);
    const std::int16_t tiling = this->*m.tiling;
    const auto t = tiling >= AcGiMapper::kTile && tiling <= AcGiMapper::kMirror
                       ? static_cast<AcGiMapper::Tiling>(tiling)
                       : AcGiMapper::kTile;
    mapper.setUTiling(t);
    mapper.setVTiling(t);
    mapper.setAutoTransform(static_cast<AcGiMapper::AutoTransform>(this->*m.autoTransform & 0x7));
    mapper.setTransform(this->*m.transform);
    map.setMapper(mapper);
    return map;
}

void AcDbMaterial::setMap(Channel channel, const AcGiMaterialMap& map)
{
    const MapMembers& m = membersOf(channel);
    this->*m.source = static_cast<std::int16_t>(map.source());
    this->*m.file = WideToUtf8(map.sourceFileName());
    this->*m.blend = map.blendFactor();
    this->*m.projection = static_cast<std::int16_t>(map.mapper().projection());
    this->*m.tiling = static_cast<std::int16_t>(map.mapper().uTiling());
    this->*m.autoTransform = static_cast<std::int16_t>(map.mapper().autoTransform());
    this->*m.transform = map.mapper().transform();
}

void AcDbMaterial::ambient(AcGiMaterialColor& color) const
{
    color = MaterialColor(m_ambientMethod, m_ambientFactor, m_ambientValue);
}

void AcDbMaterial::setAmbient(const AcGiMaterialColor& color)
{
    m_ambientMethod = static_cast<std::int16_t>(color.method());
    m_ambientFactor = color.factor();
    m_ambientValue = valueFromColor(color.color());
}

void AcDbMaterial::diffuse(AcGiMaterialColor& color, AcGiMaterialMap& map) const
{
    color = MaterialColor(m_diffuseMethod, m_diffuseFactor, m_diffuseValue);
    map = mapOf(Channel::Diffuse);
}

void AcDbMaterial::setDiffuse(const AcGiMaterialColor& color, const AcGiMaterialMap& map)
{
    m_diffuseMethod = static_cast<std::int16_t>(color.method());
    m_diffuseFactor = color.factor();
    m_diffuseValue = valueFromColor(color.color());
    setMap(Channel::Diffuse, map);
}

void AcDbMaterial::specular(AcGiMaterialColor& color, AcGiMaterialMap& map, double& gloss) const
{
    color = MaterialColor(m_specularMethod, m_specularFactor, m_specularValue);
    map = mapOf(Channel::Specular);
    gloss = m_gloss;
}

void AcDbMaterial::setSpecular(const AcGiMaterialColor& color, const AcGiMaterialMap& map,
                               double gloss)
{
    m_specularMethod = static_cast<std::int16_t>(color.method());
    m_specularFactor = color.factor();
    m_specularValue = valueFromColor(color.color());
    setMap(Channel::Specular, map);
    m_gloss = gloss;
}

void AcDbMaterial::reflection(AcGiMaterialMap& map) const
{
    map = mapOf(Channel::Reflection);
}

void AcDbMaterial::setReflection(const AcGiMaterialMap& map)
{
    setMap(Channel::Reflection, map);
}

void AcDbMaterial::opacity(double& percentage, AcGiMaterialMap& map) const
{
    percentage = m_opacity;
    map = mapOf(Channel::Opacity);
}

void AcDbMaterial::setOpacity(double percentage, const AcGiMaterialMap& map)
{
    m_opacity = percentage;
    setMap(Channel::Opacity, map);
}

void AcDbMaterial::bump(AcGiMaterialMap& map) const
{
    map = mapOf(Channel::Bump);
}

void AcDbMaterial::setBump(const AcGiMaterialMap& map)
{
    setMap(Channel::Bump, map);
}

void AcDbMaterial::refraction(double& index, AcGiMaterialMap& map) const
{
    index = m_refractionIndex;
    map = mapOf(Channel::Refraction);
}

void AcDbMaterial::setRefraction(double index, const AcGiMaterialMap& map)
{
    m_refractionIndex = index;
    setMap(Channel::Refraction, map);
}

void AcDbMaterial::normalMap(AcGiMaterialMap& map, NormalMapMethod& method, double& strength) const
{
    map = mapOf(Channel::Normal);
    method = static_cast<NormalMapMethod>(m_normalMethod);
    strength = m_normalStrength;
}
