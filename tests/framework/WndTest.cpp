// Windows and their message tables: attachment before the first message,
// unpacking of the arguments, registered messages, derived tables, default
// processing, subclassing, reflection to controls and the bars' layout.
#include "framework/Wnd.h"
#include "framework/Controls.h"
#include "framework/DC.h"
#include "framework/Handles.h"

#include "WndTestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <set>
#include <string>

using kst::wndtest::Journal;

namespace
{

// The number is handed out at run time, the same for the same string in a session, so it is no
// constant expression. That is why the table takes it as a function argument, while the fixed
// messages are template arguments; the constexpr entry has to refer to this variable, not hold its
// value.
const UINT WM_TEST_REGISTERED = ::RegisterWindowMessageA("Kst.WndTest.Registered");

// Handlers and expected texts both format handles through this function, so the exact form "%p"
// gives does not matter to the comparisons.
std::string Hex(const void* p)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%p", p);
    return text;
}

// Writes what each handler received into its journal, as text.
class CRecordingWnd : public CWnd
{
public:
    // Notes the number before the table is consulted, so messages without an entry, such as
    // WM_NCCREATE, are counted too.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        seen.insert(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }

    // One line per handler call, in order of arrival. Creation writes here as well, so tests clear
    // it before the messages they want to check.
    Journal journal;
    std::set<UINT> seen;
    void* pCreateParams = nullptr;

protected:
    // Lookup starts at the table returned here and goes on to the base's table through the link in
    // the map. The virtual call reaches the most derived class, so its entries come first.
    const CMessageMap* GetMessageMap() const override
    {
        // Each handler has its own parameter list, and the entry for its message unpacks wParam
        // and lParam to fit. The one WM_CTLCOLOR entry answers for the separate WM_CTLCOLORSTATIC,
        // WM_CTLCOLOREDIT and similar messages.
        static constexpr CMsgEntry entries[] = {
            CMsgEntry::On<WM_CREATE, &CRecordingWnd::OnCreate>(),
            CMsgEntry::On<WM_SIZE, &CRecordingWnd::OnSize>(),
            CMsgEntry::On<WM_LBUTTONDOWN, &CRecordingWnd::OnLButtonDown>(),
            CMsgEntry::On<WM_MOUSEWHEEL, &CRecordingWnd::OnMouseWheel>(),
            CMsgEntry::On<WM_KEYDOWN, &CRecordingWnd::OnKeyDown>(),
            CMsgEntry::On<WM_SETCURSOR, &CRecordingWnd::OnSetCursor>(),
            CMsgEntry::On<WM_TIMER, &CRecordingWnd::OnTimer>(),
            CMsgEntry::On<WM_HSCROLL, &CRecordingWnd::OnHScroll>(),
            CMsgEntry::On<WM_ERASEBKGND, &CRecordingWnd::OnEraseBkgnd>(),
            CMsgEntry::On<WM_MOVE, &CRecordingWnd::OnMove>(),
            CMsgEntry::On<WM_CTLCOLOR, &CRecordingWnd::OnCtlColor>(),
            CMsgEntry::Registered<&CRecordingWnd::OnRegistered>(WM_TEST_REGISTERED),
        };
        // Built on the first call and kept, since callers get a pointer to it. The base must be
        // named explicitly: an unqualified GetMessageMap() would call this override again without
        // end.
        static const CMessageMap map{CWnd::GetMessageMap(), entries};
        return &map;
    }

