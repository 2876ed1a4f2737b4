/*
 * Runs the side menu of the 3D office view: which items are displayed, how the floor is drawn, and
 * the reset of the view. The display buttons change the layout and the floor buttons change a
 * program-wide variant, and both then have the office view repainted through RedrawOffice. Reset
 * goes straight to the view and leaves the layout as it is. Layout places the controls in three
 * columns within scrolled contents, with row positions that depend on the measured height of a
 * label.
 */
#include "app/Catalog3DMenu.h"

#include "app/KstDoc.h"
#include "app/MainFrame.h"
#include "app/OfficeView.h"
#include "framework/DataExchange.h"
#include "kstIO/FloorAndWallVariant.h"
#include "kstIO/Wksurf.h"
#include "resources/PaneIds.h"

IMPLEMENT_DYNCREATE(CCatalog3DMenu, CWhitePaneView)

CCatalog3DMenu::CCatalog3DMenu() noexcept : CWhitePaneView(IDD_CATALOG_3D_MENU) {}

const CCommandMap* CCatalog3DMenu::GetCommandMap() const
{
    // The three floor buttons share one handler, which tells them apart by id. Their ids must stay
    // consecutive, in the order transparent, solid, flat, with no other command between them. Of
    // the navigation buttons only the reset has an entry here.
    static constexpr CCmdEntry entries[] = {
        CCmdEntry::Command<&CCatalog3DMenu::OnDisplayAll>(IDC_DISPLAY_ALL),
        CCmdEntry::Command<&CCatalog3DMenu::OnDisplayPartial>(IDC_DISPLAY_PARTIAL),
        CCmdEntry::CommandRange<&CCatalog3DMenu::OnFloorMode>(IDC_FLOOR_TRANSPARENT,
                                                              IDC_FLOOR_FLAT),
        CCmdEntry::Command<&CCatalog3DMenu::OnReset>(IDC_NAV_RESET),
    };
    static const CCommandMap map{CWhitePaneView::GetCommandMap(), entries};
    return &map;
}

void CCatalog3DMenu::DoDataExchange(CDataExchange* pDX)
{
    CWhitePaneView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAV_UP, m_up);
    DDX_Control(pDX, IDC_NAV_DOWN, m_down);
    DDX_Control(pDX, IDC_NAV_LEFT, m_left);
    DDX_Control(pDX, IDC_NAV_RIGHT, m_right);
    DDX_Control(pDX, IDC_NAV_ZOOM_IN, m_zoomIn);
    DDX_Control(pDX, IDC_NAV_ZOOM_OUT, m_zoomOut);
    DDX_Control(pDX, IDC_NAV_RESET, m_reset);
    DDX_Control(pDX, IDC_DISPLAY_ALL, m_displayAll);
    DDX_Control(pDX, IDC_DISPLAY_PARTIAL, m_displayPartial);
    DDX_Control(pDX, IDC_FLOOR_TRANSPARENT, m_floorTransparent);
    DDX_Control(pDX, IDC_FLOOR_SOLID, m_floorSolid);
    DDX_Control(pDX, IDC_FLOOR_FLAT, m_floorFlat);
    DDX_Control(pDX, IDC_DISPLAY_ALL_LABEL, m_displayAllLabel);
    DDX_Control(pDX, IDC_DISPLAY_PARTIAL_LABEL, m_displayPartialLabel);
    DDX_Control(pDX, IDC_FLOOR_HEADING, m_floorHeading);
    DDX_Control(pDX, IDC_FLOOR_TRANSPARENT_LABEL, m_floorTransparentLabel);
    DDX_Control(pDX, IDC_FLOOR_SOLID_LABEL, m_floorSolidLabel);
    DDX_Control(pDX, IDC_FLOOR_FLAT_LABEL, m_floorFlatLabel);
}

