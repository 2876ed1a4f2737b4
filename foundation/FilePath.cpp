/*
 * Splits, joins and re-roots file paths as text; the system is asked only for existence and for
 * the long and short forms. Folder texts pass through SetDirectory, which gives them "/"
 * separators and a final "/", so other code can join by plain concatenation and count levels by
 * counting slashes. SetFullPath decides what is folder and what is file name; the full-path
 * constructor, both assignments, file appends and ToShortPath rely on its split.
 */
#include "foundation/FilePath.h"

#include "framework/Handles.h"

#include <windows.h>

namespace
{
// Position of the count-th "/" of text (count >= 1), or -1.
int FindNthSlash(const CString& text, int count)
{
    int position = -1;
    for (int i = 0; i < count; ++i)
    {
        position = text.Find('/', position + 1);
        if (position < 0)
            return -1;
    }
    return position;
}

// The last "/" of text when it stands after the first character, else -1.
int LastInnerSlash(const CString& text)
{
    const int position = text.ReverseFind('/');
    return position > 0 ? position : -1;
}
} // namespace

CFilePath::CFilePath(const char* directory, const char* fileName)
{
    SetDirectory(directory);
    SetFileName(fileName);
}

CFilePath::CFilePath(const char* fullPath)
{
    SetFullPath(fullPath);
}

// The argument's type alone makes the choice: a CString is appended as a file, a const char*, such
// as a string literal, as a folder.
CFilePath::CFilePath(const CFilePath& base, const CString& relativeFile) : CFilePath(base)
{
    Append(relativeFile, true);
}

CFilePath::CFilePath(const CFilePath& base, const char* relativeFolder) : CFilePath(base)
{
    Append(relativeFolder, false);
}

CFilePath& CFilePath::operator=(const CFilePath& other)
{
    if (this != &other)
        SetFullPath(other.GetFullPath());
    return *this;
}

CFilePath& CFilePath::operator=(const CString& fullPath)
{
    // Split a copy: fullPath may be one of our own parts.
    const CString text = fullPath;
    SetFullPath(text);
    return *this;
}

void CFilePath::SetDirectory(const char* directory)
{
    m_directory = directory;
    if (m_directory.IsEmpty())
        return;
    m_directory.Replace('\\', '/');
    if (m_directory[m_directory.GetLength() - 1] != '/')
        m_directory.AppendChar('/');
}

void CFilePath::SetFileName(const char* fileName)
{
    m_fileName = fileName;
}

void CFilePath::SetFullPath(const char* fullPath)
{
    // The text may be one of our own parts: work on a copy.
    const CString text = fullPath;
    m_directory.Empty();
    m_fileName.Empty();
    if (text.IsEmpty())
        return;
    const int dot = text.ReverseFind('.');
    if (dot < 0)
    {
        SetDirectory(text);
        return;
    }
    int separator = text.ReverseFind('\\');
    if (separator < 0)
        separator = text.ReverseFind('/');
    if (separator < 0)
    {
        m_fileName = text;
        return;
    }
    // In C:\data\a.txt the separator is at 7 and the dot at 9, which gives C:/data/ and a.txt. In
    // C:\v1.2\data the dot at 5 lies before the separator at 7, so it belongs to a folder name and
    // the whole text is the folder.
    if (separator < dot)
    {
        SetDirectory(text.Left(separator));
        m_fileName = text.Mid(separator + 1);
    }
    else
    {
        SetDirectory(text);
    }
}

void CFilePath::Append(const char* relative, bool asFile)
{
    CString tail = relative;
    // A folder that is not empty already ends in "/", so a leading separator here would double it.
    if (!tail.IsEmpty() && (tail[0] == '\\' || tail[0] == '/'))
        tail.Delete(0);
    const CString joined = m_directory + tail;
    if (asFile)
        SetFullPath(joined);
    else
        SetDirectory(joined);
}

CString CFilePath::GetFullPath() const
{
    if (m_fileName.IsEmpty())
        return m_directory;
    return m_directory + m_fileName;
}

CString& CFilePath::CopyFullPath(CString& out) const
{
    out = GetFullPath();
    return out;
}

CString CFilePath::GetFileTitle() const
{
    const int dot = m_fileName.ReverseFind('.');
    return dot < 0 ? m_fileName : m_fileName.Left(dot);
}

CString CFilePath::GetExtension() const
{
    const int dot = m_fileName.ReverseFind('.');
    return dot < 0 ? CString() : m_fileName.Mid(dot);
}

void CFilePath::SetFileTitle(const char* title)
{
    m_fileName = CString(title) + GetExtension();
}

bool CFilePath::Exists() const
{
    const CString path = GetFullPath();
    // MAX_PATH counts the terminating null, so with its 260 the longest path looked up has 259
    // characters.
    if (path.GetLength() >= MAX_PATH)
        return false;
    WIN32_FIND_DATAA data;
    const kst::UniqueFindHandle find(::FindFirstFileA(path, &data));
    return static_cast<bool>(find);
}

CString CFilePath::GetNormalizedPath(bool expand) const
{
    CString path = GetFullPath();
    path.Replace('/', '\\');
    if (expand && !path.IsEmpty())
    {
        char longPath[MAX_PATH] = {};
        // The call returns the length without the null on success, the size it needs when the
        // buffer is too small, and 0 on failure, as for a missing file. Only the first case is
        // taken; otherwise the unexpanded path is returned.
        const DWORD length = ::GetLongPathNameA(path, longPath, MAX_PATH);
        if (length != 0 && length < MAX_PATH)
            return CString(longPath, static_cast<int>(length));
    }
    return path;
}

CFilePath CFilePath::ToShortPath() const
{
    char shortPath[MAX_PATH] = {};
    const DWORD length = ::GetShortPathNameA(GetFullPath(), shortPath, MAX_PATH);
    CFilePath result;
    if (length != 0 && length < MAX_PATH)
        result.SetFullPath(shortPath);
    return result;
}

CString CFilePath::GetShortFileName() const
{
    return ToShortPath().GetFileName();
}

void CFilePath::Rebase(const char* newBase, int levels)
{
    CString kept;
    if (!m_directory.IsEmpty())
    {
        if (levels == 0)
        {
            // Either separator counts, so that a base given in Windows form
            // drops as many levels as the same base with "/".
            CString base = newBase;
            base.Replace('\\', '/');
            for (int i = 1; i < base.GetLength(); ++i)
            {
                if (base[i] == '/')
                    ++levels;
            }
        }
        if (levels > 0)
        {
            // When the folder has fewer slashes than levels the result is -1, nothing is kept and
            // the folder becomes newBase alone.
            const int position = FindNthSlash(m_directory, levels);
            if (position > 0)
                kept = m_directory.Mid(position + 1);
        }
        else if (levels < 0)
        {
            // The final "/" goes first so that each pass cuts one whole level. For C:/a/b/c/ and
            // levels -2, rest shrinks from C:/a/b/c to C:/a, and the text after its slash, b/c/,
            // is kept.
            CString rest = m_directory.Left(m_directory.GetLength() - 1);
            for (int i = levels; i < 0; ++i)
            {
                const int position = LastInnerSlash(rest);
                if (position < 0)
                    break;
                rest.Truncate(position);
            }
            if (!rest.IsEmpty())
                kept = m_directory.Mid(rest.GetLength() + 1);
        }
    }
    // The old folder is overwritten here, so kept must have been cut from it before.
    SetDirectory(newBase);
    if (!kept.IsEmpty())
        Append(kept, false);
}