    // Keeps the creation parameter for the test and returns the base's answer; an answer of -1
    // would make the system abandon the window.
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        journal.push_back("create");
        pCreateParams = lpcs->lpCreateParams;
        return CWnd::OnCreate(lpcs);
    }
    void OnSize(UINT nType, int cx, int cy)
    {
        journal.push_back("size " + std::to_string(nType) + " " + std::to_string(cx) + " " +
                          std::to_string(cy));
    }
    void OnLButtonDown(UINT nFlags, CPoint point)
    {
        journal.push_back("lbuttondown " + std::to_string(nFlags) + " " + std::to_string(point.x) +
                          " " + std::to_string(point.y));
    }
    // zDelta is signed, negative when the wheel turns towards the user. The TRUE returned becomes
    // the result of the message, which the test compares.
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
    {
        journal.push_back("wheel " + std::to_string(nFlags) + " " + std::to_string(zDelta) + " " +
                          std::to_string(pt.x) + " " + std::to_string(pt.y));
        return TRUE;
    }
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        journal.push_back("keydown " + std::to_string(nChar) + " " + std::to_string(nRepCnt) + " " +
                          std::to_string(nFlags));
    }
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
    {
        journal.push_back(std::string("setcursor ") + (pWnd == this ? "self" : "other") + " " +
                          std::to_string(nHitTest) + " " + std::to_string(message));
        return TRUE;
    }
    void OnTimer(UINT_PTR nIDEvent) { journal.push_back("timer " + std::to_string(nIDEvent)); }
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
    {
        journal.push_back("hscroll " + std::to_string(nSBCode) + " " + std::to_string(nPos) + " " +
                          (pScrollBar == nullptr ? "none" : "bar"));
    }
    // The handle inside the CDC must be the very one sent in wParam; TRUE tells the system that
    // the background is done.
    BOOL OnEraseBkgnd(CDC* pDC)
    {
        journal.push_back("erase " + Hex(pDC->GetSafeHdc()));
        return TRUE;
    }
    void OnMove(int x, int y)
    {
        journal.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    }
    // A stock brush belongs to the system, so nobody has to delete it, and asking for it again
    // gives the same handle to compare with.
    HBRUSH OnCtlColor(CDC*, CWnd* pWnd, UINT nCtlColor)
    {
        journal.push_back("ctlcolor " + std::to_string(nCtlColor) + " " +
                          Hex(pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr));
        return static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
    }
    // Mixes both parameters into the result, so a swapped or lost one shows: 3 and 4 give 3 * 1000
    // + 4 = 3004.
    LRESULT OnRegistered(WPARAM wParam, LPARAM lParam)
    {
        journal.push_back("registered");
        return static_cast<LRESULT>(wParam) * 1000 + lParam;
    }
};

// Takes WM_SIZE over from its base; everything else stays the base's.
class CDerivedWnd : public CRecordingWnd
{
protected:
    // Names CRecordingWnd's table as the base, not CWnd's; linking to CWnd directly would lose all
    // the recording handlers.
    const CMessageMap* GetMessageMap() const override
    {
        static constexpr CMsgEntry entries[] = {
            CMsgEntry::On<WM_SIZE, &CDerivedWnd::OnSize>(),
        };
        static const CMessageMap map{CRecordingWnd::GetMessageMap(), entries};
        return &map;
    }
    // Hides the base's OnSize without overriding it, as that one is not virtual. It runs because
    // the entry above is found before the base's, which still points to CRecordingWnd::OnSize.
    void OnSize(UINT, int cx, int) { journal.push_back("derived size " + std::to_string(cx)); }
};

// Gives each test a fresh, hidden top-level window with an attached recorder and an empty journal.
class WndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The address of marker travels as the creation parameter. A fatal failure here keeps the
        // test body from running on a window that does not exist.
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "Recording", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                 nullptr, nullptr, &marker));
        wnd.journal.clear();
    }

    // Only its address is used, as a value that can be recognised again in WM_CREATE.
    int marker = 0;
    CRecordingWnd wnd;
};

} // namespace

TEST_F(WndTest, TheObjectHearsTheWindowFromItsFirstMessageOn)
{
    // A second window is needed, because SetUp has already cleared the creation lines from the
    // journal of wnd.
    CRecordingWnd early;
    ASSERT_TRUE(early.CreateEx(0, nullptr, "Early", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                               nullptr, &marker));
    // The system sends WM_NCCREATE while the creating call is still running, before WM_CREATE.
    // Seeing it means the object was attached before the call returned.
    EXPECT_TRUE(early.seen.count(WM_NCCREATE));
    ASSERT_FALSE(early.journal.empty());
    // WM_CREATE has to come before the first WM_SIZE and WM_MOVE; earlier messages such as
    // WM_NCCREATE have no entry and so leave no line.
    EXPECT_EQ(early.journal.front(), "create");
    EXPECT_EQ(early.pCreateParams, &marker);
    EXPECT_EQ(CWnd::FromHandlePermanent(early.GetSafeHwnd()), &early);
}

