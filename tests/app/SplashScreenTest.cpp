// The splash thread and its window, on real threads and windows: pictures
// and animations written to files here, the splash picture of the program
// folder, and thread objects of the tests' own that hold the splash thread
// back at chosen points.

#include "app/SplashScreen.h"

#include "app/SplashMessages.h"
#include "framework/Handles.h"
#include "framework/ResourceHandle.h"
#include "framework/WinThread.h"
#include "framework/Wnd.h"
#include "resources/resource.h"
#include "tests/support/ErrorLogText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

// GDI+ loaded and started as the program starts it, before any picture is
// loaded: the image code only uses a GDI+ that was started.
class GdiplusEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        m_module = ::LoadLibraryA("gdiplus.dll");
        ASSERT_NE(m_module, nullptr);
        auto startup = reinterpret_cast<decltype(&Gdiplus::GdiplusStartup)>(
            reinterpret_cast<void*>(::GetProcAddress(m_module, "GdiplusStartup")));
        ASSERT_NE(startup, nullptr);
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(startup(&m_token, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override
    {
        // The module stays loaded: pictures may still be released after this.
        auto shutdown = reinterpret_cast<decltype(&Gdiplus::GdiplusShutdown)>(
            reinterpret_cast<void*>(::GetProcAddress(m_module, "GdiplusShutdown")));
        if (shutdown != nullptr && m_token != 0)
            shutdown(m_token);
    }

private:
    HMODULE m_module = nullptr;
    ULONG_PTR m_token = 0;
};

[[maybe_unused]] testing::Environment* const g_gdiplus =
    testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

// Limits for waits on the splash thread: generous, they only stop a broken
// build from hanging the suite.
constexpr DWORD kLongWaitMs = 15000;

// Little-endian byte building ---------------------------------------------------

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutFourCC(Bytes& out, const char (&code)[5])
{
    out.insert(out.end(), code, code + 4);
}

constexpr std::uint32_t FourCC(const char (&code)[5])
{
    return static_cast<std::uint8_t>(code[0]) | static_cast<std::uint8_t>(code[1]) << 8 |
           static_cast<std::uint8_t>(code[2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[3])) << 24;
}

void Append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// A RIFF chunk: four-character code, size, data padded to an even length.
Bytes Chunk(const char (&id)[5], const Bytes& data)
{
    Bytes out;
    PutFourCC(out, id);
    Put32(out, static_cast<std::uint32_t>(data.size()));
    Append(out, data);
    if (data.size() % 2 != 0)
        out.push_back(0);
    return out;
}

// A RIFF list (or the RIFF form itself): "LIST", size, type, chunks.
Bytes List(const char (&id)[5], const char (&type)[5], const Bytes& chunks)
{
    Bytes data;
    PutFourCC(data, type);
    Append(data, chunks);
    return Chunk(id, data);
}

// The 40-byte BITMAPINFOHEADER of a bottom-up picture.
Bytes BitmapInfoHeader(int width, int height, std::uint32_t compression, std::uint32_t imageSize)
{
    Bytes out;
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);  // planes
    Put16(out, 24); // bits per pixel
    Put32(out, compression);
    Put32(out, imageSize);
    Put32(out, 2835); // 72 dpi
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    return out;
}

// 24-bit rows of one colour, each padded to 4 bytes.
Bytes SolidRows(int width, int height, COLORREF colour)
{
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    Bytes out(static_cast<std::size_t>(rowBytes) * height, 0);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const std::size_t at = static_cast<std::size_t>(y) * rowBytes + x * 3;
            out[at] = GetBValue(colour);
            out[at + 1] = GetGValue(colour);
            out[at + 2] = GetRValue(colour);
        }
    }
    return out;
}

// A BMP file: the 14-byte file header, the info header, the rows.
Bytes BmpFile(int width, int height, COLORREF colour)
{
    const Bytes rows = SolidRows(width, height, colour);
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<std::uint32_t>(14 + 40 + rows.size()));
    Put32(out, 0);
    Put32(out, 14 + 40);
    Append(out, BitmapInfoHeader(width, height, BI_RGB, static_cast<std::uint32_t>(rows.size())));
    Append(out, rows);
    return out;
}

