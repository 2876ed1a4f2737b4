// The main frame made through the program's document template, with real
// windows: where its bars and panes sit, the view tabs clicked with mouse
// messages, the status hints, the size it keeps, Undo and Redo, dropped
// files, its place kept in the profile, and an opened document's layout
// reaching the views and panes.
#include "MainFrameTestSupport.h"

#include "app/AnnotatePane.h"
#include "app/BOMView.h"
#include "app/Catalog2DMenu.h"
#include "app/Catalog3DMenu.h"
#include "app/CatalogBomMenu.h"
#include "app/CatalogPane.h"
#include "app/Label.h"
#include "app/OfficeView.h"
#include "app/PlanView.h"
#include "app/UndoableCommand.h"
#include "app/ViewPagePane.h"
#include "foundation/AppVersion.h"
#include "framework/CmdUI.h"
#include "framework/Handles.h"
#include "kstIO/Wksurf.h"
#include "resources/resource.h"
#include "tests/support/DibCanvas.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace kst::frametest;

constexpr char kOfficeHint[] = "3D Mouse Controls:  SPIN = left click & drag,  ZOOM = right click "
                               "& drag,  PAN = left & right together click & drag";
constexpr char kPlanHint[] =
    "Click on items individually, or draw a box to include many items, then click VIEW 3D.";

// What an update handler made of a command's item.
class CRecordingCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override
    {
        enabled = bOn;
        CCmdUI::Enable(bOn);
    }
    void SetCheck(int nCheck) override
    {
        checked = nCheck;
        CCmdUI::SetCheck(nCheck);
    }
    int enabled = -1;
    int checked = -1;
};

// A command that writes what happens to it into the journal.
class CJournalCommand : public CUndoableCommand
{
public:
    explicit CJournalCommand(std::vector<std::string>& journal)
        : CUndoableCommand(0), m_journal(journal)
    {
        Prepare();
    }
    int Execute() override
    {
        m_journal.push_back("execute");
        return CUndoableCommand::Execute();
    }
    int Undo() override
    {
        m_journal.push_back("undo");
        return CUndoableCommand::Undo();
    }

private:
    std::vector<std::string>& m_journal;
};

// A left click at the middle of the window, as its queue would bring it.
void Click(HWND hWnd)
{
    RECT client{};
    ::GetClientRect(hWnd, &client);
    const LPARAM at = MAKELPARAM(client.right / 2, client.bottom / 2);
    ::PostMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(hWnd, WM_LBUTTONUP, 0, at);
    Pump();
}

// The block the shell hands over with WM_DROPFILES, owned by the receiver.
HDROP MakeDrop(const std::vector<std::string>& paths)
{
    size_t chars = 1;
    for (const std::string& path : paths)
        chars += path.size() + 1;
    HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + chars);
    auto* block = static_cast<DROPFILES*>(::GlobalLock(memory));
    block->pFiles = sizeof(DROPFILES);
    block->fWide = FALSE;
    char* names = reinterpret_cast<char*>(block + 1);
    for (const std::string& path : paths)
    {
        std::memcpy(names, path.c_str(), path.size() + 1);
        names += path.size() + 1;
    }
    ::GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

class MainFrameTest : public MainFrameFixture
{
protected:
    struct ItemState
    {
        int enabled;
        int checked;
    };
    [[nodiscard]] ItemState UpdateOf(UINT nID) const
    {
        CRecordingCmdUI ui;
        ui.m_nID = nID;
        (void)ui.DoUpdate(pFrame, TRUE);
        return {ui.enabled, ui.checked};
    }

    [[nodiscard]] std::string StatusText()
    {
        return pFrame->GetStatusBar().GetPaneText(0).GetString();
    }

    [[nodiscard]] CLabel* Tab(int nID) const
    {
        return dynamic_cast<CLabel*>(
            CWnd::FromHandlePermanent(Control(pFrame->GetViewPagePane(), nID)));
    }

