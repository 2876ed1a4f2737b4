#pragma once
// CWinApp: the one application object of the process. It is the thread
// object of the thread that constructs it and holds the application's
// identity (name, module) and its per-user profile in the registry.

#include "framework/Handles.h"
#include "framework/String.h"
#include "framework/WinThread.h"

#include <windows.h>

class CWinApp : public CWinThread
{
public:
    // Without a name the application is named after its executable's file
    // name without folder and extension. Only one application object may exist
    // at a time; constructing a second throws std::logic_error.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // Puts the profile under HKEY_CURRENT_USER\Software\<key>\<application
    // name>. Until a key is set the profile functions store nothing and read
    // the defaults. The id overload takes the key from the string table.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);

    // The profile's root key, created when missing; null without a registry
    // key or when the registry refuses. The caller closes the key.
    [[nodiscard]] HKEY GetAppRegistryKey();
    // A section of the profile (nested sections separated by '\'), created
    // when missing; null on failure. The caller closes the key.
    [[nodiscard]] HKEY GetSectionKey(LPCTSTR lpszSection);

    // The stored value, or the default when it is missing or not a DWORD.
    [[nodiscard]] UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    [[nodiscard]] BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);

    // The stored text, or the default (empty when null) when it is missing or
    // not a REG_SZ value.
    [[nodiscard]] CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry,
                                           LPCTSTR lpszDefault = nullptr);
    // A null entry deletes the whole section, a null value deletes the entry.
    [[nodiscard]] BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry,
                                          LPCTSTR lpszValue);

    // Reads a REG_BINARY value into a new array of *pBytes bytes that the
    // caller frees with delete[]. FALSE, with *ppData null and *pBytes 0, when
    // the value is missing or of another type; an empty value gives TRUE with
    // no array.
    [[nodiscard]] BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData,
                                        UINT* pBytes);
    [[nodiscard]] BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, const BYTE* pData,
                                          UINT nBytes);

    // Read-only views of the application's own copies; they change only
    // through the constructor and SetRegistryKey. The registry key and the
    // profile name (the application name) are null until SetRegistryKey.
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;

    HINSTANCE m_hInstance = nullptr;

private:
    // The profile section opened for reading only: reads never create keys.
    [[nodiscard]] kst::UniqueRegKey OpenSectionKeyForRead(LPCTSTR lpszSection) const;
    [[nodiscard]] CString AppKeyPath() const;

    CString m_appName;
    CString m_registryKey;
    CString m_profileName;
};

// The application object; null while none exists.
[[nodiscard]] CWinApp* AfxGetApp() noexcept;
