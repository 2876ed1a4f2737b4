#include "dwgimport/DwgTempFiles.h"

#include "foundation/TempFileRegistry.h"
#include "foundation/TempFiles.h"

#include <windows.h>

#include <algorithm>

namespace
{

constexpr char kPrefix[] = "XDWG-";

void DeleteIfMade(const CString& path)
{
    if (TempFileRegistry::GetInstance().Contains(path))
        ::DeleteFileA(path);
}

} // namespace

CString CreateDwgTempPath()
{
    const CFilePath path = CreateTempFilePath(kPrefix, 0);
    // In the form the registry keeps it.
    return path.IsEmpty() ? CString() : path.GetNormalizedPath(false);
}

void DeleteDwgTempFile(const CString& path)
{
    if (path.IsEmpty())
        return;
    DeleteIfMade(path);
    // The system's unique file that the prefixed name was made from.
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    const CString name = path.Mid(slash + 1);
    if (name.Left(static_cast<int>(sizeof kPrefix - 1)) == kPrefix)
        DeleteIfMade(path.Left(slash + 1) + name.Mid(static_cast<int>(sizeof kPrefix - 1)));
}