TEST_F(WndTest, HandlersGetTheArgumentsUnpacked)
{
    const HWND hWnd = wnd.GetSafeHwnd();
    // The erase and colour messages carry a device context in wParam, so they are sent with a real
    // one belonging to this window.
    const kst::UniqueWindowDC windowDC(hWnd);
    const HDC hdc = windowDC.get();
    struct Case
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::string expected;
        LRESULT result;
    };
    // The expected texts follow from the packing: MK_LBUTTON | MK_SHIFT is 1 | 4 = 5; 0x00410003
    // splits into repeat count 3 and 0x41 = 65; VK_F6 is 117; HTCLIENT is 1 and WM_MOUSEMOVE 512.
    // The WORD casts keep a negative number to 16 bits, so it cannot spill into the other half,
    // and the unpacking must restore the sign.
    const Case cases[] = {
        {WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480), "size 2 640 480", 0},
        // Coordinates are signed: a point left of the window is negative.
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(static_cast<WORD>(-5), 7),
         "lbuttondown 5 -5 7", 0},
        {WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-240)), MAKELPARAM(100, 200),
         "wheel 8 -240 100 200", TRUE},
        // Repeat count in the low word of lParam, scan code and flags above.
        {WM_KEYDOWN, VK_F6, 0x00410003, "keydown 117 3 65", 0},
        {WM_SETCURSOR, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE),
         "setcursor self 1 512", TRUE},
        {WM_TIMER, 42, 0, "timer 42", 0},
        // A window's own scroll bar comes without a control.
        {WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 300), 0, "hscroll 5 300 none", 0},
        {WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0, "erase " + Hex(hdc), TRUE},
        {WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(-20), 30), "move -20 30", 0},
        {WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hWnd),
         "ctlcolor " + std::to_string(CTLCOLOR_STATIC) + " " + Hex(hWnd),
         reinterpret_cast<LRESULT>(::GetStockObject(GRAY_BRUSH))},
        {WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hWnd),
         "ctlcolor " + std::to_string(CTLCOLOR_EDIT) + " " + Hex(hWnd),
         reinterpret_cast<LRESULT>(::GetStockObject(GRAY_BRUSH))},
        {WM_TEST_REGISTERED, 3, 4, "registered", 3004},
    };
    for (const Case& c : cases)
    {
        wnd.journal.clear();
        // Sent through the plain handle, so it takes the way of a system message through the
        // window procedure. Within one thread SendMessage returns after the handler has run, so no
        // message loop is needed.
        const LRESULT result = ::SendMessageA(hWnd, c.message, c.wParam, c.lParam);
        // The whole journal is compared, so a second handler call fails the case as much as a
        // missing one.
        EXPECT_EQ(wnd.journal, Journal{c.expected}) << "message " << c.message;
        EXPECT_EQ(result, c.result) << "message " << c.message;
    }
}

TEST_F(WndTest, MessagesWithoutAnEntryGetTheDefaultProcessing)
{
    ::SendMessageA(wnd.GetSafeHwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Renamed"));
    // The text can be read back because WM_SETTEXT, which has no entry, went on to the default
    // processing that stores it.
    CString text;
    wnd.GetWindowText(text);
    EXPECT_STREQ(text, "Renamed");
    EXPECT_TRUE(wnd.journal.empty());
}

TEST_F(WndTest, ADerivedTableOverridesItsBaseAndKeepsTheRest)
{
    CDerivedWnd derived;
    ASSERT_TRUE(derived.CreateEx(0, nullptr, "Derived", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                 nullptr, nullptr));
    derived.journal.clear();
    // One line must come of this. If the base's entry ran as well, "size 0 77 88" would stand in
    // the journal too.
    derived.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(77, 88));
    // The derived table has no WM_TIMER, so this is answered through the link to the base's table.
    derived.SendMessage(WM_TIMER, 5);
    EXPECT_EQ(derived.journal, (Journal{"derived size 77", "timer 5"}));
}