void CCatalog3DMenu::OnInitialUpdate()
{
    CWhitePaneView::OnInitialUpdate();
    // The pictures and fonts are set up once; a later initial update only runs the base class's
    // part.
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    // Pairs each button with its picture, so a new button needs a row here as well as a line in
    // DoDataExchange.
    const struct
    {
        CBitmapButton* pButton;
        UINT nIDBitmap;
    } pictures[] = {
        {&m_displayAll, IDB_DISPLAY_ALL},
        {&m_displayPartial, IDB_DISPLAY_PARTIAL},
        {&m_up, IDB_NAV_UP},
        {&m_left, IDB_NAV_LEFT},
        {&m_right, IDB_NAV_RIGHT},
        {&m_down, IDB_NAV_DOWN},
        {&m_reset, IDB_NAV_RESET},
        {&m_zoomIn, IDB_NAV_ZOOM_IN},
        {&m_zoomOut, IDB_NAV_ZOOM_OUT},
        {&m_floorTransparent, IDB_FLOOR_TRANSPARENT},
        {&m_floorSolid, IDB_FLOOR_SOLID},
        {&m_floorFlat, IDB_FLOOR_FLAT},
    };
    for (const auto& picture : pictures)
        (void)picture.pButton->LoadBitmaps(picture.nIDBitmap);

    m_floorHeading.SetFontName("Arial").SetFontSize(18);
    m_floorHeading.SetTextColor(kHeadingText).SetBkColor(kLabelBackground);
    for (CLabel* pLabel : {&m_floorTransparentLabel, &m_floorSolidLabel, &m_floorFlatLabel})
    {
        pLabel->SetFontName("Arial").SetFontSize(12);
        pLabel->SetTextColor(kLabelText).SetBkColor(kLabelBackground);
    }
    LayOutFirstTime();
}

