#include "app/SpaceMouseDriver.h"

namespace
{
// Resolves one entry point into its typed pointer; false when it is missing.
template <class Fn>
bool Resolve(HMODULE module, const char* name, Fn& function)
{
    function = reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
    return function != nullptr;
}
} // namespace

CSpaceMouseDriver::CSpaceMouseDriver(const CString& path)
{
    // A missing library must not bring up the system's "cannot find" box.
    const UINT previousMode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    m_module.reset(::LoadLibraryA(path));
    ::SetErrorMode(previousMode);
    if (!m_module)
        return;
    HMODULE module = m_module.get();
    const bool complete =
        Resolve(module, "SiInitialize", m_siInitialize) &&
        Resolve(module, "SiOpenWinInit", m_siOpenWinInit) && Resolve(module, "SiOpen", m_siOpen) &&
        Resolve(module, "SiGetEventWinInit", m_siGetEventWinInit) &&
        Resolve(module, "SiGetEvent", m_siGetEvent) &&
        Resolve(module, "SiButtonPressed", m_siButtonPressed) &&
        Resolve(module, "SiClose", m_siClose) && Resolve(module, "SiTerminate", m_siTerminate);
    if (!complete)
    {
        m_module.reset();
        return;
    }
    m_loaded = true;
}
