/*
 * Wraps the common-controls tool bar as a control bar: it loads buttons and images from resources,
 * updates button state from command handlers, arranges the rows and supplies tips and status-line
 * help. The control holds the buttons; the code copies them out as TBBUTTON records, changes the
 * copies and writes back through SetButton, which touches only what differs. Layout works on such
 * copies, so sizes can be tried freely and reach the control only on LM_COMMIT. Row breaks are the
 * TBSTATE_WRAP bit of the last button in a row. The window must exist before buttons or a bitmap
 * are set, while sizes may be set earlier and are applied on creation.
 */
#include "framework/ToolBar.h"

#include "framework/CmdUI.h"
#include "framework/FrameWnd.h"
#include "framework/ResourceHandle.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

// ---------------------------------------------------------------------------
// Tool-bar resources

namespace
{

// Assembles the value byte by byte, lowest first, so the resource data needs no particular
// alignment.
template <typename T>
T ReadLittleEndian(const BYTE* pBytes)
{
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(pBytes[i]) << (8 * i);
    return value;
}

} // namespace

// Recognises two layouts by their sizes and fills resource with the image size and the button ids.
// On a FALSE result resource may already be partly filled, so callers should not use it then.
bool kst::detail::ParseToolBarResource(const BYTE* pBytes, DWORD cbSize, ToolBarResource& resource)
{
    // The resource compiler of the build writes 32-bit fields: width,
    // height, count, then one id per button.
    if (cbSize >= 12)
    {
        const DWORD nCount = ReadLittleEndian<DWORD>(pBytes + 8);
        // The count is bounded by division first, so that 12 + 4 * nCount cannot overflow. The
        // total must then match exactly, which is what tells this layout from the 16-bit one:
        // three buttons need 12 + 12 = 24 bytes.
        if (nCount <= (cbSize - 12) / 4 && 12 + 4 * nCount == cbSize)
        {
            resource.sizeImage = CSize(static_cast<int>(ReadLittleEndian<DWORD>(pBytes)),
                                       static_cast<int>(ReadLittleEndian<DWORD>(pBytes + 4)));
            resource.ids.resize(nCount);
            for (DWORD i = 0; i < nCount; ++i)
                resource.ids[i] = ReadLittleEndian<DWORD>(pBytes + 12 + 4 * i);
            return resource.sizeImage.cx > 0 && resource.sizeImage.cy > 0;
        }
    }
    // Microsoft's: version 1, width, height, count, ids, all 16-bit.
    if (cbSize < 8 || ReadLittleEndian<WORD>(pBytes) != 1)
        return false;
    const WORD nCount = ReadLittleEndian<WORD>(pBytes + 6);
    // Here the data may be longer than the ids need, but not shorter: three buttons need at least
    // 8 + 6 = 14 bytes.
    if (cbSize < 8 + 2 * static_cast<DWORD>(nCount))
        return false;
    resource.sizeImage =
        CSize(ReadLittleEndian<WORD>(pBytes + 2), ReadLittleEndian<WORD>(pBytes + 4));
    resource.ids.resize(nCount);
    for (WORD i = 0; i < nCount; ++i)
        resource.ids[i] = ReadLittleEndian<WORD>(pBytes + 8 + 2 * i);
    return resource.sizeImage.cx > 0 && resource.sizeImage.cy > 0;
}

// ---------------------------------------------------------------------------
// Update-UI of the buttons

namespace
{

// One button as the command's update handler sees it.
class CToolCmdUI : public CCmdUI
{
public:
    explicit CToolCmdUI(CToolBar& bar) noexcept : m_bar(bar) {}

    // Turns the handler's answer into the TBBS_DISABLED bit. The style is read back from the bar
    // first, so the check state and the other bits are kept.
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        const UINT nOld = m_bar.GetButtonStyle(m_nIndex);
        UINT nNew = nOld & ~TBBS_DISABLED;
        if (!bOn)
        {
            // A button disabled while held down would stay down.
            nNew |= TBBS_DISABLED;
            nNew &= ~TBBS_PRESSED;
        }
        // Update handlers run again and again, so the button is written only on a real change;
        // this avoids needless repainting.
        if (nNew != nOld)
            m_bar.SetButtonStyle(m_nIndex, nNew);
    }