    [[nodiscard]] int StoredInt(const char* entry)
    {
        return static_cast<int>(app.GetProfileInt("Position", entry, -12345));
    }
};

TEST_F(MainFrameTest, BarsSplittersAndPanesSitWhereTheFrameKeepsThem)
{
    OpenFrame();

    // One status pane, the message pane.
    CStatusBar& status = pFrame->GetStatusBar();
    EXPECT_EQ(status.GetDlgCtrlID(), 59393);
    EXPECT_EQ(status.GetStatusBarCtrl().GetParts(0, nullptr), 1);

    // The rebar: the menu bar, the tool bar on a row of its own, the logo.
    CReBar& rebar = pFrame->GetReBar();
    EXPECT_EQ(rebar.GetDlgCtrlID(), 59396);
    CReBarCtrl& bands = rebar.GetReBarCtrl();
    ASSERT_EQ(bands.GetBandCount(), 3u);
    const HWND children[] = {pFrame->GetMenuBar().GetSafeHwnd(), pFrame->GetToolBar().GetSafeHwnd(),
                             pFrame->GetLogo().GetSafeHwnd()};
    for (UINT nBand = 0; nBand < 3; ++nBand)
    {
        REBARBANDINFO info{};
        info.fMask = RBBIM_CHILD | RBBIM_STYLE;
        ASSERT_TRUE(bands.GetBandInfo(nBand, &info));
        EXPECT_EQ(info.hwndChild, children[nBand]) << nBand;
        EXPECT_EQ((info.fStyle & RBBS_BREAK) != 0, nBand == 1) << nBand;
        EXPECT_EQ((info.fStyle & RBBS_HIDDEN) != 0, false) << nBand;
    }
    EXPECT_EQ(pFrame->GetToolBar().GetDlgCtrlID(), 59392);
    EXPECT_GT(pFrame->GetToolBar().GetCount(), 0);
    EXPECT_EQ(pFrame->GetMenuBar().GetDlgCtrlID(), 59392);
    EXPECT_EQ(pFrame->GetLogo().GetDlgCtrlID(), 59394);
    BITMAP logo{};
    ASSERT_NE(::GetObjectA(pFrame->GetLogo().GetBitmap(), sizeof(logo), &logo), 0);
    EXPECT_EQ(logo.bmWidth, 270);
    EXPECT_EQ(logo.bmHeight, 20);
    // The frame has no menu of its own.
    EXPECT_EQ(::GetMenu(hFrame), nullptr);

    // Main splitter: the view page pane on the left, the right column of the
    // catalog pane above the annotation pane.
    CDummySplitterWnd& main = pFrame->GetMainSplitter();
    CDummySplitterWnd& right = pFrame->GetRightSplitter();
    EXPECT_EQ(main.GetDlgCtrlID(), 59648);
    EXPECT_EQ(main.GetPane(0, 0), pFrame->GetViewPagePane());
    EXPECT_EQ(main.GetPane(0, 1), &right);
    EXPECT_EQ(right.GetPane(0, 0), pFrame->GetCatalogPane());
    EXPECT_EQ(right.GetPane(1, 0), pFrame->GetAnnotatePane());

    // The right column keeps 256 pixels and a scroll bar; the left one takes
    // what is left.
    const CRect column = RectInParent(right.GetSafeHwnd());
    EXPECT_EQ(column.Width(),
              256 + ::GetSystemMetrics(SM_CXVSCROLL) + 2 * (::GetSystemMetrics(SM_CXEDGE) - 2));
    CRect mainClient;
    main.GetClientRect(&mainClient);
    EXPECT_EQ(RectInParent(pFrame->GetViewPagePane()->GetSafeHwnd()).Width(),
              mainClient.Width() - 4 - 1 - column.Width());

    // The annotation pane keeps 37 % of the column, at least 190 pixels.
    const int h = column.Height();
    const int kept = std::max(static_cast<int>(0.37 * h), 190);
    EXPECT_EQ(RectInParent(pFrame->GetCatalogPane()->GetSafeHwnd()).Height(), h - kept);
    EXPECT_EQ(RectInParent(pFrame->GetAnnotatePane()->GetSafeHwnd()).Height(),
              h - 2 * 2 - 1 - (h - kept));

    // The 3D office shows first, with its menu.
    EXPECT_EQ(pFrame->GetViewMode(), CMainFrame::modeOffice);
    EXPECT_EQ(pFrame->GetViewPagePane()->GetChild(), pFrame->Get3DView());
    EXPECT_TRUE(pFrame->Get3DView()->IsWindowVisible());
    EXPECT_EQ(pFrame->GetCatalogPane()->GetChild(), pFrame->Get3DMenu());
    EXPECT_TRUE(pFrame->Get3DMenu()->IsWindowVisible());
    EXPECT_FALSE(pFrame->Get2DMenu()->IsWindowVisible());
    EXPECT_FALSE(pFrame->GetBOMMenu()->IsWindowVisible());

    const CString version = CAppVersion::GetInstance().Format(false, false);
    EXPECT_EQ(std::string(pFrame->GetTitle().GetString()),
              std::string("Kestrin\xAE ") + version.GetString());
    SaveScreenshot(hFrame, "main_frame_start");
}