// The colour of every frame: a grey, all of whose bytes are the same, so that
// it reads the same however a player lines a frame's bytes up (Wine's starts
// a few bytes off the index's offset).
constexpr COLORREF kFrameColour = RGB(150, 150, 150);

// An AVI file with one video stream of `frames` frames at `fps` frames a
// second: the header list (main header, one stream list with its stream
// header and format), the movie list with one "00db" chunk per frame, and
// the index. compression BI_RGB gives plain 24-bit frames; any other code
// names a codec the system does not have.
Bytes AviFile(int width, int height, int frames, int fps, std::uint32_t compression)
{
    const Bytes frame = SolidRows(width, height, kFrameColour);
    const auto frameBytes = static_cast<std::uint32_t>(frame.size());

    Bytes avih;
    Put32(avih, 1000000 / fps); // microseconds per frame
    Put32(avih, frameBytes * fps);
    Put32(avih, 0);    // padding granularity
    Put32(avih, 0x10); // AVIF_HASINDEX
    Put32(avih, static_cast<std::uint32_t>(frames));
    Put32(avih, 0); // initial frames
    Put32(avih, 1); // streams
    Put32(avih, frameBytes);
    Put32(avih, static_cast<std::uint32_t>(width));
    Put32(avih, static_cast<std::uint32_t>(height));
    for (int i = 0; i < 4; ++i)
        Put32(avih, 0);

    Bytes strh;
    PutFourCC(strh, "vids");
    if (compression == BI_RGB)
        PutFourCC(strh, "DIB ");
    else
        Put32(strh, compression);
    Put32(strh, 0); // flags
    Put16(strh, 0); // priority
    Put16(strh, 0); // language
    Put32(strh, 0); // initial frames
    Put32(strh, 1); // scale
    Put32(strh, static_cast<std::uint32_t>(fps));
    Put32(strh, 0); // start
    Put32(strh, static_cast<std::uint32_t>(frames));
    Put32(strh, frameBytes);
    Put32(strh, 0xFFFFFFFF); // quality: default
    Put32(strh, 0);          // sample size: varies
    Put16(strh, 0);
    Put16(strh, 0);
    Put16(strh, static_cast<unsigned>(width));
    Put16(strh, static_cast<unsigned>(height));

    const Bytes strl = List(
        "LIST", "strl",
        [&]
        {
            Bytes chunks = Chunk("strh", strh);
            Append(chunks, Chunk("strf", BitmapInfoHeader(width, height, compression, frameBytes)));
            return chunks;
        }());
    Bytes hdrl = Chunk("avih", avih);
    Append(hdrl, strl);

    Bytes movi;
    Bytes idx1;
    for (int i = 0; i < frames; ++i)
    {
        // Offsets count from the "movi" type code.
        PutFourCC(idx1, "00db");
        Put32(idx1, 0x10); // AVIIF_KEYFRAME
        Put32(idx1, static_cast<std::uint32_t>(4 + movi.size()));
        Put32(idx1, frameBytes);
        Append(movi, Chunk("00db", frame));
    }

    Bytes riff = List("LIST", "hdrl", hdrl);
    Append(riff, List("LIST", "movi", movi));
    Append(riff, Chunk("idx1", idx1));
    return List("RIFF", "AVI ", riff);
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

using kst::testdoc::CountOccurrences;
using kst::testdoc::ReadErrorLog;

// The size a JPEG file states in its frame header (the first SOFn segment:
// marker, length, precision, then height and width, big-endian).
std::pair<int, int> JpegSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = 2;
    while (at + 9 < bytes.size() && bytes[at] == 0xFF)
    {
        const std::uint8_t marker = bytes[at + 1];
        const std::size_t length = bytes[at + 2] << 8 | bytes[at + 3];
        const bool frameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader)
            return {bytes[at + 7] << 8 | bytes[at + 8], bytes[at + 5] << 8 | bytes[at + 6]};
        at += 2 + length;
    }
    return {0, 0};
}

