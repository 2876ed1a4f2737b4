#include "foundation/Assertion.h"

#include "framework/String.h"
#include "log/ErrorLog.h"

void AssertionFailed(const char* file, int line, const char* message)
{
    // One string for the process, overwritten by each failure.
    static CString text;
    text.Format("%s(%d): Assertion Failed: %s\n", file ? file : "", line, message ? message : "");
    CErrorLog::GetInstance().LogError(text);
    throw CString(text);
}
