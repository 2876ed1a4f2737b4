#include "app/SplashScreen.h"

#include "app/ShellStatics.h"
#include "app/SplashMessages.h"
#include "foundation/ResourceRef.h"
#include "framework/Wnd.h"
#include "resources/resource.h"

#include <algorithm>

namespace
{

// The calling thread's input attached to another thread's for the scope's
// lifetime, so that activation and foreground changes take effect across
// the two.
class AttachedThreadInput
{
public:
    AttachedThreadInput(DWORD idAttach, DWORD idAttachTo) noexcept
        : m_idAttach(idAttach), m_idAttachTo(idAttachTo),
          m_attached(idAttach != idAttachTo && ::AttachThreadInput(idAttach, idAttachTo, TRUE))
    {
    }
    ~AttachedThreadInput()
    {
        if (m_attached)
            ::AttachThreadInput(m_idAttach, m_idAttachTo, FALSE);
    }
    AttachedThreadInput(const AttachedThreadInput&) = delete;
    AttachedThreadInput& operator=(const AttachedThreadInput&) = delete;

private:
    DWORD m_idAttach;
    DWORD m_idAttachTo;
    bool m_attached;
};

// Waits until one of the handles is signalled or timeoutMs has passed, and
// meanwhile answers what other threads send to the calling thread's windows:
// the splash thread sends activation changes to the main window while the
// two share their input, and must never be left waiting for a thread that
// waits for it. Answers as WaitForMultipleObjects does.
DWORD WaitAnsweringSentMessages(DWORD nCount, const HANDLE* pHandles, DWORD timeoutMs)
{
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;)
    {
        DWORD remaining = INFINITE;
        if (timeoutMs != INFINITE)
        {
            const ULONGLONG now = ::GetTickCount64();
            remaining = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
        }
        const DWORD result =
            ::MsgWaitForMultipleObjectsEx(nCount, pHandles, remaining, QS_SENDMESSAGE, 0);
        if (result != WAIT_OBJECT_0 + nCount)
            return result;
        // Only sent messages are answered; posted ones stay for the loop.
        MSG msg;
        ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

DWORD WaitAnsweringSentMessages(HANDLE handle, DWORD timeoutMs)
{
    return WaitAnsweringSentMessages(1, &handle, timeoutMs);
}

} // namespace

CSplashScreen::CSplashScreen(const SplashItem* pItems, int nItems)
    : m_items(pItems, pItems + std::max(nItems, 0)),
      m_splash(m_items.data(), static_cast<int>(m_items.size()), &m_evFinished)
{
    // Owned by its creator (through Ptr), not by the thread.
    m_bAutoDelete = FALSE;
}

CSplashScreen::~CSplashScreen()
{
    // Only a thread that has ended lets its object go; a destruction that
    // comes another way waits for it rather than pull the object from under
    // it.
    if (::GetCurrentThreadId() != m_nThreadID)
        (void)StopThread(INFINITE);
}

void CSplashScreen::Retire::operator()(CSplashScreen* pSplash) const noexcept
{
    if (pSplash->StopThread(kRetireTimeoutMs))
    {
        delete pSplash;
        return;
    }
    int expected = lifetimeOwned;
    if (pSplash->m_lifetime.compare_exchange_strong(expected, lifetimeAbandoned))
        // The thread deletes the object when it ends.
        return;
    // The thread is leaving already: only the end of its routine is left.
    WaitAnsweringSentMessages(pSplash->m_hThread, INFINITE);
    delete pSplash;
}

// The starting thread ---------------------------------------------------------

void CSplashScreen::Start()
{
    if (m_hThread != nullptr || !CreateThread())
        return;
    if (!PostThreadMessage(WM_START_SPLASH, 0, 0))
        return;
    // A thread that ends without a window does not keep start-up waiting.
    const HANDLE waits[] = {m_evCreated, m_hThread};
    WaitAnsweringSentMessages(2, waits, kCreateTimeoutMs);
}

void CSplashScreen::Finish()
{
    if (m_hThread == nullptr)
        return;
    const HWND hWndSplash = GetSplashWindow();
    if (hWndSplash == nullptr || !::IsWindow(hWndSplash))
    {
        // No window to stop: the thread's loop is told to end instead.
        (void)StopThread(kEndTimeoutMs);
        return;
    }
    CWnd* pMainWnd = AfxGetMainWnd();
    const HWND hWndMain = pMainWnd != nullptr ? pMainWnd->GetSafeHwnd() : nullptr;
    {
        AttachedThreadInput attached(::GetCurrentThreadId(), m_nThreadID);
        (void)WaitUntilFinished();
        if (hWndMain != nullptr)
        {
            pMainWnd->SetActiveWindow();
            pMainWnd->SetForegroundWindow();
        }
        ::PostMessageA(hWndSplash, WM_STOP_SPLASH, 0, 0);
        WaitAnsweringSentMessages(m_hThread, kEndTimeoutMs);
    }
    // The splash thread may take the activation of the input it shared with
    // this thread along when it ends (Wine does): the main window is
    // activated again once the input is this thread's own.
    if (hWndMain != nullptr && ::IsWindow(hWndMain) && ::GetForegroundWindow() != hWndMain)
    {
        pMainWnd->SetActiveWindow();
        pMainWnd->SetForegroundWindow();
    }
}

bool CSplashScreen::WaitUntilFinished()
{
    const ULONGLONG begun = ::GetTickCount64();
    const HANDLE waits[] = {m_evFinished, m_hThread};
    for (;;)
    {
        // Each item that starts moves the expected end on; the wait follows.
        const ULONGLONG deadline = std::max(m_splash.GetExpectedEnd(), begun) + kFinishMarginMs;
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline)
            return false;
        const DWORD result =
            WaitAnsweringSentMessages(2, waits, static_cast<DWORD>(deadline - now));
        if (result != WAIT_TIMEOUT)
            return result == WAIT_OBJECT_0;
    }
}