TEST_F(MainFrameTest, ClickedTabsSwitchTheViewAndTheMenu)
{
    OpenFrame();
    CViewPagePane* pPane = pFrame->GetViewPagePane();
    CCatalogPane* pCatalog = pFrame->GetCatalogPane();
    struct Case
    {
        int nTab;
        int nMode;
        CWnd* pView;
        CWnd* pMenu;
        const char* picture;
    };
    const Case cases[] = {
        {IDC_TAB_SELECT_2D, CMainFrame::modePlan, pFrame->Get2DView(), pFrame->Get2DMenu(),
         "main_frame_plan"},
        {IDC_TAB_PRODUCT_ORDER, CMainFrame::modeProductOrder, pFrame->GetBOMView(),
         pFrame->GetBOMMenu(), "main_frame_product_order"},
        {IDC_TAB_VIEW_3D, CMainFrame::modeOffice, pFrame->Get3DView(), pFrame->Get3DMenu(),
         "main_frame_office"},
    };
    const std::vector<CWnd*> views{pFrame->Get2DView(), pFrame->Get3DView(), pFrame->GetBOMView()};
    const std::vector<CWnd*> menus{pFrame->Get2DMenu(), pFrame->Get3DMenu(), pFrame->GetBOMMenu()};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.picture);
        Click(Control(pPane, c.nTab));
        EXPECT_EQ(pFrame->GetViewMode(), c.nMode);
        EXPECT_EQ(CMainFrame::GetModeView(), c.pView);
        EXPECT_EQ(pPane->GetChild(), c.pView);
        // The shown view takes the commands; a mode without a view of its
        // own leaves the plan, shown before it, active.
        EXPECT_EQ(pFrame->GetActiveView(), c.pView != nullptr ? c.pView : pFrame->Get2DView());
        for (CWnd* pView : views)
            EXPECT_EQ(pView->IsWindowVisible() != FALSE, pView == c.pView);
        EXPECT_EQ(pCatalog->GetChild(), c.pMenu);
        EXPECT_EQ(c.pMenu->GetParent(), pCatalog);
        for (CWnd* pMenu : menus)
            EXPECT_EQ(pMenu->IsWindowVisible() != FALSE, pMenu == c.pMenu);
        // The clicked tab looks active and flat, the others sunken.
        for (int nTab : {IDC_TAB_SELECT_2D, IDC_TAB_VIEW_3D, IDC_TAB_PRODUCT_ORDER})
        {
            CLabel* pTab = Tab(nTab);
            ASSERT_NE(pTab, nullptr);
            const bool bActive = nTab == c.nTab;
            EXPECT_EQ(pTab->GetBkColor(), bActive ? CViewPagePane::kActiveBackground
                                                  : CViewPagePane::InactiveBackground());
            EXPECT_EQ(pTab->GetTextColor(),
                      bActive ? CViewPagePane::kActiveText : CViewPagePane::kInactiveText);
            EXPECT_EQ((pTab->GetExStyle() & WS_EX_STATICEDGE) != 0, !bActive) << nTab;
        }
        SaveScreenshot(hFrame, c.picture);
    }
}

