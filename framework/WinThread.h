#pragma once
// CWinThread: a thread of the program as the framework sees it, with the main
// window of that thread and its message loop. Each Win32 thread has at most
// one current thread object; AfxGetThread and AfxGetMainWnd answer for the
// calling thread.
//
// A user-interface thread of its own is a class derived from CWinThread
// whose InitInstance prepares the thread (usually its windows); CreateThread
// starts it, and the new thread runs InitInstance, then the message loop
// (Run) until WM_QUIT, then ExitInstance. The application's own thread is the
// application object (CWinApp), whose Run is this loop as well.

#include "framework/CmdTarget.h"
#include "framework/Handles.h"

#include <windows.h>

class CWnd;

class CWinThread : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinThread)

public:
    CWinThread() noexcept = default;
    // A thread object destroyed while current on the calling thread stops
    // being current there. The thread's handle is closed; the thread itself
    // must have ended (or not be needed any more).
    ~CWinThread() override;

    // Starts the thread; it has its message queue when this returns, so
    // that messages can be posted to it at once. dwCreateFlags may hold
    // CREATE_SUSPENDED (ResumeThread starts it then). FALSE when no thread
    // could be made.
    [[nodiscard]] BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
                                    LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
    DWORD ResumeThread();
    DWORD SuspendThread();
    [[nodiscard]] BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
    [[nodiscard]] int GetThreadPriority();
    BOOL SetThreadPriority(int nPriority);

    // Runs on the new thread before its message loop; FALSE ends the thread
    // at once (ExitInstance still runs). The base prepares nothing and
    // answers FALSE: a user-interface thread has to say what it shows.
    virtual BOOL InitInstance();
    // The message loop: idle processing while the queue is empty, then
    // PumpMessage, until WM_QUIT; answers ExitInstance.
    virtual int Run();
    // Keyboard and mouse messages before dispatch: the windows from the
    // message's target up to the main window may translate them (frames
    // their accelerators, dialogs their navigation keys). A message for
    // the thread itself (no window) is not handled by the base. TRUE stops
    // the message.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Gets, translates and dispatches one message; FALSE on WM_QUIT.
    virtual BOOL PumpMessage();
    // Idle processing, called with 0, 1, 2 ... while the queue stays empty;
    // answers whether more idle calls are wanted. Pass 0 updates the main
    // window's and its descendants' user-interface items (tool bars, status
    // bar) through WM_IDLEUPDATECMDUI; pass 1 deletes the thread's temporary
    // window and menu objects.
    virtual BOOL OnIdle(LONG lCount);
    // Whether a message restarts idle processing: mouse moves that did not
    // move, paints and the caret's timer do not.
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // Runs when the loop ends; answers the thread's exit code (WM_QUIT's).
    virtual int ExitInstance();

    // The window whose closing ends the thread's message loop; not owned.
    [[nodiscard]] virtual CWnd* GetMainWnd();

    CWnd* m_pMainWnd = nullptr;
    // Deleted when its thread (started by CreateThread) ends; a thread
    // object owned elsewhere clears it.
    BOOL m_bAutoDelete = TRUE;
    // The started thread: a read-only view of the handle this object owns.
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    // The message the loop is handling.
    MSG m_msgCur{};

private:
    static DWORD WINAPI ThreadEntry(LPVOID pParam);

    kst::UniqueKernelHandle m_thread;
    // While PumpMessage runs: the last mouse position, so that a move that
    // did not move does not count as activity.
    POINT m_ptCursorLast{-1, -1};
    UINT m_nMsgLast = 0;
};

// Makes a thread object the calling thread's current one for the scope's
// lifetime and restores the previous one afterwards; the code that runs a
// thread object on a thread holds one around the run. Scopes nest, and the
// objects they name outlive them.
class CWinThreadScope
{
public:
    explicit CWinThreadScope(CWinThread* thread) noexcept;
    ~CWinThreadScope();
    CWinThreadScope(const CWinThreadScope&) = delete;
    CWinThreadScope& operator=(const CWinThreadScope&) = delete;

private:
    CWinThread* m_previous;
};

// The calling thread's current thread object; null when it has none.
[[nodiscard]] CWinThread* AfxGetThread() noexcept;

// The main window of the calling thread's thread object; null when the thread
// has no thread object or the object has no main window.
[[nodiscard]] CWnd* AfxGetMainWnd();

namespace kst::detail
{
// Sets the calling thread's current thread object and returns the previous
// one. Used by CWinThreadScope and by the application object, which is the
// current thread object of the thread that constructs it.
CWinThread* ExchangeCurrentThread(CWinThread* thread) noexcept;
} // namespace kst::detail
