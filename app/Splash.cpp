#include "app/Splash.h"

#include "app/SplashMessages.h"
#include "app/SplashScreen.h"
#include "framework/Exception.h"
#include "framework/String.h"
#include "log/ErrorLog.h"
#include "render/Image.h"

#include <windows.h>

#include <ole2.h>
#include <vfw.h>

#include <algorithm>
#include <optional>

namespace
{

constexpr UINT_PTR kPictureTimer = 1;
// Asks the dialog for the next item once the MCI window's notification that
// led to it has returned, so that the MCI window is never reopened from
// inside its own call.
constexpr UINT WM_SPLASH_NEXT_ITEM = WM_APP + 1;
// The MCI window's error text is read into this many characters.
constexpr int kMciErrorChars = 1000;

constexpr DWORD kAnimationStyle = WS_CHILD | MCIWNDF_NOPLAYBAR | MCIWNDF_NOMENU |
                                  MCIWNDF_NOTIFYMODE | MCIWNDF_NOERRORDLG | MCIWNDF_NOOPEN;

// The AVI file library for the lifetime of the scope.
class AviFileLibrary
{
public:
    AviFileLibrary() { ::AVIFileInit(); }
    ~AviFileLibrary() { ::AVIFileExit(); }
    AviFileLibrary(const AviFileLibrary&) = delete;
    AviFileLibrary& operator=(const AviFileLibrary&) = delete;
};

// The running time of the AVI file in milliseconds; nothing when the file
// does not open as one.
std::optional<ULONGLONG> AnimationLength(const CString& path)
{
    AviFileLibrary library;
    kst::ComRef<IAVIFile> file;
    if (FAILED(::AVIFileOpenA(file.put(), path, OF_READ | OF_SHARE_DENY_WRITE, nullptr)))
        return std::nullopt;
    AVIFILEINFOA info{};
    if (FAILED(::AVIFileInfoA(file.get(), &info, sizeof info)))
        return std::nullopt;
    if (info.dwRate == 0)
        return 0;
    return static_cast<ULONGLONG>(info.dwLength) * info.dwScale * 1000 / info.dwRate;
}

// Shift held while the program starts passes over the animations.
bool IsShiftHeld()
{
    return ::GetAsyncKeyState(VK_SHIFT) < 0;
}

} // namespace

CSplash::CSplash(const SplashItem* pItems, int nItems, CEvent* pEvFinished)
    : CDialog(IDD), m_pItems(pItems), m_nItems(std::max(nItems, 0)), m_pEvFinished(pEvFinished)
{
}

CSplash::~CSplash()
{
    // The window goes before the picture its static shows.
    if (GetSafeHwnd() != nullptr && FromHandlePermanent(GetSafeHwnd()) == this)
        DestroyWindow();
}

const CMessageMap* CSplash::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_CTLCOLOR, &CSplash::OnCtlColor>(),
        CMsgEntry::On<WM_ERASEBKGND, &CSplash::OnEraseBkgnd>(),
        CMsgEntry::On<WM_TIMER, &CSplash::OnTimer>(),
        CMsgEntry::On<WM_DESTROY, &CSplash::OnDestroy>(),
        CMsgEntry::On<WM_NCDESTROY, &CSplash::OnNcDestroy>(),
        CMsgEntry::On<MCIWNDM_NOTIFYMODE, &CSplash::OnAnimationMode>(),
        CMsgEntry::On<WM_SPLASH_NEXT_ITEM, &CSplash::OnNextItem>(),
        CMsgEntry::Registered<&CSplash::OnStopSplash>(WM_STOP_SPLASH),
    };
    static const CMessageMap map{CDialog::GetMessageMap(), entries};
    return &map;
}

BOOL CSplash::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Pictures may come through OLE, and the AVI file library is COM.
    m_bOleInitialized = SUCCEEDED(::OleInitialize(nullptr));
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_wndPicture.SubclassDlgItem(IDC_SPLASH_PICTURE, this))
        m_wndPicture.ShowWindow(SW_HIDE);
    ::MCIWndRegisterClass();
    // Without it, animations are passed over like files that do not open.
    (void)m_wndAnimation.Create(MCIWND_WINDOW_CLASS, "Splash Animation", kAnimationStyle,
                                CRect(0, 0, 0, 0), this, 0);
    return TRUE;
}

