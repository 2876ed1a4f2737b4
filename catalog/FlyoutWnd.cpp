/*
 * Arranges item windows in a square grid inside a popup and unfolds it step by step. Show lays out
 * the grid if it is out of date and starts a timer; each tick it posts reaches OnTick, which grows
 * the window until the last step enables the items and sets m_visible. The palette must hold the
 * mouse capture by the first tick, as these methods check and release it but do not take it. A
 * choice, a click outside and a loss of focus all end in Fold, which stops the timer and hides the
 * window.
 */
#include "catalog/FlyoutWnd.h"

#include "catalog/Flyout.h"
#include "catalog/StaticButton.h"
#include "framework/Exception.h"

#include <algorithm>

namespace
{

// The frame's extra beside the grid: the margin on the near side and the
// shadow and margin on the far side.
constexpr int kFrameExtra = 22;
// The margin of 10 plus the shadow's offset of 4, so the shadow shows 4 pixels past the grid on
// the right and below.
constexpr int kShadowStart = 14;

// The size at the unfolding's fraction, rounded towards zero once a tiny
// amount has taken it past the representation error of the product.
int Scaled(int size, double fraction)
{
    // At step 25 a size of 82 should give 41; a product just under that would be cut to 40 without
    // the added amount.
    const double scaled = size * fraction;
    return static_cast<int>(scaled > 0 ? scaled + 1e-9 : scaled - 1e-9);
}

} // namespace

CFlyoutWnd::CFlyoutWnd() = default;

CFlyoutWnd::~CFlyoutWnd()
{
    // Before the window and its items go.
    StopTimer();
}

const CMessageMap* CFlyoutWnd::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<kTickMessage, &CFlyoutWnd::OnTick>(),
        CMsgEntry::On<WM_MOUSEMOVE, &CFlyoutWnd::OnMouseMove>(),
        CMsgEntry::On<WM_LBUTTONDOWN, &CFlyoutWnd::OnLButtonDown>(),
        CMsgEntry::On<WM_LBUTTONUP, &CFlyoutWnd::OnLButtonUp>(),
        CMsgEntry::On<WM_RBUTTONDOWN, &CFlyoutWnd::OnRButtonDown>(),
        CMsgEntry::On<WM_KILLFOCUS, &CFlyoutWnd::OnKillFocus>(),
        CMsgEntry::On<WM_DESTROY, &CFlyoutWnd::OnDestroy>(),
    };
    static const CMessageMap map{CWnd::GetMessageMap(), entries};
    return &map;
}

bool CFlyoutWnd::Create(CFlyout* pOwner, CPoint at)
{
    if (pOwner == nullptr || pOwner->GetSafeHwnd() == nullptr)
        return false;
    const CRect empty(at.x, at.y, at.x, at.y);
    if (!CreateEx(0, "STATIC", "", WS_POPUP | WS_BORDER, empty, pOwner, 0))
        return false;
    m_pOwner = pOwner;
    // Black rectangles behind the grid; the items are drawn over them.
    const CRect none(0, 0, 0, 0);
    const DWORD shadowStyle = WS_CHILD | WS_CLIPSIBLINGS | SS_BLACKRECT;
    return m_shadow.Create("", shadowStyle, none, this, 0xFFFF) &&
           m_shadowLast.Create("", shadowStyle, none, this, 0xFFFF);
}

void CFlyoutWnd::SetCellSize(int width, int height) noexcept
{
    m_cellWidth = width;
    m_cellHeight = height;
    m_needsLayout = true;
}

int CFlyoutWnd::GetCell() const noexcept
{
    return std::max(m_cellWidth, m_cellHeight);
}

CStaticButton& CFlyoutWnd::GetItem(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        AfxThrowInvalidArgException();
    return *m_items[static_cast<std::size_t>(index)];
}