TEST_F(WndTest, HandleMapKnowsAttachedWindowsAndStandsInForOthers)
{
    // Made directly through the system, so no CWnd object knows of this window at first.
    const kst::UniqueWindow foreign(::CreateWindowExA(0, "STATIC", "foreign", WS_POPUP, 0, 0, 10,
                                                      10, nullptr, nullptr, nullptr, nullptr));
    const HWND hForeign = foreign.get();
    ASSERT_NE(hForeign, nullptr);
    EXPECT_EQ(CWnd::FromHandle(wnd.GetSafeHwnd()), &wnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(hForeign), nullptr);
    // FromHandle makes a temporary object where the permanent lookup finds none, and gives the
    // same one for the same handle until the temporary map is emptied.
    CWnd* pTemporary = CWnd::FromHandle(hForeign);
    ASSERT_NE(pTemporary, nullptr);
    EXPECT_EQ(pTemporary->GetSafeHwnd(), hForeign);
    EXPECT_EQ(CWnd::FromHandle(hForeign), pTemporary);
    // pTemporary must not be used from here on, since the temporary objects go with their map.
    CWnd::DeleteTempMap();
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);

    // A window can have one object only.
    CWnd other;
    // The handle already belongs to wnd, so the attachment is refused and other stays free for the
    // next one.
    EXPECT_FALSE(other.Attach(wnd.GetSafeHwnd()));
    ASSERT_TRUE(other.Attach(hForeign));
    EXPECT_EQ(CWnd::FromHandlePermanent(hForeign), &other);
    // Detaching takes the object out of the permanent map and hands the handle back; foreign
    // remains the owner that ends the window.
    EXPECT_EQ(other.Detach(), hForeign);
    EXPECT_EQ(CWnd::FromHandlePermanent(hForeign), nullptr);
}

namespace
{

// Lives on the heap and goes with its window.
class CSelfDeletingWnd : public CWnd
{
public:
    // The counter is held by reference because the object is already deleted when the test reads
    // it.
    explicit CSelfDeletingWnd(int& nPostNcDestroy, bool bRefuseCreate = false,
                              bool bRefusePreCreate = false)
        : m_nPostNcDestroy(nPostNcDestroy), m_bRefuseCreate(bRefuseCreate),
          m_bRefusePreCreate(bRefusePreCreate)
    {
    }

    // Answering FALSE stops the creation before there is any window, which is the earlier of the
    // two failures tested.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        return !m_bRefusePreCreate && CWnd::PreCreateWindow(cs);
    }

protected:
    void PostNcDestroy() override
    {
        // Count first: after the delete the members, including the reference to the counter, are
        // gone. Nothing may touch the object afterwards, neither here nor in the caller.
        ++m_nPostNcDestroy;
        delete this;
    }
    const CMessageMap* GetMessageMap() const override
    {
        static constexpr CMsgEntry entries[] = {
            CMsgEntry::On<WM_CREATE, &CSelfDeletingWnd::OnCreate>(),
        };
        static const CMessageMap map{CWnd::GetMessageMap(), entries};
        return &map;
    }
    // On -1 the system destroys the half-made window and the creating call returns no handle.
    int OnCreate(LPCREATESTRUCT) { return m_bRefuseCreate ? -1 : 0; }

private:
    int& m_nPostNcDestroy;
    bool m_bRefuseCreate;
    bool m_bRefusePreCreate;
};

} // namespace

