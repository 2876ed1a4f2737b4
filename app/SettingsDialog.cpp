#include "app/SettingsDialog.h"

#include "foundation/ProgramSettings.h"
#include "framework/DataExchange.h"

XSettingsDialog::XSettingsDialog(CWnd* pParentWnd) : CDialog(IDD, pParentWnd)
{
    // Any stored value but 0 turns acceleration on where it is read, so the
    // box shows it ticked rather than leaving a value it cannot show.
    m_nUseHwAccel = UseHwAccelSetting.Get() != 0 ? 1 : 0;
}

void XSettingsDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_USE_HW_ACCEL, m_nUseHwAccel);
}

void XSettingsDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    const bool bTicked = m_nUseHwAccel != 0;
    UseHwAccelSetting.Set(bTicked ? 1 : 0);
    PrintForceSoftwareRenderSetting.Set(bTicked);
    EndDialog(IDOK);
}