    // Takes 0 for unchecked, 1 for checked and 2 for indeterminate. The two state bits are cleared
    // together first, so they are never both set.
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        const UINT nOld = m_bar.GetButtonStyle(m_nIndex);
        UINT nNew = nOld & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1)
            nNew |= TBBS_CHECKED;
        else if (nCheck == 2)
            nNew |= TBBS_INDETERMINATE;
        // Only a check button shows its check.
        nNew |= TBBS_CHECKBOX;
        // The first check adds the check-box style, which makes SetButton replace the button;
        // later ones change only its state.
        if (nNew != nOld)
            m_bar.SetButtonStyle(m_nIndex, nNew);
    }

    // Buttons show no text of the command's.
    void SetText(LPCTSTR) override {}

    // Position of the button being updated. OnUpdateCmdUI sets it together with m_nID before each
    // DoUpdate, and Enable and SetCheck act on whatever button it names.
    int m_nIndex = 0;

private:
    CToolBar& m_bar;
};

// Width assumed for a separator when neither the control nor its own iBitmap gives one.
constexpr int kDefaultSeparatorWidth = 8;

bool IsHidden(const TBBUTTON& button)
{
    return (button.fsState & TBSTATE_HIDDEN) != 0;
}

bool IsSeparator(const TBBUTTON& button)
{
    return (button.fsStyle & TBSTYLE_SEP) != 0;
}

// A separator with a command id holds a control (a combo box ...) rather
// than being a gap: the layout never breaks a row there.
bool IsPlainSeparator(const TBBUTTON& button)
{
    return IsSeparator(button) && button.idCommand == 0;
}

// Tool-bar resources are of this type.
const LPCTSTR RT_TOOLBAR_TYPE = MAKEINTRESOURCE(241);

} // namespace

// ---------------------------------------------------------------------------
// CToolBar

CToolBar::CToolBar() noexcept = default;

CToolBar::~CToolBar()
{
    // The window goes before the bitmap it was given.
    DestroyWindow();
}

// The narrow and wide tip requests share one handler, which tells them apart by the notification
// code. The base map is fetched by a qualified call; an unqualified one would be virtual and come
// back here.
const CMessageMap* CToolBar::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::NotifyRange<&CToolBar::OnToolTipText>(TTN_GETDISPINFOA, 0, 0xFFFF),
        CMsgEntry::NotifyRange<&CToolBar::OnToolTipText>(TTN_GETDISPINFOW, 0, 0xFFFF),
        CMsgEntry::ReflectNotify<&CToolBar::OnHotItemChange>(TBN_HOTITEMCHANGE),
    };
    static const CMessageMap map{CControlBar::GetMessageMap(), entries};
    return &map;
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle,
                    CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder), nID);
}

// Splits dwStyle in two: the CBRS bits are kept in m_dwStyle for the bar's own use, and the rest
// goes to the window. The window is created with an empty rectangle, its size coming from the
// later layout.
BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders,
                        UINT nID)
{
    const INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&init);

    SetBorders(&rcBorders);
    m_dwStyle = dwStyle & CBRS_ALL;
    // The bar sizes and places the control itself; the control keeps its
    // tool tips ready, and whether they show is the bar style's say.
    DWORD dwWindowStyle = (dwStyle & ~CBRS_ALL) | dwCtrlStyle | TBSTYLE_TOOLTIPS |
                          CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    if (!CWnd::Create(TOOLBARCLASSNAME, nullptr, dwWindowStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // The control must be told the size of TBBUTTON before it is given any buttons.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    ApplySizes();
    return TRUE;
}

// Does nothing until the window exists; CreateEx calls it again to pass on sizes that were stored
// earlier.
void CToolBar::ApplySizes()
{
    if (m_hWnd == nullptr)
        return;
    // The image size first: the control fits its buttons around the images.
    m_toolBarCtrl.SetBitmapSize(m_sizeImage);
    m_toolBarCtrl.SetButtonSize(m_sizeButton);
    // The control may round the button up to fit image and padding.
    m_sizeButton = m_toolBarCtrl.GetButtonSize();
}

// May be called before the window is created. Once it exists, the button size kept is the one the
// control settled on, which can be larger than the one passed in.
void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    ApplySizes();
    if (m_hWnd != nullptr)
        Invalidate();
}

