/*
 * Loads up to four bitmaps by resource id, name or window caption and paints the one that fits the
 * button's state. The id form of LoadBitmaps turns ids into names for the other form, which
 * AutoLoad also uses. An empty bitmap object marks a state without its own picture, and DrawItem
 * relies on that to fall back to the up bitmap.
 */
#include "framework/BitmapButton.h"

#include "framework/DC.h"
#include "framework/Handles.h"

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

namespace
{
// Loads name into bitmap when a name is given: FALSE only for a name that
// does not load.
BOOL LoadOptional(CBitmap& bitmap, LPCTSTR lpszName)
{
    // Clears the old bitmap even when no name is given, so a second load cannot leave a picture
    // from the first.
    bitmap.DeleteObject();
    return lpszName == nullptr || bitmap.LoadBitmap(lpszName);
}
} // namespace

BOOL CBitmapButton::LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel,
                                UINT nIDBitmapResourceFocus, UINT nIDBitmapResourceDisabled)
{
    auto name = [](UINT nID) { return nID != 0 ? MAKEINTRESOURCEA(nID) : nullptr; };
    return LoadBitmaps(name(nIDBitmapResource), name(nIDBitmapResourceSel),
                       name(nIDBitmapResourceFocus), name(nIDBitmapResourceDisabled));
}

BOOL CBitmapButton::LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel,
                                LPCTSTR lpszBitmapResourceFocus, LPCTSTR lpszBitmapResourceDisabled)
{
    m_bitmap.DeleteObject();
    if (lpszBitmapResource == nullptr || !m_bitmap.LoadBitmap(lpszBitmapResource))
        return FALSE;
    BOOL bAllLoaded = LoadOptional(m_bitmapSel, lpszBitmapResourceSel);
    // The load stands before && so that it runs even if an earlier bitmap failed.
    bAllLoaded = LoadOptional(m_bitmapFocus, lpszBitmapResourceFocus) && bAllLoaded;
    bAllLoaded = LoadOptional(m_bitmapDisabled, lpszBitmapResourceDisabled) && bAllLoaded;
    return bAllLoaded;
}

BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent)
{
    // The control must be attached first, because the caption read below supplies the bitmap
    // names.
    if (!SubclassDlgItem(nID, pParent))
        return FALSE;
    CString name;
    GetWindowText(name);
    // Up and down are needed; focused and disabled are optional.
    if (!LoadBitmaps(name + "U", name + "D"))
        return FALSE;
    // LoadOptional would count a missing bitmap as a failure; here it just leaves the object
    // empty.
    if (!m_bitmapFocus.LoadBitmap(name + "F"))
        m_bitmapFocus.DeleteObject();
    if (!m_bitmapDisabled.LoadBitmap(name + "X"))
        m_bitmapDisabled.DeleteObject();
    SizeToContent();
    return TRUE;
}

void CBitmapButton::SizeToContent()
{
    BITMAP info{};
    if (m_bitmap.GetBitmap(&info) == 0)
        return;
    // The zero position is ignored because of SWP_NOMOVE.
    SetWindowPos(nullptr, 0, 0, info.bmWidth, info.bmHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    // The state's own bitmap, else the up one.
    CBitmap* pBitmap = &m_bitmap;
    const UINT state = lpDIS->itemState;
    // Pressed comes before focused, and focused before disabled. A state without a bitmap passes
    // to the next test, so a pressed button with focus but no down bitmap shows the focused one.
    if ((state & ODS_SELECTED) && m_bitmapSel.GetSafeHandle() != nullptr)
        pBitmap = &m_bitmapSel;
    else if ((state & ODS_FOCUS) && m_bitmapFocus.GetSafeHandle() != nullptr)
        pBitmap = &m_bitmapFocus;
    else if ((state & ODS_DISABLED) && m_bitmapDisabled.GetSafeHandle() != nullptr)
        pBitmap = &m_bitmapDisabled;
    if (pBitmap->GetSafeHandle() == nullptr)
        return;

    CDC dc = CDC::FromHandle(lpDIS->hDC);
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc))
        return;
    // Declared after memory, so it is destroyed first, while the memory DC still exists.
    const kst::GdiSelection selection(memory.GetSafeHdc(), pBitmap->GetSafeHandle());
    const CRect rect(lpDIS->rcItem);
    dc.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, 0, 0, SRCCOPY);
}
