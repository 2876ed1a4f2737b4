#pragma once
// CRecentFileList: the files the user opened last, newest first, as the File
// menu shows them and the profile keeps them between runs. A file opened
// again moves to the front; paths that differ only in case are one file.

#include "framework/String.h"

#include <windows.h>

#include <vector>

class CCmdUI;

// The longest display name of a menu entry before it is abbreviated.
constexpr int AFX_ABBREV_FILENAME_LEN = 30;

// The full form of a path (relative to the current folder), or the path as
// given when it has none.
[[nodiscard]] CString AfxFullPath(LPCTSTR lpszPath);
// TRUE when both name the same file: their full forms are equal but for
// case, as the file system compares names.
[[nodiscard]] BOOL AfxComparePath(LPCTSTR lpszPath1, LPCTSTR lpszPath2);
// The path shortened to at most nMaxLength characters by putting "..." for
// the folders after its root, keeping as many of the last folders as fit.
// When not even the file name fits, the file name alone with bAtLeastName,
// else nothing.
[[nodiscard]] CString AfxAbbreviateName(LPCTSTR lpszPath, int nMaxLength, BOOL bAtLeastName);

class CRecentFileList
{
public:
    // nStart: the first entry's command is ID_FILE_MRU_FILE1 + nStart. The
    // entries are stored in profile section lpszSection under names made
    // from lpszEntryFormat and the entry's number from 1 ("File%d").
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                    int nMaxDispLen = AFX_ABBREV_FILENAME_LEN);
    virtual ~CRecentFileList() = default;
    CRecentFileList(const CRecentFileList&) = delete;
    CRecentFileList& operator=(const CRecentFileList&) = delete;

    [[nodiscard]] int GetSize() const noexcept { return m_nSize; }
    // The full path of entry nIndex; empty for an unused entry.
    [[nodiscard]] CString& operator[](int nIndex);

    // Puts the file in front, in its full form; the oldest entry drops out
    // when the list is full.
    virtual void Add(LPCTSTR lpszPathName);
    // Removes entry nIndex; the entries after it move up.
    virtual void Remove(int nIndex);

    // The entry's name as the menu shows it: the file name alone when the
    // file is in folder lpszCurDir (its first nCurDir characters), else the
    // abbreviated path. FALSE for an unused entry.
    [[nodiscard]] virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir,
                                              int nCurDir, BOOL bAtLeastName = TRUE) const;

    // Asks the menu item that the CCmdUI stands for to show the list.
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    // The menu work of UpdateMenu: removes the list's items from the menu
    // and inserts one item per used entry at position nIndex, numbered from
    // 1 as their mnemonics ("&1 plan.kst"), with the entries' commands. An
    // empty list inserts nothing. Returns the number of items inserted.
    int FillMenu(HMENU hMenu, UINT nIndex);

    virtual void ReadList();
    virtual void WriteList();

    // The command of the first entry.
    [[nodiscard]] UINT GetFirstID() const noexcept;

    UINT m_nStart;
    int m_nSize;
    int m_nMaxDisplayLength;
    CString m_strSectionName;
    CString m_strEntryFormat;
    // The menu text the item had before the list filled it, shown again
    // (disabled) while the list is empty.
    CString m_strOriginal;
    std::vector<CString> m_arrNames;

private:
    [[nodiscard]] CString EntryName(int nIndex) const;
};
