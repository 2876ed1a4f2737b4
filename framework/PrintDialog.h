#pragma once
// CPrintDialog: the system's print dialog (PrintDlg) over the PRINTDLG in
// m_pd. A dialog template of the program's resources may replace the
// system's (PD_ENABLEPRINTTEMPLATE with m_pd.lpPrintTemplateName): the
// dialog window is then attached to this object while it runs, so that the
// class's message and command tables see the template's own controls. OK and
// Cancel stay the system dialog's, which fills m_pd.
//
// The device-mode and device-names handles in m_pd belong to whoever put
// them there (usually the application's printer, CWinApp); the printer
// device context made by the dialog (PD_RETURNDC) or by CreatePrinterDC
// belongs to the owner of this dialog, who deletes it.

#include "framework/Dialog.h"
#include "framework/String.h"

#include <windows.h>

#include <commdlg.h>

class CPrintDialog : public CDialog
{
    DECLARE_DYNAMIC(CPrintDialog)

public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                          PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    ~CPrintDialog() override;

    // Runs the system dialog; IDOK or IDCANCEL (also when the system could
    // not show it: CommDlgExtendedError tells why).
    INT_PTR DoModal() override;
    // The default printer into m_pd without showing anything; FALSE when
    // there is none.
    [[nodiscard]] BOOL GetDefaults();
    // A device context for the printer of m_pd's handles, kept in m_pd.hDC
    // (an earlier one is deleted); null when the handles name no printer.
    HDC CreatePrinterDC();
    [[nodiscard]] HDC GetPrinterDC() const noexcept { return m_pd.hDC; }
    [[nodiscard]] CString GetDeviceName() const;
    [[nodiscard]] CString GetDriverName() const;
    [[nodiscard]] CString GetPortName() const;
    [[nodiscard]] int GetCopies() const noexcept;

    PRINTDLGA m_pd{};

protected:
    // The system dialog ends itself with OK and Cancel.
    void OnOK() override;
    void OnCancel() override;

private:
    static UINT_PTR CALLBACK HookProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
};

// CPageSetupDialog: the system's page set-up dialog (PageSetupDlg) over the
// PAGESETUPDLG in m_psd. Margins and paper size are in the units its flags
// say (PSD_INTHOUSANDTHSOFINCHES or PSD_INHUNDREDTHSOFMILLIMETERS). The
// device handles in m_psd belong to whoever put them there.
class CPageSetupDialog : public CDialog
{
    DECLARE_DYNAMIC(CPageSetupDialog)

public:
    explicit CPageSetupDialog(DWORD dwFlags = PSD_MARGINS | PSD_INWININIINTLMEASURE,
                              CWnd* pParentWnd = nullptr);
    ~CPageSetupDialog() override;

    INT_PTR DoModal() override;
    [[nodiscard]] CString GetDeviceName() const;
    void GetMargins(LPRECT lpRectMargins, LPRECT lpRectMinMargins) const;
    [[nodiscard]] CSize GetPaperSize() const;

    PAGESETUPDLGA m_psd{};
};
