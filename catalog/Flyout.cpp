/*
 * Runs an image button and the palette that unfolds from it. AddItem collects the items, and the
 * first press copies them into the palette. Select puts an item's picture on the button, while
 * Choose also tells the parent. Each press is reported twice: sent before the palette is handled
 * and posted afterwards.
 */
#include "catalog/Flyout.h"

#include "framework/Exception.h"
#include "render2d/ButtonImages.h"

namespace
{

// Registered at start-up: the message tables read it when a message comes.
const UINT g_visibilityChangedMessage = FlyoutVisibilityChangedMessage();

} // namespace

UINT FlyoutVisibilityChangedMessage()
{
    static const UINT message = ::RegisterWindowMessageA("WM_FLYOUT_VISIBILITY_CHANGED");
    return message;
}

CFlyout::CFlyout(bool framedSelection) : m_framedSelection(framedSelection) {}

CFlyout::~CFlyout() = default;

const CMessageMap* CFlyout::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_LBUTTONDOWN, &CFlyout::OnLButtonDown>(),
        CMsgEntry::Registered<&CFlyout::OnVisibilityChanged>(g_visibilityChangedMessage),
    };
    static const CMessageMap map{CStaticButton::GetMessageMap(), entries};
    return &map;
}

BOOL CFlyout::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* pParent, UINT id)
{
    // SS_NOTIFY is needed for presses: without it a static control lets mouse hits through to its
    // parent, and OnLButtonDown would not run.
    if (!CStaticButton::Create(text, style | SS_BITMAP | SS_NOPREFIX | SS_NOTIFY | SS_CENTERIMAGE,
                               rect, pParent, id))
        return FALSE;
    CRect screen;
    GetWindowRect(&screen);
    return m_palette.Create(this, CPoint(screen.right, screen.top)) ? TRUE : FALSE;
}

void CFlyout::AddItem(CBitmapWithInformation::ImageSupplier getImage,
                      CBitmapWithInformation::ImageRelease releaseImage, const CString& caption,
                      const CString& text1, const CString& text2, int inset, int cellWidth,
                      int cellHeight, bool reset)
{
    m_items.push_back(std::make_unique<CBitmapWithInformation>(
        std::move(getImage), std::move(releaseImage), caption, text1, text2, inset));
    if (cellWidth > 0 && cellHeight > 0)
        m_palette.SetCellSize(cellWidth, cellHeight);
    ++m_itemCount;
    // Only the number of flags is used, and OnLButtonDown applies it to the palette's last items,
    // so items with reset belong at the end.
    if (reset)
        m_resetFlags.push_back(true);
}

CBitmapWithInformation& CFlyout::GetItem(int index) const
{
    // A bad index throws here, whereas Select ignores it.
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        AfxThrowInvalidArgException();
    return *m_items[static_cast<std::size_t>(index)];
}

