// User-interface threads: each runs its own message loop with its own main
// window and thread object, idle processing updates the bars, and the loop
// ends with WM_QUIT or with the main window.
#include "framework/Event.h"
#include "framework/WinThread.h"
#include "framework/Wnd.h"

#include "WndTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using kst::wndtest::Journal;

namespace
{

// A generous bound on waits for the other thread: a wait that ends by it is a
// failure, not a measurement.
constexpr DWORD kPatience = 20000;

// Registered at run time, so the number is unique on the system and does not clash with a window
// message.
const UINT WM_TEST_START = ::RegisterWindowMessageA("Kst.ThreadTest.Start");

// A bar that notes the idle updates it gets, for the thread's main window.
class CIdleNotedBar : public CWnd
{
public:
    CEvent updated{FALSE, FALSE};
    WPARAM wLastDisable = 0;

protected:
    const CMessageMap* GetMessageMap() const override
    {
        static constexpr CMsgEntry entries[] = {
            CMsgEntry::On<WM_IDLEUPDATECMDUI, &CIdleNotedBar::OnIdleUpdateCmdUI>(),
        };
        // Static, since callers get a pointer to it and it refers to the entries; messages without
        // an entry go on to the map of CWnd.
        static const CMessageMap map{CWnd::GetMessageMap(), entries};
        return &map;
    }
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
    {
        // Stored before the event is set, so a test that has waited for the event reads a finished
        // value.
        wLastDisable = wParam;
        updated.SetEvent();
        return 0;
    }
};

class CTestThread : public CWinThread
{
public:
    // The tests that keep the object on the stack need auto-delete off; they also read its handle
    // and notes after the thread has ended.
    explicit CTestThread(BOOL bInit = TRUE) : m_bInit(bInit) { m_bAutoDelete = FALSE; }
    ~CTestThread() override
    {
        if (pDestroyed != nullptr)
            pDestroyed->SetEvent();
    }

    // Runs on the new thread, which must create the windows itself, because a window's messages go
    // to the queue of the thread that created it.
    BOOL InitInstance() override
    {
        Note(AfxGetThread() == this ? "current" : "not current");
        if (!m_bInit)
            return FALSE;
        if (!mainWnd.CreateEx(0, nullptr, "Thread main", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                              nullptr, nullptr) ||
            !bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &mainWnd,
                        AFX_IDW_TOOLBAR))
            return FALSE;
        m_pMainWnd = &mainWnd;
        Note(AfxGetMainWnd() == &mainWnd ? "main window" : "no main window");
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // Posted to the thread, not to a window, so dispatching would find no window procedure for
        // it; it has to be caught here.
        if (pMsg->hwnd == nullptr && pMsg->message == WM_TEST_START)
        {
            Note("start " + std::to_string(pMsg->wParam));
            started.SetEvent();
            return TRUE;
        }
        return CWinThread::PreTranslateMessage(pMsg);
    }
    BOOL OnIdle(LONG lCount) override
    {
        const BOOL bMore = CWinThread::OnIdle(lCount);
        Note("idle " + std::to_string(lCount));
        // Signalled after the note is written and only when no work is left, so a test that wakes
        // sees the whole idle round.
        if (!bMore)
            idleDone.SetEvent();
        return bMore;
    }
    int ExitInstance() override
    {
        Note("exit");
        return CWinThread::ExitInstance();
    }

    // A copy, taken under the lock, since the thread may still be adding notes.
    Journal Notes()
    {
        std::lock_guard lock(m_mutex);
        return m_notes;
    }

    CWnd mainWnd;
    CIdleNotedBar bar;
    CEvent started{FALSE, FALSE};
    CEvent idleDone{FALSE, FALSE};
    CEvent* pDestroyed = nullptr;

private:
    void Note(const std::string& note)
    {
        std::lock_guard lock(m_mutex);
        m_notes.push_back(note);
    }

    BOOL m_bInit;
    std::mutex m_mutex;
    Journal m_notes;
};

DWORD ExitCode(HANDLE hThread)
{
    // If the query fails, the caller sees STILL_ACTIVE, which none of the tests expects.
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeThread(hThread, &code);
    return code;
}

} // namespace

