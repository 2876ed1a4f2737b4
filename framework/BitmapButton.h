#pragma once
// CBitmapButton: an owner-drawn button that shows one of up to four bitmaps
// for its states: up, down (pressed or selected), focused and disabled. The
// ones missing fall back to the up bitmap.

#include "framework/Controls.h"
#include "framework/GdiObjects.h"

#include <windows.h>

class CBitmapButton : public CButton
{
    DECLARE_DYNAMIC(CBitmapButton)

public:
    CBitmapButton() noexcept = default;

    // From the resource module; 0 or null: no bitmap for that state. FALSE
    // when the up bitmap (or another one named) cannot be loaded.
    BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0,
                     UINT nIDBitmapResourceFocus = 0, UINT nIDBitmapResourceDisabled = 0);
    BOOL LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel = nullptr,
                     LPCTSTR lpszBitmapResourceFocus = nullptr,
                     LPCTSTR lpszBitmapResourceDisabled = nullptr);
    // Attaches the dialog's button nID and loads the bitmaps named after its
    // caption with "U", "D", "F" and "X" appended; the button takes the size
    // of its up bitmap.
    BOOL AutoLoad(UINT nID, CWnd* pParent);
    // The button takes the size of its up bitmap.
    void SizeToContent();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;
};
