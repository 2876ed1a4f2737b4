#pragma once
// Shared pieces of the OpenGL tests: a real display is required (these tests
// fail without one rather than pass), windows to bind renderers to, a
// renderer base with a recording initial state, and the error log of this
// test process.

#include "render/OpenGLRendererBase.h"

#include <GL/glew.h>

#include <windows.h>

#include <string>

namespace gltest
{

// Fails the calling test when there is no X display to render on.
void RequireDisplay();

// A hidden top-level window of its own class (CS_OWNDC, so its device
// context stays the one the context was made for).
class TestWindow
{
public:
    explicit TestWindow(int width = 64, int height = 64);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    [[nodiscard]] HWND Window() const noexcept { return m_window; }
    [[nodiscard]] HDC DC() const noexcept { return m_dc; }

private:
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
};

// A 24-bit DIB section of width x height selected into a memory DC of the
// screen: a bitmap target to render into. DC() or Bitmap() is null when the
// system could not make it.
class BitmapTarget
{
public:
    BitmapTarget(int width, int height);
    ~BitmapTarget();
    BitmapTarget(const BitmapTarget&) = delete;
    BitmapTarget& operator=(const BitmapTarget&) = delete;

    [[nodiscard]] HDC DC() const noexcept { return m_dc; }
    [[nodiscard]] HBITMAP Bitmap() const noexcept { return m_bitmap; }
    // The rows of the section, bottom-up.
    [[nodiscard]] void* Bits() const noexcept { return m_bits; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    void* m_bits = nullptr;
};

// A renderer base whose initial GL state records where it ran.
class TestRenderer : public OpenGLRendererBase
{
public:
    void InitGLState() override
    {
        ++initCount;
        initContext = ::wglGetCurrentContext();
    }

    int initCount = 0;
    HGLRC initContext = nullptr;
};

// What the error log gained after the watch was made.
class LogWatch
{
public:
    LogWatch();
    [[nodiscard]] std::string Text() const;
    [[nodiscard]] bool HasInfo(const std::string& message) const;
    [[nodiscard]] bool HasError(const std::string& message) const;
    // Any record, of any level, whose message starts with the text.
    [[nodiscard]] bool HasRecordStarting(const std::string& start) const;

private:
    std::size_t m_start = 0;
};

[[nodiscard]] std::string ReadErrorLog();

// The colour of one pixel of the current read buffer, as 0xRRGGBB.
[[nodiscard]] unsigned ReadPixelRGB(int x, int y);

} // namespace gltest