void CSplash::OnDestroy()
{
    if (m_nTimer != 0)
    {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    m_bAnimationPlaying = false;
    CDialog::OnDestroy();
}

void CSplash::OnNcDestroy()
{
    CDialog::OnNcDestroy();
    // After the children, the MCI window among them, are gone.
    if (m_bOleInitialized)
    {
        ::OleUninitialize();
        m_bOleInitialized = false;
    }
}

void CSplash::ShowNextItem()
{
    while (m_nNextItem < m_nItems)
    {
        const SplashItem& item = m_pItems[m_nNextItem++];
        const bool shown =
            item.kind == SplashItem::kindPicture ? ShowPicture(item) : PlayAnimation(item);
        if (shown)
        {
            ShowWindow(SW_SHOW);
            return;
        }
    }
    m_expectedEnd = ::GetTickCount64();
    if (m_pEvFinished != nullptr)
        m_pEvFinished->SetEvent();
}

bool CSplash::ShowPicture(const SplashItem& item)
{
    auto picture = std::make_unique<XImage>();
    HRESULT hr = E_FAIL;
    try
    {
        hr = picture->Load(item.path);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    if (FAILED(hr) || picture->IsEmpty() || m_wndPicture.GetSafeHwnd() == nullptr)
        return false;

    const int cx = picture->GetWidth();
    const int cy = picture->GetHeight();
    m_wndPicture.SetBitmap(picture->GetBitmap());
    // The previous picture goes only now that the static no longer shows it.
    m_picture = std::move(picture);
    CentreOnDesktop(cx, cy);
    m_wndPicture.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    m_wndPicture.ShowWindow(SW_SHOW);
    if (m_wndAnimation.GetSafeHwnd() != nullptr)
        m_wndAnimation.ShowWindow(SW_HIDE);

    const UINT nElapse = static_cast<UINT>(std::max(item.durationMs, 0));
    m_nTimer = SetTimer(kPictureTimer, nElapse);
    if (m_nTimer == 0)
        return false;
    m_expectedEnd = ::GetTickCount64() + nElapse;
    return true;
}

bool CSplash::PlayAnimation(const SplashItem& item)
{
    const HWND hWndAnimation = m_wndAnimation.GetSafeHwnd();
    if (hWndAnimation != nullptr)
        m_wndAnimation.ShowWindow(SW_SHOW);
    const std::optional<ULONGLONG> lengthMs = AnimationLength(item.path);
    if (m_wndPicture.GetSafeHwnd() != nullptr)
        m_wndPicture.ShowWindow(SW_HIDE);
    if (!lengthMs || hWndAnimation == nullptr || IsShiftHeld())
        return false;

    m_bAnimationPlaying = false;
    bool playing = MCIWndOpen(hWndAnimation, static_cast<LPCSTR>(item.path), 0) == 0 &&
                   MCIWndHome(hWndAnimation) == 0;
    if (playing)
    {
        // Before the call: a short animation may end while it is starting.
        m_bAnimationPlaying = true;
        playing = MCIWndPlay(hWndAnimation) == 0;
    }
    if (!playing)
    {
        m_bAnimationPlaying = false;
        char text[kMciErrorChars + 1] = {};
        MCIWndGetError(hWndAnimation, text, kMciErrorChars);
        CString message;
        message.Format("Animation Playback Failed: %s\n", text);
        (void)CErrorLog::GetInstance().LogError(message);
        MCIWndClose(hWndAnimation);
        return false;
    }

    // The MCI window has taken the movie's size; the dialog takes it too.
    CRect rect;
    m_wndAnimation.GetWindowRect(&rect);
    CentreOnDesktop(rect.Width(), rect.Height());
    m_wndAnimation.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_expectedEnd = ::GetTickCount64() + *lengthMs;
    return true;
}

void CSplash::CentreOnDesktop(int cx, int cy)
{
    RECT desktop{};
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    const int x = (desktop.right - desktop.left - cx) / 2;
    const int y = (desktop.bottom - desktop.top - cy) / 2;
    SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

HBRUSH CSplash::OnCtlColor(CDC* pDC, CWnd*, UINT)
{
    pDC->SetTextColor(RGB(255, 255, 255));
    pDC->SetBkColor(RGB(0, 0, 0));
    return static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
}

BOOL CSplash::OnEraseBkgnd(CDC*)
{
    // The picture covers the whole window; erasing first would only flicker.
    return TRUE;
}

void CSplash::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPictureTimer)
    {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    KillTimer(m_nTimer);
    m_nTimer = 0;
    ShowNextItem();
}

LRESULT CSplash::OnAnimationMode(WPARAM, LPARAM lParam)
{
    if (lParam == MCI_MODE_STOP && m_bAnimationPlaying)
    {
        m_bAnimationPlaying = false;
        PostMessage(WM_SPLASH_NEXT_ITEM);
    }
    return 0;
}

LRESULT CSplash::OnNextItem(WPARAM, LPARAM)
{
    ShowNextItem();
    return 0;
}

LRESULT CSplash::OnStopSplash(WPARAM, LPARAM)
{
    ::PostQuitMessage(0);
    return 0;
}
