#include "acad/AcDbBlockDrawScope.h"

#include "acad/AcDbBlockReference.h"
#include "acad/AcDbBlockTableRecord.h"
#include "acad/AcDbSymbolTableRecord.h"

#include <cmath>

namespace
{
// How deep a reference lies: the references it is drawn through.
int NestingOf(const AcDbEntity& reference) noexcept
{
    int depth = 0;
    for (const AcDbEntity* r = AcDbEnclosingReference(reference);
         r && depth <= AcDbBlockDrawScope::kMaxNesting; r = AcDbEnclosingReference(*r))
        ++depth;
    return depth;
}

bool IsNamed(const std::string& name, const char* upper)
{
    return FoldName(name) == upper;
}

AcDbShownProperties ShownProperties(const AcDbEntity& entity, int depth)
{
    AcDbShownProperties shown;
    shown.color = entity.color();
    shown.layer = entity.layerId();
    shown.lineWeight = entity.lineWeight();
    // Outside every reference the properties stay as they are, whatever
    // they say: the names are not read then.
    const AcDbEntity* reference =
        depth < AcDbBlockDrawScope::kMaxNesting ? AcDbEnclosingReference(entity) : nullptr;
    if (!reference)
        return shown;
    const bool byBlockColor = shown.color.isByBlock();
    const bool byBlockLinetype = IsNamed(entity.linetype(), "BYBLOCK");
    const bool byBlockWeight = shown.lineWeight == -2;
    const bool layerZero = entity.layer() == "0";
    if (!byBlockColor && !byBlockLinetype && !byBlockWeight && !layerZero)
        return shown;
    const AcDbShownProperties outer = ShownProperties(*reference, depth + 1);
    auto* outerLayer = AcDbLayerTableRecord::cast(outer.layer.object());
    if (layerZero)
        shown.layer = outer.layer;
    if (byBlockColor)
    {
        shown.color = outer.color;
        if (shown.color.isByLayer() && outerLayer)
            shown.color = outerLayer->color();
    }
    if (byBlockLinetype)
    {
        shown.linetypeResolved = true;
        shown.linetype = outer.linetypeResolved ? outer.linetype : reference->linetypeId();
        if (!outer.linetypeResolved && IsNamed(reference->linetype(), "BYLAYER"))
            shown.linetype = outerLayer ? outerLayer->linetypeObjectId() : AcDbObjectId();
    }
    if (byBlockWeight)
    {
        shown.lineWeight = outer.lineWeight;
        if (shown.lineWeight == -1 && outerLayer)
            shown.lineWeight = outerLayer->lineWeight();
    }
    return shown;
}
} // namespace

AcDbBlockDrawScope::AcDbBlockDrawScope(const AcDbBlockTableRecord& block,
                                       const AcDbEntity& reference) noexcept
{
    if (block.m_drawingReference || NestingOf(reference) >= kMaxNesting)
        return;
    block.m_drawingReference = &reference;
    m_block = &block;
}

AcDbBlockDrawScope::~AcDbBlockDrawScope()
{
    if (m_block)
        m_block->m_drawingReference = nullptr;
}

bool AcDbIsDrawableTransform(const AcGeMatrix3d& transform) noexcept
{
    for (const auto& row : transform.entry)
        for (double e : row)
            if (!(std::fabs(e) <= kMaxTransformEntry))
                return false;
    return true;
}

const AcDbEntity* AcDbEnclosingReference(const AcDbEntity& entity) noexcept
{
    AcDbObject* owner = entity.ownerId().object();
    if (auto* reference = AcDbBlockReference::cast(owner))
        return reference;
    if (auto* block = AcDbBlockTableRecord::cast(owner))
        return block->drawingReference();
    return nullptr;
}

AcDbShownProperties AcDbShownPropertiesOf(const AcDbEntity& entity)
{
    return ShownProperties(entity, 0);
}
