#include "framework/ResourceHandle.h"

#include <atomic>

namespace
{

// Null means "not set": the executable's own module is used.
std::atomic<HINSTANCE>& ResourceModule() noexcept
{
    static std::atomic<HINSTANCE> module{nullptr};
    return module;
}

} // namespace

HINSTANCE AfxGetResourceHandle() noexcept
{
    if (HINSTANCE module = ResourceModule().load(std::memory_order_acquire))
        return module;
    return ::GetModuleHandleW(nullptr);
}

void AfxSetResourceHandle(HINSTANCE module) noexcept
{
    ResourceModule().store(module, std::memory_order_release);
}
