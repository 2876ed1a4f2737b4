#pragma once
// Version information of a module.

#include <shlwapi.h>
#include <windows.h>

#include <memory>

class CModuleVersion : public VS_FIXEDFILEINFO
{
public:
    CModuleVersion() noexcept : VS_FIXEDFILEINFO{} {}

    // Asks the DLL's own DllGetVersion entry point; false when the library
    // cannot be loaded, has no such entry point or reports a failure. The
    // library is freed again in every case.
    [[nodiscard]] static bool GetDllVersion(const char* dllName, DLLVERSIONINFO& info) noexcept;

private:
    // The module's version-information block; empty until one is read.
    std::unique_ptr<BYTE[]> m_versionInfo;
};
