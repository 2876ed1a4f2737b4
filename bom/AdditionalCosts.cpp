/*
 * Fills the six amount texts with "0.00"; serializing leaves the archive untouched.
 */
#include "bom/AdditionalCosts.h"

#include "framework/Archive.h"

IMPLEMENT_SERIAL(CAdditionalCosts, CObject, CAdditionalCosts::kSchema)

CAdditionalCosts::CAdditionalCosts()
{
    for (CString& amount : amounts)
        amount = "0.00";
}

void CAdditionalCosts::Serialize(CArchive&) {}
