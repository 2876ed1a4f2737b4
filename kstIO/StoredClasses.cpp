#include "kstIO/StoredClasses.h"

#include "framework/Collections.h"
#include "framework/RuntimeClass.h"

void RegisterStoredClasses()
{
    // The framework's collections: the annotation notes are a CStringList.
    kst::RegisterCollectionClasses();

    // Every stored class of the program is listed here, as it comes:
    //     CRuntimeClass::Register({RUNTIME_CLASS(IDrawing), ...});
    // and, with XACADSymbol,
    //     CRuntimeClass::RegisterAlias(kOldSymbolClassName, RUNTIME_CLASS(XACADSymbol));
}
