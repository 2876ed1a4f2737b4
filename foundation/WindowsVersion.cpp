#include "foundation/WindowsVersion.h"

#include <windows.h>

bool IsPreVistaWindows() noexcept
{
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Without a manifest newer systems report 6.2, which still answers this
    // question correctly.
    if (!::GetVersionExA(&info))
        return false;
#pragma GCC diagnostic pop
    return info.dwMajorVersion < 6;
}
