#include "framework/WinApp.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace
{

std::atomic<CWinApp*> g_app{nullptr};

// The executable's file name without folder and extension.
CString ModuleFileStem()
{
    std::vector<char> path(MAX_PATH);
    for (;;)
    {
        DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return CString();
        if (length < path.size())
            break;
        path.resize(path.size() * 2);
    }
    std::string_view name(path.data());
    if (std::size_t slash = name.find_last_of("\\/"); slash != name.npos)
        name.remove_prefix(slash + 1);
    if (std::size_t dot = name.rfind('.'); dot != name.npos && dot > 0)
        name = name.substr(0, dot);
    return CString(name);
}

} // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    m_appName = lpszAppName ? CString(lpszAppName) : ModuleFileStem();
    m_pszAppName = m_appName.GetString();
    m_hInstance = ::GetModuleHandleA(nullptr);
    // Registered last, so that a failed construction leaves no trace.
    CWinApp* expected = nullptr;
    if (!g_app.compare_exchange_strong(expected, this))
        throw std::logic_error("only one application object may exist");
    kst::detail::ExchangeCurrentThread(this);
}

CWinApp::~CWinApp()
{
    CWinApp* self = this;
    g_app.compare_exchange_strong(self, nullptr);
}

CWinApp* AfxGetApp() noexcept
{
    return g_app.load();
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    m_registryKey = lpszRegistryKey;
    m_profileName = m_appName;
    m_pszRegistryKey = m_registryKey.GetString();
    m_pszProfileName = m_profileName.GetString();
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString key;
    if (key.LoadString(nIDRegistryKey))
        SetRegistryKey(key.GetString());
}

CString CWinApp::AppKeyPath() const
{
    if (m_registryKey.IsEmpty() || m_profileName.IsEmpty())
        return CString();
    return "Software\\" + m_registryKey + "\\" + m_profileName;
}

HKEY CWinApp::GetAppRegistryKey()
{
    CString path = AppKeyPath();
    if (path.IsEmpty())
        return nullptr;
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection)
{
    if (!lpszSection || !*lpszSection)
        return nullptr;
    kst::UniqueRegKey app(GetAppRegistryKey());
    if (!app)
        return nullptr;
    HKEY key = nullptr;
    if (::RegCreateKeyExA(app.get(), lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

kst::UniqueRegKey CWinApp::OpenSectionKeyForRead(LPCTSTR lpszSection) const
{
    kst::UniqueRegKey key;
    CString path = AppKeyPath();
    if (path.IsEmpty() || !lpszSection || !*lpszSection)
        return key;
    path += "\\";
    path += lpszSection;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        key.reset();
    return key;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    kst::UniqueRegKey key = OpenSectionKeyForRead(lpszSection);
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (key &&
        ::RegQueryValueExA(key.get(), lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(&value),
                           &size) == ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof value)
        return value;
    return static_cast<UINT>(nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    kst::UniqueRegKey key(GetSectionKey(lpszSection));
    DWORD value = static_cast<DWORD>(nValue);
    return key &&
           ::RegSetValueExA(key.get(), lpszEntry, 0, REG_DWORD,
                            reinterpret_cast<const BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    kst::UniqueRegKey key = OpenSectionKeyForRead(lpszSection);
    if (key)
    {
        DWORD type = 0;
        DWORD size = 0;
        std::vector<char> text;
        LONG result = ::RegQueryValueExA(key.get(), lpszEntry, nullptr, &type, nullptr, &size);
        // The value may grow between asking its size and reading it.
        while (result == ERROR_SUCCESS && type == REG_SZ)
        {
            text.resize(size + 1);
            result = ::RegQueryValueExA(key.get(), lpszEntry, nullptr, &type,
                                        reinterpret_cast<LPBYTE>(text.data()), &size);
            if (result == ERROR_SUCCESS && type == REG_SZ)
            {
                // A stored text need not end with a NUL; stop at the first one.
                text.resize(size);
                text.push_back('\0');
                return CString(text.data());
            }
            if (result == ERROR_MORE_DATA)
                result = ERROR_SUCCESS;
        }
    }
    return CString(lpszDefault);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (!lpszEntry)
    {
        kst::UniqueRegKey app(GetAppRegistryKey());
        if (!app || !lpszSection || !*lpszSection)
            return FALSE;
        // The section goes with its nested sections; a missing one counts as
        // deleted.
        LONG result = ::RegDeleteTreeA(app.get(), lpszSection);
        return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    }
    kst::UniqueRegKey key(GetSectionKey(lpszSection));
    if (!key)
        return FALSE;
    if (!lpszValue)
    {
        LONG result = ::RegDeleteValueA(key.get(), lpszEntry);
        return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    }
    return ::RegSetValueExA(key.get(), lpszEntry, 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(lpszValue),
                            static_cast<DWORD>(lstrlenA(lpszValue) + 1)) == ERROR_SUCCESS;
}

BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    if (!ppData || !pBytes)
        return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    kst::UniqueRegKey key = OpenSectionKeyForRead(lpszSection);
    if (!key)
        return FALSE;
    DWORD type = 0;
    DWORD size = 0;
    LONG result = ::RegQueryValueExA(key.get(), lpszEntry, nullptr, &type, nullptr, &size);
    while (result == ERROR_SUCCESS && type == REG_BINARY)
    {
        if (size == 0)
            return TRUE;
        std::vector<BYTE> data(size);
        result = ::RegQueryValueExA(key.get(), lpszEntry, nullptr, &type, data.data(), &size);
        if (result == ERROR_SUCCESS && type == REG_BINARY)
        {
            // Handed over as MFC's callers expect: they free it with delete[].
            *ppData = new BYTE[size];
            std::copy(data.begin(), data.begin() + size, *ppData);
            *pBytes = size;
            return TRUE;
        }
        if (result == ERROR_MORE_DATA)
            result = ERROR_SUCCESS;
    }
    return FALSE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, const BYTE* pData,
                                 UINT nBytes)
{
    if (!pData && nBytes != 0)
        return FALSE;
    kst::UniqueRegKey key(GetSectionKey(lpszSection));
    return key &&
           ::RegSetValueExA(key.get(), lpszEntry, 0, REG_BINARY, pData, nBytes) == ERROR_SUCCESS;
}