TEST_F(WndTest, AnObjectHearsPostNcDestroyOnceAfterItsWindowWent)
{
    int nPostNcDestroy = 0;
    // No delete follows in the test, as PostNcDestroy does it; the object must therefore not live
    // on the stack.
    auto* pWnd = new CSelfDeletingWnd(nPostNcDestroy);
    ASSERT_TRUE(pWnd->CreateEx(0, nullptr, "Self", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Copied now, because pWnd points to a deleted object once DestroyWindow returns.
    const HWND hWnd = pWnd->GetSafeHwnd();
    EXPECT_TRUE(pWnd->DestroyWindow());
    EXPECT_EQ(nPostNcDestroy, 1);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

TEST_F(WndTest, AFailedCreationEndsWithPostNcDestroyWhereverItFailed)
{
    struct Case
    {
        const char* name;
        bool bRefuseCreate;
        bool bRefusePreCreate;
    };
    // The two failures reach PostNcDestroy by different ways. A refused WM_CREATE leaves a window
    // that the system takes down with its closing messages; a refused PreCreateWindow has no
    // window to send any, so CreateEx has to see to the call itself.
    for (const Case& c :
         {Case{"WM_CREATE refused", true, false}, Case{"PreCreateWindow refused", false, true}})
    {
        int nPostNcDestroy = 0;
        auto* pWnd = new CSelfDeletingWnd(nPostNcDestroy, c.bRefuseCreate, c.bRefusePreCreate);
        // The object has deleted itself by the time FALSE comes back, so the loop neither uses nor
        // deletes pWnd again.
        EXPECT_FALSE(
            pWnd->CreateEx(0, nullptr, "Refused", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr))
            << c.name;
        // Zero would mean a leaked object, two a second delete of the same one.
        EXPECT_EQ(nPostNcDestroy, 1) << c.name;
    }
}

TEST_F(WndTest, TheObjectGoingFirstTakesItsWindowAlong)
{
    HWND hWnd = nullptr;
    {
        // Its class has no destructor of its own, so the window is ended by the base's. By then
        // virtual calls no longer reach CRecordingWnd, and its handlers hear nothing of the end.
        CRecordingWnd scoped;
        ASSERT_TRUE(
            scoped.CreateEx(0, nullptr, "Scoped", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        // Kept outside the block to ask about the window after the object has gone.
        hWnd = scoped.GetSafeHwnd();
    }
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

namespace
{

// An edit control whose typing we watch; the control still does its work.
class CWatchedEdit : public CWnd
{
public:
    Journal journal;

protected:
    const CMessageMap* GetMessageMap() const override
    {
        static constexpr CMsgEntry entries[] = {
            CMsgEntry::On<WM_CREATE, &CWatchedEdit::OnCreate>(),
            CMsgEntry::On<WM_CHAR, &CWatchedEdit::OnChar>(),
        };
        static const CMessageMap map{CWnd::GetMessageMap(), entries};
        return &map;
    }
    // Passing WM_CREATE on lets the edit control set itself up; it could not hold text otherwise.
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        journal.push_back("create");
        return CWnd::OnCreate(lpcs);
    }
    // Writes the character down first, then hands it on. Without the call to the base the control
    // would never insert it, and the texts read back in the tests would be empty.
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        journal.push_back(std::string("char ") + static_cast<char>(nChar));
        CWnd::OnChar(nChar, nRepCnt, nFlags);
    }
};

} // namespace

TEST_F(WndTest, SystemClassesAreAttachedFromTheirCreationOn)
{
    CWatchedEdit edit;
    // The window procedure of "EDIT" belongs to the system, yet the object must be in front of it
    // before Create returns; edit is a child of the fixture's window with the ID 7.
    ASSERT_TRUE(edit.Create("EDIT", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &wnd, 7));
    EXPECT_EQ(edit.journal, Journal{"create"});
    // The 1 is the repeat count in the low word of lParam.
    edit.SendMessage(WM_CHAR, 'x', 1);
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "x");
    EXPECT_EQ(edit.GetDlgCtrlID(), 7);
}

TEST_F(WndTest, SubclassingAddsTheTableInFrontOfTheControlsOwnProcedure)
{
    // Created without an object, so its WM_CREATE is long past when SubclassWindow comes; the
    // journal therefore has no "create" line.
    const HWND hEdit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 100, 20, wnd.GetSafeHwnd(),
                                         nullptr, nullptr, nullptr);
    ASSERT_NE(hEdit, nullptr);
    CWatchedEdit edit;
    ASSERT_TRUE(edit.SubclassWindow(hEdit));
    ::SendMessageA(hEdit, WM_CHAR, 'a', 1);
    // Gives the control its own procedure back, so the "b" that follows is typed without the
    // object hearing it.
    EXPECT_EQ(edit.UnsubclassWindow(), hEdit);
    ::SendMessageA(hEdit, WM_CHAR, 'b', 1);

    EXPECT_EQ(edit.journal, Journal{"char a"});
    char text[16] = {};
    ::GetWindowTextA(hEdit, text, sizeof(text));
    // Both letters arrive: "a" through the table and on to the control, "b" directly. The window
    // itself stays and goes later with its parent.
    EXPECT_STREQ(text, "ab");
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), nullptr);
}

namespace
{

// A button that answers its own notifications and colours.
class CSelfServingButton : public CButton
{
public:
    // Refers to the parent's journal, so one list shows who answered and in which order.
    Journal& journal;
    // Null means that the button has no colour of its own and leaves the choice to the parent.
    HBRUSH hBrush = nullptr;
    BOOL bLetParentSeeDoubleClicks = FALSE;

