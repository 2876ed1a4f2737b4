// The panes of the main frame at work, with real windows and messages: the
// view page pane's status texts and layout, the annotation pane taking typed
// text, the 2D menu's note mode, text sizes and grid, and the 3D menu's
// layout and display buttons.
#include "MainFrameTestSupport.h"

#include "app/AnnotatePane.h"
#include "app/Catalog2DMenu.h"
#include "app/Catalog3DMenu.h"
#include "app/CatalogPane.h"
#include "app/Label.h"
#include "app/OfficeView.h"
#include "app/PlanView.h"
#include "app/ViewPagePane.h"
#include "foundation/LocaleFormat.h"
#include "foundation/ProgramSettings.h"
#include "kstIO/FloorAndWallVariant.h"
#include "kstIO/NoteTextSize.h"
#include "kstIO/Wksurf.h"
#include "render/CacheObjectRendererBase.h"
#include "resources/resource.h"
#include "tests/support/FloorAndWallRecordWriter.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/TestDocumentWriter.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace kst::frametest;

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

// Sends each character straight to the edit, so its handling has finished before the next one goes
// out and no Pump is needed. The cast through unsigned char keeps a character above 127 from being
// sign-extended into a huge WPARAM.
void Type(HWND hEdit, const std::string& text)
{
    for (char c : text)
        ::SendMessageA(hEdit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
}

// Builds the expected amount with the system locale's own currency format, so the tests hold on a
// machine with other symbols or separators. The number has to be written with a point, as in
// "1234.50", whatever the locale. The buffer starts zeroed, so a failed call gives an empty
// string.
std::string Money(const char* number)
{
    char formatted[100] = {};
    ::GetCurrencyFormatA(LOCALE_SYSTEM_DEFAULT, 0, number, nullptr, formatted,
                         static_cast<int>(sizeof(formatted)));
    return formatted;
}

// The accessors dereference the frame's panes, so OpenFrame has to run before any of them. Tabs
// are clicked with posted mouse messages and menu buttons with BM_CLICK; both helpers pump
// afterwards, so that work the click left in the queue is done before a test looks at the result.
class PaneTest : public MainFrameFixture
{
protected:
    [[nodiscard]] CViewPagePane& Page() const { return *pFrame->GetViewPagePane(); }
    [[nodiscard]] CCatalog2DMenu& Menu2D() const { return *pFrame->Get2DMenu(); }
    [[nodiscard]] CCatalog3DMenu& Menu3D() const { return *pFrame->Get3DMenu(); }
    [[nodiscard]] std::string PageText(int nID) const { return TextOf(Control(&Page(), nID)); }
    void ClickTab(int nID) const { Click(Control(&Page(), nID)); }
    void PressButton(CWnd* pPane, int nID) const
    {
        ::SendMessageA(Control(pPane, nID), BM_CLICK, 0, 0);
        Pump();
    }
};

TEST_F(PaneTest, TheViewPagePaneShowsTheTotalTheLeadTimeAndTheStatus)
{
    OpenFrame();
    EXPECT_EQ(Page().GetValue(), -99.99);
    EXPECT_EQ(std::string(Page().GetLeadTimeCode().GetString()), "NO LEAD");

    // Zero and the initial -99.99 show as an empty field rather than as an amount, and 19.999
    // shows rounded as 20.00.
    const struct
    {
        double value;
        std::string text;
    } values[] = {{1234.5, Money("1234.50")}, {0.0, ""}, {19.999, Money("20.00")}, {-99.99, ""}};
    // Without a bill of materials' currency there is no code.
    SetCurrencyIndex(0);
    for (const auto& v : values)
    {
        Page().SetValue(v.value);
        // The pane keeps the number it was given: after 19.999 the getter still answers 19.999
        // although the text says 20.00.
        EXPECT_EQ(Page().GetValue(), v.value);
        EXPECT_EQ(PageText(IDC_STATUS_VALUE), v.text) << v.value;
    }
    // The document's currency code follows the amount.
    SetCurrencyIndex(3);
    // The index is changed before SetValue, because the text is put together from the amount and
    // the currency in one go.
    Page().SetValue(1234.5);
    EXPECT_EQ(PageText(IDC_STATUS_VALUE), Money("1234.50") + " USD");
    SetCurrencyIndex(1);
    Page().SetValue(20.0);
    EXPECT_EQ(PageText(IDC_STATUS_VALUE), Money("20.00") + " CAD");
    SetCurrencyIndex(0);

    // Pairs of the code handed in and the text expected on the pane.
    const struct
    {
        const char* code;
        const char* text;
    } leadTimes[] = {
        {"(std)", "Standard"},
        {"(5)", "5 Days or Less"},
        {"(7)", "SMB 10 Days or Less"},
        {"(10)", "10 Days or Less"},
        {"(20)", "20 Days or Less"},
        {"(99)", "Assigned"},
        // Codes compare exactly: anything else shows as it is.
        {"(STD)", "(STD)"},
        {"(30)", "(30)"},
        {"", ""},
    };
    for (const auto& l : leadTimes)
    {
        Page().SetLeadTimeCode(l.code);
        EXPECT_EQ(PageText(IDC_STATUS_LEAD_TIME), l.text) << l.code;
        // The getter answers the raw code and not the text: after "(5)" the pane shows "5 Days or
        // Less" but still returns "(5)".
        EXPECT_EQ(std::string(Page().GetLeadTimeCode().GetString()), l.code);
    }

    // Modes other than 1 and 2 are stored as 0 and show nothing. Mode 0 comes right after 2, so
    // its empty text proves that "Partial Office" was cleared and not merely never written.
    const struct
    {
        int mode;
        const char* text;
        int stored;
    } modes[] = {
        {1, "Complete Office", 1}, {2, "Partial Office", 2}, {0, "", 0}, {3, "", 0}, {-1, "", 0}};
    for (const auto& m : modes)
    {
        Page().SetStatusMode(m.mode);
        EXPECT_EQ(PageText(IDC_STATUS_MODE), m.text) << m.mode;
        EXPECT_EQ(Page().GetStatusMode(), m.stored) << m.mode;
    }

    Page().EnableProductOrderTab(FALSE);
    EXPECT_FALSE(::IsWindowEnabled(Control(&Page(), IDC_TAB_PRODUCT_ORDER)));
    Page().EnableProductOrderTab(TRUE);
    EXPECT_TRUE(::IsWindowEnabled(Control(&Page(), IDC_TAB_PRODUCT_ORDER)));
}

TEST_F(PaneTest, TheViewPagePaneLaysOutTabsViewAndStatusInThirds)
{
    OpenFrame();
    CRect client;
    Page().GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    // Integer division can leave one or two pixels over. With a width of 400, a is 133: the last
    // tab reaches to 401 and so covers the rest, while the last status field ends at 399.
    const int a = w / 3;
    const struct
    {
        int nID;
        CRect rect;
    } places[] = {
        {IDC_TAB_VIEW_3D, CRect(0, 0, a, 20)},
        {IDC_TAB_SELECT_2D, CRect(a, 0, 2 * a, 20)},
        {IDC_TAB_PRODUCT_ORDER, CRect(2 * a, 0, 3 * a + 2, 20)},
        {IDC_STATUS_MODE, CRect(0, h - 20, a, h)},
        {IDC_STATUS_VALUE, CRect(a, h - 20, 2 * a, h)},
        {IDC_STATUS_LEAD_TIME, CRect(2 * a, h - 20, 3 * a, h)},
    };
    for (const auto& p : places)
        EXPECT_EQ(RectInParent(Control(&Page(), p.nID)), p.rect) << p.nID;
    // The 3D view gets what the two strips of 20 pixels, tabs above and status below, leave free.
    EXPECT_EQ(RectInParent(pFrame->Get3DView()->GetSafeHwnd()), CRect(0, 20, w, h - 20));

    // The tabs are bold Arial of 16 pixels.
    for (int nID : {IDC_TAB_VIEW_3D, IDC_TAB_SELECT_2D, IDC_TAB_PRODUCT_ORDER})
    {
        LOGFONTA font{};
        ASSERT_NE(::GetObjectA(reinterpret_cast<HFONT>(
                                   ::SendMessageA(Control(&Page(), nID), WM_GETFONT, 0, 0)),
                               sizeof(font), &font),
                  0);
        EXPECT_STREQ(font.lfFaceName, "Arial");
        // A negative height asks for the character height itself, without the internal leading
        // that a positive cell height would include.
        EXPECT_EQ(font.lfHeight, -16);
        EXPECT_EQ(font.lfWeight, FW_BOLD);
    }
    EXPECT_EQ(PageText(IDC_TAB_VIEW_3D), "VIEW 3D");
    EXPECT_EQ(PageText(IDC_TAB_SELECT_2D), "SELECT 2D");
    EXPECT_EQ(PageText(IDC_TAB_PRODUCT_ORDER), "PRODUCT ORDER");
}

TEST_F(PaneTest, TypingIntoTheEmptyOfficeIsRefused)
{
    OpenFrame();
    // The watcher has to be in place before the key is sent, because SendMessage comes back only
    // after the edit's handling, message box included, is over.
    kst::testdoc::MessageBoxWatcher boxes;
    const HWND hEdit = Control(pFrame->GetAnnotatePane(), IDC_ANNOTATION_EDIT);
    Type(hEdit, "x");
    // One key gives exactly one box; the text is read only after this check, since front() needs
    // an entry.
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts().front(),
              "Unable to add annotations to this (default)\n empty office.  Once a file has been "
              "loaded\n for display this annotation box will become\nactive.");
    // The refused character must not stay in the edit, nor may the attempt mark the document as
    // changed.
    EXPECT_EQ(TextOf(hEdit), "");
    EXPECT_FALSE(pDoc->IsModified());
}