// Points spread over the pane's client area between the tab row and the
// status row, corners and edges included, that show another window than the
// expected one (visible windows only, as the screen shows them).
std::vector<CPoint> PointsNotShowing(HWND hPane, HWND hExpected, int nTop, int nBottom)
{
    RECT client{};
    ::GetClientRect(hPane, &client);
    std::vector<CPoint> wrong;
    constexpr int kSteps = 8;
    for (int i = 0; i <= kSteps; ++i)
    {
        for (int j = 0; j <= kSteps; ++j)
        {
            const CPoint at((client.right - 1) * i / kSteps,
                            nTop + (client.bottom - nBottom - 1 - nTop) * j / kSteps);
            HWND hShown = ::ChildWindowFromPointEx(hPane, at, CWP_SKIPINVISIBLE);
            if (hShown != hExpected)
                wrong.push_back(at);
        }
    }
    return wrong;
}

TEST_F(MainFrameTest, TheShownViewFillsThePaneBetweenTabsAndStatusAtEverySize)
{
    // The frame starts at a size of its own and is made larger, smaller and
    // maximized afterwards, as the user or the start-up does.
    StorePlacement(40, 30, 900, 650);
    OpenFrame();
    CViewPagePane* pPane = pFrame->GetViewPagePane();
    CCatalogPane* pCatalog = pFrame->GetCatalogPane();
    const struct
    {
        int nTab;
        CWnd* pView;
        CWnd* pMenu;
    } modes[] = {
        {IDC_TAB_SELECT_2D, pFrame->Get2DView(), pFrame->Get2DMenu()},
        {IDC_TAB_VIEW_3D, pFrame->Get3DView(), pFrame->Get3DMenu()},
    };
    const struct
    {
        const char* name;
        int nShow;
        CRect rect;
    } sizes[] = {
        {"first size", SW_SHOWNORMAL, CRect()},
        {"larger", SW_SHOWNORMAL, CRect(10, 10, 1210, 960)},
        {"smallest", SW_SHOWNORMAL, CRect(0, 0, 800, 600)},
        {"maximized", SW_MAXIMIZE, CRect()},
        {"restored", SW_RESTORE, CRect()},
    };
    for (const auto& size : sizes)
    {
        if (size.nShow != SW_SHOWNORMAL)
            ::ShowWindow(hFrame, size.nShow);
        else if (!size.rect.IsRectEmpty())
            ::MoveWindow(hFrame, size.rect.left, size.rect.top, size.rect.Width(),
                         size.rect.Height(), TRUE);
        Pump();
        // Each view is shown after the size changed and again while it shows.
        for (int pass = 0; pass < 2; ++pass)
        {
            for (const auto& mode : modes)
            {
                SCOPED_TRACE(std::string(size.name) + ", tab " + std::to_string(mode.nTab) +
                             (pass == 0 ? ", shown after the change" : ", shown before"));
                if (pass == 0)
                    Click(Control(pPane, mode.nTab));
                else
                {
                    Click(Control(pPane, mode.nTab));
                    // Half a size step while the view shows.
                    CRect frame;
                    ::GetWindowRect(hFrame, &frame);
                    if (!::IsZoomed(hFrame))
                        ::MoveWindow(hFrame, frame.left, frame.top, frame.Width() + 37,
                                     frame.Height() + 23, TRUE);
                    Pump();
                }
                CRect client;
                pPane->GetClientRect(&client);
                ASSERT_GT(client.Height(), 40);
                const HWND hView = mode.pView->GetSafeHwnd();
                EXPECT_TRUE(::IsWindowVisible(hView));
                EXPECT_EQ(RectInParent(hView), CRect(0, 20, client.Width(), client.Height() - 20));
                EXPECT_EQ(PointsNotShowing(pPane->GetSafeHwnd(), hView, 20, 20),
                          std::vector<CPoint>{});
                // The side menu fills the catalog pane likewise.
                CRect catalog;
                pCatalog->GetClientRect(&catalog);
                EXPECT_EQ(RectInParent(mode.pMenu->GetSafeHwnd()), catalog);
                EXPECT_EQ(
                    PointsNotShowing(pCatalog->GetSafeHwnd(), mode.pMenu->GetSafeHwnd(), 0, 0),
                    std::vector<CPoint>{});
            }
        }
    }
    SaveScreenshot(hFrame, "main_frame_after_sizes");
}