std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path().string();
}

RECT WindowRect(HWND hWnd)
{
    RECT rect{};
    ::GetWindowRect(hWnd, &rect);
    return rect;
}

// Where a window of the size is centred on the desktop.
RECT CentredRect(int cx, int cy)
{
    const RECT desktop = WindowRect(::GetDesktopWindow());
    const int x = (desktop.right - desktop.left - cx) / 2;
    const int y = (desktop.bottom - desktop.top - cy) / 2;
    return RECT{x, y, x + cx, y + cy};
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

// The window's child of the window class, or null.
HWND ChildOfClass(HWND hWndParent, const char* className)
{
    struct Search
    {
        const char* className;
        HWND found;
    } search{className, nullptr};
    ::EnumChildWindows(
        hWndParent,
        [](HWND hWnd, LPARAM lParam) -> BOOL
        {
            auto* s = reinterpret_cast<Search*>(lParam);
            char buffer[64] = {};
            ::GetClassNameA(hWnd, buffer, sizeof buffer);
            if (::lstrcmpiA(buffer, s->className) == 0)
            {
                s->found = hWnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A copy of the splash thread's handle, for waits that outlast the thread
// object.
kst::UniqueKernelHandle DuplicateThreadHandle(const CSplashScreen& splash)
{
    HANDLE copy = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), splash.m_hThread, ::GetCurrentProcess(), &copy,
                      SYNCHRONIZE, FALSE, 0);
    return kst::UniqueKernelHandle(copy);
}

// Whether the auto-reset event is signalled, leaving it as it was.
bool IsSignalled(CEvent& event)
{
    if (::WaitForSingleObject(event, 0) != WAIT_OBJECT_0)
        return false;
    event.SetEvent();
    return true;
}

bool HasEnded(HANDLE hThread, DWORD timeoutMs = kLongWaitMs)
{
    return ::WaitForSingleObject(hThread, timeoutMs) == WAIT_OBJECT_0;
}

// Test thread objects ----------------------------------------------------------

// Records when the thread object is destroyed, and whether its thread had
// ended by then.
struct DestructionRecord
{
    CEvent destroyed{FALSE, TRUE};
    HANDLE hThread = nullptr;
    std::atomic<bool> threadEndedFirst{false};
    std::atomic<DWORD> destroyedOnThread{0};
};

// A splash thread that holds back its picture timer while the gate is shut,
// so that a picture stays on show (and its finished event away) as long as
// a test wants. With `block` set the first timer message blocks the thread
// until the gate opens, so that it cannot hear the stop either.
class GatedSplashScreen : public CSplashScreen
{
public:
    GatedSplashScreen(const std::vector<SplashItem>& items, CEvent& gate,
                      DestructionRecord* record = nullptr, bool block = false)
        : CSplashScreen(items.data(), static_cast<int>(items.size())), m_gate(gate),
          m_record(record), m_block(block)
    {
    }
    ~GatedSplashScreen() override
    {
        if (m_record == nullptr)
            return;
        m_record->threadEndedFirst = m_record->hThread != nullptr &&
                                     ::WaitForSingleObject(m_record->hThread, 0) == WAIT_OBJECT_0;
        m_record->destroyedOnThread = ::GetCurrentThreadId();
        m_record->destroyed.SetEvent();
    }

    // Set once the splash thread has got a picture timer message.
    CEvent timerSeen{FALSE, TRUE};

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_TIMER)
        {
            timerSeen.SetEvent();
            if (m_block)
                (void)m_gate.Lock();
            else if (::WaitForSingleObject(m_gate, 0) != WAIT_OBJECT_0)
                return TRUE;
        }
        return CSplashScreen::PreTranslateMessage(pMsg);
    }

private:
    CEvent& m_gate;
    DestructionRecord* m_record;
    bool m_block;
};

// A splash thread that never hears the start message, and so never makes
// its window.
class DeafSplashScreen : public CSplashScreen
{
public:
    using CSplashScreen::CSplashScreen;

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        return pMsg->message == WM_START_SPLASH || CSplashScreen::PreTranslateMessage(pMsg);
    }
};

