#pragma once
// CDialog: a dialog box from a dialog template of the resources. Modal
// (DoModal, which returns when EndDialog is called) or modeless (Create). Its
// controls are filled from and read into the members by DoDataExchange:
// OnInitDialog fills them, OK reads them back and refuses to close while a
// value is bad. IDOK and IDCANCEL run OnOK and OnCancel.
//
// A dialog class names its template with an IDD enumerator and passes it to
// the constructor: CMyDialog() : CDialog(IDD) {}.

#include "framework/Wnd.h"

#include <windows.h>

class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)

public:
    CDialog() noexcept = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr) noexcept;
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr) noexcept;
    // A modeless dialog still open is destroyed.
    ~CDialog() override;

    // Runs the dialog until EndDialog; answers its result (IDOK, IDCANCEL
    // ...), or -1 when the template could not be found or the dialog not
    // made. The owner is the parent given, else the calling thread's main
    // window; it is disabled while the dialog runs.
    virtual INT_PTR DoModal();

    // A modeless dialog; FALSE when the template is missing or the dialog
    // could not be made. A null parent makes the main window the owner.
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    // The same from a template in memory (a DLGTEMPLATE or DLGTEMPLATEEX).
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);

    // Ends a modal dialog with nResult as DoModal's answer; hides a
    // modeless one (which its owner destroys).
    void EndDialog(int nResult);

    // When the controls exist: the base fills them (UpdateData(FALSE)) and
    // answers TRUE to give the focus to the first control.
    virtual BOOL OnInitDialog();
    // OK: the members take the controls' values; the dialog ends with IDOK
    // unless a value was refused.
    virtual void OnOK();
    virtual void OnCancel();

    // Keyboard navigation between the controls.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    [[nodiscard]] DWORD GetDefID() const;

    // The template: a name or MAKEINTRESOURCE of the id.
    LPCTSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    [[nodiscard]] const CCommandMap* GetCommandMap() const override;

    // The owner window a dialog gets when none was given.
    [[nodiscard]] HWND OwnerWindow(CWnd* pParentWnd) const;
    // Creates the dialog window from the template, attached to this object.
    BOOL CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, HWND hWndParent);

private:
    BOOL m_bModal = FALSE;
};

namespace kst::detail
{
// The dialog template of the resource module (AfxGetResourceHandle); null when
// missing.
[[nodiscard]] LPCDLGTEMPLATE FindDialogTemplate(LPCTSTR lpszTemplateName);

// The procedure of the framework's dialogs and forms: WM_INITDIALOG runs
// OnInitDialog; every other message has been through the window's table
// already.
INT_PTR CALLBACK DialogProcedure(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
} // namespace kst::detail
