#pragma once
// CFlyoutWnd: the palette a flyout unfolds: a popup with a thin border
// holding a grid of item buttons over a drop shadow. It unfolds over 50
// steps of 4 ms (at most about 226 ms) while it holds the mouse capture,
// and folds on a choice, a click outside or a loss of focus.
//
// The steps are timed by a multimedia timer whose thread only posts a tick
// to the palette's window: the window is moved and shown on its own thread,
// and the timer, killed before the window goes, never touches the object.

#include "framework/Controls.h"
#include "framework/Handles.h"
#include "framework/String.h"
#include "framework/Wnd.h"

#include <memory>
#include <vector>

class CFlyout;
class CStaticButton;

class CFlyoutWnd : public CWnd
{
public:
    // Bits of the direction the palette unfolds in.
    enum Direction : unsigned
    {
        unfoldUp = 1,
        unfoldLeft = 2,
    };
    static constexpr int kSteps = 50;
    static constexpr UINT kStepMs = 4;
    // Past this the next step is the last, however many were taken.
    static constexpr DWORD kMaxUnfoldMs = 226;
    // The margin around the grid, on each side; the grid starts at this.
    static constexpr int kMargin = 10;
    static constexpr int kShadowOffset = 4;

    CFlyoutWnd();
    ~CFlyoutWnd() override;

    // The palette, hidden, as a popup of the owner's with its top-left
    // corner at the given screen point.
    [[nodiscard]] bool Create(CFlyout* pOwner, CPoint at);

    // A new item window with its own copy of the bitmap; the text is its
    // tooltip.
    void AddItem(HBITMAP bitmap, const CString& text, UINT id);
    // True starts the unfolding, false folds.
    void Show(bool show);
    // The existing items move to a grid of that many columns.
    void SetColumns(int columns);
    // The palette's size and its items' places from the cell size and
    // the item count.
    void Layout();
    // The cell of the grid is the larger of the two, square.
    void SetCellSize(int width, int height) noexcept;
    void SetDirection(unsigned direction) noexcept { m_direction = direction; }
    // The item under a point of the client area; -1 for none.
    [[nodiscard]] int ItemAt(CPoint point) const;

    [[nodiscard]] CFlyout* GetOwner() const noexcept { return m_pOwner; }
    [[nodiscard]] int GetItemCount() const noexcept { return m_itemCount; }
    [[nodiscard]] CStaticButton& GetItem(int index) const;
    [[nodiscard]] int GetColumns() const noexcept { return m_columns; }
    [[nodiscard]] int GetCell() const noexcept;
    [[nodiscard]] int GetCellWidth() const noexcept { return m_cellWidth; }
    [[nodiscard]] int GetCellHeight() const noexcept { return m_cellHeight; }
    [[nodiscard]] int GetFullWidth() const noexcept { return m_width; }
    [[nodiscard]] int GetFullHeight() const noexcept { return m_height; }
    [[nodiscard]] unsigned GetDirection() const noexcept { return m_direction; }
    [[nodiscard]] bool NeedsLayout() const noexcept { return m_needsLayout; }
    // Fully unfolded.
    [[nodiscard]] bool IsOpen() const noexcept { return m_visible; }
    [[nodiscard]] bool IsUnfolding() const noexcept { return static_cast<bool>(m_timer); }
    [[nodiscard]] int GetStep() const noexcept { return m_step; }
    // The running timer's id; 0 when none runs.
    [[nodiscard]] UINT GetTimerId() const noexcept { return m_timer.get(); }
    [[nodiscard]] CWnd& GetShadow() noexcept { return m_shadow; }
    [[nodiscard]] CWnd& GetShadowLast() noexcept { return m_shadowLast; }

    // The message the timer's thread posts for each step.
    static constexpr UINT kTickMessage = WM_APP + 0x5D;

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;
    LRESULT OnTick(WPARAM wParam, LPARAM lParam);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnKillFocus(CWnd* pNewWnd);
    void OnDestroy();

private:
    static void CALLBACK OnTimer(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
    void StopTimer() noexcept;
    void SetItemBorder(HWND item, bool border);
    void RedrawItemFrames();
    void EnableItems(bool enable);
    [[nodiscard]] bool HoldsCapture() const;
    void Fold();

    CFlyout* m_pOwner = nullptr;
    CStatic m_shadow;
    CStatic m_shadowLast;
    std::vector<std::unique_ptr<CStaticButton>> m_items;
    int m_width = 0;
    int m_height = 0;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    int m_columns = 3;
    int m_placedCount = 0;
    int m_itemCount = 0;
    HWND m_hovered = nullptr;
    HCURSOR m_savedCursor = nullptr;
    unsigned m_direction = 0;
    bool m_closeOnRelease = false;
    bool m_mouseDown = false;
    int m_step = 1;
    bool m_visible = false;
    bool m_needsLayout = false;
    DWORD m_startTime = 0;
    kst::UniqueMultimediaTimer m_timer;
};