void CFlyoutWnd::AddItem(HBITMAP bitmap, const CString& text, UINT id)
{
    if (m_hWnd == nullptr)
        return;
    const int cell = GetCell();
    // The next cell in reading order: with 3 columns and a cell of 20, index 4 is column 1 of row
    // 1, at 30, 30.
    const int index = m_placedCount;
    const CRect rect(
        CPoint(kMargin + (index % m_columns) * cell, kMargin + (index / m_columns) * cell),
        CSize(cell, cell));
    auto item = std::make_unique<CStaticButton>();
    // On failure the counts stay as they are, so the next item takes this cell.
    if (!item->Create(
            "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_NOTIFY | SS_CENTERIMAGE | SS_BITMAP,
            rect, this, id))
        return;
    // The item's bitmap stays with the flyout's item; the window shows a
    // copy of its own.
    HBITMAP copy =
        bitmap != nullptr
            ? static_cast<HBITMAP>(::CopyImage(bitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))
            : nullptr;
    item->SetImages(copy, nullptr, nullptr, nullptr, true);
    if (!text.IsEmpty())
        item->SetTooltipText(text);
    // Usable once the palette is fully open.
    item->EnableWindow(FALSE);
    m_items.push_back(std::move(item));
    ++m_placedCount;
    ++m_itemCount;
    m_needsLayout = true;
}

void CFlyoutWnd::SetColumns(int columns)
{
    // At least 1, as the grid divides by the column count.
    m_columns = std::max(columns, 1);
    const int cell = GetCell();
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        m_items[static_cast<std::size_t>(i)]->SetWindowPos(
            nullptr, kMargin + (i % m_columns) * cell, kMargin + (i / m_columns) * cell, cell, cell,
            SWP_NOZORDER | SWP_NOACTIVATE);
    // The items have moved, but the window's size and the shadows keep to the old column count
    // until Layout runs.
    m_needsLayout = true;
}

