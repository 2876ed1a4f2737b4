// Frames: command routing through the active view, its document, the frame
// and the application; update-UI of menus and bars; accelerators; the title;
// the layout of bars and view; dropped files; closing.
#include "FrameTestSupport.h"

#include "framework/CmdUI.h"
#include "framework/Controls.h"
#include "framework/Menu.h"

#include <shlobj.h>

#include <cstring>
#include <cwchar>

using namespace kst::wndtest;

namespace
{

// Drives the fixture's frame, view, document and application with window messages and reads the
// outcome from journals, window texts and menu states. InitialUpdateFrame makes the view active,
// which puts the view and its document on the command route. It also writes to the application's
// journal, so command tests that call it clear the journal before sending anything. Helpers
// between the tests supply what the system or a bar would: a held Ctrl key, a bar that takes space
// and updates its buttons, and a drop handle.
class FrameTest : public FrameFixture
{
protected:
    // The first (and only) pop-up of the frame's menu.
    HMENU TestMenu() const { return ::GetSubMenu(::GetMenu(hFrame), 0); }
};

} // namespace

TEST_F(FrameTest, CommandsGoToTheActiveViewItsDocumentTheFrameThenTheApplication)
{
    pFrame->InitialUpdateFrame(&doc, FALSE);
    ASSERT_EQ(pFrame->GetActiveView(), pView);
    app.journal.clear();
    struct Case
    {
        UINT nID;
        const char* handledBy;
    };
    // The shared ids fix the order: ID_TEST_EVERYWHERE stops at the view, ID_TEST_DOC_AND_FRAME at
    // the document and ID_TEST_FRAME_AND_APP at the frame. The ids with one handler show that an
    // unclaimed command travels on.
    const Case cases[] = {
        {ID_TEST_VIEW_ONLY, "view"},      {ID_TEST_DOC_ONLY, "document"},
        {ID_TEST_FRAME_ONLY, "frame"},    {ID_TEST_APP_ONLY, "application"},
        {ID_TEST_EVERYWHERE, "view"},     {ID_TEST_DOC_AND_FRAME, "document"},
        {ID_TEST_FRAME_AND_APP, "frame"}, {ID_TEST_NOBODY, nullptr},
    };
    for (const Case& c : cases)
    {
        app.journal.clear();
        pFrame->SendMessage(WM_COMMAND, c.nID, 0);
        // Comparing the whole journal also shows that no later handler ran once one had taken the
        // command.
        EXPECT_EQ(app.journal, c.handledBy ? Journal{c.handledBy} : Journal{}) << c.nID;
        // Asks the same route without a message, for its return value. The handler may run again
        // here, so the journal is compared before this call and cleared at the top of the loop.
        EXPECT_EQ(pFrame->OnCmdMsg(c.nID, CN_COMMAND, nullptr, nullptr), c.handledBy != nullptr)
            << c.nID;
    }
}

TEST_F(FrameTest, WithoutAnActiveViewNeitherViewNorDocumentIsAsked)
{
    pFrame->SetActiveView(nullptr);
    pFrame->SendMessage(WM_COMMAND, ID_TEST_EVERYWHERE, 0);
    pFrame->SendMessage(WM_COMMAND, ID_TEST_DOC_ONLY, 0);
    // Two commands leave one entry: the first falls through to the frame, while the second finds
    // nobody, since the document is reached through the active view.
    EXPECT_EQ(app.journal, Journal{"frame"});
}