    explicit CSelfServingButton(Journal& j) : journal(j) {}

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        journal.push_back("button draws item " + std::to_string(lpDIS->itemID));
    }

protected:
    // The Reflect entries match messages that are sent to the parent and handed back to the
    // control they concern. OnClicked returns nothing and so counts as having handled its
    // notification; OnDoubleClicked decides by its answer.
    const CMessageMap* GetMessageMap() const override
    {
        static constexpr CMsgEntry entries[] = {
            CMsgEntry::ReflectCommand<&CSelfServingButton::OnClicked>(BN_CLICKED),
            CMsgEntry::ReflectCommand<&CSelfServingButton::OnDoubleClicked>(BN_DOUBLECLICKED),
            CMsgEntry::ReflectNotify<&CSelfServingButton::OnClick>(NM_CLICK),
            CMsgEntry::Reflect<WM_CTLCOLOR, &CSelfServingButton::CtlColor>(),
        };
        static const CMessageMap map{CButton::GetMessageMap(), entries};
        return &map;
    }
    void OnClicked() { journal.push_back("button clicked"); }
    // TRUE ends the handling at the button, FALSE lets the parent's entry run as well.
    BOOL OnDoubleClicked()
    {
        journal.push_back("button double-clicked");
        return !bLetParentSeeDoubleClicks;
    }
    // What is written to pResult becomes the result of WM_NOTIFY; 11 here and 22 in the parent
    // tell the two apart.
    void OnClick(NMHDR* pNMHDR, LRESULT* pResult)
    {
        journal.push_back("button NM_CLICK " + std::to_string(pNMHDR->idFrom));
        *pResult = 11;
    }
    HBRUSH CtlColor(CDC*, UINT nCtlColor)
    {
        journal.push_back("button colour " + std::to_string(nCtlColor));
        return hBrush;
    }
};

// Shared by the button's creation, the parent's tables and the messages sent, which must agree or
// the parent's entries would not match.
constexpr UINT kButtonId = 300;

// The parent of the button, with handlers for the same notifications.
class CParentWnd : public CWnd
{
public:
    Journal journal;

protected:
    const CMessageMap* GetMessageMap() const override
    {
        static constexpr CMsgEntry entries[] = {
            CMsgEntry::On<WM_CTLCOLOR, &CParentWnd::OnCtlColor>(),
            CMsgEntry::Notify<&CParentWnd::OnRightClick>(NM_RCLICK, kButtonId),
            CMsgEntry::Notify<&CParentWnd::OnClick>(NM_CLICK, kButtonId),
        };
        static const CMessageMap map{CWnd::GetMessageMap(), entries};
        return &map;
    }
    // Control notifications that come as WM_COMMAND are looked up in this separate table by code
    // and ID, while those in WM_NOTIFY are found in the message table.
    const CCommandMap* GetCommandMap() const override
    {
        static constexpr CCmdEntry entries[] = {
            CCmdEntry::Control<&CParentWnd::OnButtonClicked>(BN_CLICKED, kButtonId),
            CCmdEntry::Control<&CParentWnd::OnButtonDoubleClicked>(BN_DOUBLECLICKED, kButtonId),
        };
        static const CCommandMap map{CWnd::GetCommandMap(), entries};
        return &map;
    }
    // Black differs from the white brush the button uses, so the result alone tells whose brush
    // was taken.
    HBRUSH OnCtlColor(CDC*, CWnd*, UINT nCtlColor)
    {
        journal.push_back("parent colour " + std::to_string(nCtlColor));
        return static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    }
    void OnRightClick(NMHDR*, LRESULT* pResult)
    {
        journal.push_back("parent NM_RCLICK");
        *pResult = 22;
    }
    // Has an entry for the same code as the button's OnClick; its line must not turn up, since the
    // button answers first.
    void OnClick(NMHDR*, LRESULT*) { journal.push_back("parent NM_CLICK"); }
    void OnButtonClicked() { journal.push_back("parent clicked"); }
    void OnButtonDoubleClicked() { journal.push_back("parent double-clicked"); }
};

// Sends the parent what a control would send it, and leaves to the framework whether the button or
// the parent answers. SetUp does not clear the journal, so creation must write nothing; the parent
// is never shown, and so the button is not painted either.
class ReflectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                    nullptr, nullptr));
        ASSERT_TRUE(button.Create("Button", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                  CRect(0, 0, 80, 20), &parent, kButtonId));
    }

    // The ID goes in the low word, the code in the high word, and the button's handle in lParam
    // tells a control's notification from a menu command.
    LRESULT Command(UINT nCode)
    {
        return parent.SendMessage(WM_COMMAND, MAKEWPARAM(kButtonId, nCode),
                                  reinterpret_cast<LPARAM>(button.GetSafeHwnd()));
    }
    // The header may live on the stack because SendMessage returns only after the handlers are
    // done with it.
    LRESULT Notify(UINT nCode)
    {
        NMHDR nmhdr{button.GetSafeHwnd(), kButtonId, nCode};
        return parent.SendMessage(WM_NOTIFY, kButtonId, reinterpret_cast<LPARAM>(&nmhdr));
    }

    // Must stand before button, which binds to its journal on construction. Members go in reverse
    // order, so the button is gone before the journal it refers to.
    CParentWnd parent;
    CSelfServingButton button{parent.journal};
};

} // namespace

