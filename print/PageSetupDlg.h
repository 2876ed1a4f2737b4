#pragma once
// CPageSetupDlg: the program's page set-up dialog. It keeps the page margins
// (thousandths of an inch, half an inch each unless the profile says
// otherwise) in the profile settings "PrintMarginLeft", "PrintMarginTop",
// "PrintMarginRight" and "PrintMarginBottom", and supplies them to every
// pagination. One page set-up dialog exists per process.

#include "framework/Handles.h"
#include "framework/PrintDialog.h"

#include <windows.h>

class CPageSetupDlg : public CPageSetupDialog
{
public:
    // Reads the margins from the profile, and the default printer into its
    // device handles without showing anything.
    CPageSetupDlg();
    // Writes the margins back to the profile.
    ~CPageSetupDlg() override;

    [[nodiscard]] static CPageSetupDlg& GetInstance();
    // Ends the one page set-up dialog (the program does at exit).
    static void DestroyInstance();

    // The dialog; OK writes the margins to the profile at once, so that
    // they are kept however the program ends.
    INT_PTR DoModal() override;
    void SaveMargins() const;

private:
    // The default printer's handles, while the dialog still holds them.
    kst::UniqueGlobalMemory m_ownDevMode;
    kst::UniqueGlobalMemory m_ownDevNames;
};
