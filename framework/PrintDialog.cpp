/*
 * Wraps the system's print and page set-up dialogs, each around one public structure, m_pd or
 * m_psd. The constructors fill in sizes and flags, a caller may adjust the structure, and DoModal
 * or GetDefaults hands it to the system, which writes the chosen or default printer back into it.
 * The getters and CreatePrinterDC then answer from whatever handles the structure holds at that
 * moment.
 */
#include "framework/PrintDialog.h"

#include "framework/Handles.h"
#include "framework/ResourceHandle.h"

#include <utility>

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)
IMPLEMENT_DYNAMIC(CPageSetupDialog, CDialog)

namespace
{

// One of the three names of a DEVNAMES block; empty without one.
CString DevNamesText(HGLOBAL hDevNames, WORD DEVNAMES::*offset)
{
    kst::GlobalMemoryLock<DEVNAMES> names(hDevNames);
    if (names.Get() == nullptr)
        return CString();
    // The offsets count characters from the start of the block, here of one byte each, hence the
    // cast before the addition. The text is copied while the lock is still in scope.
    return CString(reinterpret_cast<LPCSTR>(names.Get()) + names.Get()->*offset);
}

} // namespace

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CDialog(static_cast<UINT>(0), pParentWnd)
{
    m_pd.lStructSize = sizeof m_pd;
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
    m_pd.nFromPage = 1;
    m_pd.nToPage = 0xFFFF;
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 0xFFFF;
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() = default;

INT_PTR CPrintDialog::DoModal()
{
    m_pd.hwndOwner = OwnerWindow(m_pParentWnd);
    if (m_pd.Flags & PD_ENABLEPRINTTEMPLATE)
    {
        // The program's template: the window joins this object while it runs.
        if (m_pd.hInstance == nullptr)
            m_pd.hInstance = AfxGetResourceHandle();
        // A static hook has no this pointer, so the object travels in lCustData. Without the flag
        // the system would ignore lpfnPrintHook.
        m_pd.Flags |= PD_ENABLEPRINTHOOK;
        m_pd.lpfnPrintHook = &CPrintDialog::HookProc;
        m_pd.lCustData = reinterpret_cast<LPARAM>(this);
    }
    // The owner takes no input while the dialog runs; the system disables it.
    const BOOL bOK = ::PrintDlgA(&m_pd);
    return bOK ? IDOK : IDCANCEL;
}

UINT_PTR CALLBACK CPrintDialog::HookProc(HWND hDlg, UINT message, WPARAM, LPARAM lParam)
{
    // Only WM_INITDIALOG brings the PRINTDLGA in lParam; 0 leaves other messages to the system's
    // dialog procedure.
    if (message != WM_INITDIALOG)
        return 0;
    auto* pDlg = reinterpret_cast<PRINTDLGA*>(lParam);
    auto* self = reinterpret_cast<CPrintDialog*>(pDlg->lCustData);
    // With no object to attach, TRUE lets the system set the initial focus and the dialog runs on
    // unattached.
    if (self == nullptr || !self->SubclassWindow(hDlg))
        return TRUE;
    return self->OnInitDialog();
}

void CPrintDialog::OnOK()
{
    // Passes the command on to the system's dialog procedure instead of ending the dialog through
    // CDialog.
    Default();
}

void CPrintDialog::OnCancel()
{
    Default();
}

BOOL CPrintDialog::GetDefaults()
{
    const DWORD flags = m_pd.Flags;
    // No window appears, so template and hook are left out of this call; the caller's flags come
    // back afterwards.
    m_pd.Flags = (flags & ~PD_ENABLEPRINTTEMPLATE & ~PD_ENABLEPRINTHOOK) | PD_RETURNDEFAULT;
    m_pd.hwndOwner = nullptr;
    // The system asks for empty handles when it returns the default.
    const HGLOBAL hDevMode = std::exchange(m_pd.hDevMode, nullptr);
    const HGLOBAL hDevNames = std::exchange(m_pd.hDevNames, nullptr);
    const BOOL bOK = ::PrintDlgA(&m_pd);
    if (!bOK)
    {
        // A failed call leaves the earlier printer selected.
        m_pd.hDevMode = hDevMode;
        m_pd.hDevNames = hDevNames;
    }
    m_pd.Flags = flags;
    return bOK;
}

HDC CPrintDialog::CreatePrinterDC()
{
    if (m_pd.hDC != nullptr)
    {
        ::DeleteDC(m_pd.hDC);
        m_pd.hDC = nullptr;
    }
    const CString driver = GetDriverName();
    const CString device = GetDeviceName();
    // The old device context is already gone here, so m_pd.hDC stays null when there is no device
    // name.
    if (device.IsEmpty())
        return nullptr;
    kst::GlobalMemoryLock<DEVMODEA> mode(m_pd.hDevMode);
    // Without a device-mode block mode.Get() is null, and the driver uses its default settings.
    m_pd.hDC = ::CreateDCA(driver.IsEmpty() ? nullptr : static_cast<LPCSTR>(driver), device,
                           nullptr, mode.Get());
    return m_pd.hDC;
}

CString CPrintDialog::GetDeviceName() const
{
    return DevNamesText(m_pd.hDevNames, &DEVNAMES::wDeviceOffset);
}

CString CPrintDialog::GetDriverName() const
{
    return DevNamesText(m_pd.hDevNames, &DEVNAMES::wDriverOffset);
}

CString CPrintDialog::GetPortName() const
{
    return DevNamesText(m_pd.hDevNames, &DEVNAMES::wOutputOffset);
}

int CPrintDialog::GetCopies() const noexcept
{
    // With this flag the count is read from the device-mode block; nCopies serves when there is no
    // block.
    if (m_pd.Flags & PD_USEDEVMODECOPIES)
    {
        kst::GlobalMemoryLock<DEVMODEA> mode(m_pd.hDevMode);
        if (mode.Get() != nullptr)
            return mode->dmCopies;
    }
    return m_pd.nCopies;
}

// Page set-up -----------------------------------------------------------------

CPageSetupDialog::CPageSetupDialog(DWORD dwFlags, CWnd* pParentWnd)
    : CDialog(static_cast<UINT>(0), pParentWnd)
{
    m_psd.lStructSize = sizeof m_psd;
    m_psd.Flags = dwFlags;
}

CPageSetupDialog::~CPageSetupDialog() = default;

INT_PTR CPageSetupDialog::DoModal()
{
    m_psd.hwndOwner = OwnerWindow(m_pParentWnd);
    return ::PageSetupDlgA(&m_psd) ? IDOK : IDCANCEL;
}

CString CPageSetupDialog::GetDeviceName() const
{
    return DevNamesText(m_psd.hDevNames, &DEVNAMES::wDeviceOffset);
}

void CPageSetupDialog::GetMargins(LPRECT lpRectMargins, LPRECT lpRectMinMargins) const
{
    if (lpRectMargins != nullptr)
        *lpRectMargins = m_psd.rtMargin;
    if (lpRectMinMargins != nullptr)
        *lpRectMinMargins = m_psd.rtMinMargin;
}

CSize CPageSetupDialog::GetPaperSize() const
{
    return CSize(m_psd.ptPaperSize.x, m_psd.ptPaperSize.y);
}