TEST_F(ReflectionTest, AControlHandlesItsOwnNotificationsBeforeItsParent)
{
    // The parent has an entry for this code too; its missing line shows that the reflected handler
    // ended the matter.
    Command(BN_CLICKED);
    EXPECT_EQ(parent.journal, Journal{"button clicked"});

    // A reflected handler that answers FALSE lets the parent handle it too.
    parent.journal.clear();
    button.bLetParentSeeDoubleClicks = TRUE;
    Command(BN_DOUBLECLICKED);
    EXPECT_EQ(parent.journal, (Journal{"button double-clicked", "parent double-clicked"}));
}

TEST_F(ReflectionTest, NotificationsGoToTheControlOrTheParentsNotifyEntry)
{
    // The button's result has to come back through the parent to the sender.
    EXPECT_EQ(Notify(NM_CLICK), 11);
    EXPECT_EQ(parent.journal, Journal{"button NM_CLICK " + std::to_string(kButtonId)});

    parent.journal.clear();
    // The button has no entry for NM_RCLICK, so the parent's own entry answers.
    EXPECT_EQ(Notify(NM_RCLICK), 22);
    EXPECT_EQ(parent.journal, Journal{"parent NM_RCLICK"});
}

TEST_F(ReflectionTest, AControlChoosesItsColoursOrLeavesThemToTheParent)
{
    const kst::UniqueWindowDC buttonDC(button.GetSafeHwnd());
    const HDC hdc = buttonDC.get();
    button.hBrush = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    // The brush handle itself is the result of a colour message. The parent's entry must not run,
    // as the button gave one.
    EXPECT_EQ(parent.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(hdc),
                                 reinterpret_cast<LPARAM>(button.GetSafeHwnd())),
              reinterpret_cast<LRESULT>(button.hBrush));
    EXPECT_EQ(parent.journal, Journal{"button colour " + std::to_string(CTLCOLOR_BTN)});

    parent.journal.clear();
    // Now the button is still asked first, but its null answer sends the question on, so both
    // lines appear and the parent's brush is returned.
    button.hBrush = nullptr;
    EXPECT_EQ(parent.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(hdc),
                                 reinterpret_cast<LPARAM>(button.GetSafeHwnd())),
              reinterpret_cast<LRESULT>(::GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(parent.journal, (Journal{"button colour " + std::to_string(CTLCOLOR_BTN),
                                       "parent colour " + std::to_string(CTLCOLOR_BTN)}));
}

TEST_F(ReflectionTest, AnOwnerDrawnButtonDrawsItself)
{
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = kButtonId;
    dis.itemID = 9;
    // The message goes to the parent, and this handle names the control that is to draw; itemID 9
    // merely marks the call in the journal.
    dis.hwndItem = button.GetSafeHwnd();
    const kst::UniqueWindowDC buttonDC(button.GetSafeHwnd());
    dis.hDC = buttonDC.get();
    parent.SendMessage(WM_DRAWITEM, kButtonId, reinterpret_cast<LPARAM>(&dis));
    EXPECT_EQ(parent.journal, Journal{"button draws item 9"});
}

namespace
{

// A control bar as the layout sees it: it takes nSize pixels at the top or
// the bottom of what is left.
class CTestBar : public CWnd
{
public:
    CTestBar(bool bTop, int nSize) : m_bTop(bTop), m_nSize(nSize) {}

protected:
    const CMessageMap* GetMessageMap() const override
    {
        static constexpr CMsgEntry entries[] = {
            CMsgEntry::On<WM_SIZEPARENT, &CTestBar::OnSizeParent>(),
        };
        static const CMessageMap map{CWnd::GetMessageMap(), entries};
        return &map;
    }
    // Cuts a strip off the rectangle that the bars pass along, so each bar starts from what the
    // earlier ones left. With a client area of 300 by 200, a top bar of 20 takes 0 to 20 and
    // leaves 20 to 200; a bottom bar of 30 then takes 170 to 200 and leaves 20 to 170.
    LRESULT OnSizeParent(WPARAM, LPARAM lParam)
    {
        auto* pLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
        // A copy of the space still free, taken before the shared rectangle shrinks; it becomes
        // the bar's own place.
        CRect rect = pLayout->rect;
        if (m_bTop)
        {
            rect.bottom = rect.top + m_nSize;
            pLayout->rect.top += m_nSize;
        }
        else
        {
            rect.top = rect.bottom - m_nSize;
            pLayout->rect.bottom -= m_nSize;
        }
        pLayout->sizeTotal.cy += m_nSize;
        pLayout->sizeTotal.cx = rect.Width();
        // Called for a query as well, so whether anything moves is decided behind this call and
        // not by the bar.
        AfxRepositionWindow(pLayout, m_hWnd, &rect);
        return 0;
    }

private:
    bool m_bTop;
    int m_nSize;
};

// Window rectangles come in screen coordinates. Converting them to the parent's client area makes
// them comparable wherever the frame stands; the child must have a parent.
CRect PlaceInParent(const CWnd& child)
{
    CRect rect;
    child.GetWindowRect(&rect);
    child.GetParent()->ScreenToClient(&rect);
    return rect;
}

} // namespace

