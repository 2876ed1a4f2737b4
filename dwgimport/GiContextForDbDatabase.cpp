#include "dwgimport/GiContextForDbDatabase.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbEntity.h"
#include "acad/AcDbMaterial.h"
#include "acad/AcDbSymbolTableRecord.h"
#include "acad/AcGiTraits.h"
#include "dwgimport/DwgDbHelpers.h"
#include "dwgimport/GiGeometrySimplifier.h"

namespace
{
AcCmColor TrueBlack()
{
    AcCmColor black;
    black.setRGB(0, 0, 0);
    return black;
}

bool IsByBlock(const AcCmColor& color)
{
    return color.isByBlock() || (color.isByACI() && color.colorIndex() == 0);
}

bool IsByLayer(const AcCmColor& color)
{
    return color.isByLayer() || (color.isByACI() && color.colorIndex() == 256);
}
} // namespace

const GiContextForDbDatabase::LayerTraits& GiContextForDbDatabase::Layer(AcDbObjectId layer) const
{
    if (const auto found = m_layers.find(layer); found != m_layers.end())
        return found->second;
    const auto record = OpenDwgObjectAs<AcDbLayerTableRecord>(layer, AcDb::kForRead);
    LayerTraits traits;
    traits.color = record->entityColor();
    traits.lineWeight = record->lineWeight();
    traits.material = record->materialId();
    traits.frozen = record->isFrozen();
    traits.off = record->isOff();
    traits.zero = IsLayerZero(*record);
    return m_layers.emplace(layer, traits).first->second;
}

GiContextForDbDatabase::MaterialRole GiContextForDbDatabase::RoleOf(AcDbObjectId material) const
{
    if (material.isNull())
        return MaterialRole::kOwn;
    if (const auto found = m_materialRoles.find(material); found != m_materialRoles.end())
        return found->second;
    const auto record = OpenDwgObjectAs<AcDbMaterial>(material, AcDb::kForRead);
    const MaterialRole role = record->name() == "ByBlock"   ? MaterialRole::kByBlock
                              : record->name() == "ByLayer" ? MaterialRole::kByLayer
                                                            : MaterialRole::kOwn;
    return m_materialRoles.emplace(material, role).first->second;
}

AcDbObjectId GiContextForDbDatabase::LayerZero() const
{
    if (!m_layerZero)
        m_layerZero = m_database ? acdbSymUtil()->layerZeroId(m_database) : AcDbObjectId();
    return *m_layerZero;
}

bool GiContextForDbDatabase::IsLayerZeroId(AcDbObjectId layer) const
{
    return !layer.isNull() && Layer(layer).zero;
}

bool GiContextForDbDatabase::IsDrawnOnLayer(AcDbObjectId layer, bool compound) const
{
    const LayerTraits& traits = Layer(layer);
    return !traits.frozen && (!traits.off || compound);
}

AcGiTextEngine& GiContextForDbDatabase::textEngine()
{
    return GiGeometrySimplifier::TextEngine();
}

AcCmColor GiContextForDbDatabase::effectiveColor() const
{
    if (!m_traits)
        return TrueBlack();
    AcCmColor color = m_traits->trueColor();
    if (IsByBlock(color))
        color = m_stack.empty() ? TrueBlack() : m_stack.back().color;
    if (IsByLayer(color))
    {
        AcDbObjectId layer = m_traits->layerId();
        if (layer.isNull())
            layer = LayerZero();
        if (!layer.isNull())
            color = Layer(layer).color;
    }
    return color;
}

int GiContextForDbDatabase::byBlockLineWeight() const
{
    if (!m_database || !m_database->lineWeightDisplay() || !m_traits)
        return 0;
    int weight = m_traits->lineWeight();
    if (weight == -2)
    {
        if (m_stack.empty() || !m_stack.back().entity)
            return 0;
        weight = m_stack.back().entity->lineWeight();
    }
    if (weight == -1)
    {
        AcDbObjectId layer = m_traits->layerId();
        if (layer.isNull())
            layer = LayerZero();
        if (layer.isNull())
            return 0;
        weight = Layer(layer).lineWeight;
    }
    // Still by layer or by block (a reference by block at the top): nothing
    // says more, and negative weights other than those mean the default.
    return weight < 0 ? 0 : weight;
}

AcDbObjectId GiContextForDbDatabase::byBlockPlotStyleNameId() const
{
    if (!m_stack.empty() && m_stack.back().entity)
        return m_stack.back().entity->plotStyleNameId();
    AcDbObjectId id;
    if (m_traits)
        static_cast<void>(m_traits->getPlotStyleNameId(id));
    return id;
}

AcDbObjectId GiContextForDbDatabase::byBlockMaterialId() const
{
    if (!m_traits)
        return {};
    AcDbObjectId material = m_traits->materialId();
    if (material.isNull())
        return {};
    if (RoleOf(material) == MaterialRole::kByBlock)
    {
        material = m_stack.empty() ? AcDbObjectId() : m_stack.back().material;
        if (material.isNull())
            return {};
    }
    if (RoleOf(material) == MaterialRole::kByLayer)
    {
        AcDbObjectId layer = m_traits->layerId();
        if (layer.isNull())
            layer = LayerZero();
        if (layer.isNull())
            return {};
        material = Layer(layer).material;
    }
    return material;
}

void GiContextForDbDatabase::PushEntity(const AcDbEntity& reference)
{
    EntityContext entry;
    entry.entity = &reference;
    entry.invertedClip = HasInvertedClip(reference);
    if (m_stack.empty())
    {
        // Drawn straight from a space: what the reference hands on by block
        // is black, no layer and no material.
        entry.color = TrueBlack();
    }
    else
    {
        const EntityContext& top = m_stack.back();
        const AcDbObjectId layer = reference.layerId();
        entry.layer = layer.isNull() || IsLayerZeroId(layer) ? top.layer : layer;
        const AcCmColor color = reference.color();
        if (IsByBlock(color))
            entry.color = top.color;
        else
            entry.color = AcCmColor(); // by layer
        entry.material = RoleOf(reference.materialId()) == MaterialRole::kByBlock
                             ? top.material
                             : reference.materialId();
    }
    m_stack.push_back(entry);
}

void GiContextForDbDatabase::PopEntity() noexcept
{
    if (!m_stack.empty())
        m_stack.pop_back();
}

bool HasInvertedClip(const AcDbEntity& reference)
{
    // The kit reads a spatial filter's boundary and transforms but not an
    // inverted state: every clip it knows keeps what lies inside.
    static_cast<void>(reference);
    return false;
}
