/*
 * Runs the side menu of the 2D plan: selecting, note mode, the size of note text and the grid. Its
 * buttons mostly work by exchanging the plan's controller, either the select controller or the
 * shared in-place edit controller. m_bNoteMode and the note button's pictures must change together
 * with that controller, and OnControllerReleased brings them back in step when note mode ends. The
 * text size and the grid choice are program-wide settings, which the controls show at the first
 * initial update.
 */
#include "app/Catalog2DMenu.h"

#include "app/InPlaceEditController.h"
#include "app/KstDoc.h"
#include "app/MainFrame.h"
#include "app/PlanView.h"
#include "app/SelectController.h"
#include "foundation/ProgramSettings.h"
#include "framework/DataExchange.h"
#include "kstIO/NoteTextSize.h"
#include "kstIO/Wksurf.h"
#include "resources/PaneIds.h"

IMPLEMENT_DYNCREATE(CCatalog2DMenu, CWhitePaneView)

CCatalog2DMenu::CCatalog2DMenu() noexcept : CWhitePaneView(IDD_CATALOG_2D_MENU) {}

const CCommandMap* CCatalog2DMenu::GetCommandMap() const
{
    static constexpr CCmdEntry entries[] = {
        CCmdEntry::Command<&CCatalog2DMenu::OnSelectAll>(IDC_SELECT_ALL),
        CCmdEntry::Command<&CCatalog2DMenu::OnSelectNone>(IDC_SELECT_NONE),
        CCmdEntry::Command<&CCatalog2DMenu::OnNote>(IDC_NOTE),
        CCmdEntry::Control<&CCatalog2DMenu::OnTextSizeChange>(CBN_SELCHANGE, IDC_TEXT_SIZE),
        CCmdEntry::Command<&CCatalog2DMenu::OnShowGrid>(IDC_SHOW_GRID),
    };
    // Built at the first call and kept; it is chained to the base class's map and refers to the
    // entries, which are static for that reason.
    static const CCommandMap map{CWhitePaneView::GetCommandMap(), entries};
    return &map;
}

void CCatalog2DMenu::DoDataExchange(CDataExchange* pDX)
{
    CWhitePaneView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SELECT_ALL, m_selectAll);
    DDX_Control(pDX, IDC_NOTE, m_note);
    DDX_Control(pDX, IDC_SELECT_NONE, m_selectNone);
    DDX_Control(pDX, IDC_SELECT_ALL_LABEL, m_selectAllLabel);
    DDX_Control(pDX, IDC_NOTE_LABEL, m_noteLabel);
    DDX_Control(pDX, IDC_TEXT_SIZE_LABEL, m_textSizeLabel);
    DDX_Control(pDX, IDC_TEXT_SIZE, m_textSize);
    DDX_Control(pDX, IDC_SHOW_GRID, m_showGrid);
}

CKstDoc* CCatalog2DMenu::GetKstDoc() const
{
    return dynamic_cast<CKstDoc*>(GetDocument());
}

CWksurf* CCatalog2DMenu::GetLayout() const
{
    CKstDoc* pDoc = GetKstDoc();
    return pDoc != nullptr ? pDoc->GetWorkSurface() : nullptr;
}

CString CCatalog2DMenu::TextSizeEntry(double dSize)
{
    CString entry;
    // The cast drops any fraction, so 6.0 is shown as 6\" and 4.5 would be shown as 4\".
    entry.Format("%d\"", static_cast<int>(dSize));
    return entry;
}

void CCatalog2DMenu::OnInitialUpdate()
{
    CWhitePaneView::OnInitialUpdate();
    // Later initial updates stop here; otherwise the sizes would be added to the list again.
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    (void)m_selectAll.LoadBitmaps(IDB_SELECT_ALL);
    for (CLabel* pLabel : {&m_selectAllLabel, &m_noteLabel, &m_textSizeLabel})
    {
        pLabel->SetFontName("Arial").SetFontSize(12);
        pLabel->SetBkColor(kLabelBackground).SetTextColor(kLabelText);
    }
    ShowNoteImages(false);

    const double dCurrent = GetNoteTextSize();
    for (int i = 0; i < kNoteTextSizeCount; ++i)
    {
        const double dSize = GetNoteTextSizeByIndex(i);
        const int nIndex = m_textSize.AddString(TextSizeEntry(dSize));
        // The match is exact, so a current size that is not in the table leaves the list without a
        // selection.
        if (dSize == dCurrent)
            m_textSize.SetCurSel(nIndex);
    }

    const bool bShowGrid = ShowGridSetting.Get();
    // The plan and the check box both start from the stored setting, so they agree from the
    // beginning.
    if (C2DView* pView = GetMain2DView())
        pView->SetShowGrid(bShowGrid);
    m_showGrid.SetCheck(bShowGrid ? BST_CHECKED : BST_UNCHECKED);
    LayOutFirstTime();
}