TEST_F(FrameTest, MenuItemsFollowTheirUpdateHandlersAndUnhandledOnesAreDisabled)
{
    pFrame->InitialUpdateFrame(&doc, FALSE);
    struct Case
    {
        UINT nID;
        bool bGrayed;
        bool bChecked;
        // With automatic disabling off.
        bool bGrayedWithoutAuto;
    };
    // Automatic disabling grays items without a command handler, so ID_TEST_NOBODY and
    // ID_TEST_CHECKED differ between the two passes. ID_TEST_DISABLED is gray in both because its
    // own update handler says so.
    const Case cases[] = {
        {ID_TEST_VIEW_ONLY, false, false, false},
        {ID_TEST_DOC_ONLY, false, false, false},
        {ID_TEST_FRAME_ONLY, false, false, false},
        {ID_TEST_APP_ONLY, false, false, false},
        {ID_TEST_NOBODY, true, false, false},
        {ID_TEST_DISABLED, true, false, true},
        // Ticked by its update handler, yet nobody runs it.
        {ID_TEST_CHECKED, true, true, false},
    };
    for (const BOOL bAuto : {TRUE, FALSE})
    {
        pFrame->m_bAutoMenuEnable = bAuto;
        const HMENU hMenu = TestMenu();
        // Gray left over from the automatic pass would look like a result of the manual one, so
        // the items start enabled in both.
        for (const Case& c : cases)
            ::EnableMenuItem(hMenu, c.nID, MF_BYCOMMAND | MF_ENABLED);
        // Windows sends this message just before a pop-up opens. The 0 is the position of the
        // pop-up, and FALSE says that it is not the window menu.
        pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu),
                            MAKELPARAM(0, FALSE));
        for (const Case& c : cases)
        {
            const UINT state = ::GetMenuState(hMenu, c.nID, MF_BYCOMMAND);
            EXPECT_EQ((state & MF_GRAYED) != 0, bAuto ? c.bGrayed : c.bGrayedWithoutAuto)
                << c.nID << (bAuto ? " auto" : " manual");
            EXPECT_EQ((state & MF_CHECKED) != 0, c.bChecked) << c.nID;
        }
    }
}

// Graying a menu item does not stop an accelerator or a sent WM_COMMAND, so the update handler has
// to be consulted when the command arrives as well.
TEST_F(FrameTest, ACommandItsUpdateHandlerDisabledDoesNotRun)
{
    pFrame->InitialUpdateFrame(&doc, FALSE);
    app.journal.clear();
    // From a menu (0) and from an accelerator (1).
    pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEST_DISABLED, 0), 0);
    pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEST_DISABLED, 1), 0);
    EXPECT_EQ(app.journal, Journal{});
}

namespace
{

// Holds the Ctrl key down in the calling thread's keyboard state.
class ControlKeyDown
{
public:
    // Accelerators read Ctrl from the thread's keyboard state and not from the key message, so a
    // posted K alone would not match Ctrl+K. The high bit, 0x80, marks a key as down. The general
    // and the left Ctrl key are both set, and the other keys keep their saved state.
    ControlKeyDown()
    {
        ::GetKeyboardState(m_saved);
        BYTE keys[256];
        std::memcpy(keys, m_saved, sizeof(keys));
        keys[VK_CONTROL] = 0x80;
        keys[VK_LCONTROL] = 0x80;
        ::SetKeyboardState(keys);
    }
    // Puts the whole saved table back, so that Ctrl does not stay down for later tests on this
    // thread.
    ~ControlKeyDown() { ::SetKeyboardState(m_saved); }

private:
    BYTE m_saved[256];
};

} // namespace

TEST_F(FrameTest, TheMessageLoopTranslatesTheFramesAccelerators)
{
    pFrame->InitialUpdateFrame(&doc, FALSE);
    app.m_pMainWnd = pFrame;
    // Drains what creating the windows left in the queue: the single PumpMessage below has to
    // fetch the key press and not an older message.
    PumpPending();
    app.journal.clear();
    ControlKeyDown control;
    // Ctrl+K is ID_TEST_EVERYWHERE, which the view takes first.
    ASSERT_TRUE(::PostMessageA(pView->GetSafeHwnd(), WM_KEYDOWN, 'K', 0x00250001));
    // The key was posted to the view, as if it had the focus, yet it is the frame's accelerators
    // that must translate it.
    ASSERT_TRUE(app.PumpMessage());
    EXPECT_EQ(app.journal, Journal{"view"});
}