void CCatalog3DMenu::Layout()
{
    CWnd* pParent = GetParent();
    // The label must have its window by now, since its height is measured below; before the first
    // data exchange there is nothing to lay out.
    if (pParent == nullptr || m_displayAllLabel.GetSafeHwnd() == nullptr)
        return;
    CRect parentRect;
    pParent->GetWindowRect(&parentRect);
    // Room for the scroll bar is taken off the parent's width whether or not the bar shows, so the
    // columns do not shift when it appears. With a parent 300 wide and a 17 pixel bar, W is 282
    // and the columns start at 20, 102 and 183.
    const int W = parentRect.Width() - ::GetSystemMetrics(SM_CXVSCROLL) - 1;
    const int L = W / 2 - 39;
    const int R = W / 2 + 42;
    CRect labelRect;
    m_displayAllLabel.GetWindowRect(&labelRect);
    // This one height stands for every text row, so the rows below move down together when the
    // label is taller.
    const int H = labelRect.Height();
    constexpr int kButton = 79;
    const int left = L - 82;

    m_displayAllLabel.SetBkColor(kLabelBackground);
    m_displayPartialLabel.SetBkColor(kLabelBackground);

    // Positions are in the scrolled contents.
    const CPoint scrolled = GetScrollPosition();
    // Takes positions in the contents and converts them to window positions. With H = 20 and the
    // pane scrolled down by 50, the top row's y of 40 becomes -10; without this, a layout while
    // scrolled would put the controls in the wrong place.
    auto place = [this, scrolled](int nID, int x, int y, int cx, int cy)
    {
        if (CWnd* pControl = GetDlgItem(nID))
            pControl->SetWindowPos(nullptr, x - scrolled.x, y - scrolled.y, cx, cy,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
    };
    // Centres a label on a column by its present width and leaves its size alone.
    auto centre = [scrolled](CLabel& label, int xCentre, int y)
    {
        CRect rect;
        label.GetWindowRect(&rect);
        label.SetWindowPos(nullptr, xCentre - rect.Width() / 2 - scrolled.x, y - scrolled.y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    // L - 43 is left + 39, the middle of the 79 pixel button below it; R + 39 is the same for the
    // right column.
    centre(m_displayAllLabel, L - 43, 20);
    centre(m_displayPartialLabel, R + 39, 20);
    place(IDC_DISPLAY_ALL, left, H + 20, kButton, kButton);
    place(IDC_NAV_UP, L, H + 20, kButton, kButton);
    place(IDC_DISPLAY_PARTIAL, R, H + 20, kButton, kButton);
    // Each button row lies 82 below the one before: 79 for the button and a gap of 3.
    place(IDC_NAV_LEFT, left, H + 102, kButton, kButton);
    place(IDC_NAV_RESET, L, H + 102, kButton, kButton);
    place(IDC_NAV_RIGHT, R, H + 102, kButton, kButton);
    place(IDC_NAV_ZOOM_IN, left, H + 184, kButton, kButton);
    place(IDC_NAV_DOWN, L, H + 184, kButton, kButton);
    place(IDC_NAV_ZOOM_OUT, R, H + 184, kButton, kButton);
    // The heading spans the three columns. Its own height H is why the rows below it count 2 * H.
    place(IDC_FLOOR_HEADING, left, H + 266, 243, H);
    place(IDC_FLOOR_TRANSPARENT, left, 2 * H + 269, kButton, kButton);
    place(IDC_FLOOR_SOLID, L, 2 * H + 269, kButton, kButton);
    place(IDC_FLOOR_FLAT, R, 2 * H + 269, kButton, kButton);
    // These captions start right under their buttons, at 269 + 79 = 348, and end at 3 * H + 348.
    // That sum is also the height of the scrolled contents, so the two have to be changed
    // together.
    place(IDC_FLOOR_TRANSPARENT_LABEL, left, 2 * H + 348, kButton, H);
    place(IDC_FLOOR_SOLID_LABEL, L, 2 * H + 348, kButton, H);
    place(IDC_FLOOR_FLAT_LABEL, R, 2 * H + 348, kButton, H);
    // A pane too low for the floor buttons scrolls to them.
    SetScrollSizes(CSize(W, 3 * H + 348));
}

CWksurf* CCatalog3DMenu::GetLayout() const
{
    auto* pDoc = dynamic_cast<CKstDoc*>(GetDocument());
    return pDoc != nullptr ? pDoc->GetWorkSurface() : nullptr;
}

void CCatalog3DMenu::RedrawOffice() const
{
    // Does nothing when there is no office view. The background is not erased before the repaint.
    if (C3DOfficeView* pView = GetMain3DView())
        pView->Invalidate(FALSE);
}

void CCatalog3DMenu::OnDisplayAll()
{
    CWksurf* pLayout = GetLayout();
    if (pLayout == nullptr)
        return;
    // The layout holds what is displayed, so the view has to be repainted separately for the
    // change to show.
    pLayout->DisplayAll();
    RedrawOffice();
}

void CCatalog3DMenu::OnDisplayPartial()
{
    CWksurf* pLayout = GetLayout();
    if (pLayout == nullptr)
        return;
    // Takes its items from the layout's selection, so the result depends on what is selected when
    // the button is pressed.
    pLayout->DisplaySelectedParts();
    RedrawOffice();
}

int CCatalog3DMenu::GetFloorMode() const noexcept
{
    // Read from the program-wide variant each time; the menu keeps no copy that could fall out of
    // step.
    return GetFloorAndWallVariant();
}

// The id's distance from the first floor button is the variant: 0 for transparent, 1 for solid and
// 2 for flat. Unlike the display buttons this does not stop without a layout, but passes null on.
void CCatalog3DMenu::OnFloorMode(UINT nID)
{
    // The choice holds for the program, so a layout opened later shows it
    // too.
    SetFloorAndWallVariant(GetLayout(), static_cast<int>(nID - IDC_FLOOR_TRANSPARENT));
    RedrawOffice();
}

void CCatalog3DMenu::OnReset()
{
    // The view does the whole reset, and no redraw is asked for here.
    if (C3DOfficeView* pView = GetMain3DView())
        pView->OnResetButton(true);
}
