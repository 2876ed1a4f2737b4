#pragma once
// CExecuteCommandQueue: the commands catalog controls hand to a window to
// run, with "WM_EXECUTE_COMMAND". A request waits here, in the process that
// made it; the message carries only its number. The window takes the
// request the message names, once: a second message with the same number,
// one another process posts, or one for another window finds nothing, and
// a window that goes drops what still waits for it.

#include "framework/Singleton.h"
#include "framework/String.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

struct CommandRequest
{
    CString command;
    CString argument;
};

class CExecuteCommandQueue : public Singleton<CExecuteCommandQueue>
{
public:
    // The registered message "WM_EXECUTE_COMMAND".
    [[nodiscard]] static UINT Message();

    // Keeps the request for the window and posts the message to it; false,
    // and nothing kept, when there is no such window or the message cannot
    // be posted.
    [[nodiscard]] bool Post(HWND receiver, CommandRequest request);
    // The request a message for the window names, taken out of the queue.
    [[nodiscard]] std::optional<CommandRequest> Take(HWND receiver, WPARAM wParam, LPARAM lParam);
    // Drops every request that waits for the window.
    void Drop(HWND receiver);
    [[nodiscard]] std::size_t GetPendingCount() const;

private:
    friend class Singleton<CExecuteCommandQueue>;
    CExecuteCommandQueue();
    ~CExecuteCommandQueue() override;

    struct Pending
    {
        HWND receiver;
        CommandRequest request;
    };

    // Requests for windows that went without taking them.
    void DropGoneLocked();

    mutable std::mutex m_lock;
    std::map<std::uint32_t, Pending> m_pending;
    std::uint32_t m_last = 0;
};
