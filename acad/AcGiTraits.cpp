#include "acad/AcGiTraits.h"

#include "acad/AcDbBlockDrawScope.h"
#include "acad/AcDbDatabase.h"
#include "acad/AcDbEntity.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/AcGiRecords.h"

// The entity's properties are its fields; its layer and linetype are the
// records it refers to. Inside a block, what the entity takes by block (and
// a layer 0 entity's layer) comes from the reference that draws the block.
void AcGiDrawableTraits::setupForEntity(AcDbEntity* entity)
{
    if (entity == nullptr)
        return;
    AcDbDatabase* database = entity->database();
    const AcDbShownProperties shown = AcDbShownPropertiesOf(*entity);
    setTrueColor(shown.color);
    AcDbObjectId layer = database ? shown.layer : AcDbObjectId();
    setLayer(layer);
    AcDbObjectId linetype;
    if (database && shown.linetypeResolved)
        linetype = shown.linetype;
    else if (database)
    {
        linetype = entity->linetypeId();
        // Release 12 drawings have no "ByLayer" record: the layer's own
        // linetype shows the same.
        AcDbLayerTableRecord* layerRecord = nullptr;
        if (linetype.isNull() && FoldName(entity->linetype()) == "BYLAYER" &&
            acdbOpenObject(layerRecord, layer, AcDb::kForRead) == Acad::eOk)
            linetype = layerRecord->linetypeObjectId();
    }
    setLineType(linetype);
    setLineTypeScale(entity->linetypeScale());
    // An entity with a thickness sets it while it draws; any other draws
    // flat, whatever the entity before it left.
    setThickness(0);
    setLineWeight(shown.lineWeight);
    setMaterial(entity->materialId());
    AcCmTransparency transparency;
    if (const std::optional<DxfGroup> alpha = entity->findGroup(440); alpha && alpha->IsNumber())
        transparency.serializeIn(static_cast<std::uint32_t>(alpha->AsInt()));
    setTransparency(transparency);
}
