#pragma once
// XSettingsDialog: the Defaults dialog of the Tools menu. It shows whether
// the 3D view may print with hardware acceleration ("UseHwAccel") and, on
// OK, stores the choice together with the print set-up's software flag
// ("PrintForceSoftwareRender"), which follows it; the next print of the 3D
// view uses them. Cancel stores nothing.

#include "framework/Dialog.h"
#include "resources/resource.h"

class CDataExchange;

class XSettingsDialog : public CDialog
{
public:
    enum
    {
        IDD = IDD_SETTINGS
    };

    // The check box starts from the stored "UseHwAccel".
    explicit XSettingsDialog(CWnd* pParentWnd = nullptr);

    // The check box: 1 ticked, 0 not.
    int m_nUseHwAccel = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
