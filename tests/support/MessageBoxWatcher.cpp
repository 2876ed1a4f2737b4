/*
 * Answers message boxes by polling. A background thread goes through the windows of the thread
 * that constructed the watcher, records each visible dialog it has not yet answered and posts a
 * button click to it. The recorded boxes are shared with the callers under m_mutex, while
 * m_answered is touched by the background thread alone and needs no lock.
 */
#include "tests/support/MessageBoxWatcher.h"

#include <algorithm>
#include <chrono>

namespace kst::testdoc
{

namespace
{

// A window's own text, read without sending it a message: the watched
// thread is busy in the box's loop or, once the watcher stops, in joining it.
std::string WindowText(HWND hWnd)
{
    wchar_t wide[2048] = {};
    // Text beyond 2047 characters is cut off, as the buffer also holds the terminator.
    const int nWide = ::InternalGetWindowText(hWnd, wide, static_cast<int>(std::size(wide)));
    if (nWide <= 0)
        return std::string();
    const int nBytes = ::WideCharToMultiByte(CP_ACP, 0, wide, nWide, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(nBytes), '\0');
    (void)::WideCharToMultiByte(CP_ACP, 0, wide, nWide, text.data(), nBytes, nullptr, nullptr);
    return text;
}

bool HasClass(HWND hWnd, const char* className)
{
    char name[64] = {};
    return ::GetClassNameA(hWnd, name, static_cast<int>(std::size(name))) > 0 &&
           ::lstrcmpiA(name, className) == 0;
}

// The box's message: the static control with text (the icon has none).
std::string MessageText(HWND hDialog)
{
    std::string text;
    ::EnumChildWindows(
        hDialog,
        [](HWND hChild, LPARAM lParam) -> BOOL
        {
            auto& found = *reinterpret_cast<std::string*>(lParam);
            if (!HasClass(hChild, "Static"))
                return TRUE;
            found = WindowText(hChild);
            // Returning FALSE ends the enumeration, so the first text found is kept.
            return found.empty();
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

} // namespace

// The thread starts in the initializer list and uses the other members at once, so m_thread has to
// stay the last member declared.
MessageBoxWatcher::MessageBoxWatcher()
    : m_watchedThread(::GetCurrentThreadId()), m_thread([this] { Watch(); })
{
}

MessageBoxWatcher::~MessageBoxWatcher()
{
    // Set before the join, or the loop would never end; the wait is about one pass and its sleep.
    m_bStop = true;
    m_thread.join();
}

std::vector<SeenMessageBox> MessageBoxWatcher::Boxes() const
{
    const std::lock_guard lock(m_mutex);
    return m_boxes;
}

std::vector<std::string> MessageBoxWatcher::Texts() const
{
    std::vector<std::string> texts;
    // Boxes() takes the lock and returns a copy. Locking here as well would lock a non-recursive
    // mutex twice.
    for (const SeenMessageBox& box : Boxes())
        texts.push_back(box.text);
    return texts;
}

void MessageBoxWatcher::Clear()
{
    const std::lock_guard lock(m_mutex);
    m_boxes.clear();
}

void MessageBoxWatcher::Watch()
{
    while (!m_bStop)
    {
        // Windows can reuse the handle of a closed window, and a new box with an old handle would
        // otherwise pass for answered.
        std::erase_if(m_answered, [](HWND hWnd) { return !::IsWindow(hWnd); });
        ::EnumThreadWindows(
            m_watchedThread,
            [](HWND hWnd, LPARAM lParam) -> BOOL
            {
                auto& watcher = *reinterpret_cast<MessageBoxWatcher*>(lParam);
                // A dialog becomes visible once its text is in place.
                if (HasClass(hWnd, "#32770") && ::IsWindowVisible(hWnd) &&
                    std::find(watcher.m_answered.begin(), watcher.m_answered.end(), hWnd) ==
                        watcher.m_answered.end())
                    watcher.Answer(hWnd);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(this));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void MessageBoxWatcher::Answer(HWND hDialog)
{
    {
        const std::lock_guard lock(m_mutex);
        m_boxes.push_back(
            {WindowText(hDialog), MessageText(hDialog), ::GetWindow(hDialog, GW_OWNER)});
    }
    // The click is only posted, so the box may still be open on the next pass; this entry keeps it
    // from being recorded twice.
    m_answered.push_back(hDialog);
    // A box without OK (Yes/No, Retry/Cancel) is answered with Cancel.
    const int nButton = ::GetDlgItem(hDialog, IDOK) != nullptr ? IDOK : IDCANCEL;
    ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, nButton)));
}

} // namespace kst::testdoc
