#include "dwgimport/DwgImportClasses.h"

#include "dwgimport/DWGDbObject.h"

void RegisterDwgImportClasses()
{
    CRuntimeClass::Register(RUNTIME_CLASS(DWGDbObject));
}
