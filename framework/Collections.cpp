/*
 * Hands the runtime classes of ten array, list and map types to CRuntimeClass::Register in one
 * call; a new serializable collection needs its entry here.
 */
#include "framework/Collections.h"

namespace kst
{

void RegisterCollectionClasses()
{
    CRuntimeClass::Register({RUNTIME_CLASS(CByteArray), RUNTIME_CLASS(CWordArray),
                             RUNTIME_CLASS(CDWordArray), RUNTIME_CLASS(CUIntArray),
                             RUNTIME_CLASS(CObArray), RUNTIME_CLASS(CStringArray),
                             RUNTIME_CLASS(CObList), RUNTIME_CLASS(CStringList),
                             RUNTIME_CLASS(CMapStringToOb), RUNTIME_CLASS(CMapStringToString)});
}

} // namespace kst
