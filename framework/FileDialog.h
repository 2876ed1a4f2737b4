#pragma once
// CFileDialog: the system's dialog that asks the user for a file to open or
// a name to save under, with the program's file types as the filter. It is
// modal to its parent (the main window when none is given) while it is
// shown.

#include "framework/String.h"

#include <windows.h>

#include <commdlg.h>
// The dialog's GetFileTitle is its own, not the system's function of that
// name, which the header makes a macro of.
#ifdef GetFileTitle
#undef GetFileTitle
#endif

#include <string>
#include <vector>

class CWnd;

class CFileDialog
{
public:
    // lpszDefExt: the extension (without the dot) added to a name typed
    // without one. lpszFileName: the name the dialog starts with.
    // lpszFilter: pairs of description and pattern separated by '|' and
    // ending with "||", as in "Kestrin Files (*.kst)|*.kst|All Files
    // (*.*)|*.*||".
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr,
                         LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK when the user chose a file, IDCANCEL when the dialog was
    // cancelled or could not be shown.
    virtual INT_PTR DoModal();

    // The chosen file: full path, name with extension, extension without the
    // dot, and name without extension.
    [[nodiscard]] CString GetPathName() const;
    [[nodiscard]] CString GetFileName() const;
    [[nodiscard]] CString GetFileExt() const;
    [[nodiscard]] CString GetFileTitle() const;

    [[nodiscard]] OPENFILENAMEA& GetOFN() noexcept { return m_ofn; }

    // The parameters of the dialog; a caller may set more (the title in
    // lpstrTitle, the first folder in lpstrInitialDir) before DoModal. The
    // buffers it points to are the dialog's own.
    OPENFILENAMEA m_ofn{};
    BOOL m_bOpenFileDialog;

private:
    // Points m_ofn at the buffers again; DoModal calls it in case a caller
    // copied the structure around.
    void BindBuffers();

    CWnd* m_pParentWnd;
    std::string m_strFilter;
    CString m_strDefExt;
    std::vector<char> m_fileName;
    std::vector<char> m_fileTitle;
};
