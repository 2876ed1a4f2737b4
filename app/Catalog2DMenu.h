#pragma once
// CCatalog2DMenu: the side menu of the 2D plan: select every item, note mode
// (in-place annotations placed on the plan), the text size of new notes and
// the plan's grid.

#include "app/Label.h"
#include "app/WhitePaneView.h"
#include "framework/BitmapButton.h"
#include "framework/Controls.h"

#include <windows.h>

class C2DView;
class CDataExchange;
class CKstDoc;
class CWksurf;

class CCatalog2DMenu : public CWhitePaneView
{
    DECLARE_DYNCREATE(CCatalog2DMenu)

public:
    // Colours of the menu's captions.
    static constexpr COLORREF kLabelBackground = RGB(255, 255, 255);
    static constexpr COLORREF kLabelText = RGB(0, 0, 0);

    CCatalog2DMenu() noexcept;

    // Leaves note mode: the plan's controller is released, the note button
    // shows its off pictures again, and the plan goes back to selecting.
    void ResetSelectMode();
    void EnableNoteButton(BOOL bEnable);
    // Whether the note button shows note mode on.
    [[nodiscard]] bool IsNoteMode() const noexcept { return m_bNoteMode; }

    // The plan released its controller: note mode is over.
    void OnControllerReleased();

    void OnInitialUpdate() override;
    void Layout() override;

    // The text shown in the size list for a text size: the whole number of
    // inches and an inch sign.
    [[nodiscard]] static CString TextSizeEntry(double dSize);

protected:
    [[nodiscard]] const CCommandMap* GetCommandMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnSelectAll();
    void OnSelectNone();
    void OnNote();
    void OnTextSizeChange();
    void OnShowGrid();

    // The note button's pictures for note mode on or off; it is repainted.
    void ShowNoteImages(bool bOn);

    [[nodiscard]] CKstDoc* GetKstDoc() const;
    [[nodiscard]] CWksurf* GetLayout() const;

    CBitmapButton m_selectAll;
    CBitmapButton m_note;
    CBitmapButton m_selectNone;
    CLabel m_selectAllLabel;
    CLabel m_noteLabel;
    CLabel m_textSizeLabel;
    CComboBox m_textSize;
    CButton m_showGrid;
    bool m_bInitialised = false;
    bool m_bNoteMode = false;
};
