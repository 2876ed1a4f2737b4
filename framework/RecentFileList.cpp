#include "framework/RecentFileList.h"

#include "framework/CmdUI.h"
#include "framework/CommandIds.h"
#include "framework/Menu.h"
#include "framework/StringConversion.h"
#include "framework/WinApp.h"

#include <algorithm>
#include <string>
#include <vector>

CString AfxFullPath(LPCTSTR lpszPath)
{
    const CString given(lpszPath != nullptr ? lpszPath : "");
    if (given.IsEmpty())
        return given;
    std::string full(MAX_PATH, '\0');
    for (;;)
    {
        const DWORD n =
            ::GetFullPathNameA(given, static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0)
            return given;
        if (n < full.size())
        {
            full.resize(n);
            return CString(full);
        }
        full.resize(n);
    }
}

BOOL AfxComparePath(LPCTSTR lpszPath1, LPCTSTR lpszPath2)
{
    // Compared as the file system compares names: ordinal, ignoring case,
    // in UTF-16 so that case folding covers the whole code page.
    const std::wstring a = kst::WideFromAnsi(AfxFullPath(lpszPath1).str());
    const std::wstring b = kst::WideFromAnsi(AfxFullPath(lpszPath2).str());
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

namespace
{

bool IsSeparator(char c) noexcept
{
    return c == '\\' || c == '/';
}

// The length of the path's root: "C:\", "\\server\share\" or "\".
int RootLength(const std::string& path)
{
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
    {
        // Server and share, and the separator after them.
        std::size_t pos = 2;
        for (int part = 0; part < 2 && pos < path.size(); ++part)
        {
            while (pos < path.size() && !IsSeparator(path[pos]))
                ++pos;
            if (pos < path.size())
                ++pos;
        }
        return static_cast<int>(pos);
    }
    if (path.size() >= 2 && path[1] == ':')
        return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
    if (!path.empty() && IsSeparator(path[0]))
        return 1;
    return 0;
}

} // namespace

CString AfxAbbreviateName(LPCTSTR lpszPath, int nMaxLength, BOOL bAtLeastName)
{
    const std::string path(lpszPath != nullptr ? lpszPath : "");
    if (static_cast<int>(path.size()) <= nMaxLength)
        return CString(path);

    const std::size_t nRoot = static_cast<std::size_t>(RootLength(path));
    std::vector<std::string> parts;
    std::size_t begin = nRoot;
    while (begin <= path.size())
    {
        std::size_t end = path.find_first_of("\\/", begin);
        if (end == std::string::npos)
            end = path.size();
        if (end > begin)
            parts.push_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    if (parts.empty())
        return bAtLeastName ? CString(path) : CString();

    // The root, "...", and the last folders as far as they fit before the
    // file name.
    const std::string elided = path.substr(0, nRoot) + "...\\";
    std::string kept = parts.back();
    if (static_cast<int>(elided.size() + kept.size()) > nMaxLength)
        return bAtLeastName ? CString(kept) : CString();
    for (std::size_t i = parts.size() - 1; i-- > 0;)
    {
        std::string longer = parts[i] + "\\" + kept;
        if (static_cast<int>(elided.size() + longer.size()) > nMaxLength)
            break;
        kept = std::move(longer);
    }
    return CString(elided + kept);
}

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat,
                                 int nSize, int nMaxDispLen)
    : m_nStart(nStart), m_nSize(std::max(nSize, 0)), m_nMaxDisplayLength(nMaxDispLen),
      m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_arrNames(static_cast<std::size_t>(m_nSize))
{
}

CString& CRecentFileList::operator[](int nIndex)
{
    return m_arrNames.at(static_cast<std::size_t>(nIndex));
}

UINT CRecentFileList::GetFirstID() const noexcept
{
    return ID_FILE_MRU_FILE1 + m_nStart;
}

void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    if (lpszPathName == nullptr || *lpszPathName == '\0' || m_arrNames.empty())
        return;
    const CString path = AfxFullPath(lpszPathName);
    // The same file already listed moves to the front; otherwise the last
    // entry makes room.
    auto found = std::find_if(m_arrNames.begin(), m_arrNames.end(),
                              [&](const CString& name)
                              { return !name.IsEmpty() && AfxComparePath(name, path); });
    if (found == m_arrNames.end())
        found = m_arrNames.end() - 1;
    std::rotate(m_arrNames.begin(), found, found + 1);
    m_arrNames.front() = path;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    m_arrNames.erase(m_arrNames.begin() + nIndex);
    m_arrNames.emplace_back();
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const
{
    if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[static_cast<std::size_t>(nIndex)].IsEmpty())
        return FALSE;
    const CString& path = m_arrNames[static_cast<std::size_t>(nIndex)];

    // A file of the current folder goes by its name alone.
    if (lpszCurDir != nullptr && nCurDir > 0 && nCurDir < path.GetLength())
    {
        CString folder(lpszCurDir, nCurDir);
        if (!IsSeparator(folder[nCurDir - 1]))
            folder += '\\';
        const int nFolder = folder.GetLength();
        const CString rest = path.Mid(nFolder);
        if (nFolder < path.GetLength() && AfxComparePath(path.Left(nFolder), folder) &&
            rest.FindOneOf("\\/") < 0)
        {
            strName = rest;
            return TRUE;
        }
    }
    strName =
        m_nMaxDisplayLength < 0 ? path : AfxAbbreviateName(path, m_nMaxDisplayLength, bAtLeastName);
    return TRUE;
}