void CFlyout::Select(int index)
{
    if (index == m_current || index < 0 || index >= m_itemCount)
        return;
    CBitmapWithInformation& item = *m_items[static_cast<std::size_t>(index)];
    // Until the palette is filled, its cell takes the size of the item being selected, replacing
    // one set by AddItem. The bitmap is asked for before the item's width and height are read, and
    // again below at the new cell size.
    if (m_palette.GetItemCount() == 0)
    {
        (void)item.GetBitmap(m_palette.GetCellWidth(), m_palette.GetCellHeight());
        m_palette.SetCellSize(item.GetWidth(), item.GetHeight());
    }
    const HBITMAP shown = item.GetBitmap(m_palette.GetCellWidth(), m_palette.GetCellHeight());
    // The button owns what it shows; the item keeps its own bitmap.
    kst::UniqueGdiObject<HBITMAP> normal;
    kst::UniqueGdiObject<HBITMAP> disabled;
    kst::UniqueGdiObject<HBITMAP> selected;
    // Without a bitmap all three handles stay null and go to SetImages like that; the item still
    // becomes the current one.
    if (shown != nullptr)
    {
        normal.reset(
            static_cast<HBITMAP>(::CopyImage(shown, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        const auto& factors = kFadeFactors;
        (void)CreateFilteredBitmap(shown, disabled, factors[0], factors[1], factors[2], factors[3]);
        if (m_framedSelection)
            (void)DrawFramedImage(shown, selected, 3, RGB(0, 0, 0));
    }
    SetImages(normal.release(), disabled.release(), selected.release(), nullptr, true);
    if (m_captionAsTooltip)
        SetTooltipText(item.GetCaption());
    m_current = index;
}

void CFlyout::Choose(int index)
{
    // Select returns early for the item already shown, but the parent is notified all the same.
    Select(index);
    Notify(kChosenCode, true);
}

CString CFlyout::GetSelectedCaption() const
{
    if (m_current < 0 || m_current >= m_itemCount)
        return CString();
    return m_items[static_cast<std::size_t>(m_current)]->GetCaption();
}

void CFlyout::OnFlyoutVisibilityChanged(bool) {}

LRESULT CFlyout::OnVisibilityChanged(WPARAM wParam, LPARAM)
{
    OnFlyoutVisibilityChanged(wParam != 0);
    return 0;
}

void CFlyout::Notify(WORD code, bool post)
{
    const HWND parent = ::GetParent(m_hWnd);
    if (parent == nullptr)
        return;
    // The identifier goes in the low word and the code in the high word, as
    // CCatalogView::OnCommand takes them apart.
    const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), code);
    const LPARAM lParam = reinterpret_cast<LPARAM>(m_hWnd);
    if (post)
        ::PostMessageA(parent, WM_COMMAND, wParam, lParam);
    else
        ::SendMessageA(parent, WM_COMMAND, wParam, lParam);
}

void CFlyout::OnLButtonDown(UINT, CPoint)
{
    // Sent, not posted: the parent has dealt with it before the next line runs and may have
    // destroyed the button's window, hence the check.
    Notify(kPressedCode, false);
    if (m_hWnd == nullptr)
        return;
    if (m_itemCount > 0 && IsEnabled() && m_palette.GetSafeHwnd() != nullptr)
    {
        // Filled only while empty, so items are to be added before the first press. Each one's
        // index serves as its id in the palette.
        if (m_palette.GetItemCount() == 0)
            for (int i = 0; i < m_itemCount; ++i)
            {
                CBitmapWithInformation& item = *m_items[static_cast<std::size_t>(i)];
                m_palette.AddItem(
                    item.GetBitmap(m_palette.GetCellWidth(), m_palette.GetCellHeight()),
                    item.GetCaption(), static_cast<UINT>(i));
            }
        // With 10 items and 2 resets, items 8 and 9 lose their highlight. The minimum keeps the
        // start index from going below 0.
        const int resets = std::min(GetResetCount(), m_palette.GetItemCount());
        for (int i = m_palette.GetItemCount() - resets; i < m_palette.GetItemCount(); ++i)
            (void)m_palette.GetItem(i).SetHighlight(false);
        // Sized and placed while still hidden, so that it does not appear in its old place first.
        PlacePalette();
        m_palette.SetCapture();
        m_palette.Show(true);
    }
    else
    {
        UpdateCursor();
    }
    // Posted even when no palette was shown, so the parent gets it for a disabled or empty flyout
    // too.
    Notify(kPressHandledCode, true);
}

void CFlyout::PlacePalette()
{
    // The full width and height are read after a layout, here and after each change of columns.
    m_palette.Layout();
    int width = m_palette.GetFullWidth();
    int height = m_palette.GetFullHeight();
    CRect button;
    GetWindowRect(&button);
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    unsigned direction = 0;
    int y = button.top - kPaletteOverlap;
    // With a work area from 0 to 1040 and the button's top at 900, y is 889. A palette 300 high
    // would end at 1189, but 889 - 300 is still on the area, so it unfolds up with y at 911. One
    // 1000 high fits neither way and gets more columns.
    if (y + height > work.bottom)
    {
        if (y - height < work.top)
        {
            // More columns, fewer rows, while that helps: never more
            // columns than items, where a row stops getting shorter.
            while (height > work.bottom - work.top && width < work.right - work.left &&
                   m_palette.GetColumns() < m_palette.GetItemCount())
            {
                m_palette.SetColumns(m_palette.GetColumns() + 1);
                m_palette.Layout();
                width = m_palette.GetFullWidth();
                height = m_palette.GetFullHeight();
            }
            // Lines the bottom edge up with the work area's; the palette then unfolds downwards as
            // usual.
            y = work.bottom - height;
        }
        else
        {
            direction |= CFlyoutWnd::unfoldUp;
            y = button.top + kPaletteOverlap;
        }
    }
    int x = button.right;
    // No room to the right of the button: x moves to its left edge and the palette is told to
    // unfold left.
    if (x + width > work.right)
    {
        x = button.left;
        direction |= CFlyoutWnd::unfoldLeft;
    }
    m_palette.SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    m_palette.SetDirection(direction);
}