void CFlyoutWnd::Layout()
{
    const int cell = GetCell();
    // Rounds up so that a part-filled row counts: 7 items in 3 columns give (7 + 2) / 3 = 3 rows,
    // and a cell of 20 makes the window 82 by 82.
    const int rows = (m_itemCount + m_columns - 1) / m_columns;
    m_width = std::min(m_itemCount, m_columns) * cell + kFrameExtra;
    m_height = rows * cell + kFrameExtra;
    m_needsLayout = false;
    if (m_hWnd == nullptr)
        return;
    SetWindowPos(nullptr, 0, 0, m_width, m_height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    // The shadow takes two pieces because the last row may be short. For 7 items in 3 columns with
    // a cell of 20, one covers the 2 full rows, 60 by 40 at 14, 14, and the other the item left
    // over, 20 by 20 at 14, 54. Both go to the bottom of the z-order, under the items.
    const int fullRows = m_itemCount / m_columns;
    const int lastRowItems = m_itemCount % m_columns;
    const UINT shadowFlags = SWP_NOACTIVATE;
    m_shadow.SetWindowPos(&CWnd::wndBottom, kShadowStart, kShadowStart, m_width - kFrameExtra,
                          fullRows * cell,
                          shadowFlags | (fullRows > 0 ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    m_shadowLast.SetWindowPos(&CWnd::wndBottom, kShadowStart, kShadowStart + fullRows * cell,
                              lastRowItems * cell, cell,
                              shadowFlags | (lastRowItems > 0 ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        m_items[static_cast<std::size_t>(i)]->SetWindowPos(
            nullptr, kMargin + (i % m_columns) * cell, kMargin + (i / m_columns) * cell, cell, cell,
            SWP_NOZORDER | SWP_NOACTIVATE);
}

int CFlyoutWnd::ItemAt(CPoint point) const
{
    const int cell = GetCell();
    if (cell <= 0 || point.x <= kMargin || point.y <= kMargin)
        return -1;
    const int column = (point.x - kMargin) / cell;
    // The right margin is no item's: it is not the next row's first.
    if (column >= m_columns)
        return -1;
    // The division comes first to get a whole row: with a cell of 20 and 3 columns, the point 35,
    // 31 gives column 25 / 20 = 1, row 21 / 20 = 1 and index 4.
    const int index = (point.y - kMargin) / cell * m_columns + column;
    return index < m_itemCount ? index : -1;
}

void CALLBACK CFlyoutWnd::OnTimer(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    // The timer's thread: only a tick for the window's own thread, by
    // handle, which fails harmlessly once the window is gone.
    ::PostMessageA(reinterpret_cast<HWND>(user), kTickMessage, 0, 0);
}

void CFlyoutWnd::StopTimer() noexcept
{
    // With TIME_KILL_SYNCHRONOUS, set in Show, no callback runs once the kill has returned. A tick
    // posted before may still be queued; OnTick drops it while no timer runs.
    m_timer.reset();
}

bool CFlyoutWnd::HoldsCapture() const
{
    // GetCapture sees only the calling thread's windows, so this has to run on the palette's own
    // thread.
    return m_hWnd != nullptr && ::IsWindow(m_hWnd) && ::GetCapture() == m_hWnd;
}

void CFlyoutWnd::Show(bool show)
{
    if (m_hWnd == nullptr)
        return;
    if (!show)
    {
        Fold();
        return;
    }
    // Left set from an earlier folding, it would make the next release only drop the capture
    // instead of choosing an item.
    m_closeOnRelease = false;
    if (m_needsLayout)
        Layout();
    StopTimer();
    m_step = 1;
    m_startTime = ::timeGetTime();
    m_timer.reset(::timeSetEvent(kStepMs, 1, &CFlyoutWnd::OnTimer,
                                 reinterpret_cast<DWORD_PTR>(m_hWnd),
                                 TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS));
    RedrawItemFrames();
    if (m_pOwner != nullptr && m_pOwner->GetSafeHwnd() != nullptr)
        ::PostMessageA(m_pOwner->GetSafeHwnd(), FlyoutVisibilityChangedMessage(), 1, 0);
}

LRESULT CFlyoutWnd::OnTick(WPARAM, LPARAM)
{
    // Ticks that were on their way when the timer stopped change nothing.
    if (!m_timer)
        return 0;
    // Without the capture a click outside would not reach the palette to fold it, so the unfolding
    // ends here.
    if (!HoldsCapture())
    {
        // Left at its partial size.
        m_step = 1;
        StopTimer();
        return 0;
    }
    double fraction = m_step * (1.0 / kSteps);
    // The 50 steps need 200 ms at best; when ticks come late, the palette jumps to its full size.
    // The unsigned subtraction stays right when timeGetTime wraps to zero.
    if (::timeGetTime() - m_startTime >= kMaxUnfoldMs)
    {
        fraction = 1.0;
        m_step = kSteps;
    }
    const int width = Scaled(m_width, fraction);
    const int height = Scaled(m_height, fraction);
    CRect rect;
    GetWindowRect(&rect);
    int left = rect.left;
    int top = rect.top;
    // Growing up or left keeps the far edge fixed. Step 1 takes that edge from the window's top,
    // later steps from the bottom that step 1 put there: with a top of 300 and a full height of
    // 82, step 1 spans 299 to 300 and step 2, 3 pixels high, 297 to 300.
    if ((m_direction & unfoldUp) != 0)
        top = (m_step == 1 ? rect.top : rect.bottom) - height;
    if ((m_direction & unfoldLeft) != 0)
        left = (m_step == 1 ? rect.left : rect.right) - width;
    // The first step shows and activates the palette, so that it has the
    // focus whose loss folds it.
    SetWindowPos(&CWnd::wndTop, left, top, width, height,
                 SWP_SHOWWINDOW | (m_step == 1 ? 0u : static_cast<UINT>(SWP_NOACTIVATE)));
    if (m_step < kSteps)
    {
        ++m_step;
        return 0;
    }
    m_step = 1;
    StopTimer();
    SetWindowPos(nullptr, left, top, m_width, m_height, SWP_NOZORDER | SWP_NOACTIVATE);
    EnableItems(true);
    m_visible = true;
    return 0;
}

void CFlyoutWnd::Fold()
{
    // A palette folded while unfolding does not come back at the next tick.
    StopTimer();
    m_step = 1;
    // Cleared before the window is hidden: hiding the focused window can send WM_KILLFOCUS, and
    // OnKillFocus then calls Fold inside this call. The inner call finds m_visible false and posts
    // nothing, so the owner hears of the folding once. A palette folded before it was fully open
    // posts nothing either.
    const bool wasVisible = m_visible;
    m_visible = false;
    if (m_hovered != nullptr)
    {
        SetItemBorder(m_hovered, false);
        m_hovered = nullptr;
    }
    ShowWindow(SW_HIDE);
    EnableItems(false);
    RedrawItemFrames();
    if (wasVisible && m_pOwner != nullptr && m_pOwner->GetSafeHwnd() != nullptr)
        ::PostMessageA(m_pOwner->GetSafeHwnd(), FlyoutVisibilityChangedMessage(), 0, 0);
}

void CFlyoutWnd::EnableItems(bool enable)
{
    for (const auto& item : m_items)
        item->EnableWindow(enable ? TRUE : FALSE);
}

void CFlyoutWnd::RedrawItemFrames()
{
    for (const auto& item : m_items)
        item->SetWindowPos(nullptr, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                               SWP_FRAMECHANGED);
}

void CFlyoutWnd::SetItemBorder(HWND item, bool border)
{
    if (!::IsWindow(item))
        return;
    const LONG style = ::GetWindowLongA(item, GWL_STYLE);
    const LONG changed = border ? (style | WS_BORDER) : (style & ~static_cast<LONG>(WS_BORDER));
    // A new border shows only after SWP_FRAMECHANGED; an unchanged style needs no such redraw.
    if (changed == style)
        return;
    ::SetWindowLongA(item, GWL_STYLE, changed);
    ::SetWindowPos(item, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CFlyoutWnd::OnMouseMove(UINT flags, CPoint point)
{
    // The capture brings the moves here even over the items, so the child is looked up by hand.
    // Disabled items are skipped, which leaves no hover while unfolding. The result may also be
    // the palette itself or a shadow, hence the search through the items.
    HWND child = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPDISABLED | CWP_SKIPINVISIBLE);
    const bool isItem = child != nullptr &&
                        std::any_of(m_items.begin(), m_items.end(),
                                    [&](const auto& item) { return item->GetSafeHwnd() == child; });
    if (!isItem)
    {
        if (m_hovered != nullptr)
        {
            SetItemBorder(m_hovered, false);
            m_hovered = nullptr;
            ::SetCursor(m_savedCursor);
        }
        return;
    }
    if (child != m_hovered)
    {
        // Saved only on entering from outside the items; between two items the cursor is already
        // one that an item set.
        if (m_hovered == nullptr)
            m_savedCursor = ::GetCursor();
        else
            SetItemBorder(m_hovered, false);
        SetItemBorder(child, true);
        m_hovered = child;
    }
    POINT inItem = point;
    ::MapWindowPoints(m_hWnd, child, &inItem, 1);
    ::SendMessageA(child, WM_MOUSEMOVE, flags, MAKELPARAM(inItem.x, inItem.y));
}

void CFlyoutWnd::OnLButtonDown(UINT, CPoint point)
{
    // Noted even while unfolding, so that OnKillFocus knows a release is still to come.
    m_mouseDown = true;
    if (!m_visible)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point))
    {
        const int index = ItemAt(point);
        // A click between the items leaves the palette open.
        if (index < 0)
            return;
        if (m_pOwner != nullptr)
            m_pOwner->Choose(index);
    }
    // The capture is not given back here but in OnLButtonUp, so that the release of this click
    // still comes to the palette.
    m_closeOnRelease = true;
    Fold();
}

void CFlyoutWnd::OnLButtonUp(UINT flags, CPoint point)
{
    m_mouseDown = false;
    if (m_closeOnRelease)
    {
        m_closeOnRelease = false;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
    else if (m_visible)
    {
        // Reached when the press chose nothing, as when it fell on another window or between the
        // items, and the button may now come up over an item.
        CRect client;
        GetClientRect(&client);
        const int index = client.PtInRect(point) ? ItemAt(point) : -1;
        if (index >= 0)
        {
            if (m_pOwner != nullptr)
                m_pOwner->Choose(index);
            if (::GetCapture() == m_hWnd)
                ::ReleaseCapture();
            Fold();
        }
    }
    if (m_pOwner != nullptr && m_pOwner->GetSafeHwnd() != nullptr)
        ::PostMessageA(m_pOwner->GetSafeHwnd(), WM_LBUTTONUP, flags, MAKELPARAM(point.x, point.y));
}

void CFlyoutWnd::OnRButtonDown(UINT, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (!m_visible || client.PtInRect(point))
        return;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    Fold();
}

void CFlyoutWnd::OnKillFocus(CWnd*)
{
    Default();
    // With the button down, the capture is kept for the coming release, which gives it back;
    // otherwise no release is due and it goes now.
    if (m_mouseDown)
    {
        m_closeOnRelease = true;
    }
    else
    {
        m_closeOnRelease = false;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
    Fold();
}

void CFlyoutWnd::OnDestroy()
{
    StopTimer();
    // The item windows are destroyed with the palette, so the handle must not outlast them.
    m_hovered = nullptr;
    Default();
}
