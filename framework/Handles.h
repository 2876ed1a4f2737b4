#pragma once
// The one list of owners for Win32 handles, GDI selections and COM pointers:
// nothing is released by hand. Each handle kind the program holds has one
// owner type here; a folder that needs another kind adds it here rather than
// defining its own. The one exception is the p-buffer of WGL_ARB_pbuffer,
// whose entry points come from GLEW: its owner lives in render/GLHandles.h.

#include <unknwn.h>
#include <windows.h>

#include <mmsystem.h>

#include <cstdlib>
#include <memory>
#include <utility>

class GLUtesselator;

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
inline void DestroyWindowHandle(HWND h) noexcept
{
    ::DestroyWindow(h);
}
inline void DestroyMenuHandle(HMENU h) noexcept
{
    ::DestroyMenu(h);
}
inline void FreeGlobalMemory(HGLOBAL h) noexcept
{
    ::GlobalFree(h);
}
inline void FreeLocalMemory(HLOCAL h) noexcept
{
    ::LocalFree(h);
}
inline void UnmapFileView(const void* view) noexcept
{
    ::UnmapViewOfFile(view);
}
// A multimedia timer made with TIME_KILL_SYNCHRONOUS: killing it also waits
// for a tick that is running on the timer's thread.
inline void KillMultimediaTimer(UINT id) noexcept
{
    ::timeKillEvent(id);
}
inline void DeleteEnhMetaFileHandle(HENHMETAFILE h) noexcept
{
    ::DeleteEnhMetaFile(h);
}
// A recording DC that is dropped unfinished: closing it is the only way to
// release it, and the metafile it gives is not wanted.
inline void DiscardEnhMetaFileDC(HDC h) noexcept
{
    if (HENHMETAFILE unwanted = ::CloseEnhMetaFile(h))
        ::DeleteEnhMetaFile(unwanted);
}
// Deleting a context that is current on this thread first makes no context
// current, as WGL asks.
inline void DeleteGLContext(HGLRC h) noexcept
{
    if (::wglGetCurrentContext() == h)
        ::wglMakeCurrent(nullptr, nullptr);
    ::wglDeleteContext(h);
}

// File and find handles use INVALID_HANDLE_VALUE for "none".
struct FileHandleTraits
{
    using Handle = HANDLE;
    static HANDLE Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) noexcept { ::CloseHandle(h); }
};
struct FindHandleTraits
{
    using Handle = HANDLE;
    static HANDLE Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) noexcept { ::FindClose(h); }
};

// A file handle. It reads as the raw HANDLE wherever a Win32 call takes one,
// as CFile's m_hFile does.
class UniqueFileHandle : public UniqueHandleT<FileHandleTraits>
{
public:
    using UniqueHandleT::UniqueHandleT;
    operator HANDLE() const noexcept { return get(); }
};

using UniqueFindHandle = UniqueHandleT<FindHandleTraits>;
using UniqueKernelHandle = UniqueHandle<HANDLE, CloseKernelHandle>;
using UniqueRegKey = UniqueHandle<HKEY, CloseRegKey>;
using UniqueModule = UniqueHandle<HMODULE, FreeModuleHandle>;
using UniqueMemoryDC = UniqueHandle<HDC, DeleteMemoryDC>;
template <typename G>
using UniqueGdiObject = UniqueHandle<G, DeleteGdiObject>;
using UniqueWindow = UniqueHandle<HWND, DestroyWindowHandle>;
using UniqueMenu = UniqueHandle<HMENU, DestroyMenuHandle>;
using UniqueGlobalMemory = UniqueHandle<HGLOBAL, FreeGlobalMemory>;
// A block from LocalAlloc, or one the system allocated so (FormatMessage's
// buffer, CommandLineToArgvW's array), held as the pointer it is read as.
template <typename P = HLOCAL>
using UniqueLocalMemory = UniqueHandle<P, FreeLocalMemory>;
// A view of a file mapping (MapViewOfFile), held as its first byte.
using UniqueFileView = UniqueHandle<const void*, UnmapFileView>;
using UniqueMultimediaTimer = UniqueHandle<UINT, KillMultimediaTimer>;
using UniqueEnhMetaFile = UniqueHandle<HENHMETAFILE, DeleteEnhMetaFileHandle>;
using UniqueEnhMetaFileDC = UniqueHandle<HDC, DiscardEnhMetaFileDC>;
using UniqueGLContext = UniqueHandle<HGLRC, DeleteGLContext>;
// GLU's polygon tessellator (gluNewTess); its header needs the GL headers in
// their order, so the closer is defined out of line.
void DeleteGluTessellator(GLUtesselator* tess) noexcept;
using UniqueGluTessellator = UniqueHandle<GLUtesselator*, DeleteGluTessellator>;

