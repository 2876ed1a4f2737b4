#include "print/PageSetupDlg.h"

#include "foundation/ProgramSettings.h"

#include <memory>

namespace
{

std::unique_ptr<CPageSetupDlg>& Instance()
{
    static std::unique_ptr<CPageSetupDlg> s_instance;
    return s_instance;
}

} // namespace

CPageSetupDlg::CPageSetupDlg() : CPageSetupDialog(PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES)
{
    m_psd.rtMargin.left = PrintMarginLeftSetting.Get();
    m_psd.rtMargin.top = PrintMarginTopSetting.Get();
    m_psd.rtMargin.right = PrintMarginRightSetting.Get();
    m_psd.rtMargin.bottom = PrintMarginBottomSetting.Get();
    // No help button.
    m_psd.Flags &= ~PSD_SHOWHELP;
    m_psd.Flags |= PSD_RETURNDEFAULT;
    if (::PageSetupDlgA(&m_psd))
    {
        m_ownDevMode.reset(m_psd.hDevMode);
        m_ownDevNames.reset(m_psd.hDevNames);
    }
    else
    {
        m_psd.hDevMode = nullptr;
        m_psd.hDevNames = nullptr;
    }
    m_psd.Flags &= ~PSD_RETURNDEFAULT;
}

CPageSetupDlg::~CPageSetupDlg()
{
    SaveMargins();
    // Handles the application took over are the application's.
    if (m_psd.hDevMode != m_ownDevMode.get())
        (void)m_ownDevMode.release();
    if (m_psd.hDevNames != m_ownDevNames.get())
        (void)m_ownDevNames.release();
}

CPageSetupDlg& CPageSetupDlg::GetInstance()
{
    std::unique_ptr<CPageSetupDlg>& instance = Instance();
    if (!instance)
        instance = std::make_unique<CPageSetupDlg>();
    return *instance;
}

void CPageSetupDlg::DestroyInstance()
{
    Instance().reset();
}

INT_PTR CPageSetupDlg::DoModal()
{
    // Margins stay in thousandths of an inch whatever the locale measures in.
    m_psd.Flags |= PSD_INTHOUSANDTHSOFINCHES;
    m_psd.Flags &= ~PSD_INHUNDREDTHSOFMILLIMETERS;
    // The default printer's handles are let go once the dialog is given
    // others (the application's); the system may replace those in turn.
    if (m_psd.hDevMode != m_ownDevMode.get())
        m_ownDevMode.reset();
    if (m_psd.hDevNames != m_ownDevNames.get())
        m_ownDevNames.reset();
    const INT_PTR nResult = CPageSetupDialog::DoModal();
    if (nResult == IDOK)
        SaveMargins();
    return nResult;
}

void CPageSetupDlg::SaveMargins() const
{
    PrintMarginLeftSetting.Set(m_psd.rtMargin.left);
    PrintMarginTopSetting.Set(m_psd.rtMargin.top);
    PrintMarginRightSetting.Set(m_psd.rtMargin.right);
    PrintMarginBottomSetting.Set(m_psd.rtMargin.bottom);
}
