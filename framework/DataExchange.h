#pragma once
// Dialog data exchange: DoDataExchange lists which member goes with which
// control, and the same list fills the controls (m_bSaveAndValidate FALSE)
// or reads them back (TRUE). A value that cannot be read (text in a number
// field) is reported to the user, the control gets the focus and the exchange
// stops with CUserException, which UpdateData catches.
//
//     void CMyDialog::DoDataExchange(CDataExchange* pDX)
//     {
//         DDX_Text(pDX, IDC_NAME, m_strName);
//         DDX_Check(pDX, IDC_ENABLE, m_nEnable);
//         DDX_Control(pDX, IDC_TREE, m_tree);
//     }

#include "framework/Exception.h"
#include "framework/String.h"

#include <windows.h>

class CWnd;

// Thrown when the user has been told already what went wrong; whoever catches
// it reports nothing more.
class CUserException : public CException
{
    DECLARE_DYNAMIC(CUserException)

public:
    CUserException() = default;
};

[[noreturn]] void AfxThrowUserException();

class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) noexcept;

    // The control with the id, noted as the one a failure puts the focus on;
    // throws CNotSupportedException when the dialog has no such control.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Gives the focus back to the last control prepared (selecting an edit
    // control's text) and throws CUserException.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

// The control's text as it is.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// A whole number in decimal (surrounding blanks allowed); anything else is
// refused with "Please enter an integer.".
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
// A number as the C library reads it; anything else is refused with "Please
// enter a number.".
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
// A check box: 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// Attaches rControl to the control on the first exchange (subclassing it),
// so that the control object works for the dialog's lifetime.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
