#include "framework/MessageBox.h"

#include "framework/String.h"
#include "framework/WinApp.h"
#include "framework/WinThread.h"
#include "framework/Wnd.h"

#include <algorithm>

namespace
{

// The executable's file name without folder and extension, for a process
// without an application object.
CString ModuleTitle()
{
    char path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return CString();
    CString title(path);
    const int nSlash = std::max(title.ReverseFind('\\'), title.ReverseFind('/'));
    title = title.Mid(nSlash + 1);
    const int nDot = title.ReverseFind('.');
    if (nDot > 0)
        title = title.Left(nDot);
    return title;
}

CString BoxTitle()
{
    const CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pszAppName != nullptr && *app->m_pszAppName != '\0')
        return CString(app->m_pszAppName);
    return ModuleTitle();
}

HWND BoxOwner()
{
    const CWnd* mainWnd = AfxGetMainWnd();
    const HWND hWnd = mainWnd != nullptr ? mainWnd->GetSafeHwnd() : nullptr;
    return hWnd != nullptr && ::IsWindow(hWnd) ? hWnd : nullptr;
}

// Warnings and notices (OK boxes) show the exclamation mark, questions the
// question mark; the rarer button sets go without.
UINT WithDefaultIcon(UINT nType) noexcept
{
    if ((nType & MB_ICONMASK) != 0)
        return nType;
    switch (nType & MB_TYPEMASK)
    {
    case MB_OK:
    case MB_OKCANCEL:
        return nType | MB_ICONEXCLAMATION;
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return nType | MB_ICONQUESTION;
    default:
        return nType;
    }
}

} // namespace

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    const CString title = BoxTitle();
    MSGBOXPARAMSA params{};
    params.cbSize = sizeof params;
    params.hwndOwner = BoxOwner();
    params.lpszText = lpszText != nullptr ? lpszText : "";
    params.lpszCaption = title.GetString();
    params.dwStyle = WithDefaultIcon(nType);
    params.dwContextHelpId = nIDHelp;
    params.dwLanguageId = LANG_NEUTRAL;
    return ::MessageBoxIndirectA(&params);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    // A text missing from the string table still shows the box, so that the
    // user learns that something happened.
    (void)text.LoadString(nIDPrompt);
    return AfxMessageBox(text.GetString(), nType,
                         nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}
