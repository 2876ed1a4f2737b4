#pragma once
// CFlyout: an image button that, when pressed, unfolds a palette of further
// image buttons next to itself. The chosen item's picture goes onto the
// button and its parent hears of the choice.

#include "catalog/BitmapWithInformation.h"
#include "catalog/FlyoutWnd.h"
#include "catalog/StaticButton.h"

#include <memory>
#include <vector>

// Tells a flyout that its palette was shown (wParam 1) or hidden (0).
[[nodiscard]] UINT FlyoutVisibilityChangedMessage();

class CFlyout : public CStaticButton
{
public:
    // The notification codes the flyout sends its parent in WM_COMMAND.
    static constexpr WORD kChosenCode = 50;
    static constexpr WORD kPressHandledCode = 51;
    static constexpr WORD kPressedCode = 52;
    // The palette's top edge lies this far above the button's.
    static constexpr int kPaletteOverlap = 11;

    explicit CFlyout(bool framedSelection);
    ~CFlyout() override;

    // The button, then its palette as a hidden popup at its top-right corner.
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* pParent, UINT id) override;

    // Appends an item; cell sizes above 0 become the palette's cell.
    void AddItem(CBitmapWithInformation::ImageSupplier getImage,
                 CBitmapWithInformation::ImageRelease releaseImage, const CString& caption,
                 const CString& text1, const CString& text2, int inset, int cellWidth,
                 int cellHeight, bool reset);
    // Shows the item on the button.
    void Select(int index);
    // Selects the item and tells the parent (posted).
    void Choose(int index);
    [[nodiscard]] CString GetSelectedCaption() const;
    virtual void OnFlyoutVisibilityChanged(bool visible);

    void SetCaptionAsTooltip(bool captionAsTooltip) noexcept
    {
        m_captionAsTooltip = captionAsTooltip;
    }
    [[nodiscard]] bool IsCaptionAsTooltip() const noexcept { return m_captionAsTooltip; }
    [[nodiscard]] int GetItemCount() const noexcept { return m_itemCount; }
    [[nodiscard]] int GetCurrent() const noexcept { return m_current; }
    [[nodiscard]] CBitmapWithInformation& GetItem(int index) const;
    [[nodiscard]] CFlyoutWnd& GetPalette() noexcept { return m_palette; }
    [[nodiscard]] int GetResetCount() const noexcept
    {
        return static_cast<int>(m_resetFlags.size());
    }

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;
    void OnLButtonDown(UINT flags, CPoint point);
    LRESULT OnVisibilityChanged(WPARAM wParam, LPARAM lParam);

private:
    void Notify(WORD code, bool post);
    // Where the palette goes and which way it unfolds, from the button's
    // place on the work area; more columns for a palette too tall for it.
    void PlacePalette();

    CFlyoutWnd m_palette;
    std::vector<std::unique_ptr<CBitmapWithInformation>> m_items;
    int m_itemCount = 0;
    int m_current = -1;
    bool m_captionAsTooltip = true;
    bool m_framedSelection;
    std::vector<bool> m_resetFlags;
};