TEST_F(PaneTest, TypingIntoALoadedLayoutChangesItsCurrentNote)
{
    OpenFrame();
    // Opening the sample loads it into the document the frame already has, so pDoc stays the one
    // to ask.
    ASSERT_EQ(OpenSample(), pDoc);
    CWksurf* pLayout = pDoc->GetWorkSurface();
    ASSERT_NE(pLayout, nullptr);
    const HWND hEdit = Control(pFrame->GetAnnotatePane(), IDC_ANNOTATION_EDIT);
    // Kept to show at the end that the sample brought a note of its own, so that the typing really
    // replaced something.
    const std::string before = TextOf(hEdit);
    EXPECT_FALSE(pDoc->IsModified());

    ::SendMessageA(hEdit, EM_SETSEL, 0, -1);
    // The whole text is selected at this point, so the "S" replaces the old note and the remaining
    // characters follow it.
    Type(hEdit, "Ship by May");
    EXPECT_EQ(std::string(pLayout->GetNotes()->GetHead().GetString()), "Ship by May");
    EXPECT_TRUE(pDoc->IsModified());

    // A layout without notes gets one to hold the text.
    pLayout->SetNotes(nullptr);
    // Only the layout's notes are gone; the edit still holds "Ship by May" with the caret at its
    // end. The next character therefore stores the whole text, "Ship by May!", and not just the
    // "!".
    Type(hEdit, "!");
    ASSERT_EQ(pLayout->GetNotes()->GetCount(), 1);
    EXPECT_EQ(std::string(pLayout->GetNotes()->GetHead().GetString()), "Ship by May!");
    EXPECT_NE(before, "");
}

