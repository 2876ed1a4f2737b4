#include "dwgimport/DwgFileResolver.h"

#include <windows.h>

namespace
{
bool IsFile(const CString& path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

CString FileNamePart(const CString& path)
{
    int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return slash < 0 ? path : path.Mid(slash + 1);
}
} // namespace

bool XRefResolver::Resolve(const CString& fileName, CString& path)
{
    const CString name = FileNamePart(fileName);
    if (name.IsEmpty())
        return false;
    int slash = std::max(m_drawingPath.ReverseFind('\\'), m_drawingPath.ReverseFind('/'));
    if (slash >= 0)
    {
        CString candidate = m_drawingPath.Left(slash + 1) + name;
        if (IsFile(candidate))
        {
            path = candidate;
            return true;
        }
    }
    if (IsFile(name))
    {
        path = name;
        return true;
    }
    return false;
}
