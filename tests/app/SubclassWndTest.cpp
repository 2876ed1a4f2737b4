// Hooks on a window's messages: a chain of hooks, newest first, that passes
// on what it does not swallow down to the window's own procedure; hooks
// coming off in any order, the window's own procedure back when the last
// goes, every hook let go when the window is destroyed, and windows that
// someone else subclassed over the hooks.
#include "app/SubclassWnd.h"

#include "framework/Handles.h"
#include "framework/Wnd.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace
{

constexpr UINT WM_TEST_PING = WM_APP + 17;
constexpr UINT WM_TEST_NESTED = WM_APP + 18;

using Journal = std::vector<std::string>;

// The journal of a plain window lives in its user data.
Journal& JournalOf(HWND hWnd)
{
    return *reinterpret_cast<Journal*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
}

LRESULT CALLBACK PlainWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TEST_PING)
    {
        JournalOf(hWnd).push_back("window");
        return 1;
    }
    if (message == WM_NCDESTROY && ::GetWindowLongPtrA(hWnd, GWLP_USERDATA) != 0)
        JournalOf(hWnd).push_back("window destroyed");
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

LPCSTR PlainClass()
{
    static const ATOM atom = []
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &PlainWndProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "KstSubclassTestWindow";
        return ::RegisterClassA(&wc);
    }();
    return MAKEINTATOM(atom);
}

// A hook that writes down the pings it sees, and swallows them when told.
class CRecordingHook : public CSubclassWnd
{
public:
    CRecordingHook(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name))
    {
    }

    bool bSwallow = false;
    // The message the hooks said they were handling, at each ping.
    std::vector<MSG> currentAtPing;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TEST_PING)
        {
            m_journal.push_back(m_name);
            currentAtPing.push_back(GetCurrentMessage());
            if (bSwallow)
                return 42;
        }
        if (message == WM_TEST_NESTED)
        {
            // A message sent while handling another one.
            ::SendMessageA(m_hWnd, WM_TEST_PING, 7, 8);
            currentAtPing.push_back(GetCurrentMessage());
        }
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    }

private:
    Journal& m_journal;
    std::string m_name;
};

class SubclassWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hWnd = ::CreateWindowExA(0, PlainClass(), "plain", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                 nullptr, ::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(hWnd, nullptr);
        ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&journal));
        ownProc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
    }
    void TearDown() override
    {
        if (::IsWindow(hWnd))
            ::DestroyWindow(hWnd);
    }

    // The journal of one ping.
    Journal Ping()
    {
        journal.clear();
        ::SendMessageA(hWnd, WM_TEST_PING, 0, 0);
        return journal;
    }
    [[nodiscard]] WNDPROC CurrentProc() const
    {
        return reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
    }

    Journal journal;
    HWND hWnd = nullptr;
    WNDPROC ownProc = nullptr;
};

TEST_F(SubclassWndTest, TheChainPassesMessagesOnNewestFirst)
{
    CRecordingHook first(journal, "first");
    CRecordingHook second(journal, "second");
    ASSERT_TRUE(first.HookWindow(hWnd));
    ASSERT_TRUE(second.HookWindow(hWnd));
    EXPECT_TRUE(first.IsHooked());
    EXPECT_EQ(second.m_hWnd, hWnd);
    EXPECT_EQ(Ping(), (Journal{"second", "first", "window"}));
    // The window's own answer comes back through the chain.
    EXPECT_EQ(::SendMessageA(hWnd, WM_TEST_PING, 0, 0), 1);

    // A hook that keeps a message stops it there, with its own answer.
    second.bSwallow = true;
    journal.clear();
    EXPECT_EQ(::SendMessageA(hWnd, WM_TEST_PING, 0, 0), 42);
    EXPECT_EQ(journal, Journal{"second"});
}

TEST_F(SubclassWndTest, HooksComeOffInEitherOrderAndTheWindowGetsItsProcedureBack)
{
    for (const bool bFirstGoesFirst : {true, false})
    {
        SCOPED_TRACE(bFirstGoesFirst);
        CRecordingHook first(journal, "first");
        CRecordingHook second(journal, "second");
        ASSERT_TRUE(first.HookWindow(hWnd));
        ASSERT_TRUE(second.HookWindow(hWnd));
        EXPECT_NE(CurrentProc(), ownProc);

        CRecordingHook& going = bFirstGoesFirst ? first : second;
        CRecordingHook& staying = bFirstGoesFirst ? second : first;
        going.Unhook();
        EXPECT_FALSE(going.IsHooked());
        EXPECT_EQ(Ping(), (Journal{bFirstGoesFirst ? "second" : "first", "window"}));

        staying.Unhook();
        EXPECT_EQ(CurrentProc(), ownProc);
        EXPECT_EQ(Ping(), Journal{"window"});
    }
}