TEST(UiThreadTest, RunsItsOwnLoopWithItsOwnMainWindowAndEndsOnQuit)
{
    CTestThread thread;
    ASSERT_TRUE(thread.CreateThread());
    // Its queue exists already: a message posted at once is not lost.
    ASSERT_TRUE(thread.PostThreadMessage(WM_TEST_START, 5, 0));
    ASSERT_TRUE(thread.started.Lock(kPatience));
    // The test's own thread has no thread object; the lookup is per thread.
    EXPECT_EQ(AfxGetThread(), nullptr);

    ASSERT_TRUE(thread.PostThreadMessage(WM_QUIT, 9, 0));
    ASSERT_EQ(::WaitForSingleObject(thread.m_hThread, kPatience), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(thread.m_hThread), 9u);
    const Journal notes = thread.Notes();
    // Idle notes can fall between these, so only the first two and the last have fixed places.
    ASSERT_GE(notes.size(), 4u);
    EXPECT_EQ(notes[0], "current");
    EXPECT_EQ(notes[1], "main window");
    EXPECT_NE(std::find(notes.begin(), notes.end(), "start 5"), notes.end());
    EXPECT_EQ(notes.back(), "exit");
}

TEST(UiThreadTest, ClosingItsMainWindowEndsTheLoop)
{
    CTestThread thread;
    ASSERT_TRUE(thread.CreateThread());
    ASSERT_TRUE(thread.PostThreadMessage(WM_TEST_START, 0, 0));
    ASSERT_TRUE(thread.started.Lock(kPatience));
    // The wait above guarantees that InitInstance has finished, so the window handle exists.
    ASSERT_TRUE(::PostMessageA(thread.mainWnd.GetSafeHwnd(), WM_CLOSE, 0, 0));
    ASSERT_EQ(::WaitForSingleObject(thread.m_hThread, kPatience), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(thread.m_hThread), 0u);
    EXPECT_EQ(thread.Notes().back(), "exit");
}

TEST(UiThreadTest, AFailedStartEndsTheThreadThroughExitInstance)
{
    CTestThread thread(FALSE);
    ASSERT_TRUE(thread.CreateThread());
    ASSERT_EQ(::WaitForSingleObject(thread.m_hThread, kPatience), WAIT_OBJECT_0);
    // No "main window" and no idle note: the loop never ran, yet ExitInstance did.
    EXPECT_EQ(thread.Notes(), (Journal{"current", "exit"}));
}

TEST(UiThreadTest, AnAutoDeletingThreadObjectGoesWithItsThread)
{
    CEvent destroyed(FALSE, TRUE);
    auto* pThread = new CTestThread;
    pThread->m_bAutoDelete = TRUE;
    pThread->pDestroyed = &destroyed;
    ASSERT_TRUE(pThread->CreateThread());
    // The object may delete itself any time after this, so from here on only the local event is
    // used.
    ASSERT_TRUE(pThread->PostThreadMessage(WM_QUIT, 0, 0));
    EXPECT_TRUE(destroyed.Lock(kPatience));
}

TEST(UiThreadTest, IdleTimeUpdatesTheMainWindowsBarsUntilAMessageComes)
{
    CTestThread thread;
    ASSERT_TRUE(thread.CreateThread());
    // The queue empties after start-up: idle passes 0 and 1, then it waits.
    ASSERT_TRUE(thread.idleDone.Lock(kPatience));
    ASSERT_TRUE(thread.bar.updated.Lock(kPatience));
    EXPECT_EQ(thread.bar.wLastDisable, static_cast<WPARAM>(TRUE));

    // A message is activity: idle processing starts over after it.
    ASSERT_TRUE(::PostMessageA(thread.mainWnd.GetSafeHwnd(), WM_USER, 0, 0));
    // The first wait used up the event, so this one ends only with a later idle round.
    ASSERT_TRUE(thread.idleDone.Lock(kPatience));
    ASSERT_TRUE(thread.PostThreadMessage(WM_QUIT, 0, 0));
    ASSERT_EQ(::WaitForSingleObject(thread.m_hThread, kPatience), WAIT_OBJECT_0);

    Journal idle;
    for (const std::string& note : thread.Notes())
    {
        if (note.rfind("idle", 0) == 0)
            idle.push_back(note);
    }
    // Two rounds of two passes; further rounds may follow, so only the first four notes are
    // compared.
    ASSERT_GE(idle.size(), 4u);
    EXPECT_EQ(Journal(idle.begin(), idle.begin() + 4),
              (Journal{"idle 0", "idle 1", "idle 0", "idle 1"}));
}