// Closes the recording and hands out its metafile (null when GDI refuses).
[[nodiscard]] inline UniqueEnhMetaFile FinishEnhMetaFile(UniqueEnhMetaFileDC& dc) noexcept
{
    HDC h = dc.release();
    return UniqueEnhMetaFile(h ? ::CloseEnhMetaFile(h) : nullptr);
}

// A lock on movable global memory (the device-mode and device-names blocks
// of the print dialogs) for as long as it lives; Get is null when the block
// could not be locked.
template <typename T>
class GlobalMemoryLock
{
public:
    explicit GlobalMemoryLock(HGLOBAL memory) noexcept
        : m_memory(memory), m_p(memory ? static_cast<T*>(::GlobalLock(memory)) : nullptr)
    {
    }
    GlobalMemoryLock(const GlobalMemoryLock&) = delete;
    GlobalMemoryLock& operator=(const GlobalMemoryLock&) = delete;
    ~GlobalMemoryLock()
    {
        if (m_p)
            ::GlobalUnlock(m_memory);
    }
    [[nodiscard]] T* Get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }

private:
    HGLOBAL m_memory;
    T* m_p;
};

// Memory that COM hands out (names in STATSTG, strings from StringFromCLSID).
struct CoTaskMemDeleter
{
    void operator()(void* p) const noexcept { ::CoTaskMemFree(p); }
};
template <typename T>
using UniqueCoTaskMem = std::unique_ptr<T, CoTaskMemDeleter>;

// A block of the C run-time's heap (malloc, calloc, realloc).
struct CHeapDeleter
{
    void operator()(void* p) const noexcept { std::free(p); }
};
template <typename T>
using UniqueCHeap = std::unique_ptr<T, CHeapDeleter>;

// A device context the window manager lends for a window (GetDC, GetWindowDC,
// GetDCEx), given back to that window with ReleaseDC when it goes. A null
// window lends the screen's.
class UniqueWindowDC
{
public:
    UniqueWindowDC() noexcept = default;
    // The window's client-area DC; the screen's for a null window.
    explicit UniqueWindowDC(HWND window) noexcept : m_window(window), m_dc(::GetDC(window)) {}
    // The screen's DC.
    [[nodiscard]] static UniqueWindowDC Screen() noexcept { return UniqueWindowDC(nullptr); }
    // The whole window's DC, frame included.
    [[nodiscard]] static UniqueWindowDC WholeWindow(HWND window) noexcept
    {
        return UniqueWindowDC(window, ::GetWindowDC(window));
    }
    // A DC of the window as GetDCEx makes it for the clip region and flags.
    [[nodiscard]] static UniqueWindowDC WithFlags(HWND window, HRGN clip, DWORD flags) noexcept
    {
        return UniqueWindowDC(window, ::GetDCEx(window, clip, flags));
    }

    UniqueWindowDC(const UniqueWindowDC&) = delete;
    UniqueWindowDC& operator=(const UniqueWindowDC&) = delete;
    UniqueWindowDC(UniqueWindowDC&& other) noexcept
        : m_window(std::exchange(other.m_window, nullptr)), m_dc(std::exchange(other.m_dc, nullptr))
    {
    }
    UniqueWindowDC& operator=(UniqueWindowDC&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            m_window = std::exchange(other.m_window, nullptr);
            m_dc = std::exchange(other.m_dc, nullptr);
        }
        return *this;
    }
    ~UniqueWindowDC() { reset(); }

    [[nodiscard]] HDC get() const noexcept { return m_dc; }
    // The window the DC was lent for (null for the screen).
    [[nodiscard]] HWND window() const noexcept { return m_window; }
    explicit operator bool() const noexcept { return m_dc != nullptr; }

    // Gives the DC back now.
    void reset() noexcept
    {
        if (HDC dc = std::exchange(m_dc, nullptr))
            ::ReleaseDC(m_window, dc);
        m_window = nullptr;
    }