// Centres the buttons in the given height by sharing the spare room between the top and bottom
// borders, after taking off the drawn edges. With no edges, a height of 29 and buttons 22 high
// leave 7 pixels: 3 below and 4 above. Buttons that are too tall get no border at all.
void CToolBar::SetHeight(int cyHeight)
{
    if ((m_dwStyle & CBRS_BORDER_TOP) != 0)
        cyHeight -= EdgeWidth();
    if ((m_dwStyle & CBRS_BORDER_BOTTOM) != 0)
        cyHeight -= EdgeWidth();
    const int room = cyHeight - m_sizeButton.cy;
    if (room < 0)
    {
        m_cyTopBorder = 0;
        m_cyBottomBorder = 0;
    }
    else
    {
        // An odd pixel goes to the top.
        m_cyBottomBorder = room / 2;
        m_cyTopBorder = room - m_cyBottomBorder;
    }
    if (m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Loads sizes, buttons and images under one resource name. The sizes come first because SetBitmap
// divides the bitmap's width by the image width to count the images. A failure in a later step
// leaves the earlier ones in effect.
BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName)
{
    const HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResource(hInst, lpszResourceName, RT_TOOLBAR_TYPE);
    if (hRsrc == nullptr)
        return FALSE;
    HGLOBAL hGlobal = ::LoadResource(hInst, hRsrc);
    const auto* pBytes = static_cast<const BYTE*>(::LockResource(hGlobal));
    kst::detail::ToolBarResource resource;
    if (pBytes == nullptr ||
        !kst::detail::ParseToolBarResource(pBytes, ::SizeofResource(hInst, hRsrc), resource))
        return FALSE;

    // A button is the image plus the control's usual frame around it.
    SetSizes(CSize(resource.sizeImage.cx + 7, resource.sizeImage.cy + 7), resource.sizeImage);
    if (!SetButtons(resource.ids.data(), static_cast<int>(resource.ids.size())))
        return FALSE;
    return LoadBitmap(lpszResourceName);
}

BOOL CToolBar::LoadBitmap(LPCTSTR lpszResourceName)
{
    // Maps black, the grays and white of the bitmap to the system's button
    // colours, as the control's own bitmaps are.
    HBITMAP hbm = ::CreateMappedBitmap(AfxGetResourceHandle(),
                                       reinterpret_cast<INT_PTR>(lpszResourceName), 0, nullptr, 0);
    if (hbm == nullptr)
        return FALSE;
    return SetBitmap(hbm);
}

// Takes ownership of the bitmap on entry: every failing return deletes it, and success moves it
// into m_hbmImageWell, which keeps it alive while the control draws from it. Callers must not
// delete or reuse the handle after the call.
BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell)
{
    kst::UniqueGdiObject<HBITMAP> bitmap(hbmImageWell);
    if (!bitmap || m_hWnd == nullptr)
        return FALSE;
    BITMAP info{};
    if (::GetObject(hbmImageWell, sizeof info, &info) == 0)
        return FALSE;
    // The bitmap is one strip of images side by side: 240 pixels with images 16 wide hold 15. The
    // inner maximum prevents a division by zero, the outer one keeps the count at one or more.
    const int nImages = std::max(1, static_cast<int>(info.bmWidth / std::max(1L, m_sizeImage.cx)));

    BOOL bDone = FALSE;
    // With an earlier bitmap in place the control is asked to swap it, so that the image numbers
    // of the buttons keep their meaning. The first bitmap is added instead.
    if (m_hbmImageWell)
    {
        TBREPLACEBITMAP replace{};
        replace.hInstOld = nullptr;
        replace.nIDOld = reinterpret_cast<UINT_PTR>(m_hbmImageWell.get());
        replace.hInstNew = nullptr;
        replace.nIDNew = reinterpret_cast<UINT_PTR>(hbmImageWell);
        replace.nButtons = nImages;
        bDone = SendMessage(TB_REPLACEBITMAP, 0, reinterpret_cast<LPARAM>(&replace)) != 0;
    }
    if (!bDone)
    {
        TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(hbmImageWell)};
        bDone = SendMessage(TB_ADDBITMAP, nImages, reinterpret_cast<LPARAM>(&add)) != -1;
    }
    if (!bDone)
        return FALSE;
    // This assignment frees the previous bitmap, so it comes only after the control has accepted
    // the new one.
    m_hbmImageWell = std::move(bitmap);
    Invalidate();
    return TRUE;
}

