#pragma once
// Picture files are named in the program's narrow strings; the picture
// loaders of GDI+ and OLE take UTF-16 names.

#include <windows.h>

#include <string>

// The path widened through the calling thread's ANSI code page.
[[nodiscard]] inline std::wstring WidenPicturePath(LPCSTR path)
{
    if (!path)
        return {};
    const int needed = ::MultiByteToWideChar(CP_THREAD_ACP, 0, path, -1, nullptr, 0);
    if (needed <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_THREAD_ACP, 0, path, -1, wide.data(), needed);
    wide.resize(static_cast<size_t>(needed - 1));
    return wide;
}
