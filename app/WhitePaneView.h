#pragma once
// CWhitePaneView: a pane whose controls and background are painted with
// the brush its device context holds, white on a fresh context: the side
// menus sit on white. Edit controls draw without a background brush.

#include "app/PaneView.h"

#include <windows.h>

class CDC;

class CWhitePaneView : public CPaneView
{
    DECLARE_DYNAMIC(CWhitePaneView)

protected:
    explicit CWhitePaneView(UINT nIDTemplate) noexcept;

    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
};