TEST_F(PaneTest, TheAnnotationPaneHasItsTitleAboveTheEdit)
{
    OpenFrame();
    CAnnotatePane* pPane = pFrame->GetAnnotatePane();
    CRect client;
    pPane->GetClientRect(&client);
    const HWND hTitle = Control(pPane, IDC_ANNOTATION_TITLE);
    // The title ends at 26 and the edit begins at 29, which leaves three pixels between them, and
    // three more stay free below the edit.
    EXPECT_EQ(RectInParent(Control(pPane, IDC_ANNOTATION_EDIT)),
              CRect(2, 29, client.Width(), client.Height() - 3));
    EXPECT_EQ(RectInParent(hTitle), CRect(1, 6, client.Width(), 26));
    EXPECT_EQ(TextOf(hTitle), "Annotation");
    // FromHandlePermanent gives only an object already attached to the window and never makes a
    // temporary one, so the cast really tests the class of the pane's own title.
    auto* pTitle = dynamic_cast<CLabel*>(CWnd::FromHandlePermanent(hTitle));
    ASSERT_NE(pTitle, nullptr);
    EXPECT_EQ(pTitle->GetBkColor(), CViewPagePane::kActiveBackground);
    EXPECT_EQ(pTitle->GetTextColor(), CViewPagePane::kActiveText);
    for (int nID : {IDC_ANNOTATION_COUNT, IDC_ANNOTATION_PREVIOUS, IDC_ANNOTATION_NEXT,
                    IDC_ANNOTATION_NEW, IDC_ANNOTATION_DELETE})
        EXPECT_FALSE(::IsWindowVisible(Control(pPane, nID))) << nID;
}

