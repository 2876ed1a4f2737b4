#pragma once
// Owners for Win32 handles and COM pointers: nothing is released by hand.

#include <unknwn.h>
#include <windows.h>

#include <utility>

namespace kst
{

// Owns one handle described by Traits (Handle type, Invalid() and Close()) and
// releases it when it goes.
template <typename Traits>
class UniqueHandleT
{
public:
    using H = typename Traits::Handle;

    UniqueHandleT() noexcept = default;
    explicit UniqueHandleT(H h) noexcept : m_h(h) {}
    UniqueHandleT(const UniqueHandleT&) = delete;
    UniqueHandleT& operator=(const UniqueHandleT&) = delete;
    UniqueHandleT(UniqueHandleT&& other) noexcept : m_h(other.release()) {}
    UniqueHandleT& operator=(UniqueHandleT&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    ~UniqueHandleT() { reset(); }

    [[nodiscard]] H get() const noexcept { return m_h; }
    explicit operator bool() const noexcept { return m_h != Traits::Invalid(); }

    // Gives up ownership without closing.
    [[nodiscard]] H release() noexcept { return std::exchange(m_h, Traits::Invalid()); }

    void reset(H h = Traits::Invalid()) noexcept
    {
        H old = std::exchange(m_h, h);
        if (old != Traits::Invalid())
            Traits::Close(old);
    }

    // For out-parameters: closes the current handle and hands out its slot.
    H* put() noexcept
    {
        reset();
        return &m_h;
    }

private:
    H m_h = Traits::Invalid();
};

// Traits of handles whose "none" value is null.
template <typename H, auto CloseFn>
struct NullHandleTraits
{
    using Handle = H;
    static H Invalid() noexcept { return H{}; }
    static void Close(H h) noexcept { CloseFn(h); }
};

template <typename H, auto CloseFn>
using UniqueHandle = UniqueHandleT<NullHandleTraits<H, CloseFn>>;

inline void CloseKernelHandle(HANDLE h) noexcept
{
    ::CloseHandle(h);
}
inline void DeleteGdiObject(HGDIOBJ h) noexcept
{
    ::DeleteObject(h);
}
inline void CloseRegKey(HKEY h) noexcept
{
    ::RegCloseKey(h);
}
inline void FreeModuleHandle(HMODULE h) noexcept
{
    ::FreeLibrary(h);
}
inline void DeleteMemoryDC(HDC h) noexcept
{
    ::DeleteDC(h);
}

// File handles use INVALID_HANDLE_VALUE for "none".
struct FileHandleTraits
{
    using Handle = HANDLE;
    static HANDLE Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) noexcept { ::CloseHandle(h); }
};

using UniqueFileHandle = UniqueHandleT<FileHandleTraits>;
using UniqueKernelHandle = UniqueHandle<HANDLE, CloseKernelHandle>;
using UniqueRegKey = UniqueHandle<HKEY, CloseRegKey>;
using UniqueModule = UniqueHandle<HMODULE, FreeModuleHandle>;
using UniqueMemoryDC = UniqueHandle<HDC, DeleteMemoryDC>;
template <typename G>
using UniqueGdiObject = UniqueHandle<G, DeleteGdiObject>;

// A reference-counted COM pointer that releases what it holds.
template <typename T>
class ComRef
{
public:
    ComRef() noexcept = default;
    ComRef(std::nullptr_t) noexcept {}
    // Takes over a reference the caller already owns.
    static ComRef Attach(T* p) noexcept
    {
        ComRef r;
        r.m_p = p;
        return r;
    }
    // Adds a reference of its own.
    static ComRef Copy(T* p) noexcept
    {
        if (p)
            p->AddRef();
        return Attach(p);
    }
    ComRef(const ComRef& other) noexcept : m_p(other.m_p)
    {
        if (m_p)
            m_p->AddRef();
    }
    ComRef(ComRef&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    ComRef& operator=(ComRef other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }
    ~ComRef() { reset(); }

    [[nodiscard]] T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }

    void reset() noexcept
    {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    [[nodiscard]] T* detach() noexcept { return std::exchange(m_p, nullptr); }

    // For out-parameters of creating calls.
    T** put() noexcept
    {
        reset();
        return &m_p;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

    // QueryInterface into another ComRef; returns the HRESULT.
    template <typename U>
    [[nodiscard]] HRESULT As(ComRef<U>& out, REFIID iid) const noexcept
    {
        if (!m_p)
            return E_POINTER;
        return m_p->QueryInterface(iid, out.put_void());
    }

private:
    T* m_p = nullptr;
};

} // namespace kst
