#include "tests/render/GLTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace gltest
{
namespace
{

constexpr char kWindowClass[] = "KstGLTestWindow";

// Points TMP and TEMP at a folder of this process before the first test, and
// so before the error log fixes its file, so that the records read back are
// this process's own.
class PrivateTempFolder : public testing::Environment
{
public:
    void SetUp() override
    {
        char temp[MAX_PATH] = {};
        ASSERT_NE(::GetTempPathA(MAX_PATH, temp), 0u);
        m_folder =
            std::string(temp) + "kst-render-tests-" + std::to_string(::GetCurrentProcessId());
        std::filesystem::create_directories(m_folder);
        ::SetEnvironmentVariableA("TMP", m_folder.c_str());
        ::SetEnvironmentVariableA("TEMP", m_folder.c_str());
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::string m_folder;
};

[[maybe_unused]] testing::Environment* const g_tempFolder =
    testing::AddGlobalTestEnvironment(new PrivateTempFolder);

void RegisterWindowClass()
{
    static const bool registered = []
    {
        WNDCLASSA wc{};
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = kWindowClass;
        return ::RegisterClassA(&wc) != 0;
    }();
    static_cast<void>(registered);
}

std::string LogPath()
{
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + "errorlog.err";
}

} // namespace

void RequireDisplay()
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr)
        << "OpenGL needs an X display: run the tests through scripts/test, which starts Xvfb";
}

TestWindow::TestWindow(int width, int height)
{
    RegisterWindowClass();
    m_window = ::CreateWindowExA(0, kWindowClass, "", WS_OVERLAPPEDWINDOW, 0, 0, width, height,
                                 nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (m_window)
        m_dc = ::GetDC(m_window);
}

TestWindow::~TestWindow()
{
    if (m_window)
    {
        ::ReleaseDC(m_window, m_dc);
        ::DestroyWindow(m_window);
    }
}

BitmapTarget::BitmapTarget(int width, int height) : m_dc(::CreateCompatibleDC(nullptr))
{
    if (!m_dc)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    m_bitmap = ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
    if (m_bitmap)
        m_previous = ::SelectObject(m_dc, m_bitmap);
}

BitmapTarget::~BitmapTarget()
{
    if (m_previous)
        ::SelectObject(m_dc, m_previous);
    if (m_bitmap)
        ::DeleteObject(m_bitmap);
    if (m_dc)
        ::DeleteDC(m_dc);
}

std::string ReadErrorLog()
{
    std::ifstream in(LogPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

LogWatch::LogWatch() : m_start(ReadErrorLog().size()) {}

std::string LogWatch::Text() const
{
    const std::string all = ReadErrorLog();
    // The log trims itself from the front when it grows large.
    return all.size() >= m_start ? all.substr(m_start) : all;
}

bool LogWatch::HasInfo(const std::string& message) const
{
    return Text().find("| info    | " + message + "\r\n") != std::string::npos;
}

bool LogWatch::HasError(const std::string& message) const
{
    return Text().find("| error   | " + message + "\r\n") != std::string::npos;
}

bool LogWatch::HasRecordStarting(const std::string& start) const
{
    const std::string text = Text();
    return text.find("| info    | " + start) != std::string::npos ||
           text.find("| error   | " + start) != std::string::npos;
}

unsigned ReadPixelRGB(int x, int y)
{
    unsigned char rgba[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return (unsigned{rgba[0]} << 16) | (unsigned{rgba[1]} << 8) | rgba[2];
}

} // namespace gltest