TEST_F(PaneTest, NoteModeNeedsALoadedLayoutAndEndsWithTheOtherViews)
{
    OpenFrame();
    ClickTab(IDC_TAB_SELECT_2D);
    // The empty office takes no notes.
    PressButton(&Menu2D(), IDC_NOTE);
    EXPECT_FALSE(Menu2D().IsNoteMode());

    ASSERT_EQ(OpenSample(), pDoc);
    struct Case
    {
        int nTab;
        bool bNoteModeAfter;
    };
    const Case cases[] = {
        {IDC_TAB_SELECT_2D, true},
        {IDC_TAB_VIEW_3D, false},
        {IDC_TAB_PRODUCT_ORDER, false},
    };
    // The button toggles, so it is pressed only when note mode is off. The first case leaves the
    // mode on, and a second press in the next round would end it; the second case switches it off,
    // so the third round presses again.
    for (const Case& c : cases)
    {
        ClickTab(IDC_TAB_SELECT_2D);
        if (!Menu2D().IsNoteMode())
            PressButton(&Menu2D(), IDC_NOTE);
        ASSERT_TRUE(Menu2D().IsNoteMode());
        ClickTab(c.nTab);
        EXPECT_EQ(Menu2D().IsNoteMode(), c.bNoteModeAfter) << c.nTab;
    }
    // The note button also ends note mode itself.
    ClickTab(IDC_TAB_SELECT_2D);
    // The last case ended note mode, so this press starts it and the next one ends it.
    PressButton(&Menu2D(), IDC_NOTE);
    ASSERT_TRUE(Menu2D().IsNoteMode());
    PressButton(&Menu2D(), IDC_NOTE);
    EXPECT_FALSE(Menu2D().IsNoteMode());
}

