#include "foundation/ProgressDialog.h"

#include "foundation/WindowsVersion.h"
#include "framework/StringConversion.h"

#include <commctrl.h>

#include <atomic>

namespace
{
// The shell's progress dialog.
constexpr CLSID kClsidProgressDialog = {
    0xF8383852, 0xFCD3, 0x11D1, {0xA6, 0xB9, 0x00, 0x60, 0x97, 0xDF, 0x5B, 0xD4}};

std::atomic<bool> g_ownWindowOnly{false};

constexpr char kOwnWindowClass[] = "KstProgressWindow";
constexpr int kLineIds[3] = {101, 102, 103};
constexpr int kProgressBarId = 104;
constexpr int kWidth = 400;
constexpr int kHeight = 170;

std::wstring Wide(const CString& text)
{
    return kst::WideFromAnsi(text.GetString());
}

LRESULT CALLBACK OwnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)
    {
        if (auto* cancelled = reinterpret_cast<bool*>(::GetWindowLongPtrA(window, GWLP_USERDATA)))
            *cancelled = true;
        return 0;
    }
    if (message == WM_CLOSE)
    {
        // Closing the window is the user's Cancel; the owner destroys it.
        ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

void RegisterOwnWindowClass()
{
    static const bool registered = []
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = OwnWindowProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kOwnWindowClass;
        return ::RegisterClassA(&wc) != 0;
    }();
    static_cast<void>(registered);
}

// Lets the window see the user's clicks while the caller works.
void PumpMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}
} // namespace

void XProgressDialog::UseOwnWindowOnly(bool own) noexcept
{
    g_ownWindowOnly = own;
}

XProgressDialog::XProgressDialog(const Options& options) : m_owner(options.owner)
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);

    if (!g_ownWindowOnly)
    {
        HRESULT hr = ::CoCreateInstance(kClsidProgressDialog, nullptr, CLSCTX_ALL,
                                        IID_IProgressDialog, m_dialog.put_void());
        if (FAILED(hr))
        {
            // COM may not be started on this thread yet.
            if (SUCCEEDED(::CoInitialize(nullptr)))
                hr = ::CoCreateInstance(kClsidProgressDialog, nullptr, CLSCTX_ALL,
                                        IID_IProgressDialog, m_dialog.put_void());
        }
        if (FAILED(hr))
            m_dialog.reset();
    }
    if (!m_dialog)
    {
        CreateOwnWindow(options);
        return;
    }

    m_dialog->SetLine(1, Wide(options.line1).c_str(), FALSE, nullptr);
    m_dialog->SetTitle(Wide(options.title).c_str());
    m_dialog->SetCancelMsg(Wide(options.cancelText).c_str(), nullptr);
    if (options.animationModule != nullptr)
        m_dialog->SetAnimation(options.animationModule, options.animationResource);
    DWORD flags = PROGDLG_NORMAL;
    if (options.modal)
        flags |= PROGDLG_MODAL;
    flags |= options.timeEstimate ? PROGDLG_AUTOTIME : PROGDLG_NOTIME;
    if (options.noMinimize)
        flags |= PROGDLG_NOMINIMIZE;
    if (options.noProgressBar)
        flags |= PROGDLG_NOPROGRESSBAR;
    if (options.hideCancel && !IsPreVistaWindows())
        flags |= PROGDLG_NOCANCEL;
    if (FAILED(m_dialog->StartProgressDialog(m_owner, nullptr, flags, nullptr)))
    {
        m_dialog.reset();
        CreateOwnWindow(options);
    }
}

void XProgressDialog::CreateOwnWindow(const Options& options)
{
    RegisterOwnWindowClass();
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int x = work.left + (work.right - work.left - kWidth) / 2;
    const int y = work.top + (work.bottom - work.top - kHeight) / 2;
    m_ownWindow.reset(::CreateWindowExA(WS_EX_DLGMODALFRAME, kOwnWindowClass,
                                        options.title.GetString(),
                                        WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, kWidth, kHeight,
                                        options.owner, nullptr, instance, nullptr));
    if (!m_ownWindow)
        return;
    const HWND window = m_ownWindow.get();
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_cancelled));
    const HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    const auto child = [&](const char* className, const char* text, DWORD style, int top,
                           int height, int id, int left = 12, int width = kWidth - 36)
    {
        HWND control = ::CreateWindowExA(
            0, className, text, WS_CHILD | WS_VISIBLE | style, left, top, width, height, window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return control;
    };
    child("STATIC", options.line1.GetString(), SS_LEFT | SS_NOPREFIX, 10, 16, kLineIds[0]);
    child("STATIC", "", SS_LEFT | SS_NOPREFIX, 28, 16, kLineIds[1]);
    child("STATIC", "", SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, 46, 16, kLineIds[2]);
    if (!options.noProgressBar)
        child(PROGRESS_CLASSA, "", 0, 68, 18, kProgressBarId);
    if (!options.hideCancel)
        child("BUTTON", options.cancelText.GetString(), BS_PUSHBUTTON | WS_TABSTOP, 96, 26,
              IDCANCEL, kWidth - 110, 80);
    if (options.modal && m_owner != nullptr && ::IsWindowEnabled(m_owner))
    {
        ::EnableWindow(m_owner, FALSE);
        m_ownerDisabled = true;
    }
    ::ShowWindow(window, SW_SHOW);
    ::UpdateWindow(window);
}

XProgressDialog::~XProgressDialog()
{
    if (m_dialog)
    {
        m_dialog->SetProgress64(1, 1);
        m_dialog->StopProgressDialog();
        if (m_owner != nullptr)
        {
            ::EnableWindow(m_owner, TRUE);
            ::SetForegroundWindow(m_owner);
        }
        // The dialog's window goes with its object.
        m_dialog.reset();
        return;
    }
    if (m_ownerDisabled)
        ::EnableWindow(m_owner, TRUE);
    if (m_owner != nullptr)
        ::SetForegroundWindow(m_owner);
    if (m_ownWindow)
        ::ShowWindow(m_ownWindow.get(), SW_HIDE);
}

void XProgressDialog::SetLine(int line, const CString& text, bool compactPath)
{
    if (line < 1 || line > 3)
        return;
    if (m_dialog)
    {
        m_dialog->SetLine(static_cast<DWORD>(line), Wide(text).c_str(), compactPath ? TRUE : FALSE,
                          nullptr);
        return;
    }
    if (m_ownWindow)
        ::SetDlgItemTextA(m_ownWindow.get(), kLineIds[line - 1], text.GetString());
}

void XProgressDialog::SetMaximum(std::uint64_t maximum)
{
    m_maximum = maximum;
    ShowProgress(m_current);
}

void XProgressDialog::Step()
{
    ShowProgress(m_current);
    ++m_current;
}

void XProgressDialog::ShowProgress(std::uint64_t value)
{
    if (m_dialog)
    {
        m_dialog->SetProgress64(value, m_maximum);
        return;
    }
    if (!m_ownWindow)
        return;
    const HWND bar = ::GetDlgItem(m_ownWindow.get(), kProgressBarId);
    if (bar != nullptr)
    {
        const std::uint64_t scaled = m_maximum == 0 ? 0 : value * 1000 / m_maximum;
        const int position = static_cast<int>(scaled > 1000 ? 1000 : scaled);
        ::SendMessageA(bar, PBM_SETRANGE32, 0, 1000);
        ::SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    }
    PumpMessages();
}

bool XProgressDialog::HasUserCancelled()
{
    if (m_dialog)
        return m_dialog->HasUserCancelled() != FALSE;
    PumpMessages();
    return m_cancelled;
}