TEST_F(FrameTest, TheTitleFollowsTheActiveDocument)
{
    pFrame->InitialUpdateFrame(&doc, TRUE);
    CString title;
    pFrame->GetWindowText(title);
    EXPECT_STREQ(title, "Plan - Test Frame");

    // Idle processing notices a title the frame was not told about.
    app.m_pMainWnd = pFrame;
    doc.RenameQuietly("Office");
    app.OnIdle(0);
    pFrame->GetWindowText(title);
    EXPECT_STREQ(title, "Office - Test Frame");
}

TEST_F(FrameTest, InitialUpdateReachesTheViewAndMakesItActive)
{
    pFrame->InitialUpdateFrame(&doc, FALSE);
    EXPECT_EQ(pFrame->GetActiveView(), pView);
    EXPECT_EQ(pFrame->GetActiveDocument(), &doc);
    // The base initial update asks the view to show the whole document.
    EXPECT_EQ(app.journal, (Journal{"initial update", "update 0"}));
}

namespace
{

// A tool bar as idle processing and the layout see it: it takes 24 pixels at
// the top and, when idle, asks its frame about three commands.
class CIdleBar : public CWnd
{
public:
    Journal journal;

protected:
    const CMessageMap* GetMessageMap() const override
    {
        static constexpr CMsgEntry entries[] = {
            CMsgEntry::On<WM_SIZEPARENT, &CIdleBar::OnSizeParent>(),
            CMsgEntry::On<WM_IDLEUPDATECMDUI, &CIdleBar::OnIdleUpdateCmdUI>(),
        };
        // The map names CWnd's own map as its base, so messages without an entry here still get
        // CWnd's handling.
        static const CMessageMap map{CWnd::GetMessageMap(), entries};
        return &map;
    }
    // The bars share one layout record: a bar cuts its strip from rect and leaves the rest to
    // whoever comes next. With rect from 0 to 300 the bar takes 0 to 24 and leaves 24 to 300. The
    // copy is made before the shared top moves, or the bar would land below its own strip.
    LRESULT OnSizeParent(WPARAM, LPARAM lParam)
    {
        auto* pLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
        CRect rect = pLayout->rect;
        rect.bottom = rect.top + 24;
        pLayout->rect.top += 24;
        AfxRepositionWindow(pLayout, m_hWnd, &rect);
        return 0;
    }
    // Sends its three ids along the parent frame's command route. wParam says whether ids without
    // a handler are to be disabled.
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
    {
        // What a button makes of its update.
        class CButtonCmdUI : public CCmdUI
        {
        public:
            void Enable(BOOL bOn) override
            {
                bEnabled = bOn;
                CCmdUI::Enable(bOn);
            }
            // Starts as on because an update that nobody objects to need not call Enable at all.
            BOOL bEnabled = TRUE;
        };
        for (UINT nID : {ID_TEST_VIEW_ONLY, ID_TEST_DISABLED, ID_TEST_NOBODY})
        {
            // A new object for each id, so that one command's off cannot carry over to the next.
            CButtonCmdUI state;
            state.m_nID = nID;
            state.DoUpdate(GetParentFrame(), static_cast<BOOL>(wParam));
            journal.push_back(std::to_string(nID) + (state.bEnabled ? " on" : " off"));
        }
        return 0;
    }
};

} // namespace

TEST_F(FrameTest, IdleTimeUpdatesTheBarsThroughTheirCommands)
{
    CIdleBar bar;
    ASSERT_TRUE(bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), pFrame,
                           AFX_IDW_TOOLBAR));
    pFrame->InitialUpdateFrame(&doc, TRUE);
    app.m_pMainWnd = pFrame;
    app.OnIdle(0);
    // ID_TEST_NOBODY is off although no handler said so, which shows that the idle pass asks for
    // automatic disabling.
    EXPECT_EQ(bar.journal, (Journal{std::to_string(ID_TEST_VIEW_ONLY) + " on",
                                    std::to_string(ID_TEST_DISABLED) + " off",
                                    std::to_string(ID_TEST_NOBODY) + " off"}));
}