// Replaces all buttons by one per id. A null array makes every entry a separator, and a count of 0
// just empties the bar and succeeds.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (m_hWnd == nullptr || nIDCount < 0)
        return FALSE;
    while (m_toolBarCtrl.GetButtonCount() > 0)
        m_toolBarCtrl.DeleteButton(0);

    std::vector<TBBUTTON> buttons(nIDCount);
    int iImage = 0;
    for (int i = 0; i < nIDCount; ++i)
    {
        TBBUTTON& button = buttons[i];
        button = TBBUTTON{};
        button.fsState = TBSTATE_ENABLED;
        button.iString = -1;
        const UINT nID = lpIDArray != nullptr ? lpIDArray[i] : ID_SEPARATOR;
        button.idCommand = static_cast<int>(nID);
        if (nID == ID_SEPARATOR)
        {
            button.fsStyle = TBSTYLE_SEP;
            button.iBitmap = 0;
        }
        else
        {
            button.fsStyle = TBSTYLE_BUTTON;
            // Separators use up no image, so the strip holds pictures for real buttons only: the
            // ids 10, ID_SEPARATOR, 11 get image 0, none, and image 1.
            button.iBitmap = iImage++;
        }
    }
    const BOOL bAdded = buttons.empty() || m_toolBarCtrl.AddButtons(nIDCount, buttons.data());
    Invalidate();
    return bAdded;
}

int CToolBar::GetCount() const
{
    return m_hWnd != nullptr ? m_toolBarCtrl.GetButtonCount() : 0;
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    if (m_hWnd == nullptr)
        return -1;
    return m_toolBarCtrl.CommandToIndex(nIDFind);
}

// An index with no button gives 0, because GetButton clears the record before asking the control.
UINT CToolBar::GetItemID(int nIndex) const
{
    TBBUTTON button{};
    GetButton(nIndex, &button);
    return static_cast<UINT>(button.idCommand);
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    // The control gives no rectangle for a bad index or a hidden button; the caller then gets an
    // empty one rather than leftover values.
    if (!m_toolBarCtrl.GetItemRect(nIndex, lpRect))
        ::SetRectEmpty(lpRect);
}

// Packs the control's style into the low word and its state into the high word. The enabled bit is
// inverted, so that an ordinary enabled button has no state bits set and TBBS_DISABLED is a set
// bit. An index with no button therefore reads as disabled.
UINT CToolBar::GetButtonStyle(int nIndex) const
{
    TBBUTTON button{};
    GetButton(nIndex, &button);
    return MAKELONG(button.fsStyle, button.fsState ^ TBSTATE_ENABLED);
}

// Reverses the packing of GetButtonStyle, with the same inversion of the enabled bit. The style
// passed replaces all the bits, the row break included, so callers start from GetButtonStyle and
// change only what they mean to.
void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    TBBUTTON button{};
    GetButton(nIndex, &button);
    button.fsStyle = static_cast<BYTE>(LOWORD(nStyle));
    button.fsState = static_cast<BYTE>(HIWORD(nStyle) ^ TBSTATE_ENABLED);
    SetButton(nIndex, &button);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    TBBUTTON button{};
    GetButton(nIndex, &button);
    nID = static_cast<UINT>(button.idCommand);
    nStyle = MAKELONG(button.fsStyle, button.fsState ^ TBSTATE_ENABLED);
    iImage = button.iBitmap;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    TBBUTTON button{};
    GetButton(nIndex, &button);
    // The row break belongs to the layout, not to the caller: the current bit is kept and any wrap
    // bit in nStyle is dropped.
    const BYTE wrap = button.fsState & TBSTATE_WRAP;
    button.idCommand = static_cast<int>(nID);
    button.iBitmap = iImage;
    button.fsStyle = static_cast<BYTE>(LOWORD(nStyle));
    button.fsState = static_cast<BYTE>(((HIWORD(nStyle) ^ TBSTATE_ENABLED) & ~TBSTATE_WRAP) | wrap);
    SetButton(nIndex, &button);
}

BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText)
{
    TBBUTTONINFO info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
    // The structure serves both reading and writing and so has a non-const pointer; setting the
    // text does not write through it.
    info.pszText = const_cast<LPTSTR>(lpszText);
    if (!m_toolBarCtrl.SetButtonInfo(nIndex, &info))
        return FALSE;
    Invalidate();
    return TRUE;
}

// Returns an empty string when the index has no button. The text is read into a fixed buffer of
// 256 characters, terminator included.
CString CToolBar::GetButtonText(int nIndex) const
{
    TCHAR text[256] = {};
    TBBUTTONINFO info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
    info.pszText = text;
    info.cchText = static_cast<int>(std::size(text));
    if (m_toolBarCtrl.GetButtonInfo(nIndex, &info) < 0)
        return CString();
    return CString(text);
}

void CToolBar::GetButton(int nIndex, TBBUTTON* pButton) const
{
    *pButton = TBBUTTON{};
    if (m_hWnd != nullptr)
        m_toolBarCtrl.GetButton(nIndex, pButton);
}

// Brings one button to the given record with the least disturbance. A bad index or a missing
// window is ignored, and an unchanged button causes no repaint.
void CToolBar::SetButton(int nIndex, const TBBUTTON* pButton)
{
    TBBUTTON current{};
    if (m_hWnd == nullptr || !m_toolBarCtrl.GetButton(nIndex, &current))
        return;
    // A change of command, style or separator width needs a new button; state and image can be
    // altered in place.
    const bool bSameKind = current.idCommand == pButton->idCommand &&
                           current.fsStyle == pButton->fsStyle &&
                           // A separator's width is its iBitmap, fixed when it is inserted.
                           (!IsSeparator(current) || current.iBitmap == pButton->iBitmap);
    if (!bSameKind)
    {
        TBBUTTON replacement = *pButton;
        // The text and the item data stay with the position, whatever the caller's record holds in
        // those fields.
        replacement.iString = current.iString;
        replacement.dwData = current.dwData;
        m_toolBarCtrl.DeleteButton(nIndex);
        m_toolBarCtrl.InsertButton(nIndex, &replacement);
    }
    else if (current.fsState != pButton->fsState || current.iBitmap != pButton->iBitmap)
    {
        TBBUTTONINFO info{};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_BYINDEX | TBIF_STATE | TBIF_IMAGE;
        info.fsState = pButton->fsState;
        info.iImage = pButton->iBitmap;
        m_toolBarCtrl.SetButtonInfo(nIndex, &info);
    }
    else
        return;
    Invalidate();
}

// Returns copies, so changes to them reach the control only through SetButton. Without a window
// the list is empty.
std::vector<TBBUTTON> CToolBar::GetButtons() const
{
    std::vector<TBBUTTON> buttons(m_hWnd != nullptr ? m_toolBarCtrl.GetButtonCount() : 0);
    for (size_t i = 0; i < buttons.size(); ++i)
        GetButton(static_cast<int>(i), &buttons[i]);
    return buttons;
}

// ---------------------------------------------------------------------------
// Layout

CSize CToolBar::GetButtonSize(TBBUTTON* pData, int nIndex)
{
    // Works on the caller's copy of the buttons for visibility and wrap state, but asks the
    // control for the width by index. The array must therefore match the control's buttons in
    // order, as the one from GetButtons does.
    const TBBUTTON& button = pData[nIndex];
    if (IsHidden(button))
        return CSize(0, 0);

    // The control knows the width of buttons sized to their text, and the
    // width it gives a separator.
    int cx = 0;
    CRect rect;
    if (m_hWnd != nullptr && m_toolBarCtrl.GetItemRect(nIndex, &rect) && rect.Width() > 0)
        cx = rect.Width();
    else if (IsSeparator(button))
        cx = button.iBitmap > 0 ? button.iBitmap : kDefaultSeparatorWidth;
    else
        cx = m_sizeButton.cx;

    if (IsSeparator(button) && (button.fsState & TBSTATE_WRAP) != 0)
    {
        // A separator that ends a row lies across, as a gap between rows.
        return CSize(0, cx * 2 / 3);
    }
    return CSize(cx, m_sizeButton.cy);
}

