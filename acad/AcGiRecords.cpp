#include "acad/AcGiRecords.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTable.h"

AcDbObjectId acgiRecordByName(AcDbObjectId tableId, const std::string& name)
{
    AcDbSymbolTable* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk)
        return {};
    AcDbObjectId id;
    if (table->getAt(name, id) != Acad::eOk)
        return {};
    return id;
}

AcDbObjectId acgiObjectByHandleGroup(const AcDbObject& object, int code)
{
    const std::optional<DxfGroup> group = object.findGroup(code);
    AcDbDatabase* database = object.database();
    if (!group || !group->IsText() || database == nullptr)
        return {};
    std::uint64_t handle = ParseDxfHandle(group->text);
    return handle != 0 ? database->getAcDbObjectId(handle) : AcDbObjectId();
}
