#include "framework/DataExchange.h"

#include "framework/MessageBox.h"
#include "framework/Wnd.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CUserException, CException)

void AfxThrowUserException()
{
    throw new CUserException;
}

namespace
{

CString ControlText(HWND hWnd)
{
    CString text;
    const int nLength = ::GetWindowTextLengthA(hWnd);
    LPSTR buffer = text.GetBuffer(nLength + 1);
    const int nRead = ::GetWindowTextA(hWnd, buffer, nLength + 1);
    text.ReleaseBuffer(nRead);
    return text;
}

bool IsBlank(char c) noexcept
{
    return c == ' ' || c == '\t';
}

// Whether only blanks follow.
bool RestIsBlank(const char* p) noexcept
{
    while (IsBlank(*p))
        ++p;
    return *p == '\0';
}

// A decimal whole number with optional blanks around it, in the range.
bool ParseWhole(const CString& text, long long nMin, long long nMax, long long& value)
{
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    if (*p == '\0')
        return false;
    if (nMin >= 0 && *p == '-')
        return false;
    char* pEnd = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(p, &pEnd, 10);
    if (pEnd == p || errno == ERANGE || !RestIsBlank(pEnd) || parsed < nMin || parsed > nMax)
        return false;
    value = parsed;
    return true;
}

[[noreturn]] void Refuse(CDataExchange* pDX, LPCTSTR lpszPrompt)
{
    AfxMessageBox(lpszPrompt, MB_ICONEXCLAMATION);
    pDX->Fail();
}

template <class Whole>
void ExchangeWhole(CDataExchange* pDX, int nIDC, Whole& value, long long nMin, long long nMax,
                   const char* format)
{
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        long long parsed = 0;
        if (!ParseWhole(ControlText(hWnd), nMin, nMax, parsed))
            Refuse(pDX, "Please enter an integer.");
        value = static_cast<Whole>(parsed);
    }
    else
    {
        char text[32];
        std::snprintf(text, sizeof(text), format, value);
        ::SetWindowTextA(hWnd, text);
    }
}

} // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) noexcept
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWnd = m_pDlgWnd != nullptr ? ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC) : nullptr;
    if (hWnd == nullptr)
        AfxThrowNotSupportedException();
    m_hWndLastControl = hWnd;
    m_bEditLastControl = FALSE;
    return hWnd;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWnd = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return hWnd;
}

void CDataExchange::Fail()
{
    // The user corrects the value where it is.
    if (m_bSaveAndValidate && m_hWndLastControl != nullptr)
    {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ControlText(hWnd);
    else
        ::SetWindowTextA(hWnd, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    ExchangeWhole(pDX, nIDC, value, INT_MIN, INT_MAX, "%d");
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    ExchangeWhole(pDX, nIDC, value, 0, UINT_MAX, "%u");
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        const CString text = ControlText(hWnd);
        const char* p = text;
        while (IsBlank(*p))
            ++p;
        char* pEnd = nullptr;
        errno = 0;
        const double parsed = std::strtod(p, &pEnd);
        if (*p == '\0' || pEnd == p || errno == ERANGE || !RestIsBlank(pEnd))
            Refuse(pDX, "Please enter a number.");
        value = parsed;
    }
    else
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%.*g", DBL_DIG, value);
        ::SetWindowTextA(hWnd, text);
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(hWnd, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(hWnd, BM_SETCHECK, value >= 0 && value <= 2 ? value : 0, 0);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.GetSafeHwnd() != nullptr)
        return;
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWnd))
        AfxThrowNotSupportedException();
}
