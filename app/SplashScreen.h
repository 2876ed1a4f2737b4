#pragma once
// CSplashScreen: the splash thread, a user-interface thread of its own that
// keeps the splash window (CSplash) painting while start-up builds the main
// window. Start-up starts it with its list of items, later waits until the
// items have been shown, and then stops it:
//
//     CSplashScreen::Ptr splash(new CSplashScreen(items, count));
//     splash->Start();   // returns once the splash window exists
//     ...                // the main window is made
//     splash->Finish();  // waits for the items, stops the thread
//
// Every wait is bounded, so that a splash that is missing, broken or stuck
// never holds start-up up for long. The thread object is made on the heap
// and held through Ptr: letting go of it ends the thread first, and a thread
// that does not end in time is left to delete its object itself when it
// does, so the object is never destroyed while its thread runs.

#include "app/Splash.h"
#include "framework/Event.h"
#include "framework/String.h"
#include "framework/WinThread.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <vector>

// One item of the splash window.
struct SplashItem
{
    // kind: a still picture shown for durationMs; any other kind is an AVI
    // animation played to its end.
    static constexpr int kindPicture = 1;
    static constexpr int kindAnimation = 2;

    // Full path of the picture or animation.
    CString path;
    int kind = kindPicture;
    // Display time of a picture in milliseconds.
    int durationMs = 0;
};

class CSplashScreen : public CWinThread
{
public:
    // Letting go ends the thread: the stop is posted and the thread given
    // kRetireTimeoutMs to end; one that has not ended by then deletes the
    // object itself when it ends.
    struct Retire
    {
        void operator()(CSplashScreen* pSplash) const noexcept;
    };
    using Ptr = std::unique_ptr<CSplashScreen, Retire>;

    // How long Start waits for the splash window.
    static constexpr DWORD kCreateTimeoutMs = 5000;
    // How long Finish waits for the finished event beyond the time the item
    // on show should end.
    static constexpr DWORD kFinishMarginMs = 2000;
    // How long Finish waits for the thread to end after the stop.
    static constexpr DWORD kEndTimeoutMs = 1000;
    // How long letting go of the object waits for the thread to end.
    static constexpr DWORD kRetireTimeoutMs = 2000;

    // The items are copied: the thread may outlive the caller's list.
    CSplashScreen(const SplashItem* pItems, int nItems);

    // Starts the thread and asks it for the splash window; returns when the
    // window exists, when the thread could not make it, or after
    // kCreateTimeoutMs. Calls after the first do nothing.
    void Start();
    // While the splash window exists: with the calling thread's input
    // attached to the splash thread, waits until the items have been shown
    // (bounded), activates the calling thread's main window and brings it to
    // the foreground, posts the stop to the splash window and gives the
    // thread kEndTimeoutMs to end. Without a splash window the thread is
    // told to end at once.
    void Finish();

    // The splash window from when it exists until the thread lets it go;
    // null otherwise. Any thread may ask.
    [[nodiscard]] HWND GetSplashWindow() const noexcept { return m_hWndSplash.load(); }

    // Signalled when the splash window exists (or cannot be made).
    CEvent m_evCreated{FALSE, FALSE};
    // Signalled by the splash window when it has shown all its items.
    CEvent m_evFinished{FALSE, FALSE};

protected:
    // Runs once the thread has ended: after Retire, or on the thread itself
    // for an object it was left to delete.
    ~CSplashScreen() override;

    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    int ExitInstance() override;

private:
    // Who deletes the object: its owner until the owner gives up waiting,
    // the thread from then on. Leaving: the thread is past the point where
    // it would take the object over.
    enum Lifetime : int
    {
        lifetimeOwned,
        lifetimeAbandoned,
        lifetimeLeaving,
    };

    // On the splash thread: makes the window and shows the first item.
    void OnStartSplash();
    // Bounded wait for the finished event; false when it did not come.
    [[nodiscard]] bool WaitUntilFinished();
    // Posts the stop and waits at most timeoutMs; true when the thread has
    // ended (or never ran).
    [[nodiscard]] bool StopThread(DWORD timeoutMs);

    std::vector<SplashItem> m_items;
    CSplash m_splash;
    std::atomic<HWND> m_hWndSplash{nullptr};
    std::atomic<int> m_lifetime{lifetimeOwned};
};
