/*
 * Runs the system's open or save dialog on one OPENFILENAMEA structure whose pointers lead into
 * buffers the object owns. The constructor puts the proposed name, filter and flags in place, and
 * DoModal shows the dialog, which writes its result over the proposed name. The path getters all
 * work from that one buffer, so before DoModal they give the proposed name.
 */
#include "framework/FileDialog.h"

#include "framework/WinThread.h"
#include "framework/Wnd.h"

#include <cderr.h>

#include <algorithm>
#include <cstring>

namespace
{

// Room for the longest path the file functions take.
constexpr std::size_t kPathBuffer = 4 * MAX_PATH;

} // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                         DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_pParentWnd(pParentWnd), m_strDefExt(lpszDefExt),
      m_fileName(kPathBuffer, '\0'), m_fileTitle(kPathBuffer, '\0')
{
    if (lpszFileName != nullptr)
    {
        // A longer name is cut so that the last byte of the buffer stays NUL.
        const std::size_t n = std::min(std::strlen(lpszFileName), m_fileName.size() - 1);
        std::copy_n(lpszFileName, n, m_fileName.begin());
    }
    if (lpszFilter != nullptr)
    {
        // The system wants NUL-separated pairs ending with two NULs.
        m_strFilter = lpszFilter;
        std::replace(m_strFilter.begin(), m_strFilter.end(), '|', '\0');
        // "A|*.a" becomes "A", NUL, "*.a" and these two NULs, so the list ends properly even
        // without the closing bars.
        m_strFilter.push_back('\0');
        m_strFilter.push_back('\0');
    }
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
    m_ofn.nFilterIndex = 1;
    BindBuffers();
}

// Replaces whatever a caller stored in these six fields; the other fields keep the caller's
// values.
void CFileDialog::BindBuffers()
{
    m_ofn.lpstrFile = m_fileName.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileName.size());
    m_ofn.lpstrFileTitle = m_fileTitle.data();
    m_ofn.nMaxFileTitle = static_cast<DWORD>(m_fileTitle.size());
    m_ofn.lpstrFilter = m_strFilter.empty() ? nullptr : m_strFilter.c_str();
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : m_strDefExt.GetString();
}

INT_PTR CFileDialog::DoModal()
{
    BindBuffers();
    if (m_ofn.hwndOwner == nullptr)
    {
        CWnd* pOwner = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
        HWND hOwner = pOwner != nullptr ? pOwner->GetSafeHwnd() : nullptr;
        m_ofn.hwndOwner = hOwner != nullptr && ::IsWindow(hOwner) ? hOwner : nullptr;
    }
    auto run = [this]
    { return m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn); };
    BOOL bChosen = run();
    // A proposed name the system refuses (a title with a ':' in it) must not
    // keep the dialog from opening: start again without it.
    if (!bChosen && ::CommDlgExtendedError() == FNERR_INVALIDFILENAME)
    {
        // An empty first byte means no proposed name. A cancelled dialog reports no extended
        // error, so it is not shown twice.
        std::fill(m_fileName.begin(), m_fileName.end(), '\0');
        bChosen = run();
    }
    return bChosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const
{
    return CString(m_fileName.data());
}

CString CFileDialog::GetFileName() const
{
    const CString path = GetPathName();
    // A missing separator counts as -1, so a bare name is returned whole; "C:\a/b.txt" has them at
    // 2 and 4 and gives "b.txt".
    const int nSlash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return path.Mid(nSlash + 1);
}

CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    // Searching the name, not the path, keeps a dot in a folder's name out; "a.tar.gz" gives "gz".
    const int nDot = name.ReverseFind('.');
    return nDot < 0 ? CString() : name.Mid(nDot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    const CString name = GetFileName();
    const int nDot = name.ReverseFind('.');
    return nDot < 0 ? name : name.Left(nDot);
}