TEST(RepositionBarsTest, BarsTakeTheirSpaceAndTheLeftOverWindowGetsTheRest)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "Layout", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    CRect client;
    frame.GetClientRect(&client);
    CTestBar top(true, 20);
    CTestBar bottom(false, 30);
    CWnd pane;
    // The bars and the pane start as one pixel at the corner, so it shows whether a layout moved
    // them.
    ASSERT_TRUE(top.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 1, 1), &frame,
                           AFX_IDW_CONTROLBAR_FIRST));
    ASSERT_TRUE(bottom.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 1, 1), &frame,
                              AFX_IDW_CONTROLBAR_FIRST + 1));
    ASSERT_TRUE(
        pane.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 1, 1), &frame, AFX_IDW_PANE_FIRST));

    // A query moves nothing and tells what would be left.
    CRect left;
    // The range 0 to 0xFFFF takes in all child IDs, and the pane is named as the window that gets
    // the rest.
    frame.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &left);
    EXPECT_EQ(left, CRect(0, 20, client.right, client.bottom - 30));
    EXPECT_EQ(PlaceInParent(pane), CRect(0, 0, 1, 1));

    frame.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
    EXPECT_EQ(PlaceInParent(top), CRect(0, 0, client.right, 20));
    EXPECT_EQ(PlaceInParent(bottom), CRect(0, client.bottom - 30, client.right, client.bottom));
    EXPECT_EQ(PlaceInParent(pane), CRect(0, 20, client.right, client.bottom - 30));

    // Borders kept free around the pane.
    CRect border(5, 6, 7, 8);
    // The four numbers are widths to keep free at each side, not a place. The top becomes 20 + 6 =
    // 26, and the bottom lies 30 + 8 = 38 above the client area's lower edge.
    frame.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposExtra, &border);
    EXPECT_EQ(PlaceInParent(pane), CRect(5, 26, client.right - 7, client.bottom - 38));
}

TEST(DescendantsTest, MessagesReachEveryDescendantOrOnlyAttachedOnes)
{
    // Declared from the outside in, so the objects go from the inside out and each child ends
    // before its parent.
    CRecordingWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "Top", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CRecordingWnd child;
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 50, 50), &top, 1));
    CRecordingWnd grandChild;
    ASSERT_TRUE(grandChild.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &child, 2));
    // A window without an object is skipped when only attached ones count.
    const HWND hForeign = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5,
                                            child.GetSafeHwnd(), nullptr, nullptr, nullptr);
    ASSERT_NE(hForeign, nullptr);

    for (CRecordingWnd* pWnd : {&top, &child, &grandChild})
        pWnd->journal.clear();
    // The first flag asks for all levels, the second for attached windows only. Timer 1 therefore
    // reaches child and grandchild, timer 2 the direct child alone, and the sender gets neither.
    top.SendMessageToDescendants(WM_TIMER, 1, 0, TRUE, TRUE);
    top.SendMessageToDescendants(WM_TIMER, 2, 0, FALSE, TRUE);
    EXPECT_TRUE(top.journal.empty());
    EXPECT_EQ(child.journal, (Journal{"timer 1", "timer 2"}));
    EXPECT_EQ(grandChild.journal, Journal{"timer 1"});

    // The ID 2 belongs to a window two levels down, so looking through the direct children would
    // not find it.
    EXPECT_EQ(top.GetDescendantWindow(2), &grandChild);
    EXPECT_EQ(child.GetParent(), &top);
}