TEST_F(MainFrameTest, EachModeHasItsStatusHint)
{
    OpenFrame();
    const struct
    {
        int nMode;
        const char* hint;
    } cases[] = {{0, kPlanHint}, {1, kOfficeHint}, {2, ""}, {3, ""}, {-1, ""}};
    for (const auto& c : cases)
    {
        pFrame->SetViewMode(c.nMode);
        pFrame->UpdateStatusHint();
        EXPECT_EQ(StatusText(), c.hint) << c.nMode;
    }
}

TEST_F(MainFrameTest, AModeWithoutAViewIsStoredAndShowsNothingNew)
{
    OpenFrame();
    pFrame->SetViewMode(3);
    EXPECT_EQ(pFrame->GetViewMode(), 3);
    EXPECT_EQ(CMainFrame::GetModeView(), nullptr);
    EXPECT_EQ(pFrame->GetViewPagePane()->GetChild(), pFrame->Get3DView());
    EXPECT_TRUE(pFrame->Get3DView()->IsWindowVisible());
    EXPECT_EQ(pFrame->GetCatalogPane()->GetChild(), pFrame->Get3DMenu());
    pFrame->UpdateStatusHint();
    EXPECT_EQ(StatusText(), "");
}

TEST_F(MainFrameTest, TheWindowIsNeverSmallerThan800By600)
{
    OpenFrame();
    MINMAXINFO info{};
    ::SendMessageA(hFrame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 800);
    EXPECT_EQ(info.ptMinTrackSize.y, 600);
}

TEST_F(MainFrameTest, UndoAndRedoGoToTheActiveDocument)
{
    OpenFrame();
    // The 3D office is the active view from the start: its document is the
    // active document.
    EXPECT_EQ(pFrame->GetActiveView(), pFrame->Get3DView());
    EXPECT_EQ(UpdateOf(ID_EDIT_UNDO_ACTION).enabled, FALSE);
    EXPECT_EQ(UpdateOf(ID_EDIT_REDO_ACTION).enabled, FALSE);
    std::vector<std::string> journal;
    ASSERT_EQ(pDoc->Execute(new CJournalCommand(journal)), 0);
    EXPECT_EQ(UpdateOf(ID_EDIT_UNDO_ACTION).enabled, TRUE);
    EXPECT_EQ(UpdateOf(ID_EDIT_REDO_ACTION).enabled, FALSE);
    ::SendMessageA(hFrame, WM_COMMAND, ID_EDIT_UNDO_ACTION, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"execute", "undo"}));
    EXPECT_EQ(UpdateOf(ID_EDIT_UNDO_ACTION).enabled, FALSE);
    EXPECT_EQ(UpdateOf(ID_EDIT_REDO_ACTION).enabled, TRUE);
    ::SendMessageA(hFrame, WM_COMMAND, ID_EDIT_REDO_ACTION, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"execute", "undo", "execute"}));
    EXPECT_EQ(UpdateOf(ID_EDIT_UNDO_ACTION).enabled, TRUE);

    // No active view, so no active document: nothing to undo or redo.
    pFrame->SetActiveView(nullptr, FALSE);
    EXPECT_EQ(UpdateOf(ID_EDIT_UNDO_ACTION).enabled, FALSE);
    EXPECT_EQ(UpdateOf(ID_EDIT_REDO_ACTION).enabled, FALSE);
    ::SendMessageA(hFrame, WM_COMMAND, ID_EDIT_UNDO_ACTION, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"execute", "undo", "execute"}));
}