// Measures the rows marked by the wrap bits: the widest row by the sum of row heights and gaps.
// Take two buttons of 23 by 22, a wrapped separator 8 wide and a third button: the first row is 46
// wide, the separator adds a gap of 8 * 2 / 3 = 5, and the result is 46 by 22 + 5 + 22 = 49.
CSize CToolBar::CalcSize(TBBUTTON* pData, int nCount)
{
    CSize size(0, 0);
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (int i = 0; i < nCount; ++i)
    {
        // A hidden button takes no room and ends no row.
        if (IsHidden(pData[i]))
            continue;
        const CSize extent = GetButtonSize(pData, i);
        const bool bWrap = (pData[i].fsState & TBSTATE_WRAP) != 0;
        x += extent.cx;
        size.cx = std::max(size.cx, static_cast<LONG>(x));
        // A wrapped separator is left out of the row height, because its own height is added below
        // as the gap between rows.
        if (!(bWrap && IsSeparator(pData[i])))
            rowHeight = std::max(rowHeight, static_cast<int>(extent.cy));
        if (bWrap)
        {
            y += rowHeight;
            if (IsSeparator(pData[i]))
                y += extent.cy;
            x = 0;
            rowHeight = 0;
        }
    }
    size.cy = y + rowHeight;
    return size;
}

// Sets the wrap bits so that rows fit nWidth where possible, and returns the number of rows. With
// buttons 23 wide, a separator of 8 after the second and a width of 60, the third button would
// reach 46 + 8 + 23 = 77, so the separator gets the wrap bit and the third button starts the next
// row.
int CToolBar::WrapToolBar(TBBUTTON* pData, int nCount, int nWidth)
{
    // Old breaks go first, as a separator still marked as wrapped would measure as having no
    // width.
    for (int i = 0; i < nCount; ++i)
        pData[i].fsState &= ~TBSTATE_WRAP;

    int nRows = 1;
    int x = 0;
    int rowStart = 0;
    for (int i = 0; i < nCount; ++i)
    {
        if (IsHidden(pData[i]))
            continue;
        const int dx = GetButtonSize(pData, i).cx;
        // The test for x > 0 lets a button wider than nWidth stand in a row of its own rather than
        // forcing a break before it.
        if (x > 0 && x + dx > nWidth)
        {
            // The row ends at its last separator, so that groups stay
            // together; without one, before the button that does not fit.
            int breakAt = -1;
            // The search starts at the button that does not fit, since that may itself be a
            // separator and can then end the row.
            for (int j = i; j >= rowStart; --j)
            {
                if (IsPlainSeparator(pData[j]) && !IsHidden(pData[j]))
                {
                    breakAt = j;
                    break;
                }
            }
            if (breakAt < 0)
            {
                for (int j = i - 1; j >= rowStart; --j)
                {
                    // Neither hidden buttons nor separators holding a control may end a row. If
                    // nothing in the row qualifies, no break is made and the row runs past nWidth.
                    if (!IsHidden(pData[j]) && !(IsSeparator(pData[j]) && pData[j].idCommand != 0))
                    {
                        breakAt = j;
                        break;
                    }
                }
            }
            if (breakAt >= 0)
            {
                pData[breakAt].fsState |= TBSTATE_WRAP;
                ++nRows;
                // The next row starts after the break, and searches never go back beyond it, so
                // each break moves forward and the loop ends.
                rowStart = breakAt + 1;
                x = 0;
                // Lay out again from the first button of the new row.
                i = breakAt;
                continue;
            }
        }
        x += dx;
    }
    return nRows;
}

