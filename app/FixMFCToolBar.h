#pragma once
// CFixMFCToolBar: a tool bar whose size and wrap computation takes each
// button's size from the common-control library in use, so that the bar
// measures its buttons as the control lays them out, whatever the library's
// version: a separator that ends a row, and a hidden button there, take no
// room along the row.
//
// Changes of font, settings, button size and image size reach the control
// with the flat and transparent styles added for the while, which the
// control measures its buttons with.

#include "framework/ToolBar.h"

#include <windows.h>

class CFixMFCToolBar : public CToolBar
{
    DECLARE_DYNAMIC(CFixMFCToolBar)

public:
    CFixMFCToolBar() noexcept = default;
    ~CFixMFCToolBar() override = default;

    // The version of "comctl32.dll" as major * 100 + minor (471 for 4.71),
    // asked once; 0 when the library does not say.
    [[nodiscard]] static int GetComCtlVersion();

    // A new bar style lays the bar out again, when it is new.
    void SetBarStyle(DWORD dwStyle) override;

protected:
    CSize GetButtonSize(TBBUTTON* pData, int nIndex) override;

    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    LRESULT OnSetFont();
    LRESULT OnSettingChange();
    LRESULT OnSetButtonSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetBitmapSize(WPARAM wParam, LPARAM lParam);

    // The message being handled goes to the control with TBSTYLE_FLAT and
    // TBSTYLE_TRANSPARENT set, on libraries that know them.
    LRESULT DefaultWithFlatStyles();

    // Non-zero: a hidden button that ends a row keeps its width.
    int m_bShowHiddenWrapped = 0;
};
