#pragma once
// CTGroupBox: a group box that paints its own frame, etched (or flat with
// BS_FLAT) and open at its caption, whatever the system's theme draws.

#include "framework/Controls.h"

#include <windows.h>

class CTGroupBox : public CButton
{
    DECLARE_DYNAMIC(CTGroupBox)

public:
    // Where the caption gap of a frame from left to right lies, for the
    // caption's width and the box's style.
    struct Gap
    {
        int start = 0;
        int end = 0;
    };
    [[nodiscard]] static Gap CaptionGap(int left, int right, int captionWidth, DWORD style);

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;
    void OnPaint();
};