TEST_F(MainFrameTest, ZoomCommandsFollowThePlan)
{
    OpenFrame();
    EXPECT_EQ(UpdateOf(ID_VIEW_ZOOM_ALL).enabled, TRUE);
    EXPECT_EQ(UpdateOf(ID_VIEW_ZOOM_IN).checked, 0);
    ::SendMessageA(hFrame, WM_COMMAND, ID_VIEW_ZOOM_IN, 0);
    EXPECT_TRUE(pFrame->Get2DView()->IsZoomWindowMode());
    EXPECT_EQ(UpdateOf(ID_VIEW_ZOOM_IN).checked, 1);
    EXPECT_EQ(UpdateOf(ID_VIEW_ZOOM_IN).enabled, TRUE);
    // Zoom All shows everything and ends the zoom-window mode.
    ::SendMessageA(hFrame, WM_COMMAND, ID_VIEW_ZOOM_ALL, 0);
    EXPECT_FALSE(pFrame->Get2DView()->IsZoomWindowMode());
    EXPECT_EQ(UpdateOf(ID_VIEW_ZOOM_IN).checked, 0);
    // Printing is there while no preview shows.
    for (UINT nID : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PAGE_SETUP})
        EXPECT_EQ(UpdateOf(nID).enabled, TRUE) << nID;
}

TEST_F(MainFrameTest, OfSeveralDroppedFilesOnlyTheFirstOpens)
{
    OpenFrame();
    EXPECT_NE(pFrame->GetExStyle() & WS_EX_ACCEPTFILES, 0u);
    const std::vector<std::string> paths{"C:\\plans\\first.kst", "C:\\plans\\second.kst",
                                         "C:\\plans\\third.kst"};
    ::SendMessageA(hFrame, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths)), 0);
    EXPECT_EQ(app.opened, std::vector<std::string>{paths.front()});
}

TEST_F(MainFrameTest, AnEmptyProfileOpensTheWindowMaximizedAndClosingStoresIt)
{
    OpenFrame();
    EXPECT_TRUE(::IsZoomed(hFrame));
    CloseFrame();
    EXPECT_EQ(StoredInt("Maximized"), 1);
}

TEST_F(MainFrameTest, TheStoredPlaceComesBackUnlessItLiesOnTheScreenEdge)
{
    // A stored left of 0 puts the window where the system chooses, at the
    // stored size.
    StorePlacement(0, 333, 900, 700);
    OpenFrame();
    EXPECT_FALSE(::IsZoomed(hFrame));
    CRect rect;
    ::GetWindowRect(hFrame, &rect);
    EXPECT_NE(rect.top, 333);
    EXPECT_EQ(rect.Width(), 900);
    EXPECT_EQ(rect.Height(), 700);

    ::MoveWindow(hFrame, 120, 80, 1000, 720, TRUE);
    CloseFrame();
    EXPECT_EQ(StoredInt("Left"), 120);
    EXPECT_EQ(StoredInt("Top"), 80);
    EXPECT_EQ(StoredInt("Width"), 1000);
    EXPECT_EQ(StoredInt("Height"), 720);
    EXPECT_EQ(StoredInt("Maximized"), 0);

    OpenFrame();
    EXPECT_FALSE(::IsZoomed(hFrame));
    ::GetWindowRect(hFrame, &rect);
    EXPECT_EQ(rect, CRect(120, 80, 1120, 800));
}

