#include "framework/ParallelFor.h"

#include "framework/Exception.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kst
{

namespace
{

// Below this many indices per thread the cost of starting threads is larger
// than the work they share.
constexpr std::ptrdiff_t kMinIndicesPerThread = 1024;

// Keeps the first failure of the chunks; later framework exceptions are ended
// here, since nobody else will see them.
class FirstFailure
{
public:
    void RunGuarded(const std::function<void(std::ptrdiff_t, std::ptrdiff_t)>& body,
                    std::ptrdiff_t chunkBegin, std::ptrdiff_t chunkEnd) noexcept
    {
        try
        {
            body(chunkBegin, chunkEnd);
        }
        catch (CException* e)
        {
            std::lock_guard lock(m_mutex);
            if (m_failure)
                e->Delete();
            else
                m_failure = std::current_exception();
        }
        catch (...)
        {
            std::lock_guard lock(m_mutex);
            if (!m_failure)
                m_failure = std::current_exception();
        }
    }

    void RethrowIfAny() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    std::mutex m_mutex;
    std::exception_ptr m_failure;
};

} // namespace

void ParallelForChunks(std::ptrdiff_t begin, std::ptrdiff_t end,
                       const std::function<bool()>& isConcurrencyEnabled,
                       const std::function<void(std::ptrdiff_t, std::ptrdiff_t)>& body)
{
    if (end <= begin)
        return;
    const std::ptrdiff_t count = end - begin;
    // Too few for a second thread: the processor count is not asked, since
    // asking it goes to the system, at a cost that a small loop drawn many
    // times a frame notices.
    if (count < 2 * kMinIndicesPerThread)
    {
        body(begin, end);
        return;
    }
    const std::ptrdiff_t processors =
        static_cast<std::ptrdiff_t>(std::max(1u, std::thread::hardware_concurrency()));
    const std::ptrdiff_t threads =
        std::min(processors, std::max<std::ptrdiff_t>(1, count / kMinIndicesPerThread));
    if (threads <= 1 || !isConcurrencyEnabled || !isConcurrencyEnabled())
    {
        body(begin, end);
        return;
    }

    const std::ptrdiff_t chunk = (count + threads - 1) / threads;
    FirstFailure failure;
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads - 1));
    // The calling thread takes the first chunk itself; the others go to new
    // threads. A thread that cannot be started leaves its chunk to the caller.
    std::ptrdiff_t chunkBegin = begin + chunk;
    for (; chunkBegin < end; chunkBegin += chunk)
    {
        const std::ptrdiff_t chunkEnd = std::min(end, chunkBegin + chunk);
        try
        {
            workers.emplace_back([&failure, &body, chunkBegin, chunkEnd]
                                 { failure.RunGuarded(body, chunkBegin, chunkEnd); });
        }
        catch (const std::system_error&)
        {
            break;
        }
    }
    failure.RunGuarded(body, begin, std::min(end, begin + chunk));
    if (chunkBegin < end)
        failure.RunGuarded(body, chunkBegin, end);
    for (std::thread& worker : workers)
        worker.join();
    failure.RethrowIfAny();
}

} // namespace kst