int CRecentFileList::FillMenu(HMENU hMenu, UINT nIndex)
{
    if (hMenu == nullptr)
        return 0;
    const UINT nFirstID = GetFirstID();
    for (int i = 0; i < m_nSize; ++i)
        ::DeleteMenu(hMenu, nFirstID + static_cast<UINT>(i), MF_BYCOMMAND);

    char curDir[MAX_PATH] = {};
    DWORD nCurDir = ::GetCurrentDirectoryA(MAX_PATH, curDir);
    if (nCurDir >= MAX_PATH)
        nCurDir = 0;

    int nInserted = 0;
    for (int i = 0; i < m_nSize; ++i)
    {
        CString name;
        if (!GetDisplayName(name, i, curDir, static_cast<int>(nCurDir)))
            break;
        // A '&' of the name is shown, not taken as the mnemonic.
        name.Replace("&", "&&");
        CString text;
        text.Format("&%d ", static_cast<int>((static_cast<UINT>(i) + 1 + m_nStart) % 10));
        text += name;
        if (!::InsertMenuA(hMenu, nIndex + static_cast<UINT>(nInserted), MF_STRING | MF_BYPOSITION,
                           nFirstID + static_cast<UINT>(i), text))
            break;
        ++nInserted;
    }
    return nInserted;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    if (pCmdUI == nullptr)
        return;
    auto* pItem = dynamic_cast<CMenuCmdUI*>(pCmdUI);
    // The menu's own text for the place of the list, read before the list
    // first replaces it.
    if (pItem != nullptr && m_strOriginal.IsEmpty())
    {
        char text[256] = {};
        if (::GetMenuStringA(pItem->m_hMenu, pItem->m_nIndex, text, sizeof text, MF_BYPOSITION) > 0)
            m_strOriginal = text;
    }

    if (m_arrNames.empty() || m_arrNames.front().IsEmpty())
    {
        // Nothing to list: the place keeps its own text, greyed, and the
        // items of entries that have gone leave.
        if (pItem != nullptr)
        {
            for (int i = 1; i < m_nSize; ++i)
                ::DeleteMenu(pItem->m_hMenu, GetFirstID() + static_cast<UINT>(i), MF_BYCOMMAND);
            if (!m_strOriginal.IsEmpty())
                pCmdUI->SetText(m_strOriginal);
        }
        pCmdUI->Enable(FALSE);
        return;
    }
    if (pItem == nullptr)
    {
        pCmdUI->Enable(TRUE);
        return;
    }
    const int nInserted = FillMenu(pItem->m_hMenu, pItem->m_nIndex);
    // The items are inserted enabled; the menu's update goes on after the
    // last of them, so none is taken for a command without a handler.
    if (nInserted > 0)
        pItem->m_nIndex += static_cast<UINT>(nInserted - 1);
    pCmdUI->m_bEnableChanged = TRUE;
}

CString CRecentFileList::EntryName(int nIndex) const
{
    CString entry;
    entry.Format(m_strEntryFormat.GetString(), nIndex + 1);
    return entry;
}

void CRecentFileList::ReadList()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    for (int i = 0; i < m_nSize; ++i)
        m_arrNames[static_cast<std::size_t>(i)] =
            pApp->GetProfileString(m_strSectionName, EntryName(i));
}

void CRecentFileList::WriteList()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    // Unused entries are removed, so that a shorter list read back has no
    // stale names after its end.
    for (int i = 0; i < m_nSize; ++i)
    {
        const CString& name = m_arrNames[static_cast<std::size_t>(i)];
        (void)pApp->WriteProfileString(m_strSectionName, EntryName(i),
                                       name.IsEmpty() ? nullptr : name.GetString());
    }
}