// Chooses the row breaks for a wanted width, or for a wanted height when bVert is set, by a binary
// search over widths. It leaves the result in the wrap bits of pData, which CalcSize then
// measures.
void CToolBar::SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert)
{
    if (nCount <= 0)
        return;
    if (!bVert)
    {
        // As few rows as nLength allows, then the narrowest width that still
        // needs no more rows; never wider than one row of everything.
        WrapToolBar(pData, nCount, 32767);
        int high = std::min(std::max(0, nLength), static_cast<int>(CalcSize(pData, nCount).cx));
        // Six buttons of 23 at a length of 100 fit four to a row and need 2 rows. The search then
        // narrows to 69, three to a row, because 68 would already need a third row.
        const int nRows = WrapToolBar(pData, nCount, nLength);
        int low = 0;
        while (low < high)
        {
            const int mid = low + (high - low) / 2;
            if (WrapToolBar(pData, nCount, mid) <= nRows)
                high = mid;
            else
                low = mid + 1;
        }
        // The last width tried need not be the chosen one, so the breaks are laid out once more
        // for the final value.
        WrapToolBar(pData, nCount, high);
        return;
    }

    // The narrowest width whose layout is no taller than nLength; when none
    // is, one row.
    WrapToolBar(pData, nCount, 32767);
    const CSize single = CalcSize(pData, nCount);
    // Even one row is too tall, and its layout is already in the wrap bits.
    if (single.cy > nLength)
        return;
    int high = single.cx;
    int low = 0;
    while (low < high)
    {
        const int mid = low + (high - low) / 2;
        WrapToolBar(pData, nCount, mid);
        // A width that is low enough in height may still be too wide, so it becomes the new upper
        // bound. Six buttons of 23 by 22 with a height of 50 allow two rows, 44 high, and end at a
        // width of 69.
        if (CalcSize(pData, nCount).cy <= nLength)
            high = mid;
        else
            low = mid + 1;
    }
    WrapToolBar(pData, nCount, high);
}