bool CSplashScreen::StopThread(DWORD timeoutMs)
{
    if (m_hThread == nullptr || ::WaitForSingleObject(m_hThread, 0) == WAIT_OBJECT_0)
        return true;
    if (const HWND hWndSplash = GetSplashWindow())
        ::PostMessageA(hWndSplash, WM_STOP_SPLASH, 0, 0);
    // Also for a thread that never made its window.
    (void)PostThreadMessage(WM_QUIT, 0, 0);
    return WaitAnsweringSentMessages(m_hThread, timeoutMs) == WAIT_OBJECT_0;
}

// The splash thread -----------------------------------------------------------

BOOL CSplashScreen::InitInstance()
{
    // The window comes with WM_START_SPLASH; until then the loop only waits.
    return TRUE;
}

BOOL CSplashScreen::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->hwnd == nullptr && pMsg->message == WM_START_SPLASH)
    {
        OnStartSplash();
        return TRUE;
    }
    return CWinThread::PreTranslateMessage(pMsg);
}

void CSplashScreen::OnStartSplash()
{
    ResourceRef* pDialog = FindShellResource(IDD_SPLASH);
    if (m_splash.GetSafeHwnd() == nullptr && pDialog != nullptr)
    {
        const ResourceRef::Data found = pDialog->FindAndLoad();
        const auto* lpTemplate = found.data != nullptr
                                     ? static_cast<LPCDLGTEMPLATE>(::LockResource(found.data))
                                     : nullptr;
        if (lpTemplate != nullptr && m_splash.CreateIndirect(lpTemplate, nullptr))
        {
            m_splash.ShowWindow(SW_HIDE);
            m_hWndSplash = m_splash.GetSafeHwnd();
            m_splash.ShowNextItem();
        }
    }
    // Also without a window: start-up then goes on at once.
    m_evCreated.SetEvent();
}

int CSplashScreen::ExitInstance()
{
    m_hWndSplash = nullptr;
    if (m_splash.GetSafeHwnd() != nullptr)
        m_splash.DestroyWindow();
    int expected = lifetimeOwned;
    if (!m_lifetime.compare_exchange_strong(expected, lifetimeLeaving))
        // The owner gave up waiting: the object goes with its thread.
        m_bAutoDelete = TRUE;
    return CWinThread::ExitInstance();
}
