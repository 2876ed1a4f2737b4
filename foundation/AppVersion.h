#pragma once
// CAppVersion: the program's version as its own version resource states it,
// formatted for the About box, the main window's title and the print footer.

#include "framework/String.h"

#include <windows.h>

class CAppVersion
{
public:
    // The process-wide record, read from the process's executable on first use.
    [[nodiscard]] static const CAppVersion& GetInstance();

    // Reads the version resource of the module file at modulePath. Anything
    // missing leaves the numbers at 0 and the texts empty; the module name is
    // kept as given.
    explicit CAppVersion(LPCSTR modulePath);

    // Empty when the build is 0 (no usable version information). Otherwise
    // "<module> - " when asked, then the private-build text or
    // "Version <major>.<minor>", then ", build <build>" when asked.
    [[nodiscard]] CString Format(bool withModuleName, bool withBuild) const;

    [[nodiscard]] int GetMajor() const noexcept { return m_major; }
    [[nodiscard]] int GetMinor() const noexcept { return m_minor; }
    [[nodiscard]] int GetBuild() const noexcept { return m_build; }
    [[nodiscard]] const CString& GetPrivateBuild() const noexcept { return m_privateBuild; }
    [[nodiscard]] const CString& GetModuleName() const noexcept { return m_moduleName; }

private:
    void ReadVersionInfo();

    int m_major = 0;
    int m_minor = 0;
    int m_build = 0;
    CString m_privateBuild;
    CString m_moduleName;
};
