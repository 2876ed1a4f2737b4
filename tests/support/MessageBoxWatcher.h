#pragma once
// Presses the OK button of every message box that a thread shows, from a
// thread of its own, and records what each box said, so that tests of code
// that tells the user something run unattended and can check the words.

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kst::testdoc
{

// One message box as it was shown; texts in the system code page, as the
// framework's narrow strings hold them.
struct SeenMessageBox
{
    std::string caption;
    std::string text;
    HWND owner = nullptr;
};

class MessageBoxWatcher
{
public:
    // Watches the windows of the calling thread.
    MessageBoxWatcher();
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    // The boxes answered so far, oldest first. A box is recorded before it
    // is answered, so a call that showed one has it here once it returns.
    [[nodiscard]] std::vector<SeenMessageBox> Boxes() const;
    [[nodiscard]] std::vector<std::string> Texts() const;
    // Forgets the boxes seen so far.
    void Clear();

private:
    void Watch();
    void Answer(HWND hDialog);

    DWORD m_watchedThread;
    std::atomic<bool> m_bStop{false};
    mutable std::mutex m_mutex;
    std::vector<SeenMessageBox> m_boxes;
    // Boxes already answered that may not have closed yet.
    std::vector<HWND> m_answered;
    std::thread m_thread;
};

} // namespace kst::testdoc
