#pragma once
// Owners for Win32 handles and COM pointers: nothing is released by hand.

#include <windows.h>
#include <unknwn.h>

#include <utility>

namespace kst
{

// Owns one handle of type H and releases it with Close; Invalid is the value
// that means "no handle" (nullptr for most, INVALID_HANDLE_VALUE for files).
template <typename H, auto Close, H Invalid = H{}>
class UniqueHandle
{
public:
    UniqueHandle() noexcept = default;
    explicit UniqueHandle(H h) noexcept : m_h(h) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : m_h(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    ~UniqueHandle() { reset(); }

    [[nodiscard]] H get() const noexcept { return m_h; }
    explicit operator bool() const noexcept { return m_h != Invalid; }

    // Gives up ownership without closing.
    [[nodiscard]] H release() noexcept { return std::exchange(m_h, Invalid); }

    void reset(H h = Invalid) noexcept
    {
        H old = std::exchange(m_h, h);
        if (old != Invalid)
            Close(old);
    }

    // For out-parameters: closes the current handle and hands out its slot.
    H* put() noexcept
    {
        reset();
        return &m_h;
    }

private:
    H m_h = Invalid;
};

inline void CloseHandleChecked(HANDLE h) noexcept { ::CloseHandle(h); }
inline void DeleteGdiObject(HGDIOBJ h) noexcept { ::DeleteObject(h); }
inline void CloseRegKey(HKEY h) noexcept { ::RegCloseKey(h); }
inline void FreeModule(HMODULE h) noexcept { ::FreeLibrary(h); }
inline void DeleteMemoryDC(HDC h) noexcept { ::DeleteDC(h); }

using UniqueFileHandle = UniqueHandle<HANDLE, CloseHandleChecked, INVALID_HANDLE_VALUE>;
using UniqueKernelHandle = UniqueHandle<HANDLE, CloseHandleChecked>;
using UniqueRegKey = UniqueHandle<HKEY, CloseRegKey>;
using UniqueModule = UniqueHandle<HMODULE, FreeModule>;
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