TEST_F(MainFrameTest, AnOpenedDocumentsLayoutReachesTheViewsAndPanes)
{
    OpenFrame();
    CWksurf* pEmpty = pFrame->GetLayout();
    ASSERT_NE(pEmpty, nullptr);
    EXPECT_EQ(pFrame->Get2DView()->GetWorkSurface(), pEmpty);
    // The 3D view draws the frame's scene, which owns the layout.
    CWksurfScene* pScene = pFrame->GetScene();
    ASSERT_NE(pScene, nullptr);
    EXPECT_EQ(pFrame->Get3DView()->GetScene(), pScene);
    EXPECT_EQ(pScene->GetWksurf(), pEmpty);

    ASSERT_EQ(OpenSample(), pDoc);
    CWksurf* pLayout = pDoc->GetWorkSurface();
    ASSERT_NE(pLayout, nullptr);
    EXPECT_EQ(pFrame->GetLayout(), pLayout);
    EXPECT_EQ(pFrame->Get2DView()->GetWorkSurface(), pLayout);
    EXPECT_EQ(pFrame->Get3DView()->GetLayout(), pLayout);
    // The document was emptied first, which made a new scene; the opened
    // layout went into it.
    ASSERT_NE(pFrame->GetScene(), nullptr);
    EXPECT_EQ(pFrame->Get3DView()->GetScene(), pFrame->GetScene());
    EXPECT_EQ(pFrame->GetScene()->GetWksurf(), pLayout);
    // The office shows whole, on the sample's background colour.
    EXPECT_EQ(TextOf(Control(pFrame->GetViewPagePane(), IDC_STATUS_MODE)), "Complete Office");
    EXPECT_TRUE(::IsWindowEnabled(pFrame->GetViewPagePane()->GetSafeHwnd()));
    const COLORREF background = pFrame->Get3DView()->GetBackgroundColor();
    EXPECT_NEAR(GetRValue(background), 0xD0, 1);
    EXPECT_NEAR(GetGValue(background), 0xE0, 1);
    EXPECT_NEAR(GetBValue(background), 0xF0, 1);
    // The annotation pane edits the first note.
    const CStringList& notes = *pLayout->GetNotes();
    ASSERT_FALSE(notes.IsEmpty());
    EXPECT_EQ(pLayout->GetCurrentNotePosition(), notes.GetHeadPosition());
    EXPECT_EQ(std::string(pFrame->GetAnnotatePane()->m_strAnnotation.GetString()),
              notes.GetHead().GetString());
    EXPECT_EQ(TextOf(Control(pFrame->GetAnnotatePane(), IDC_ANNOTATION_EDIT)),
              notes.GetHead().GetString());
    // Notes can be placed on a loaded layout.
    EXPECT_TRUE(::IsWindowEnabled(Control(pFrame->Get2DMenu(), IDC_NOTE)));
    // A selection shows as a part of the office; a click that selects
    // nothing brings the whole office back.
    HWND hStatusMode = Control(pFrame->GetViewPagePane(), IDC_STATUS_MODE);
    pLayout->SelectAllItems();
    EXPECT_EQ(TextOf(hStatusMode), "Partial Office");
    pLayout->SelectByPick(CPoint2(1.0e6, 1.0e6));
    EXPECT_EQ(TextOf(hStatusMode), "Complete Office");
    SaveScreenshot(hFrame, "main_frame_sample_office");

    // An emptied document resets what the panes show once a view is active,
    // and the views get a new, empty layout.
    ActivateOfficeView();
    pFrame->Get3DView()->SetBackgroundColor(RGB(10, 20, 30));
    pFrame->GetViewPagePane()->SetLeadTimeCode("(5)");
    pFrame->GetViewPagePane()->SetValue(12.5);
    ASSERT_EQ(pTemplate->OpenDocumentFile(nullptr), pDoc);
    Pump();
    CViewPagePane* pPane = pFrame->GetViewPagePane();
    for (int nID : {IDC_STATUS_MODE, IDC_STATUS_VALUE, IDC_STATUS_LEAD_TIME})
        EXPECT_EQ(TextOf(Control(pPane, nID)), "") << nID;
    EXPECT_EQ(pPane->GetStatusMode(), 0);
    EXPECT_EQ(pFrame->Get3DView()->GetBackgroundColor(), RGB(255, 255, 255));
    EXPECT_FALSE(::IsWindowEnabled(Control(pFrame->Get2DMenu(), IDC_NOTE)));
    ASSERT_NE(pFrame->GetLayout(), nullptr);
    EXPECT_EQ(pFrame->GetLayout()->GetClusterCount(), 0);
    EXPECT_EQ(pFrame->Get2DView()->GetWorkSurface(), pFrame->GetLayout());
    ASSERT_NE(pFrame->GetScene(), nullptr);
    EXPECT_EQ(pFrame->Get3DView()->GetScene(), pFrame->GetScene());
    EXPECT_EQ(pFrame->GetScene()->GetWksurf(), pFrame->GetLayout());
}

