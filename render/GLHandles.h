#pragma once
// The render layer's one owner: the p-buffer of WGL_ARB_pbuffer, whose entry
// points GLEW loads (every other handle kind has its owner in
// framework/Handles.h). Beside it, the keeper that puts the thread's current
// context back when a probe is done with its own.

#include <GL/glew.h>
#include <GL/wglew.h>

#include <windows.h>

#include <utility>

namespace kst::gl
{

// A p-buffer with its device context: the DC is released and the p-buffer
// destroyed when it goes.
class UniquePbuffer
{
public:
    UniquePbuffer() noexcept = default;
    // Takes over the p-buffer and gets its DC.
    explicit UniquePbuffer(HPBUFFERARB pbuffer) noexcept
        : m_pbuffer(pbuffer), m_dc(pbuffer ? wglGetPbufferDCARB(pbuffer) : nullptr)
    {
    }
    UniquePbuffer(const UniquePbuffer&) = delete;
    UniquePbuffer& operator=(const UniquePbuffer&) = delete;
    UniquePbuffer(UniquePbuffer&& other) noexcept
        : m_pbuffer(std::exchange(other.m_pbuffer, nullptr)),
          m_dc(std::exchange(other.m_dc, nullptr))
    {
    }
    UniquePbuffer& operator=(UniquePbuffer&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            m_pbuffer = std::exchange(other.m_pbuffer, nullptr);
            m_dc = std::exchange(other.m_dc, nullptr);
        }
        return *this;
    }
    ~UniquePbuffer() { reset(); }

    [[nodiscard]] HPBUFFERARB get() const noexcept { return m_pbuffer; }
    // Null when the p-buffer gave none.
    [[nodiscard]] HDC dc() const noexcept { return m_dc; }
    explicit operator bool() const noexcept { return m_pbuffer != nullptr; }

    void reset() noexcept
    {
        HPBUFFERARB pbuffer = std::exchange(m_pbuffer, nullptr);
        HDC dc = std::exchange(m_dc, nullptr);
        if (!pbuffer)
            return;
        if (dc)
            wglReleasePbufferDCARB(pbuffer, dc);
        wglDestroyPbufferARB(pbuffer);
    }

private:
    HPBUFFERARB m_pbuffer = nullptr;
    HDC m_dc = nullptr;
};

// Remembers the thread's current context and device context and makes them
// current again when it goes.
class CurrentContextKeeper
{
public:
    CurrentContextKeeper() noexcept : m_dc(::wglGetCurrentDC()), m_context(::wglGetCurrentContext())
    {
    }
    ~CurrentContextKeeper()
    {
        if (::wglGetCurrentContext() != m_context || ::wglGetCurrentDC() != m_dc)
            ::wglMakeCurrent(m_dc, m_context);
    }
    CurrentContextKeeper(const CurrentContextKeeper&) = delete;
    CurrentContextKeeper& operator=(const CurrentContextKeeper&) = delete;

private:
    HDC m_dc;
    HGLRC m_context;
};

} // namespace kst::gl
