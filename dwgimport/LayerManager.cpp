#include "dwgimport/LayerManager.h"

#include "acad/DxfText.h"
#include "dwgimport/DWGHandle.h"
#include "dwgimport/DWGModule.h"
#include "dwgimport/DwgDbHelpers.h"

namespace
{
constexpr int kOn = 0;
constexpr int kFrozen = 1;
} // namespace

void XLayerManager::ApplyLayerStates(DWGHandle& handle)
{
    LayerInformationMap& overrides = *handle.GetLayers();
    if (overrides.IsEmpty() || !handle.IsLoaded())
        return;
    const DatabasePtr& database = handle.GetDrawing()->GetDatabase();
    XDWGModule::GetInstance().setWorkingDatabase(database.get());
    auto table = OpenLayerTable(database, AcDb::kForRead);
    for (auto it = NewLayerIterator(*table); !it->done(); it->step())
    {
        auto layer = OpenTableRecord<AcDbLayerTableRecord>(*it, AcDb::kForWrite);
        const CString name(Utf8ToAnsi(layer->getName()).c_str());
        LayerInformation* entry = overrides.Find(name);
        if (!entry)
        {
            (void)layer->setIsFrozen(true);
            layer->setIsOff(true);
            continue;
        }
        (void)layer->setIsFrozen(entry->flags[kFrozen]);
        if (entry->flags[kFrozen] && !layer->isFrozen())
            handle.GetOrAddLayerInfo(name)->flags[kOn] = false;
        layer->setIsOff(!entry->flags[kOn]);
        AcCmColor color;
        const auto rgb = static_cast<COLORREF>(entry->colorValue) & 0xFFFFFF;
        const std::uint8_t index = AciFromColorRef(rgb);
        if (index >= 1)
            color.setColorIndex(index);
        if (ColorToRgb(color) != rgb)
            color.setRGB(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
        layer->setColor(color);
    }
}
