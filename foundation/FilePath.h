#pragma once
// CFilePath: a file location kept as a folder and a file name. The folder is
// empty or in one normal form, "/" separators and one final "/", so paths
// compare and join as text; the Windows forms come from GetNormalizedPath and
// ToShortPath.

#include "framework/String.h"

class CFilePath
{
public:
    CFilePath() = default;
    CFilePath(const char* directory, const char* fileName);
    // Splits a full path as SetFullPath does.
    CFilePath(const char* fullPath);
    // The base joined with a relative file path: both parts may change.
    CFilePath(const CFilePath& base, const CString& relativeFile);
    // The base with a relative folder added; the base's file name is kept.
    CFilePath(const CFilePath& base, const char* relativeFolder);
    CFilePath(const CFilePath& other) = default;
    // Both assignments re-split the full path (see SetFullPath).
    CFilePath& operator=(const CFilePath& other);
    CFilePath& operator=(const CString& fullPath);
    virtual ~CFilePath() = default;

    // Stores the folder in normal form; an empty text stays empty.
    void SetDirectory(const char* directory);
    void SetFileName(const char* fileName);
    // Splits at the last "\" (or, when there is none, the last "/") when the
    // last "." lies after it; otherwise the whole text is a folder. So a file
    // without an extension cannot be named this way: C:\dir\README is the
    // folder C:/dir/README/.
    void SetFullPath(const char* fullPath);
    // Adds relative (one leading separator dropped) to the folder, then
    // splits the result as a full path, or keeps it all as the folder.
    void Append(const char* relative, bool asFile);

    [[nodiscard]] CString GetFullPath() const;
    CString& CopyFullPath(CString& out) const;
    [[nodiscard]] CString GetDirectory() const { return m_directory; }
    [[nodiscard]] CString GetFileName() const { return m_fileName; }
    // The file name before its last "." (all of it when it has none), and
    // from that "." on (empty when it has none).
    [[nodiscard]] CString GetFileTitle() const;
    [[nodiscard]] CString GetExtension() const;
    // Renames the file to title followed by the current extension.
    void SetFileTitle(const char* title);

    [[nodiscard]] bool IsEmpty() const noexcept
    {
        return m_directory.IsEmpty() && m_fileName.IsEmpty();
    }
    // Whether anything is found at the full path; a path too long for the
    // system's file functions never exists.
    [[nodiscard]] bool Exists() const;

    // The full path with "\" separators; with expand, in its long form when
    // the system can give it within MAX_PATH.
    [[nodiscard]] CString GetNormalizedPath(bool expand) const;
    // The short (8.3) form; empty when the system cannot give it, which for
    // a missing file is always.
    [[nodiscard]] CFilePath ToShortPath() const;
    [[nodiscard]] CString GetShortFileName() const;

    // Moves the folder under newBase, keeping part of the old folder:
    // levels > 0 drops that many leading levels, levels < 0 keeps that many
    // trailing ones (all but the first when there are fewer), levels 0 drops
    // as many leading levels as newBase has separators after its first
    // character. The file name is kept.
    void Rebase(const char* newBase, int levels);

private:
    CString m_directory;
    CString m_fileName;
};
