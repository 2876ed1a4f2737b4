#pragma once
// Data of the calling thread that lives until the thread ends: the window
// and menu maps of the framework. C++ thread_local objects with destructors
// are not used for them: with this tool chain a thread's thread_local storage
// can be released before the destructors of its objects run, so that they
// work on freed memory when a thread ends. A fiber-local slot of the system,
// whose release callback runs once per thread, owns the object instead.

#include <windows.h>

namespace kst::detail
{

template <class T>
class PerThread
{
public:
    // The calling thread's object, made on first use.
    [[nodiscard]] static T& Get()
    {
        const DWORD index = Index();
        auto* p = static_cast<T*>(::FlsGetValue(index));
        if (p == nullptr)
        {
            p = new T;
            ::FlsSetValue(index, p);
        }
        return *p;
    }

    // The calling thread's object if it has one; null before its first use
    // and once the thread is ending.
    [[nodiscard]] static T* Find() noexcept { return static_cast<T*>(::FlsGetValue(Index())); }

private:
    // One slot per kind of data for the process.
    static DWORD Index() noexcept
    {
        static const DWORD index = ::FlsAlloc(&Release);
        return index;
    }

    static void WINAPI Release(void* p)
    {
        ::FlsSetValue(Index(), nullptr);
        delete static_cast<T*>(p);
    }
};

} // namespace kst::detail
