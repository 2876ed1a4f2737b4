#include "framework/WinThread.h"

#include "framework/Event.h"
#include "framework/Menu.h"
#include "framework/Wnd.h"

#include <memory>
#include <utility>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace
{

thread_local CWinThread* t_currentThread = nullptr;

// What the starting thread hands the new one: the object, and the events by
// which the new thread says its queue exists and the starter says it may run.
struct ThreadStartup
{
    explicit ThreadStartup(CWinThread* p) noexcept : pThread(p) {}
    CWinThread* pThread;
    CEvent started{FALSE, TRUE};
    CEvent go{FALSE, TRUE};
};

} // namespace

CWinThread* kst::detail::ExchangeCurrentThread(CWinThread* thread) noexcept
{
    return std::exchange(t_currentThread, thread);
}

CWinThread::~CWinThread()
{
    if (t_currentThread == this)
        t_currentThread = nullptr;
}

CWnd* CWinThread::GetMainWnd()
{
    return m_pMainWnd;
}

// Starting a thread ---------------------------------------------------------

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpsaAttrs)
{
    if (m_thread)
        return FALSE;
    // The new thread takes the record over once it may run: the starter
    // does not wait for it to finish waiting.
    auto startup = std::make_unique<ThreadStartup>(this);
    DWORD nThreadID = 0;
    kst::UniqueKernelHandle thread(
        ::CreateThread(lpsaAttrs, nStackSize, &ThreadEntry, startup.get(), 0, &nThreadID));
    if (!thread)
        return FALSE;
    // The handle and id are the object's before the thread runs any of its
    // code, and the thread's queue exists before anyone posts to it.
    m_thread = std::move(thread);
    m_hThread = m_thread.get();
    m_nThreadID = nThreadID;
    (void)startup->started.Lock();
    if (dwCreateFlags & CREATE_SUSPENDED)
        ::SuspendThread(m_hThread);
    startup.release()->go.SetEvent();
    return TRUE;
}

DWORD WINAPI CWinThread::ThreadEntry(LPVOID pParam)
{
    std::unique_ptr<ThreadStartup> startup(static_cast<ThreadStartup*>(pParam));
    CWinThread* pThread = startup->pThread;
    CWinThreadScope scope(pThread);

    MSG msg;
    ::PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    startup->started.SetEvent();
    (void)startup->go.Lock();
    startup.reset();

    const int nResult = pThread->InitInstance() ? pThread->Run() : pThread->ExitInstance();
    CWnd::DeleteTempMap();
    CMenu::DeleteTempMap();
    if (pThread->m_bAutoDelete)
        delete pThread;
    return static_cast<DWORD>(nResult);
}

DWORD CWinThread::ResumeThread()
{
    return ::ResumeThread(m_hThread);
}

DWORD CWinThread::SuspendThread()
{
    return ::SuspendThread(m_hThread);
}

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostThreadMessageA(m_nThreadID, message, wParam, lParam);
}

int CWinThread::GetThreadPriority()
{
    return ::GetThreadPriority(m_hThread);
}

BOOL CWinThread::SetThreadPriority(int nPriority)
{
    return ::SetThreadPriority(m_hThread, nPriority);
}

// The message loop ----------------------------------------------------------

BOOL CWinThread::InitInstance()
{
    return FALSE;
}

int CWinThread::ExitInstance()
{
    return static_cast<int>(m_msgCur.wParam);
}

int CWinThread::Run()
{
    bool bIdle = true;
    LONG lIdleCount = 0;
    for (;;)
    {
        // Idle processing while nothing waits and more of it is wanted.
        while (bIdle && !::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE))
        {
            if (!OnIdle(lIdleCount++))
                bIdle = false;
        }
        // Then everything that waits, blocking for the first.
        do
        {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur))
            {
                bIdle = true;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage()
{
    const BOOL bGot = ::GetMessageA(&m_msgCur, nullptr, 0, 0);
    if (bGot == 0 || bGot == -1)
    {
        // WM_QUIT, or a queue that cannot be read any more.
        if (bGot == -1)
            m_msgCur.wParam = static_cast<WPARAM>(-1);
        return FALSE;
    }
    if (!PreTranslateMessage(&m_msgCur))
    {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->hwnd == nullptr)
        return FALSE;
    CWnd* pMainWnd = GetMainWnd();
    const HWND hWndMain = pMainWnd != nullptr ? pMainWnd->GetSafeHwnd() : nullptr;
    if (CWnd::WalkPreTranslateTree(hWndMain, pMsg))
        return TRUE;
    // A window outside the main window's family (a modeless dialog owned by
    // it) still gets the main window's accelerators.
    if (hWndMain != nullptr && pMsg->hwnd != hWndMain && !::IsChild(hWndMain, pMsg->hwnd) &&
        pMainWnd->PreTranslateMessage(pMsg))
        return TRUE;
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE)
    {
        // Only a move that moved is activity.
        if (m_nMsgLast == pMsg->message && m_ptCursorLast.x == pMsg->pt.x &&
            m_ptCursorLast.y == pMsg->pt.y)
            return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    m_nMsgLast = pMsg->message;
    // Paints and the caret's blink come on their own.
    constexpr UINT kCaretBlink = 0x0118;
    return pMsg->message != WM_PAINT && pMsg->message != kCaretBlink;
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0)
    {
        CWnd* pMainWnd = GetMainWnd();
        if (pMainWnd != nullptr && pMainWnd->GetSafeHwnd() != nullptr &&
            pMainWnd->IsWindowVisible())
        {
            // Bars first, then the frame itself (its title).
            pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
            AfxCallWndProc(pMainWnd, pMainWnd->GetSafeHwnd(), WM_IDLEUPDATECMDUI, TRUE, 0);
        }
        return TRUE;
    }
    if (lCount == 1)
    {
        CWnd::DeleteTempMap();
        CMenu::DeleteTempMap();
    }
    return FALSE;
}

// Current thread -------------------------------------------------------------

CWinThreadScope::CWinThreadScope(CWinThread* thread) noexcept
    : m_previous(kst::detail::ExchangeCurrentThread(thread))
{
}

CWinThreadScope::~CWinThreadScope()
{
    t_currentThread = m_previous;
}

CWinThread* AfxGetThread() noexcept
{
    return t_currentThread;
}

CWnd* AfxGetMainWnd()
{
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}