// Holds Shift down through the system's input while it lives.
class ShiftHeld
{
public:
    ShiftHeld() { Send(0); }
    ~ShiftHeld() { Send(KEYEVENTF_KEYUP); }
    ShiftHeld(const ShiftHeld&) = delete;
    ShiftHeld& operator=(const ShiftHeld&) = delete;

private:
    static void Send(DWORD flags)
    {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = VK_SHIFT;
        input.ki.dwFlags = flags;
        ::SendInput(1, &input, sizeof input);
    }
};

// A thread object of the test's own thread whose main window is a plain
// window, as the application object is with its main frame.
class MainWindowThread
{
public:
    MainWindowThread()
    {
        (void)m_window.CreateEx(0, nullptr, "Main", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100,
                                nullptr, nullptr);
        m_thread.m_pMainWnd = &m_window;
    }
    ~MainWindowThread() { m_thread.m_pMainWnd = nullptr; }

    [[nodiscard]] HWND Window() const { return m_window.GetSafeHwnd(); }

private:
    CWnd m_window;
    CWinThread m_thread;
    CWinThreadScope m_scope{&m_thread};
};

class SplashScreenTest : public testing::Test
{
protected:
    SplashScreenTest()
    {
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        m_folder = std::filesystem::path(temp) /
                   ("kst_splash_" + std::to_string(::GetCurrentProcessId()) + "_" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    ~SplashScreenTest() override
    {
        // A test that failed early does not leave a splash thread held.
        m_gate.SetEvent();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    [[nodiscard]] std::string Path(const std::string& name) const
    {
        return (m_folder / name).string();
    }
    [[nodiscard]] std::string Write(const std::string& name, const Bytes& bytes) const
    {
        const std::string path = Path(name);
        WriteFile(path, bytes);
        return path;
    }

    static SplashItem Picture(const std::string& path, int durationMs)
    {
        return SplashItem{path.c_str(), SplashItem::kindPicture, durationMs};
    }
    static SplashItem Animation(const std::string& path)
    {
        return SplashItem{path.c_str(), SplashItem::kindAnimation, 0};
    }

    static CSplashScreen::Ptr Make(const std::vector<SplashItem>& items)
    {
        return CSplashScreen::Ptr(new CSplashScreen(items.data(), static_cast<int>(items.size())));
    }

    // The picture static of the splash window.
    static HWND PictureOf(HWND hWndSplash) { return ::GetDlgItem(hWndSplash, IDC_SPLASH_PICTURE); }

    // The colour the screen shows at (x, y) of the window once it has
    // painted there: `expected` as soon as it shows, else what it shows when
    // the wait gives up.
    static COLORREF ShownColourAt(HWND hWnd, int x, int y, COLORREF expected)
    {
        const ULONGLONG giveUp = ::GetTickCount64() + kLongWaitMs;
        for (;;)
        {
            ::RedrawWindow(hWnd, nullptr, nullptr,
                           RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            const COLORREF colour = ::GetPixel(kst::UniqueWindowDC(hWnd).get(), x, y);
            if (colour == expected || ::GetTickCount64() >= giveUp)
                return colour;
            ::Sleep(20);
        }
    }

    CEvent m_gate{FALSE, TRUE};

private:
    std::filesystem::path m_folder;
};

// Pictures ----------------------------------------------------------------------

TEST_F(SplashScreenTest, PictureShowsOnTheSplashThreadCentredWithItsSizeUntilItsTimeIsUp)
{
    constexpr COLORREF kColour = RGB(20, 160, 90);
    const std::string picture = Write("picture.bmp", BmpFile(120, 80, kColour));
    CSplashScreen::Ptr splash(new GatedSplashScreen({Picture(picture, 50)}, m_gate));
    auto& gated = static_cast<GatedSplashScreen&>(*splash);

    splash->Start();

    const HWND hWnd = splash->GetSplashWindow();
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(::GetWindowThreadProcessId(hWnd, nullptr), splash->m_nThreadID);
    EXPECT_NE(splash->m_nThreadID, ::GetCurrentThreadId());
    EXPECT_TRUE(::IsWindowVisible(hWnd));
    EXPECT_EQ(::GetWindowLongA(hWnd, GWL_STYLE) & (WS_CAPTION | WS_BORDER | WS_THICKFRAME), 0);
    EXPECT_PRED2(SameRect, WindowRect(hWnd), CentredRect(120, 80)) << Describe(WindowRect(hWnd));

    const HWND hWndPicture = PictureOf(hWnd);
    ASSERT_NE(hWndPicture, nullptr);
    EXPECT_TRUE(::IsWindowVisible(hWndPicture));
    EXPECT_PRED2(SameRect, WindowRect(hWndPicture), CentredRect(120, 80));
    EXPECT_EQ(ShownColourAt(hWnd, 60, 40, kColour), kColour);

    // The picture's time is up, but the timer is held back: still no end.
    ASSERT_TRUE(gated.timerSeen.Lock(kLongWaitMs));
    EXPECT_FALSE(IsSignalled(splash->m_evFinished));
    m_gate.SetEvent();
    EXPECT_TRUE(splash->m_evFinished.Lock(kLongWaitMs));
    // Finished, and the window still up until it is stopped.
    EXPECT_TRUE(::IsWindowVisible(hWnd));
}

TEST_F(SplashScreenTest, PicturesShowOneAfterTheOtherEachWithItsOwnSize)
{
    const std::vector<SplashItem> items = {
        Picture(Write("first.bmp", BmpFile(64, 48, RGB(255, 0, 0))), 10),
        Picture(Write("second.bmp", BmpFile(100, 30, RGB(0, 0, 255))), 60000),
    };
    CSplashScreen::Ptr splash = Make(items);
    splash->Start();
    const HWND hWnd = splash->GetSplashWindow();
    ASSERT_NE(hWnd, nullptr);

    // The second picture's size once the first one's time is up.
    const RECT second = CentredRect(100, 30);
    const ULONGLONG giveUp = ::GetTickCount64() + kLongWaitMs;
    while (!SameRect(WindowRect(hWnd), second) && ::GetTickCount64() < giveUp)
        ::Sleep(10);
    EXPECT_PRED2(SameRect, WindowRect(hWnd), second) << Describe(WindowRect(hWnd));
    EXPECT_EQ(ShownColourAt(hWnd, 50, 15, RGB(0, 0, 255)), RGB(0, 0, 255));
    EXPECT_FALSE(IsSignalled(splash->m_evFinished));
}

TEST_F(SplashScreenTest, ProgramSplashPictureFromTheProgramFolderShowsWithItsSize)
{
    // The start-up item: the program folder's picture for two seconds.
    const std::string path = ProgramFolder() + "\\KSTSplash.jpg";
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const auto [width, height] = JpegSize(path);
    ASSERT_GT(width, 0);

    const std::vector<SplashItem> items = {Picture(path, 2000)};
    CSplashScreen::Ptr splash = Make(items);
    splash->Start();
    const HWND hWnd = splash->GetSplashWindow();
    ASSERT_NE(hWnd, nullptr);
    EXPECT_TRUE(::IsWindowVisible(hWnd));
    EXPECT_PRED2(SameRect, WindowRect(hWnd), CentredRect(width, height));
    splash->Finish();
    EXPECT_TRUE(HasEnded(splash->m_hThread));
}

TEST_F(SplashScreenTest, ItemsThatCannotBeShownEndTheSplashAtOnceWithoutShowingIt)
{
    struct Case
    {
        const char* what;
        std::vector<SplashItem> items;
    };
    const std::string garbage = Write("garbage.avi", Bytes{'n', 'o', 't', ' ', 'a', 'v', 'i'});
    const std::string notPicture = Write("broken.jpg", Bytes{0xFF, 0xD8, 0x00, 0x01});
    const Case cases[] = {
        {"missing picture", {Picture(Path("KSTSplash.jpg"), 2000)}},
        {"unreadable picture", {Picture(notPicture, 2000)}},
        {"file that is no animation", {Animation(garbage)}},
        {"missing animation", {Animation(Path("missing.avi"))}},
        {"nothing to show", {}},
        {"several", {Picture(Path("a.jpg"), 100), Animation(garbage), Picture(notPicture, 100)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CSplashScreen::Ptr splash = Make(c.items);
        splash->Start();
        // Finished by the time Start returns, so Finish has nothing to wait for.
        EXPECT_TRUE(IsSignalled(splash->m_evFinished));
        const HWND hWnd = splash->GetSplashWindow();
        ASSERT_NE(hWnd, nullptr);
        EXPECT_FALSE(::IsWindowVisible(hWnd));
        splash->Finish();
        EXPECT_TRUE(HasEnded(splash->m_hThread));
    }
}

// Animations --------------------------------------------------------------------

TEST_F(SplashScreenTest, AnimationPlaysToItsEndInTheAnimationWindowSizedToTheMovie)
{
    const std::string movie = Write("movie.avi", AviFile(32, 24, 5, 10, BI_RGB));
    const std::vector<SplashItem> items = {Animation(movie)};
    CSplashScreen::Ptr splash = Make(items);
    splash->Start();
    const HWND hWnd = splash->GetSplashWindow();
    ASSERT_NE(hWnd, nullptr);

    const HWND hWndAnimation = ChildOfClass(hWnd, "MCIWndClass");
    ASSERT_NE(hWndAnimation, nullptr);
    EXPECT_TRUE(::IsWindowVisible(hWnd)) << ReadErrorLog();
    EXPECT_TRUE(::IsWindowVisible(hWndAnimation));
    EXPECT_FALSE(::IsWindowVisible(PictureOf(hWnd)));
    EXPECT_PRED2(SameRect, WindowRect(hWnd), CentredRect(32, 24)) << Describe(WindowRect(hWnd));
    EXPECT_PRED2(SameRect, WindowRect(hWndAnimation), CentredRect(32, 24));
    EXPECT_EQ(ShownColourAt(hWnd, 16, 12, kFrameColour), kFrameColour);
    EXPECT_TRUE(splash->m_evFinished.Lock(kLongWaitMs));
}

TEST_F(SplashScreenTest, AnimationThatCannotPlayIsLoggedAndPassedOver)
{
    // Opens as an AVI file, but no codec decodes its frames.
    const std::string movie = Write("codec.avi", AviFile(32, 24, 5, 10, FourCC("QZX9")));
    const std::size_t logged = CountOccurrences(ReadErrorLog(), "Animation Playback Failed: ");
    const std::vector<SplashItem> items = {Animation(movie)};
    CSplashScreen::Ptr splash = Make(items);
    splash->Start();

    EXPECT_TRUE(IsSignalled(splash->m_evFinished));
    EXPECT_EQ(CountOccurrences(ReadErrorLog(), "Animation Playback Failed: "), logged + 1);
    EXPECT_FALSE(::IsWindowVisible(splash->GetSplashWindow()));
}

TEST_F(SplashScreenTest, ShiftHeldPassesOverAnimationsButNotPictures)
{
    const std::string movie = Write("movie.avi", AviFile(32, 24, 50, 10, BI_RGB));
    const std::string picture = Write("picture.bmp", BmpFile(90, 60, RGB(10, 10, 200)));
    const std::vector<SplashItem> items = {Animation(movie), Picture(picture, 60000)};
    struct Case
    {
        bool shift;
        // What is on show first, and its size.
        bool picture;
        int cx;
        int cy;
    };
    const Case cases[] = {{false, false, 32, 24}, {true, true, 90, 60}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shift ? "Shift held" : "Shift not held");
        std::optional<ShiftHeld> shift;
        if (c.shift)
        {
            shift.emplace();
            if (::GetAsyncKeyState(VK_SHIFT) >= 0)
                GTEST_SKIP() << "the system does not take Shift from injected input here";
        }
        CSplashScreen::Ptr splash = Make(items);
        splash->Start();
        const HWND hWnd = splash->GetSplashWindow();
        ASSERT_NE(hWnd, nullptr);
        EXPECT_TRUE(::IsWindowVisible(hWnd));
        EXPECT_EQ(::IsWindowVisible(PictureOf(hWnd)) != FALSE, c.picture);
        EXPECT_EQ(::IsWindowVisible(ChildOfClass(hWnd, "MCIWndClass")) != FALSE, !c.picture);
        EXPECT_PRED2(SameRect, WindowRect(hWnd), CentredRect(c.cx, c.cy))
            << Describe(WindowRect(hWnd));
        EXPECT_FALSE(IsSignalled(splash->m_evFinished));
    }
}

// Finishing ---------------------------------------------------------------------

TEST_F(SplashScreenTest, FinishWaitsForTheItemsThenActivatesTheMainWindowAndEndsTheThread)
{
    MainWindowThread main;
    ASSERT_NE(main.Window(), nullptr);
    const std::string picture = Write("picture.bmp", BmpFile(40, 40, RGB(0, 0, 0)));
    auto* gated = new GatedSplashScreen({Picture(picture, 300)}, m_gate);
    m_gate.SetEvent();
    CSplashScreen::Ptr splash(gated);
    splash->Start();
    const HWND hWnd = splash->GetSplashWindow();
    ASSERT_NE(hWnd, nullptr);
    // Another window of the program is in front when start-up finishes.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "Other", WS_POPUP | WS_VISIBLE, 300, 10, 100, 100,
                               nullptr, nullptr));
    ::SetForegroundWindow(other.GetSafeHwnd());

    splash->Finish();

    // The picture's time was up before the stop came.
    EXPECT_EQ(::WaitForSingleObject(gated->timerSeen, 0), WAIT_OBJECT_0);
    EXPECT_EQ(::WaitForSingleObject(splash->m_hThread, 0), WAIT_OBJECT_0);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(splash->GetSplashWindow(), nullptr);
    EXPECT_EQ(::GetForegroundWindow(), main.Window());
    EXPECT_EQ(::GetActiveWindow(), main.Window());
}

TEST_F(SplashScreenTest, StopMessageOnTheSplashWindowEndsTheThread)
{
    const std::string picture = Write("picture.bmp", BmpFile(40, 40, RGB(0, 0, 0)));
    const std::vector<SplashItem> items = {Picture(picture, 60000)};
    CSplashScreen::Ptr splash = Make(items);
    splash->Start();
    const HWND hWnd = splash->GetSplashWindow();
    ASSERT_NE(hWnd, nullptr);

    ::PostMessageA(hWnd, WM_STOP_SPLASH, 0, 0);

    EXPECT_TRUE(HasEnded(splash->m_hThread));
    EXPECT_FALSE(::IsWindow(hWnd));
}

// Bounded waits -----------------------------------------------------------------

TEST_F(SplashScreenTest, SplashThreadThatNeverMakesItsWindowHoldsNothingUp)
{
    const std::string picture = Write("picture.bmp", BmpFile(40, 40, RGB(0, 0, 0)));
    const std::vector<SplashItem> items = {Picture(picture, 2000)};
    CSplashScreen::Ptr splash(new DeafSplashScreen(items.data(), static_cast<int>(items.size())));

    splash->Start();
    EXPECT_EQ(splash->GetSplashWindow(), nullptr);

    splash->Finish();
    EXPECT_TRUE(HasEnded(splash->m_hThread));
}

TEST_F(SplashScreenTest, DialogTemplateThatCannotLoadGivesNoWindowAndIsLogged)
{
    const std::string picture = Write("picture.bmp", BmpFile(40, 40, RGB(0, 0, 0)));
    const std::vector<SplashItem> items = {Picture(picture, 2000)};
    const std::string missing = "Application could not find required resource (id:10000)";
    const std::size_t logged = CountOccurrences(ReadErrorLog(), missing);

    // A module without the program's dialogs stands for a resource that
    // cannot load.
    const HINSTANCE hResources = AfxGetResourceHandle();
    AfxSetResourceHandle(::GetModuleHandleA("kernel32.dll"));
    CSplashScreen::Ptr splash = Make(items);
    splash->Start();
    AfxSetResourceHandle(hResources);

    EXPECT_EQ(splash->GetSplashWindow(), nullptr);
    EXPECT_EQ(CountOccurrences(ReadErrorLog(), missing), logged + 1);
    splash->Finish();
    EXPECT_TRUE(HasEnded(splash->m_hThread));
}

TEST_F(SplashScreenTest, FinishWhoseFinishedEventNeverComesStillStopsTheSplash)
{
    const std::string picture = Write("picture.bmp", BmpFile(40, 40, RGB(0, 0, 0)));
    // The gate stays shut: the picture's time never ends.
    CSplashScreen::Ptr splash(new GatedSplashScreen({Picture(picture, 100)}, m_gate));
    splash->Start();
    const HWND hWnd = splash->GetSplashWindow();
    ASSERT_NE(hWnd, nullptr);

    splash->Finish();

    EXPECT_TRUE(HasEnded(splash->m_hThread));
    EXPECT_FALSE(::IsWindow(hWnd));
}

// Lifetime of the thread object -------------------------------------------------

TEST_F(SplashScreenTest, ThreadObjectLetGoEndsItsThreadBeforeItIsDestroyed)
{
    const std::string picture = Write("picture.bmp", BmpFile(40, 40, RGB(0, 0, 0)));
    struct Case
    {
        const char* what;
        bool start;
    };
    const Case cases[] = {{"running", true}, {"never started", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DestructionRecord record;
        CSplashScreen::Ptr splash(
            new GatedSplashScreen({Picture(picture, 60000)}, m_gate, &record));
        kst::UniqueKernelHandle thread;
        if (c.start)
        {
            splash->Start();
            thread = DuplicateThreadHandle(*splash);
            record.hThread = thread.get();
        }

        splash.reset();

        EXPECT_EQ(::WaitForSingleObject(record.destroyed, 0), WAIT_OBJECT_0);
        if (c.start)
        {
            EXPECT_TRUE(record.threadEndedFirst);
        }
    }
}

TEST_F(SplashScreenTest, ThreadThatDoesNotEndInTimeDeletesItsObjectWhenItEnds)
{
    const std::string picture = Write("picture.bmp", BmpFile(40, 40, RGB(0, 0, 0)));
    DestructionRecord record;
    auto* gated = new GatedSplashScreen({Picture(picture, 10)}, m_gate, &record, true);
    CSplashScreen::Ptr splash(gated);
    splash->Start();
    const kst::UniqueKernelHandle thread = DuplicateThreadHandle(*splash);
    const DWORD threadId = splash->m_nThreadID;
    // The splash thread is stuck in its timer and cannot hear the stop.
    ASSERT_TRUE(gated->timerSeen.Lock(kLongWaitMs));

    splash.reset();

    EXPECT_EQ(::WaitForSingleObject(record.destroyed, 0), WAIT_TIMEOUT);
    EXPECT_EQ(::WaitForSingleObject(thread.get(), 0), WAIT_TIMEOUT);
    m_gate.SetEvent();
    EXPECT_TRUE(record.destroyed.Lock(kLongWaitMs));
    EXPECT_EQ(record.destroyedOnThread, threadId);
    EXPECT_TRUE(HasEnded(thread.get()));
}

} // namespace
