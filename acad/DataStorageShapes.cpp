#include "acad/DataStorageShapes.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbModelerGeometry.h"
#include "acad/AcisSabText.h"
#include "acad/DwgBitReader.h"
#include "acad/DwgReadError.h"

#include <optional>

std::vector<DataStorageShape> DataStorageShapesOfDxf(const AcDbRawSection& section)
{
    std::vector<DataStorageShape> shapes;
    DataStorageShape shape;
    bool shapeData = false;
    std::optional<std::int64_t> size;
    auto finish = [&]
    {
        if (shapeData && shape.handle != 0 && size &&
            static_cast<std::uint64_t>(*size) == shape.data.size())
            shapes.push_back(std::move(shape));
        shape = DataStorageShape();
        shapeData = false;
        size.reset();
    };
    for (const DxfGroup& g : section.groups)
    {
        if (g.code == 0)
        {
            finish();
            continue;
        }
        if (g.code == 320 && g.IsText())
            shape.handle = ParseDxfHandle(g.text);
        else if (g.code == 2 && g.IsText())
            shapeData = g.text == "ASM_Data";
        else if (shapeData && g.code == 94 && g.IsNumber())
            size = g.AsInt();
        else if (shapeData && g.code == 310 && g.kind == DxfValueKind::Binary)
            shape.data += g.text;
    }
    finish();
    return shapes;
}

void GiveStoredShapesTheirText(AcDbDatabase& database, const std::vector<DataStorageShape>& shapes)
{
    for (const DataStorageShape& shape : shapes)
    {
        auto* entity = AcDbModelerGeometry::cast(database.getAcDbObjectId(shape.handle).object());
        if (!entity || entity->dataId().empty() || !entity->acisLines().empty())
            continue;
        DwgBitReader r(reinterpret_cast<const std::uint8_t*>(shape.data.data()), shape.data.size(),
                       database.originalFileVersion());
        try
        {
            entity->setTextOfStoredData(AcisSatLinesOfSab(r));
        }
        catch (const DwgReadError&)
        {
            // Kept by its id alone.
        }
    }
}
