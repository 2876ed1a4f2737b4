/*
 * Supplies the defaults a command inherits: non-empty argument text is refused before Execute
 * runs, and availability is unconditional.
 */
#include "app/Command.h"

IMPLEMENT_DYNAMIC(CCommand, CObject)

int CCommand::ExecuteWithArguments(const CString& arguments, const CString& displayName)
{
    (void)displayName;
    if (!arguments.IsEmpty())
        return resultArgumentsNotSupported;
    return Execute();
}

bool CCommand::IsAvailable() const
{
    return true;
}
