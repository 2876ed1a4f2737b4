/*
 * Gives the count an empty record; m_nCount is neither written nor changed.
 */
#include "metamodel/RefCount.h"

#include "framework/Archive.h"

IMPLEMENT_SERIAL(CRefCount, CObject, 1)

void CRefCount::Serialize(CArchive&) {}