void CCatalog2DMenu::Layout()
{
    CWnd* pParent = GetParent();
    if (pParent == nullptr)
        return;
    CRect parentClient;
    pParent->GetClientRect(&parentClient);
    // The scroll bar's width is taken off whether or not one shows. A parent 300 wide with a 17
    // pixel bar gives c = 141, which puts the two button columns at 20 and 102, 3 pixels apart.
    const int c = (parentClient.Width() - ::GetSystemMetrics(SM_CXVSCROLL) - 1) / 2;
    constexpr int kButton = 79;
    constexpr int kLabelWidth = 83;
    constexpr int kLabelHeight = 23;
    auto place = [this](int nID, int x, int y, int cx, int cy)
    {
        if (CWnd* pControl = GetDlgItem(nID))
            pControl->SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(IDC_SELECT_ALL, c - 121, 20, kButton, kButton);
    place(IDC_SELECT_ALL_LABEL, c - 125, 102, kLabelWidth, kLabelHeight);
    place(IDC_NOTE, c - 121, 128, kButton, kButton);
    place(IDC_NOTE_LABEL, c - 125, 210, kLabelWidth, kLabelHeight);
    place(IDC_SELECT_NONE, c - 39, 20, kButton, kButton);
    place(IDC_SELECT_NONE_LABEL, c - 43, 102, kLabelWidth, kLabelHeight);

    CWnd* pSizeLabel = GetDlgItem(IDC_TEXT_SIZE_LABEL);
    CWnd* pSizeList = GetDlgItem(IDC_TEXT_SIZE);
    if (pSizeLabel == nullptr || pSizeList == nullptr)
        return;
    // The label is moved but keeps its size, because its width decides where the list starts: 3
    // pixels to the right of the label's end.
    pSizeLabel->SetWindowPos(nullptr, c - 36, 163, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect labelRect;
    pSizeLabel->GetWindowRect(&labelRect);
    CRect listRect;
    pSizeList->GetWindowRect(&listRect);
    place(IDC_TEXT_SIZE, c - 33 + labelRect.Width(), 163, listRect.Width(), 158);
}

void CCatalog2DMenu::ShowNoteImages(bool bOn)
{
    // One picture serves the normal, pressed and focused states; only the disabled state has its
    // own.
    const UINT nIDImage = bOn ? IDB_NOTE_ON : IDB_NOTE_OFF;
    (void)m_note.LoadBitmaps(nIDImage, nIDImage, nIDImage, IDB_NOTE_DISABLED);
    if (m_note.GetSafeHwnd() != nullptr)
        m_note.Invalidate();
}

void CCatalog2DMenu::OnControllerReleased()
{
    // The old mode is kept for the test below, as the flag is cleared first. A repeated call
    // therefore just sets the off pictures again.
    const bool bWasNoteMode = m_bNoteMode;
    m_bNoteMode = false;
    ShowNoteImages(false);
    // Note mode ended from the plan (a right click): the plan selects again.
    C2DView* pView = GetMain2DView();
    // A controller that has already taken the place of the note controller is left alone.
    if (bWasNoteMode && pView != nullptr && !pView->HasController())
        (void)pView->SetController(CreateSelectController());
}

void CCatalog2DMenu::ResetSelectMode()
{
    C2DView* pView = GetMain2DView();
    if (pView != nullptr)
        (void)pView->ReleaseController();
    // Called directly so that the flag and the pictures are reset even when there is no plan view.
    OnControllerReleased();
    if (pView != nullptr)
        (void)pView->SetController(CreateSelectController());
}

void CCatalog2DMenu::EnableNoteButton(BOOL bEnable)
{
    if (m_note.GetSafeHwnd() != nullptr)
        m_note.EnableWindow(bEnable);
}

void CCatalog2DMenu::OnSelectAll()
{
    // Note mode has to end first, so that the items are selected with the select controller in
    // place.
    ResetSelectMode();
    if (CWksurf* pLayout = GetLayout())
        pLayout->SelectAllItems();
    if (C2DView* pView = GetMain2DView())
        pView->Invalidate(FALSE);
}

void CCatalog2DMenu::OnSelectNone()
{
    // Returning to a new select controller is all this button does; it makes no call on the
    // layout.
    ResetSelectMode();
}

void CCatalog2DMenu::OnNote()
{
    C2DView* pView = GetMain2DView();
    XInPlaceEditController& notes = XInPlaceEditController::GetInstance();
    // The button is a toggle. Asking the plan as well as the flag catches a note controller that
    // was set without this button.
    if (m_bNoteMode || (pView != nullptr && pView->GetController() == &notes))
    {
        ResetSelectMode();
        return;
    }
    CKstDoc* pDoc = GetKstDoc();
    // Checked before anything changes, so a press without a loaded document or a plan leaves the
    // button showing its off pictures.
    if (pDoc == nullptr || !pDoc->IsLoaded() || pDoc->GetKestrinFile() == nullptr ||
        pView == nullptr)
        return;
    ShowNoteImages(true);
    m_bNoteMode = true;
    // The notes stay inside the layout's floor.
    const CRegion2 limits = pView->GetWorldLimits();
    // The controller gets its document and limits before the plan starts to use it.
    notes.SetDocument(pDoc, &limits);
    (void)pView->SetController(&notes);
    pView->Invalidate(TRUE);
}

void CCatalog2DMenu::OnTextSizeChange()
{
    const int nIndex = m_textSize.GetCurSel();
    // GetCurSel gives -1 when nothing is selected. The list position is used as the index into the
    // size table, so the entries must stay in the order in which they were added.
    if (nIndex >= 0 && nIndex < kNoteTextSizeCount)
        SetNoteTextSize(GetNoteTextSizeByIndex(nIndex));
}

void CCatalog2DMenu::OnShowGrid()
{
    const bool bShow = m_showGrid.GetCheck() == BST_CHECKED;
    if (C2DView* pView = GetMain2DView())
    {
        pView->m_bShowGrid = bShow;
        pView->Invalidate(FALSE);
    }
    // Stored even when there is no plan, so that the next menu to initialise picks it up.
    ShowGridSetting.Set(bShow);
}
