#pragma once
// CSplash: the splash window, a borderless dialog that lives on the splash
// thread (CSplashScreen) and shows its items one after the other: a still
// picture for its display time, centred on the desktop and sized to the
// picture, or an AVI animation played to its end in an MCI window. Items that
// cannot be shown are passed over at once. After the last item the finished
// event is signalled; the window stays as it is until it is told to stop.

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/Event.h"
#include "resources/resource.h"

#include <windows.h>

#include <atomic>
#include <memory>

struct SplashItem;
class XImage;

class CSplash : public CDialog
{
public:
    enum
    {
        IDD = IDD_SPLASH
    };

    // The items and the event belong to the thread object and outlive the
    // dialog.
    CSplash(const SplashItem* pItems, int nItems, CEvent* pEvFinished);
    ~CSplash() override;

    // Shows the next item that can be shown and then the dialog; with no
    // such item left, signals the finished event and leaves the dialog as it
    // is (a splash that showed nothing stays hidden).
    void ShowNextItem();

    // When the item on show should be over (a GetTickCount64 time); 0 before
    // the first item. Read by other threads to bound their wait for the
    // finished event.
    [[nodiscard]] ULONGLONG GetExpectedEnd() const noexcept { return m_expectedEnd.load(); }

protected:
    BOOL OnInitDialog() override;
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

private:
    // Whether the item is on show now; false sends the caller to the next.
    [[nodiscard]] bool ShowPicture(const SplashItem& item);
    [[nodiscard]] bool PlayAnimation(const SplashItem& item);
    // Centres the dialog on the desktop with the given size.
    void CentreOnDesktop(int cx, int cy);

    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    void OnNcDestroy();
    LRESULT OnAnimationMode(WPARAM wParam, LPARAM lParam);
    LRESULT OnNextItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnStopSplash(WPARAM wParam, LPARAM lParam);

    const SplashItem* m_pItems;
    int m_nItems;
    int m_nNextItem = 0;
    UINT_PTR m_nTimer = 0;
    CEvent* m_pEvFinished;
    // The MCI window, a child of the dialog.
    CWnd m_wndAnimation;
    CStatic m_wndPicture;
    // The picture on show; the static shows its bitmap but does not own it.
    std::unique_ptr<XImage> m_picture;
    // Set while an animation plays, so that only the end of playing counts
    // as its end (opening one reports the stopped mode as well).
    bool m_bAnimationPlaying = false;
    bool m_bOleInitialized = false;
    std::atomic<ULONGLONG> m_expectedEnd{0};
};