// Computes the bar's size for a mode and, with LM_COMMIT, applies the row breaks to the control.
// An nLength of -1 means that no length was asked for. The first matching mode decides the
// arrangement: remembered width, horizontal dock, vertical dock, wanted length, and then plain
// orientation.
CSize CToolBar::CalcLayout(DWORD dwMode, int nLength)
{
    std::vector<TBBUTTON> buttons = GetButtons();
    const int nCount = static_cast<int>(buttons.size());
    const BOOL bHorz = (dwMode & LM_HORZ) != 0;

    CSize size(0, 0);
    if (nCount > 0)
    {
        // A bar of fixed size keeps the breaks its buttons already have; only the measuring below
        // applies to it.
        if ((m_dwStyle & CBRS_SIZE_FIXED) == 0)
        {
            const BOOL bDynamic = (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0;
            if (bDynamic && (dwMode & LM_MRUWIDTH) != 0)
                SizeToolBar(buttons.data(), nCount, m_nMRUWidth);
            else if ((dwMode & LM_HORZDOCK) != 0)
                SizeToolBar(buttons.data(), nCount, 32767);
            else if ((dwMode & LM_VERTDOCK) != 0)
                SizeToolBar(buttons.data(), nCount, 0);
            else if (bDynamic && nLength != -1)
            {
                // The length asked for includes the borders.
                CRect inside;
                CalcInsideRect(inside, bHorz);
                const BOOL bVert = (dwMode & LM_LENGTHY) != 0;
                const int length = nLength + (bVert ? inside.Height() : inside.Width());
                SizeToolBar(buttons.data(), nCount, length, bVert);
            }
            else
                SizeToolBar(buttons.data(), nCount, bHorz ? 32767 : 0);
        }
        size = CalcSize(buttons.data(), nCount);

        if ((dwMode & LM_COMMIT) != 0)
        {
            // Only a floating layout of a dynamic bar is remembered, so that docking does not
            // overwrite the width LM_MRUWIDTH brings back.
            if ((m_dwStyle & CBRS_SIZE_DYNAMIC) != 0 && (dwMode & (LM_HORZDOCK | LM_VERTDOCK)) == 0)
                m_nMRUWidth = size.cx;
            for (int i = 0; i < nCount; ++i)
                SetButton(i, &buttons[i]);
        }
    }

    CRect inside;
    CalcInsideRect(inside, bHorz);
    // The sums rely on an empty rectangle shrunk by the borders having negative extents:
    // subtracting them here adds the borders to the size, while adding them to nLength above takes
    // the borders off.
    size.cx -= inside.Width();
    size.cy -= inside.Height();
    if ((dwMode & LM_STRETCH) != 0)
    {
        if (bHorz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

// A docked layout always commits, so calling this changes the rows of the control as well as
// returning a size.
CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    DWORD dwMode = LM_COMMIT;
    if (bStretch)
        dwMode |= LM_STRETCH;
    if (bHorz)
        dwMode |= LM_HORZ | LM_HORZDOCK;
    else
        dwMode |= LM_VERTDOCK;
    return CalcLayout(dwMode);
}

CSize CToolBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    // A docked bar has its rows fixed by its orientation, so nLength plays no part.
    if ((dwMode & (LM_HORZDOCK | LM_VERTDOCK)) != 0)
        return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
    return CalcLayout(dwMode, nLength);
}

// ---------------------------------------------------------------------------
// Update-UI, tips and fly-by help

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state(*this);
    const int nCount = m_toolBarCtrl.GetButtonCount();
    for (int i = 0; i < nCount; ++i)
    {
        TBBUTTON button{};
        GetButton(i, &button);
        // Separators have no command to update; those that stand for a control are covered by the
        // dialog-control update below.
        if (IsSeparator(button))
            continue;
        state.m_nIndex = i;
        state.m_nID = static_cast<UINT>(button.idCommand);
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    // Controls placed on the bar update like dialog controls.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

void CToolBar::OnToolTipText(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    CString tip;
    const UINT nID = static_cast<UINT>(pNMHDR->idFrom);
    CString prompt;
    if ((m_dwStyle & CBRS_TOOLTIPS) != 0 && nID != 0 && prompt.LoadString(nID))
    {
        // The string resource holds the status-line text, a newline and then the tip: "Save the
        // document\nSave" gives the tip "Save". Without a newline the tip stays empty.
        const int newline = prompt.Find('\n');
        if (newline >= 0)
            tip = prompt.Mid(newline + 1);
    }

    if (pNMHDR->code == TTN_GETDISPINFOA)
    {
        auto* pInfo = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
        pInfo->hinst = nullptr;
        // The text goes into the buffer inside the notification, so it outlives the local tip
        // string.
        pInfo->lpszText = pInfo->szText;
        ::lstrcpynA(pInfo->szText, tip, static_cast<int>(std::size(pInfo->szText)));
    }
    else
    {
        // The wide form of the request needs the tip converted from the ANSI code page. The length
        // of -1 includes the terminator in the conversion.
        auto* pInfo = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
        pInfo->hinst = nullptr;
        pInfo->lpszText = pInfo->szText;
        const int written = ::MultiByteToWideChar(CP_ACP, 0, tip, -1, pInfo->szText,
                                                  static_cast<int>(std::size(pInfo->szText)));
        // A result of 0 means the conversion failed, so the buffer is emptied instead of showing
        // whatever it holds.
        if (written == 0)
            pInfo->szText[0] = L'\0';
        pInfo->szText[std::size(pInfo->szText) - 1] = L'\0';
    }
}

BOOL CToolBar::OnHotItemChange(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The hot item changes whatever the help shows.
    *pResult = 0;
    if ((m_dwStyle & CBRS_FLYBY) == 0)
        return FALSE;
    CWnd* pFrame = GetParentFrame();
    if (pFrame == nullptr)
        return FALSE;
    const auto* pHot = reinterpret_cast<const NMTBHOTITEM*>(pNMHDR);
    // When the pointer leaves the bar, or the new item has no command, the frame goes back to its
    // idle message; otherwise it shows the prompt for the command id.
    if ((pHot->dwFlags & HICF_LEAVING) != 0 || pHot->idNew == 0)
        pFrame->SendMessage(WM_POPMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    else
        pFrame->SendMessage(WM_SETMESSAGESTRING, static_cast<WPARAM>(pHot->idNew));
    return FALSE;
}
