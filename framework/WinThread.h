#pragma once
// CWinThread: a thread of the program as the framework sees it, with the main
// window of that thread. Each Win32 thread has at most one current thread
// object; AfxGetThread and AfxGetMainWnd answer for the calling thread.

#include <windows.h>

class CWnd;

class CWinThread
{
public:
    CWinThread() noexcept = default;
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;
    // A thread object destroyed while current on the calling thread stops
    // being current there.
    virtual ~CWinThread();

    // The window whose closing ends the thread's message loop; not owned.
    [[nodiscard]] virtual CWnd* GetMainWnd();

    CWnd* m_pMainWnd = nullptr;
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
