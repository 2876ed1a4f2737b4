/*
 * Hands a command to a window through a posted message that carries only a number. Post files the
 * request under a fresh number and Take trades that number for the request. One mutex guards the
 * map and the counter.
 */
#include "catalog/ExecuteCommandQueue.h"

#include <iterator>

CExecuteCommandQueue::CExecuteCommandQueue() = default;

CExecuteCommandQueue::~CExecuteCommandQueue() = default;

UINT CExecuteCommandQueue::Message()
{
    static const UINT message = ::RegisterWindowMessageA("WM_EXECUTE_COMMAND");
    return message;
}

// The caller holds m_lock; taking it here again would lock a std::mutex twice on one thread.
void CExecuteCommandQueue::DropGoneLocked()
{
    for (auto it = m_pending.begin(); it != m_pending.end();)
        it = ::IsWindow(it->second.receiver) ? std::next(it) : m_pending.erase(it);
}

bool CExecuteCommandQueue::Post(HWND receiver, CommandRequest request)
{
    if (receiver == nullptr || !::IsWindow(receiver))
        return false;
    std::uint32_t number = 0;
    {
        const std::lock_guard lock(m_lock);
        // Done on each Post, so requests for destroyed windows do not pile up.
        DropGoneLocked();
        // Never 0, never one that still waits.
        do
            number = ++m_last;
        while (number == 0 || m_pending.contains(number));
        // Filed before the message is posted, because a receiver on another thread may call Take
        // at once.
        m_pending.emplace(number, Pending{receiver, std::move(request)});
    }
    if (::PostMessageA(receiver, Message(), 0, static_cast<LPARAM>(number)))
        return true;
    // No message will name this number, so the request is taken back.
    const std::lock_guard lock(m_lock);
    m_pending.erase(number);
    return false;
}

std::optional<CommandRequest> CExecuteCommandQueue::Take(HWND receiver, WPARAM wParam,
                                                         LPARAM lParam)
{
    if (wParam != 0 || lParam <= 0 || static_cast<unsigned long long>(lParam) > UINT32_MAX)
        return std::nullopt;
    const std::lock_guard lock(m_lock);
    const auto found = m_pending.find(static_cast<std::uint32_t>(lParam));
    // A number asked for by the wrong window stays queued for its own receiver.
    if (found == m_pending.end() || found->second.receiver != receiver)
        return std::nullopt;
    CommandRequest request = std::move(found->second.request);
    m_pending.erase(found);
    return request;
}

void CExecuteCommandQueue::Drop(HWND receiver)
{
    const std::lock_guard lock(m_lock);
    for (auto it = m_pending.begin(); it != m_pending.end();)
        it = it->second.receiver == receiver ? m_pending.erase(it) : std::next(it);
}

std::size_t CExecuteCommandQueue::GetPendingCount() const
{
    const std::lock_guard lock(m_lock);
    return m_pending.size();
}
