#include "foundation/ModuleVersion.h"

#include "framework/Handles.h"

bool CModuleVersion::GetDllVersion(const char* dllName, DLLVERSIONINFO& info) noexcept
{
    const kst::UniqueModule module(::LoadLibraryA(dllName));
    if (!module)
        return false;
    const auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(
        reinterpret_cast<void*>(::GetProcAddress(module.get(), "DllGetVersion")));
    if (!getVersion)
        return false;
    info = {};
    info.cbSize = sizeof info;
    return getVersion(&info) >= 0;
}