TEST_F(SubclassWndTest, AHookLetsGoWhenItGoesOrMovesToAnotherWindow)
{
    {
        CRecordingHook hook(journal, "hook");
        ASSERT_TRUE(hook.HookWindow(hWnd));
    }
    EXPECT_EQ(CurrentProc(), ownProc);
    EXPECT_EQ(Ping(), Journal{"window"});

    Journal otherJournal;
    const kst::UniqueWindow otherWindow(::CreateWindowExA(0, PlainClass(), "other", WS_OVERLAPPED,
                                                          0, 0, 100, 100, nullptr, nullptr,
                                                          ::GetModuleHandleA(nullptr), nullptr));
    const HWND hOther = otherWindow.get();
    ASSERT_NE(hOther, nullptr);
    ::SetWindowLongPtrA(hOther, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&otherJournal));
    {
        CRecordingHook hook(journal, "hook");
        ASSERT_TRUE(hook.HookWindow(hWnd));
        ASSERT_TRUE(hook.HookWindow(hOther));
        EXPECT_EQ(CurrentProc(), ownProc);
        journal.clear();
        ::SendMessageA(hOther, WM_TEST_PING, 0, 0);
        EXPECT_EQ(journal, Journal{"hook"});
        EXPECT_EQ(otherJournal, Journal{"window"});

        // Not a window: nothing is hooked.
        EXPECT_FALSE(hook.HookWindow(reinterpret_cast<HWND>(0x5A5A0)));
        EXPECT_FALSE(hook.IsHooked());
    }
}

TEST_F(SubclassWndTest, DestroyingTheWindowLetsEveryHookGo)
{
    CRecordingHook first(journal, "first");
    CRecordingHook second(journal, "second");
    ASSERT_TRUE(first.HookWindow(hWnd));
    ASSERT_TRUE(second.HookWindow(hWnd));
    journal.clear();
    ::DestroyWindow(hWnd);
    EXPECT_FALSE(first.IsHooked());
    EXPECT_FALSE(second.IsHooked());
    // The window's own procedure had the last message.
    EXPECT_EQ(journal, Journal{"window destroyed"});
    // The hooks go later without touching the window.
}

TEST_F(SubclassWndTest, AProcedureSetOverTheHooksKeepsWorkingWhenTheyGo)
{
    // Someone subclasses the window over the hook with a procedure of his
    // own that passes everything on to what was there before.
    static WNDPROC s_under = nullptr;
    CRecordingHook hook(journal, "hook");
    ASSERT_TRUE(hook.HookWindow(hWnd));
    const auto over = [](HWND h, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT
    {
        if (message == WM_TEST_PING)
            JournalOf(h).push_back("over");
        return ::CallWindowProcA(s_under, h, message, wParam, lParam);
    };
    const WNDPROC pOver = over;
    s_under = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pOver)));
    EXPECT_EQ(Ping(), (Journal{"over", "hook", "window"}));

    // The hook goes; the procedure over it stays and still reaches the
    // window's own.
    hook.Unhook();
    EXPECT_EQ(CurrentProc(), pOver);
    EXPECT_EQ(Ping(), (Journal{"over", "window"}));

    // A new hook takes up where the old one was, once.
    CRecordingHook again(journal, "again");
    ASSERT_TRUE(again.HookWindow(hWnd));
    EXPECT_EQ(CurrentProc(), pOver);
    EXPECT_EQ(Ping(), (Journal{"over", "again", "window"}));
    again.Unhook();
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_under));
    EXPECT_EQ(Ping(), Journal{"window"});
}

TEST_F(SubclassWndTest, HooksSeeTheMessageTheyHandleAsTheCurrentOne)
{
    CRecordingHook hook(journal, "hook");
    ASSERT_TRUE(hook.HookWindow(hWnd));
    ::SendMessageA(hWnd, WM_TEST_NESTED, 3, 4);
    // The nested ping, then the outer message again once the ping is done.
    ASSERT_EQ(hook.currentAtPing.size(), 2u);
    const MSG& inner = hook.currentAtPing[0];
    EXPECT_EQ(inner.hwnd, hWnd);
    EXPECT_EQ(inner.message, WM_TEST_PING);
    EXPECT_EQ(inner.wParam, 7u);
    EXPECT_EQ(inner.lParam, 8);
    const MSG& outer = hook.currentAtPing[1];
    EXPECT_EQ(outer.message, WM_TEST_NESTED);
    EXPECT_EQ(outer.wParam, 3u);
    EXPECT_EQ(outer.lParam, 4);
}

// A window of the framework, whose object's table handles the ping.
class CTableWnd : public CWnd
{
public:
    explicit CTableWnd(Journal& journal) : m_journal(journal) {}

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override
    {
        static constexpr CMsgEntry entries[] = {
            CMsgEntry::On<WM_TEST_PING, &CTableWnd::OnPing>(),
        };
        static const CMessageMap map{CWnd::GetMessageMap(), entries};
        return &map;
    }
    LRESULT OnPing(WPARAM, LPARAM)
    {
        m_journal.push_back("table");
        return 5;
    }

private:
    Journal& m_journal;
};

TEST(SubclassWndFrameworkTest, AFrameworkWindowKeepsItsTableUnderTheHooks)
{
    Journal journal;
    CTableWnd wnd(journal);
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "table", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    const auto framework = ::GetWindowLongPtrA(wnd.GetSafeHwnd(), GWLP_WNDPROC);
    {
        CRecordingHook hook(journal, "hook");
        ASSERT_TRUE(hook.HookWindow(&wnd));
        EXPECT_EQ(wnd.SendMessage(WM_TEST_PING), 5);
        EXPECT_EQ(journal, (Journal{"hook", "table"}));
    }
    EXPECT_EQ(::GetWindowLongPtrA(wnd.GetSafeHwnd(), GWLP_WNDPROC), framework);
    journal.clear();
    EXPECT_EQ(wnd.SendMessage(WM_TEST_PING), 5);
    EXPECT_EQ(journal, Journal{"table"});

    // Destroyed under a hook, the object still hears of its window's end.
    CRecordingHook hook(journal, "hook");
    ASSERT_TRUE(hook.HookWindow(&wnd));
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(hook.IsHooked());
}

} // namespace
