#pragma once
// Plays the user of a file dialog from a thread of its own: reads what the
// dialog shows, types a name and presses Open/Save, or cancels, so that code
// that asks for a file runs unattended.

#include <windows.h>

#include <dlgs.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kst::test
{

// What the dialog showed when the user answered it.
struct SeenDialog
{
    std::string title;
    std::vector<std::string> filters;
    // The name the dialog proposed.
    std::string fileName;
};

inline std::string DialogText(HWND hWnd)
{
    char text[512] = {};
    ::SendMessageA(hWnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// The first visible dialog (a box or a common dialog) of the thread, or null.
inline HWND FindVisibleDialog(DWORD thread)
{
    HWND hDialog = nullptr;
    ::EnumThreadWindows(
        thread,
        [](HWND hWnd, LPARAM lParam) -> BOOL
        {
            char name[32] = {};
            ::GetClassNameA(hWnd, name, sizeof name);
            if (lstrcmpA(name, "#32770") != 0 || !::IsWindowVisible(hWnd))
                return TRUE;
            *reinterpret_cast<HWND*>(lParam) = hWnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&hDialog));
    return hDialog;
}

// Answers the first file dialog the calling thread shows: types the name
// into its file name box and presses Open/Save, or cancels it for a null
// name.
class FileDialogUser
{
public:
    explicit FileDialogUser(const char* name)
        : m_name(name != nullptr ? name : ""), m_bCancel(name == nullptr),
          m_thread(::GetCurrentThreadId()), m_worker([this] { Run(); })
    {
    }
    ~FileDialogUser()
    {
        m_bStop = true;
        m_worker.join();
    }

    SeenDialog seen;
    std::atomic<bool> m_bAnswered{false};

private:
    void Run()
    {
        while (!m_bStop && !m_bAnswered)
        {
            HWND hDialog = FindVisibleDialog(m_thread);
            if (hDialog != nullptr)
                Answer(hDialog);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    void Answer(HWND hDialog)
    {
        seen.title = DialogText(hDialog);
        if (HWND hFilter = ::GetDlgItem(hDialog, cmb1))
        {
            const int n = static_cast<int>(::SendMessageA(hFilter, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < n; ++i)
            {
                char item[256] = {};
                ::SendMessageA(hFilter, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
                seen.filters.emplace_back(item);
            }
        }
        HWND hName = ::GetDlgItem(hDialog, cmb13);
        if (hName == nullptr)
            hName = ::GetDlgItem(hDialog, edt1);
        seen.fileName = DialogText(hName);
        if (!m_bCancel)
        {
            ::SendMessageA(hName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_name.c_str()));
        }
        const int nButton = m_bCancel ? IDCANCEL : IDOK;
        ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, nButton)));
        m_bAnswered = true;
    }

    std::string m_name;
    bool m_bCancel;
    DWORD m_thread;
    std::atomic<bool> m_bStop{false};
    std::thread m_worker;
};

} // namespace kst::test
