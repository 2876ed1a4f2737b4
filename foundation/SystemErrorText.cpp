#include "foundation/SystemErrorText.h"

#include "framework/Handles.h"

#include <comdef.h>

#include <algorithm>

namespace
{

constexpr DWORD kUserDefaultLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
constexpr DWORD kMaxModules = 1024;
constexpr int kMaxResourceText = 500;
constexpr DWORD kFacilityDataAccess = 10;

// FormatMessage's buffer, read as the text it holds.
using LocalText = kst::UniqueLocalMemory<char*>;

// Inserts are always ignored: no arguments are passed, and a message with
// insert places would otherwise read past them.
CString FormatFromSource(DWORD sourceFlag, HMODULE module, DWORD code)
{
    LocalText text;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | sourceFlag, module, code,
        kUserDefaultLanguage, reinterpret_cast<LPSTR>(text.put()), 0, nullptr);
    if (length == 0 || !text)
        return CString();
    return CString(text.get(), static_cast<int>(length));
}

using EnumProcessModulesFn = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, LPDWORD);

// psapi is bound at run time once per process; a failure to find it is
// remembered as well.
EnumProcessModulesFn GetEnumProcessModules()
{
    struct Binding
    {
        kst::UniqueModule psapi{::LoadLibraryA("psapi.dll")};
        EnumProcessModulesFn enumModules =
            psapi ? reinterpret_cast<EnumProcessModulesFn>(reinterpret_cast<void*>(
                        ::GetProcAddress(psapi.get(), "EnumProcessModules")))
                  : nullptr;
    };
    static const Binding binding;
    return binding.enumModules;
}

CString FormatFromLoadedModules(DWORD code)
{
    const EnumProcessModulesFn enumModules = GetEnumProcessModules();
    if (!enumModules)
        return CString();
    const kst::UniqueKernelHandle process(
        ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ::GetCurrentProcessId()));
    if (!process)
        return CString();
    HMODULE modules[kMaxModules];
    DWORD needed = 0;
    if (!enumModules(process.get(), modules, sizeof modules, &needed))
        return CString();
    const DWORD count = std::min<DWORD>(needed / sizeof(HMODULE), kMaxModules);
    for (DWORD i = 0; i < count; ++i)
    {
        CString text = FormatFromSource(FORMAT_MESSAGE_FROM_HMODULE, modules[i], code);
        if (!text.IsEmpty())
            return text;
    }
    return CString();
}

// The data-access libraries' string tables hold the texts of facility 10;
// the first of the two that loads is kept for the process.
HMODULE GetDataAccessStrings()
{
    static const kst::UniqueModule module = []
    {
        HMODULE m = ::LoadLibraryExA("msader15.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (!m)
            m = ::LoadLibraryExA("msader10.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        return kst::UniqueModule(m);
    }();
    return module.get();
}

CString LoadDataAccessText(DWORD code)
{
    const HMODULE module = GetDataAccessStrings();
    if (!module)
        return CString();
    char text[kMaxResourceText + 1];
    const int length = ::LoadStringA(module, code & 0xFFFF, text, sizeof text);
    return length > 0 ? CString(text, length) : CString();
}

// The generic text of the COM error class (_com_error::ErrorMessage) for a
// code the system does not know. Built here rather than by asking that class,
// whose own message lookup would not ignore inserts; the system's lookup has
// already been made above with the same language.
CString ComErrorGenericText(DWORD code)
{
    CString text;
    const WORD dispatchCode = _com_error::HRESULTToWCode(static_cast<HRESULT>(code));
    if (dispatchCode != 0)
        text.Format("IDispatch error #%d", static_cast<int>(dispatchCode));
    else
        text.Format("Unknown error 0x%0lX", static_cast<unsigned long>(code));
    return text;
}

} // namespace

CString GetSystemErrorText(DWORD code)
{
    CString text = FormatFromSource(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code);
    if (text.IsEmpty())
        text = FormatFromLoadedModules(code);
    text.TrimRight("\r\n");
    if (text.IsEmpty() && HRESULT_FACILITY(code) == kFacilityDataAccess)
        text = LoadDataAccessText(code);
    if (text.IsEmpty())
        text = ComErrorGenericText(code);
    return text;
}
