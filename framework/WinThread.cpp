#include "framework/WinThread.h"

#include <utility>

namespace
{

thread_local CWinThread* t_currentThread = nullptr;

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