private:
    UniqueWindowDC(HWND window, HDC dc) noexcept : m_window(window), m_dc(dc) {}

    HWND m_window = nullptr;
    HDC m_dc = nullptr;
};

// The device context of a WM_PAINT (BeginPaint), ended with EndPaint when it
// goes; the window's update region is validated either way.
class UniquePaintDC
{
public:
    explicit UniquePaintDC(HWND window) noexcept
        : m_window(window), m_dc(window ? ::BeginPaint(window, &m_paint) : nullptr)
    {
    }
    UniquePaintDC(const UniquePaintDC&) = delete;
    UniquePaintDC& operator=(const UniquePaintDC&) = delete;
    ~UniquePaintDC()
    {
        if (m_dc)
            ::EndPaint(m_window, &m_paint);
    }

    [[nodiscard]] HDC get() const noexcept { return m_dc; }
    explicit operator bool() const noexcept { return m_dc != nullptr; }
    // What BeginPaint filled in: the area to paint and whether to erase it.
    [[nodiscard]] const PAINTSTRUCT& paint() const noexcept { return m_paint; }

private:
    HWND m_window;
    // Filled in by BeginPaint, so declared before the DC it makes.
    PAINTSTRUCT m_paint{};
    HDC m_dc;
};

// Selects a GDI object into a device context and puts back the object it
// replaced when it goes. A DC with separate output and attribute handles (a
// CDC in print preview) gets the object in both, and each handle its own
// previous object back.
class GdiSelection
{
public:
    GdiSelection() noexcept = default;
    GdiSelection(HDC dc, HGDIOBJ object) noexcept : GdiSelection(dc, dc, object) {}
    GdiSelection(HDC output, HDC attribute, HGDIOBJ object) noexcept
    {
        if (output && output != attribute)
            m_output = Select(output, object);
        if (attribute)
            m_attribute = Select(attribute, object);
    }
    GdiSelection(const GdiSelection&) = delete;
    GdiSelection& operator=(const GdiSelection&) = delete;
    GdiSelection(GdiSelection&& other) noexcept
        : m_output(std::exchange(other.m_output, {})),
          m_attribute(std::exchange(other.m_attribute, {}))
    {
    }
    GdiSelection& operator=(GdiSelection&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            m_output = std::exchange(other.m_output, {});
            m_attribute = std::exchange(other.m_attribute, {});
        }
        return *this;
    }
    ~GdiSelection() { reset(); }

    // Whether every handle took the object (a DC refuses, for example, a
    // bitmap selected elsewhere or of another format).
    explicit operator bool() const noexcept
    {
        return (m_output.dc || m_attribute.dc) && (!m_output.dc || m_output.Taken()) &&
               (!m_attribute.dc || m_attribute.Taken());
    }

    // Puts the previous objects back now.
    void reset() noexcept
    {
        Restore(std::exchange(m_attribute, {}));
        Restore(std::exchange(m_output, {}));
    }
    // Leaves the object selected and forgets what it replaced.
    void release() noexcept
    {
        m_output = {};
        m_attribute = {};
    }

private:
    struct Slot
    {
        HDC dc = nullptr;
        HGDIOBJ previous = nullptr;
        [[nodiscard]] bool Taken() const noexcept
        {
            return previous != nullptr && previous != HGDI_ERROR;
        }
    };
    static Slot Select(HDC dc, HGDIOBJ object) noexcept
    {
        return Slot{dc, object ? ::SelectObject(dc, object) : nullptr};
    }
    static void Restore(const Slot& slot) noexcept
    {
        if (slot.dc && slot.Taken())
            ::SelectObject(slot.dc, slot.previous);
    }

    Slot m_output;
    Slot m_attribute;
};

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