TEST_F(MainFrameTest, AColourSchemeChangeReachesTheLabelsAndTheLogo)
{
    OpenFrame();
    CLabel* pTab = Tab(IDC_TAB_VIEW_3D);
    ASSERT_NE(pTab, nullptr);
    ASSERT_EQ(pTab->GetBkColor(), CViewPagePane::kActiveBackground);
    const HBITMAP hLogoBefore = pFrame->GetLogo().GetBitmap();
    ::SendMessageA(hFrame, WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(pTab->GetBkColor(), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(pTab->GetTextColor(), ::GetSysColor(COLOR_WINDOWTEXT));
    // The logo is laid onto the face colour again.
    EXPECT_NE(pFrame->GetLogo().GetBitmap(), nullptr);
    EXPECT_NE(pFrame->GetLogo().GetBitmap(), hLogoBefore);
}

TEST_F(MainFrameTest, TheLogoIsLaidOntoTheButtonFaceByItsAlpha)
{
    // Two pixels of a 32-bit picture: half opaque and fully transparent.
    const kst::testdoc::DibSection source(3, 1);
    ASSERT_TRUE(source);
    // Blue, green, red, alpha.
    const BYTE pixels[] = {50, 100, 200, 128, 30, 20, 10, 0, 1, 2, 3, 255};
    std::memcpy(source.Bits(), pixels, sizeof(pixels));

    kst::UniqueGdiObject<HBITMAP> blended =
        CMainFrame::BlendOntoColor(source.Bitmap(), RGB(240, 230, 220));
    ASSERT_TRUE(blended);
    BYTE out[12] = {};
    BITMAPINFO format = source.Info();
    const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
    ASSERT_EQ(::GetDIBits(screen.get(), blended.get(), 0, 1, out, &format, DIB_RGB_COLORS), 1);
    // (c * a + f * (255 - a)) / 255 per channel: red (200 * 128 + 240 *
    // 127) / 255 = 219, green (100 * 128 + 230 * 127) / 255 = 164, blue
    // (50 * 128 + 220 * 127) / 255 = 134.
    EXPECT_EQ(out[2], 219);
    EXPECT_EQ(out[1], 164);
    EXPECT_EQ(out[0], 134);
    // Transparent: the face; opaque: the picture.
    EXPECT_EQ(out[6], 240);
    EXPECT_EQ(out[5], 230);
    EXPECT_EQ(out[4], 220);
    EXPECT_EQ(out[10], 3);
    EXPECT_EQ(out[9], 2);
    EXPECT_EQ(out[8], 1);
}

} // namespace