TEST_F(FrameTest, TheViewFillsWhatTheBarsLeave)
{
    CIdleBar bar;
    // The 1 by 1 rectangle is a placeholder: the bar gets its real size when RecalcLayout makes it
    // answer WM_SIZEPARENT.
    ASSERT_TRUE(bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), pFrame,
                           AFX_IDW_TOOLBAR));
    pFrame->RecalcLayout();
    CRect client;
    pFrame->GetClientRect(&client);
    CRect view;
    pView->GetWindowRect(&view);
    // GetWindowRect answers in screen coordinates, so the rectangle is converted before it is
    // compared with the frame's client area.
    pFrame->ScreenToClient(&view);
    EXPECT_EQ(view, CRect(0, 24, client.right, client.bottom));
}

namespace
{

// An HDROP as the shell makes it: a DROPFILES header, then the names, each
// ended by a null, and one more null.
HGLOBAL MakeDrop(const std::vector<std::wstring>& names, bool bWide)
{
    std::wstring wide;
    for (const std::wstring& name : names)
        wide += name + L'\0';
    wide += L'\0';
    // Narrows one character at a time, which suits plain ASCII names like those used here.
    // Building from the iterators keeps the nulls between the names.
    std::string narrow(wide.begin(), wide.end());
    const size_t nBytes = bWide ? wide.size() * sizeof(wchar_t) : narrow.size();
    HGLOBAL hDrop = ::GlobalAlloc(GHND, sizeof(DROPFILES) + nBytes);
    auto* pDrop = static_cast<DROPFILES*>(::GlobalLock(hDrop));
    // An offset from the start of the header to the first name, not a pointer.
    pDrop->pFiles = sizeof(DROPFILES);
    pDrop->fWide = bWide;
    std::memcpy(reinterpret_cast<BYTE*>(pDrop) + sizeof(DROPFILES),
                bWide ? static_cast<const void*>(wide.data()) : narrow.data(), nBytes);
    ::GlobalUnlock(hDrop);
    return hDrop;
}

} // namespace

TEST_F(FrameTest, DroppedFilesAreOpenedThroughTheApplication)
{
    // The same names in either encoding must open the same files, in the order in which they were
    // dropped.
    for (const bool bWide : {false, true})
    {
        app.opened.clear();
        HGLOBAL hDrop = MakeDrop({L"C:\\plans\\first.kst", L"C:\\plans\\second.kst"}, bWide);
        pFrame->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop));
        EXPECT_EQ(app.opened,
                  (std::vector<std::string>{"C:\\plans\\first.kst", "C:\\plans\\second.kst"}))
            << (bWide ? "wide" : "narrow");
    }
}

TEST_F(FrameTest, ClosingTheFrameTakesItsViewsAlong)
{
    pFrame->InitialUpdateFrame(&doc, FALSE);
    pFrame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(hFrame));
    // The views go with the frame and take themselves off the document's list, while the document
    // itself lives on.
    EXPECT_EQ(doc.GetFirstViewPosition(), nullptr);
    // The window is already destroyed, so the fixture is not left with a dead handle.
    hFrame = nullptr;
}

TEST_F(FrameTest, TheMessageBarShowsPromptsAndReturnsToItsIdleText)
{
    // A plain static control can stand in for the status bar: the frame finds it by its id,
    // AFX_IDW_STATUS_BAR, and sets its window text.
    CStatic bar;
    ASSERT_TRUE(
        bar.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), pFrame, AFX_IDW_STATUS_BAR));
    auto barText = [&]
    {
        CString text;
        bar.GetWindowText(text);
        return std::string(text);
    };
    // A string id stands for the prompt before its line break.
    pFrame->SetMessageText(ID_TEST_VIEW_ONLY);
    EXPECT_EQ(barText(), "Runs in the view");
    pFrame->SetMessageText("Saving");
    EXPECT_EQ(barText(), "Saving");

    pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_TEST_VIEW_ONLY, MF_STRING),
                        reinterpret_cast<LPARAM>(TestMenu()));
    EXPECT_EQ(barText(), "Runs in the view");
    // Flags of 0xFFFF with a null menu are how Windows reports that the menu has closed, so the
    // prompt gives way to the idle text.
    pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(barText(), "Ready");
}
