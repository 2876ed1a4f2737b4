#include "qtngdata/qOldDb/legacy/QEnv.h"

#include "qtngdata/qOldDb/legacy/DeveloperSwitch.h"

#include <windows.h>

#include <cstdlib>

// The variables live in function-local statics: made on first use, kept until
// the process ends, and evaluated at most once each.

QtngEnvVarT<255>& GetQtngExportVar()
{
    static QtngEnvVarT<255> variable("QTNGEXPORT");
    return variable;
}

QtngEnvVarT<4>& GetQtngLocaleVar()
{
    static QtngEnvVarT<4> variable("QTNGLOCALE");
    return variable;
}

QtngEnvVarT<4>& GetQtngAppTypeVar()
{
    static QtngEnvVarT<4> variable("QTNGAPPTYPE");
    return variable;
}

QRuntimeDirVar& GetRuntimeDirVar()
{
    static QRuntimeDirVar variable(GetQtngExportVar(), GetQtngLocaleVar(), GetQtngAppTypeVar());
    return variable;
}

const char* GetQtngExport()
{
    return GetQtngExportVar().GetValue();
}

const char* GetQtngLocale()
{
    return GetQtngLocaleVar().GetValue();
}

const char* GetQtngAppType()
{
    return GetQtngAppTypeVar().GetValue();
}

const char* GetRuntimeDirText()
{
    return GetRuntimeDirVar().GetValue();
}

void ModuleFileNameToFolder(char* text) noexcept
{
    char* lastSeparator = nullptr;
    for (char* p = text; *p != '\0'; ++p)
    {
        if (*p == '\\')
        {
            *p = '/';
            lastSeparator = p;
        }
    }
    *(lastSeparator ? lastSeparator : text) = '\0';
}

const char* GetAppPath()
{
    constexpr DWORD kSize = 255;
    static char folder[kSize] = {};
    if (folder[0] == '\0')
    {
        const DWORD length = ::GetModuleFileNameA(::GetModuleHandleA(nullptr), folder, kSize);
        // A name cut short by the buffer would give a wrong folder: treat it
        // as unavailable, like a failed call, and try again next time.
        if (length == 0 || length >= kSize)
            folder[0] = '\0';
        else
            ModuleFileNameToFolder(folder);
    }
    return folder;
}

bool IsDeveloperSwitchAbsent()
{
    std::size_t required = 0;
    (void)::getenv_s(&required, nullptr, 0, "QTNG_BACKDOOR");
    return required == 0;
}

namespace
{
// Noted during static initialisation, before anything else can use the
// runtime folder; nothing reads it later.
const QDeveloperSwitch developerSwitch(IsDeveloperSwitchAbsent(), GetRuntimeDirVar());
} // namespace