TEST_F(PaneTest, TheTextSizeListOffersWholeInchesAndSetsTheSizeOfNewNotes)
{
    OpenFrame();
    // The size is shared beyond this window, so it is kept here and put back at the end.
    const double previous = GetNoteTextSize();
    const HWND hList = Control(&Menu2D(), IDC_TEXT_SIZE);
    std::vector<std::string> entries;
    const int nCount = static_cast<int>(::SendMessageA(hList, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < nCount; ++i)
    {
        // CB_GETLBTEXT is not told how large the buffer is. The longest entry expected has three
        // characters and a terminator, far below 32.
        char text[32] = {};
        ::SendMessageA(hList, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        entries.emplace_back(text);
    }
    EXPECT_EQ(entries,
              (std::vector<std::string>{"4\"", "8\"", "16\"", "24\"", "32\"", "40\"", "48\""}));
    const int nSelected = static_cast<int>(::SendMessageA(hList, CB_GETCURSEL, 0, 0));
    // With nothing selected the list answers CB_ERR, which is -1 and no usable index for the
    // lookup below.
    ASSERT_GE(nSelected, 0);
    EXPECT_EQ(GetNoteTextSizeByIndex(nSelected), previous);

    ::SendMessageA(hList, CB_SETCURSEL, 4, 0);
    ::SendMessageA(Menu2D().GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_TEXT_SIZE, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(hList));
    // Entry 4, counted from 0, is 32". CB_SETCURSEL sends no notification to the parent, so the
    // test sends CBN_SELCHANGE itself; without it the menu would not learn of the new choice.
    EXPECT_EQ(GetNoteTextSize(), 32.0);
    SetNoteTextSize(previous);
}

TEST_F(PaneTest, TheGridBoxShowsTheGridAndKeepsTheSetting)
{
    // Read before the frame opens, since the box and the plan view are expected to start from the
    // stored setting.
    const bool previous = ShowGridSetting.Get();
    OpenFrame();
    C2DView* pPlan = pFrame->Get2DView();
    const HWND hBox = Control(&Menu2D(), IDC_SHOW_GRID);
    EXPECT_EQ(::SendMessageA(hBox, BM_GETCHECK, 0, 0) == BST_CHECKED, previous);
    EXPECT_EQ(pPlan->m_bShowGrid, previous);
    // Two presses, there and back: starting from true the expected values are false, then true.
    // The second press also leaves the setting as the test found it.
    for (bool bExpected : {!previous, previous})
    {
        PressButton(&Menu2D(), IDC_SHOW_GRID);
        EXPECT_EQ(pPlan->m_bShowGrid, bExpected);
        EXPECT_EQ(ShowGridSetting.Get(), bExpected);
    }
}

TEST_F(PaneTest, TheMenusLayTheirButtonsOutAroundTheMiddleOfThePane)
{
    OpenFrame();
    CRect catalog;
    pFrame->GetCatalogPane()->GetClientRect(&catalog);
    const int cxScroll = ::GetSystemMetrics(SM_CXVSCROLL);

    // The 3D menu: three columns of buttons around the middle.
    const int W = catalog.Width() - cxScroll - 1;
    // The width used leaves out a scroll bar and one pixel, whether or not a bar shows. If that
    // leaves 399, its half is 199, so L is 160 and R is 241, and the three columns of 79 pixels
    // begin at 78, 160 and 241.
    const int L = W / 2 - 39;
    const int R = W / 2 + 42;
    // The label height is measured instead of assumed, and the rows below are given in terms of
    // it.
    const int H = RectInParent(Control(&Menu3D(), IDC_DISPLAY_ALL_LABEL)).Height();
    // The rows lie 82 pixels apart, a button of 79 and a gap of 3. The labels above the first row
    // start at 20 and are H high, so with H at 16 the rows begin at 36, 118 and 200, and the floor
    // buttons at 301.
    const struct
    {
        int nID;
        CPoint at;
    } buttons3D[] = {
        {IDC_DISPLAY_ALL, {L - 82, H + 20}},  {IDC_NAV_UP, {L, H + 20}},
        {IDC_DISPLAY_PARTIAL, {R, H + 20}},   {IDC_NAV_LEFT, {L - 82, H + 102}},
        {IDC_NAV_RESET, {L, H + 102}},        {IDC_NAV_RIGHT, {R, H + 102}},
        {IDC_NAV_ZOOM_IN, {L - 82, H + 184}}, {IDC_NAV_DOWN, {L, H + 184}},
        {IDC_NAV_ZOOM_OUT, {R, H + 184}},     {IDC_FLOOR_TRANSPARENT, {L - 82, 2 * H + 269}},
        {IDC_FLOOR_SOLID, {L, 2 * H + 269}},  {IDC_FLOOR_FLAT, {R, 2 * H + 269}},
    };
    for (const auto& b : buttons3D)
        EXPECT_EQ(RectInParent(Control(&Menu3D(), b.nID)), CRect(b.at, CSize(79, 79))) << b.nID;
    // The third row ends at H + 263, and the heading follows three pixels below it. It spans the
    // three columns.
    EXPECT_EQ(RectInParent(Control(&Menu3D(), IDC_FLOOR_HEADING)),
              CRect(CPoint(L - 82, H + 266), CSize(243, H)));
    // The floor labels join their buttons without a gap: 2 * H + 269 plus 79 is 2 * H + 348.
    EXPECT_EQ(RectInParent(Control(&Menu3D(), IDC_FLOOR_SOLID_LABEL)),
              CRect(CPoint(L, 2 * H + 348), CSize(79, H)));
    const CRect allLabel = RectInParent(Control(&Menu3D(), IDC_DISPLAY_ALL_LABEL));
    EXPECT_EQ(allLabel.top, 20);
    // The left button covers L - 82 to L - 3, so its middle falls on half a pixel, L - 42.5. One
    // pixel of tolerance takes up the rounding of both divisions.
    EXPECT_LE(std::abs((allLabel.left + allLabel.right) / 2 - (L - 43)), 1);

    // The 2D menu: one column of buttons left of the middle.
    ClickTab(IDC_TAB_SELECT_2D);
    const int c = (catalog.Width() - cxScroll - 1) / 2;
    // Buttons and labels share their right edge at c - 42, since a label is 83 wide and begins 4
    // pixels further left. Downwards each control starts 3 pixels after the one before: 20 + 79 +
    // 3 is 102, and 102 + 23 + 3 is 128.
    const struct
    {
        int nID;
        CRect rect;
    } controls2D[] = {
        {IDC_SELECT_ALL, CRect(CPoint(c - 121, 20), CSize(79, 79))},
        {IDC_SELECT_ALL_LABEL, CRect(CPoint(c - 125, 102), CSize(83, 23))},
        {IDC_NOTE, CRect(CPoint(c - 121, 128), CSize(79, 79))},
        {IDC_NOTE_LABEL, CRect(CPoint(c - 125, 210), CSize(83, 23))},
    };
    for (const auto& control : controls2D)
        EXPECT_EQ(RectInParent(Control(&Menu2D(), control.nID)), control.rect) << control.nID;
    const CRect sizeLabel = RectInParent(Control(&Menu2D(), IDC_TEXT_SIZE_LABEL));
    EXPECT_EQ(sizeLabel.TopLeft(), CPoint(c - 36, 163));
    const CRect sizeList = RectInParent(Control(&Menu2D(), IDC_TEXT_SIZE));
    // The list begins 3 pixels right of the label, which starts at c - 36 and is as wide as its
    // text needs.
    EXPECT_EQ(sizeList.TopLeft(), CPoint(c - 33 + sizeLabel.Width(), 163));
    // The hidden Select None stays hidden.
    EXPECT_FALSE(::IsWindowVisible(Control(&Menu2D(), IDC_SELECT_NONE)));
    SaveScreenshot(pFrame->GetCatalogPane()->GetSafeHwnd(), "catalog_2d_menu");
}

TEST_F(PaneTest, ALowCatalogPaneScrollsTheFloorButtonsOfThe3DMenuIntoView)
{
    // The placement has to be stored before OpenFrame, so that the frame comes up too low for the
    // 3D menu.
    StorePlacement(20, 20, 800, 600);
    OpenFrame();
    const HWND hMenu = Menu3D().GetSafeHwnd();
    const HWND hLabel = Control(&Menu3D(), IDC_FLOOR_FLAT_LABEL);
    const int H = RectInParent(Control(&Menu3D(), IDC_DISPLAY_ALL_LABEL)).Height();
    // The contents end with the floor labels, which begin at 2 * H + 348 and are H high.
    const int nContents = 3 * H + 348;
    auto scrollBarShows = [hMenu]
    { return (::GetWindowLongA(hMenu, GWL_STYLE) & WS_VSCROLL) != 0; };
    CRect client;
    ::GetClientRect(hMenu, &client);
    // Without this there would be nothing to scroll and the positions below would prove nothing.
    ASSERT_LT(client.Height(), nContents);
    ASSERT_TRUE(scrollBarShows());
    // The scroll bar takes the room the layout keeps for it.
    EXPECT_FALSE((::GetWindowLongA(hMenu, GWL_STYLE) & WS_HSCROLL) != 0);
    EXPECT_EQ(RectInParent(hLabel).top, 2 * H + 348);
    EXPECT_GT(RectInParent(hLabel).bottom, client.bottom);

    ::SendMessageA(hMenu, WM_VSCROLL, SB_BOTTOM, 0);
    Pump();
    // The furthest scroll is the height that does not fit. With H at 16 the contents are 396 high;
    // a client height of 300 leaves 96, and the label moves from 380 to 284, so it ends exactly at
    // 300.
    const int nScrolled = nContents - client.Height();
    EXPECT_EQ(::GetScrollPos(hMenu, SB_VERT), nScrolled);
    EXPECT_EQ(RectInParent(hLabel).top, 2 * H + 348 - nScrolled);
    EXPECT_EQ(RectInParent(hLabel).bottom, client.bottom);
    EXPECT_EQ(RectInParent(Control(&Menu3D(), IDC_NAV_UP)).top, H + 20 - nScrolled);
    SaveScreenshot(hMenu, "catalog_3d_menu_scrolled");

    // A line back up, then a frame tall enough for everything: the bar goes
    // and the buttons are back where the layout puts them.
    ::SendMessageA(hMenu, WM_VSCROLL, SB_LINEUP, 0);
    // One line is 16 pixels, so the buttons come down by that much.
    EXPECT_EQ(RectInParent(hLabel).top, 2 * H + 348 - nScrolled + 16);
    ::MoveWindow(hFrame, 0, 0, 1000, 1000, TRUE);
    Pump();
    EXPECT_FALSE(scrollBarShows());
    // The menu was still scrolled when the frame grew, so the layout must also take the scroll
    // offset back to zero, not just drop the bar.
    EXPECT_EQ(RectInParent(hLabel).top, 2 * H + 348);
    EXPECT_EQ(RectInParent(Control(&Menu3D(), IDC_NAV_UP)).top, H + 20);
}

TEST_F(PaneTest, TheDisplayButtonsShowAllOrTheSelectedItems)
{
    OpenFrame();
    // Without a loaded layout the buttons do nothing.
    PressButton(&Menu3D(), IDC_DISPLAY_PARTIAL);
    ASSERT_EQ(OpenSample(), pDoc);
    CWksurf* pLayout = pDoc->GetWorkSurface();
    // Selecting everything also switches the layout to showing the selection, which gives the
    // first button a mode to leave.
    pLayout->SelectAllItems();
    ASSERT_TRUE(pLayout->IsShowSelectedMode());
    PressButton(&Menu3D(), IDC_DISPLAY_ALL);
    EXPECT_FALSE(pLayout->IsShowSelectedMode());
    PressButton(&Menu3D(), IDC_DISPLAY_PARTIAL);
    EXPECT_TRUE(pLayout->IsShowSelectedMode());

    // The floor buttons choose the layout's floor and wall display.
    const RCXCacheObject solid;
    const RCXCacheObject transparent;
    const RCXCacheObject flat;
    // The arguments go solid, transparent, flat, which is not the order in which the buttons are
    // pressed below.
    pLayout->SetFloorAndWallLists(solid, transparent, flat, 0);
    const struct
    {
        int nID;
        CWksurf::FloorAndWallList list;
    } floors[] = {{IDC_FLOOR_SOLID, CWksurf::solidList},
                  {IDC_FLOOR_FLAT, CWksurf::flatList},
                  {IDC_FLOOR_TRANSPARENT, CWksurf::transparentList}};
    // Transparent comes last, so the shared variant ends as the value that the next test's reset
    // also puts back.
    for (const auto& f : floors)
    {
        PressButton(&Menu3D(), f.nID);
        EXPECT_EQ(pLayout->GetCurrentFloorAndWallList().Get(),
                  pLayout->GetFloorAndWallList(f.list).Get())
            << f.nID;
    }
}

// The floor buttons set the program's floor-and-wall variant, which the open
// layout shows at once and every layout opened later shows too, and repaint
// the 3D office.
TEST_F(PaneTest, TheFloorButtonsSwitchTheVariantAndRepaintTheOffice)
{
    // A destructor does the reset, so it also happens when a failed ASSERT leaves the test early
    // and the choice does not reach later tests.
    struct VariantReset
    {
        ~VariantReset() { SetFloorAndWallVariant(nullptr, kFloorAndWallTransparent); }
    } variantReset;
    const std::string path = scratch.Path("walls.kst");
    {
        // The inner block ends the writer's life before the file is opened for reading. Records
        // and document are both written as version 74, so that they agree.
        kst::testdoc::FloorAndWallRecordWriter records(74);
        records.Solid().Color(0, 1, 0, 1).Transparent().Color(1, 0, 0, 1).Flat().Color(0, 0, 1, 1);
        records.End();
        kst::testdoc::TestDocumentWriter writer(scratch.WidePath("walls.kst"));
        writer.SetClassOfVersion(74);
        writer.WriteKestrinVersion(74);
        writer.WriteFloorAndWallItems(records);
    }
    OpenFrame();
    auto open = [&]
    {
        // The cast gives null when opening failed, which the ASSERT on the result then reports.
        auto* pOpened = dynamic_cast<CKstDoc*>(pTemplate->OpenDocumentFile(path.c_str()));
        Pump();
        return pOpened;
    };
    ASSERT_EQ(open(), pDoc);
    CWksurf* pLayout = pDoc->GetWorkSurface();
    ASSERT_NE(pLayout, nullptr);
    // The lists belong to the 3D view's renderer, which draws them.
    C3DOfficeView* pView = pFrame->Get3DView();
    // Needed before the owner is compared: with no renderer the cast below would give null, and a
    // list without an owner would pass as equal.
    ASSERT_NE(pView->GetRenderer(), nullptr);
    EXPECT_EQ(pLayout->GetFloorAndWallList(CWksurf::solidList)->GetOwner(),
              dynamic_cast<XCacheObjectRenderer*>(pView->GetRenderer()));
    // The 3D view has drawn the lists by now, which merges their commands,
    // so the lists are told apart by which object they are.
    EXPECT_EQ(pLayout->GetCurrentFloorAndWallList().Get(),
              pLayout->GetFloorAndWallList(CWksurf::transparentList).Get());

    const HWND hView = pView->GetSafeHwnd();
    // A hidden window gathers no update region, so the repaint check below needs a visible view.
    ASSERT_TRUE(::IsWindowVisible(hView));
    const struct
    {
        int nID;
        int variant;
        CWksurf::FloorAndWallList list;
    } floors[] = {{IDC_FLOOR_SOLID, kFloorAndWallSolid, CWksurf::solidList},
                  {IDC_FLOOR_FLAT, kFloorAndWallFlat, CWksurf::flatList},
                  {IDC_FLOOR_TRANSPARENT, kFloorAndWallTransparent, CWksurf::transparentList}};
    for (const auto& f : floors)
    {
        SCOPED_TRACE(f.nID);
        // Pending paints are done and the region is emptied first, so an update found after the
        // click can only come from it. PressButton would not do here, as its Pump would paint and
        // empty the region before the check.
        Pump();
        ::ValidateRect(hView, nullptr);
        // The click runs the command before it returns; the repaint waits in
        // the view's update region.
        ::SendMessageA(Control(&Menu3D(), f.nID), BM_CLICK, 0, 0);
        EXPECT_TRUE(::GetUpdateRect(hView, nullptr, FALSE));
        EXPECT_EQ(GetFloorAndWallVariant(), f.variant);
        // The program's variant, the menu's own mode and the layout's current list have to agree
        // after each click. The view started as transparent, so each of the three clicks is a real
        // change.
        EXPECT_EQ(Menu3D().GetFloorMode(), f.variant);
        EXPECT_EQ(pLayout->GetCurrentFloorAndWallList().Get(),
                  pLayout->GetFloorAndWallList(f.list).Get());
        Pump();
    }

    // A layout opened after a choice shows the chosen list from the start.
    PressButton(&Menu3D(), IDC_FLOOR_FLAT);
    ASSERT_EQ(open(), pDoc);
    // Opening replaces the work surface inside the same document, so the pointer has to be fetched
    // again.
    pLayout = pDoc->GetWorkSurface();
    ASSERT_NE(pLayout, nullptr);
    EXPECT_EQ(pLayout->GetCurrentFloorAndWallList().Get(),
              pLayout->GetFloorAndWallList(CWksurf::flatList).Get());
}

} // namespace
