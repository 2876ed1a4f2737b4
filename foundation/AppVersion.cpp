#include "foundation/AppVersion.h"

#include <cstring>
#include <vector>

namespace
{

// The executable's path, as the version record names it (at most MAX_PATH).
CString ExecutablePath()
{
    char path[MAX_PATH] = {};
    DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return CString();
    return CString(path, static_cast<int>(length));
}

} // namespace

const CAppVersion& CAppVersion::GetInstance()
{
    static const CAppVersion instance(ExecutablePath());
    return instance;
}

CAppVersion::CAppVersion(LPCSTR modulePath) : m_moduleName(modulePath)
{
    ReadVersionInfo();
}

void CAppVersion::ReadVersionInfo()
{
    if (m_moduleName.IsEmpty())
        return;
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(m_moduleName, &handle);
    if (size == 0)
        return;
    std::vector<BYTE> block(size);
    if (!::GetFileVersionInfoA(m_moduleName, 0, size, block.data()))
        return;

    void* value = nullptr;
    UINT valueSize = 0;
    if (!::VerQueryValueA(block.data(), "\\", &value, &valueSize) ||
        valueSize < sizeof(VS_FIXEDFILEINFO))
        return;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    if (fixed->dwSignature != 0xFEEF04BD)
        return;
    m_major = HIWORD(fixed->dwProductVersionMS);
    m_minor = LOWORD(fixed->dwProductVersionMS);
    m_build = static_cast<int>(fixed->dwProductVersionLS);

    if (::VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\PrivateBuild", &value,
                         &valueSize) &&
        valueSize > 0)
    {
        // The size counts characters and may include the terminating NUL.
        CString text(static_cast<LPCSTR>(value), static_cast<int>(valueSize));
        text.Truncate(static_cast<int>(strnlen(text.GetString(), valueSize)));
        if (!text.IsEmpty())
            m_privateBuild = text;
    }
}

CString CAppVersion::Format(bool withModuleName, bool withBuild) const
{
    CString text;
    if (m_build == 0)
        return text;
    if (withModuleName)
        text.Format("%s - ", m_moduleName);
    if (!m_privateBuild.IsEmpty())
        text += m_privateBuild;
    else
        text.AppendFormat("Version %d.%d", m_major, m_minor);
    if (withBuild)
        text.AppendFormat(", build %d", m_build);
    return text;
}
