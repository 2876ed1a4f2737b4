#include "tools/kstfuzz/AllocationCounter.h"

#include <windows.h>

#include <atomic>
#include <cstring>

namespace kstfuzz
{

namespace
{

using MallocFn = void*(__cdecl*)(size_t);
using CallocFn = void*(__cdecl*)(size_t, size_t);
using ReallocFn = void*(__cdecl*)(void*, size_t);
using FreeFn = void(__cdecl*)(void*);
using MsizeFn = size_t(__cdecl*)(void*);
using GlobalAllocFn = HGLOBAL(WINAPI*)(UINT, SIZE_T);
using GlobalReAllocFn = HGLOBAL(WINAPI*)(HGLOBAL, SIZE_T, UINT);
using GlobalFreeFn = HGLOBAL(WINAPI*)(HGLOBAL);

MallocFn g_malloc = nullptr;
CallocFn g_calloc = nullptr;
ReallocFn g_realloc = nullptr;
FreeFn g_free = nullptr;
MsizeFn g_msize = nullptr;
GlobalAllocFn g_globalAlloc = nullptr;
GlobalReAllocFn g_globalReAlloc = nullptr;
GlobalFreeFn g_globalFree = nullptr;

std::atomic<long long> g_held{0};
std::atomic<long long> g_start{0};
std::atomic<long long> g_peak{0};
std::atomic<long long> g_limit{0};
std::atomic<bool> g_runaway{false};

// False, and the input marked, when n more bytes would pass the limit.
bool Admit(size_t n) noexcept
{
    const long long limit = g_limit.load(std::memory_order_relaxed);
    if (limit <= 0)
        return true;
    const long long above =
        g_held.load(std::memory_order_relaxed) - g_start.load() +
        static_cast<long long>(n > static_cast<size_t>(LLONG_MAX / 2) ? LLONG_MAX / 2 : n);
    if (above <= limit)
        return true;
    g_runaway.store(true);
    return false;
}

void Count(long long delta) noexcept
{
    const long long held = g_held.fetch_add(delta) + delta;
    const long long above = held - g_start.load(std::memory_order_relaxed);
    long long peak = g_peak.load(std::memory_order_relaxed);
    while (above > peak && !g_peak.compare_exchange_weak(peak, above))
    {
    }
}

long long BlockSize(void* p) noexcept
{
    return p != nullptr && g_msize != nullptr ? static_cast<long long>(g_msize(p)) : 0;
}

void* __cdecl CountedMalloc(size_t n)
{
    if (!Admit(n))
        return nullptr;
    void* p = g_malloc(n);
    Count(BlockSize(p));
    return p;
}

void* __cdecl CountedCalloc(size_t count, size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    if (!Admit(count * size))
        return nullptr;
    void* p = g_calloc(count, size);
    Count(BlockSize(p));
    return p;
}

void* __cdecl CountedRealloc(void* p, size_t n)
{
    const long long before = BlockSize(p);
    if (static_cast<long long>(n) > before && !Admit(n - static_cast<size_t>(before)))
        return nullptr;
    void* q = g_realloc(p, n);
    if (q != nullptr)
        Count(BlockSize(q) - before);
    else if (n == 0)
        Count(-before);
    return q;
}

void __cdecl CountedFree(void* p)
{
    Count(-BlockSize(p));
    g_free(p);
}

HGLOBAL WINAPI CountedGlobalAlloc(UINT flags, SIZE_T n)
{
    if (!Admit(n))
    {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HGLOBAL h = g_globalAlloc(flags, n);
    if (h != nullptr)
        Count(static_cast<long long>(::GlobalSize(h)));
    return h;
}

HGLOBAL WINAPI CountedGlobalReAlloc(HGLOBAL h, SIZE_T n, UINT flags)
{
    if ((flags & GMEM_MODIFY) != 0 || h == nullptr)
        return g_globalReAlloc(h, n, flags);
    const long long before = static_cast<long long>(::GlobalSize(h));
    if (static_cast<long long>(n) > before && !Admit(n - static_cast<SIZE_T>(before)))
    {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HGLOBAL q = g_globalReAlloc(h, n, flags);
    if (q != nullptr)
        Count(static_cast<long long>(::GlobalSize(q)) - before);
    return q;
}

HGLOBAL WINAPI CountedGlobalFree(HGLOBAL h)
{
    if (h != nullptr)
        Count(-static_cast<long long>(::GlobalSize(h)));
    return g_globalFree(h);
}

struct Redirect
{
    const char* name;
    void* replacement;
    void** original;
};

// Replaces the import named in each redirect in every import descriptor of
// the module; returns how many entries were replaced.
int RedirectImports(HMODULE module, const Redirect* redirects, size_t count, char* crtName,
                    size_t crtNameSize)
{
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0)
        return 0;
    int replaced = 0;
    for (auto* descriptor =
             reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         descriptor->Name != 0; ++descriptor)
    {
        if (descriptor->OriginalFirstThunk == 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->OriginalFirstThunk);
        auto* entries = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++entries)
        {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            const char* name = reinterpret_cast<const char*>(byName->Name);
            for (size_t i = 0; i < count; ++i)
            {
                if (std::strcmp(name, redirects[i].name) != 0)
                    continue;
                if (*redirects[i].original == nullptr)
                    *redirects[i].original = reinterpret_cast<void*>(entries->u1.Function);
                if (std::strcmp(name, "malloc") == 0 && crtNameSize > 0)
                {
                    std::strncpy(crtName, reinterpret_cast<const char*>(base + descriptor->Name),
                                 crtNameSize - 1);
                    crtName[crtNameSize - 1] = '\0';
                }
                DWORD protection = 0;
                if (::VirtualProtect(&entries->u1.Function, sizeof(entries->u1.Function),
                                     PAGE_READWRITE, &protection))
                {
                    entries->u1.Function = reinterpret_cast<ULONG_PTR>(redirects[i].replacement);
                    (void)::VirtualProtect(&entries->u1.Function, sizeof(entries->u1.Function),
                                           protection, &protection);
                    ++replaced;
                }
            }
        }
    }
    return replaced;
}

} // namespace

bool InstallAllocationCounter()
{
    static bool installed = false;
    if (installed)
        return true;
    char crtName[MAX_PATH] = {};
    // The originals first, so that the size of a block is known before the
    // imports are redirected.
    HMODULE crt = ::GetModuleHandleA("msvcrt.dll");
    if (crt == nullptr)
        crt = ::GetModuleHandleA("ucrtbase.dll");
    const Redirect redirects[] = {
        {"malloc", reinterpret_cast<void*>(&CountedMalloc), reinterpret_cast<void**>(&g_malloc)},
        {"calloc", reinterpret_cast<void*>(&CountedCalloc), reinterpret_cast<void**>(&g_calloc)},
        {"realloc", reinterpret_cast<void*>(&CountedRealloc), reinterpret_cast<void**>(&g_realloc)},
        {"free", reinterpret_cast<void*>(&CountedFree), reinterpret_cast<void**>(&g_free)},
        {"GlobalAlloc", reinterpret_cast<void*>(&CountedGlobalAlloc),
         reinterpret_cast<void**>(&g_globalAlloc)},
        {"GlobalReAlloc", reinterpret_cast<void*>(&CountedGlobalReAlloc),
         reinterpret_cast<void**>(&g_globalReAlloc)},
        {"GlobalFree", reinterpret_cast<void*>(&CountedGlobalFree),
         reinterpret_cast<void**>(&g_globalFree)},
    };
    if (crt != nullptr)
        g_msize =
            reinterpret_cast<MsizeFn>(reinterpret_cast<void*>(::GetProcAddress(crt, "_msize")));
    if (g_msize == nullptr)
        return false;
    const int replaced =
        RedirectImports(::GetModuleHandleW(nullptr), redirects,
                        sizeof(redirects) / sizeof(redirects[0]), crtName, sizeof(crtName));
    installed = replaced > 0 && g_malloc != nullptr && g_free != nullptr;
    return installed;
}

void BeginInputAllocations(std::size_t limitBytes) noexcept
{
    g_runaway.store(false);
    g_peak.store(0);
    g_start.store(g_held.load());
    g_limit.store(static_cast<long long>(limitBytes));
}

bool WasRunawayAllocation() noexcept
{
    return g_runaway.load();
}

long long PeakInputBytes() noexcept
{
    return g_peak.load();
}

} // namespace kstfuzz
