#include "ProgramTestSupport.h"

#include "framework/Handles.h"
#include "tests/support/BitmapFile.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/MouseInput.h"
#include "tests/support/PrivateSampleCopy.h"
#include "tests/support/TestDocumentReader.h"
#include "tests/support/TestDocumentWriter.h"
#include "tests/support/VersionClassIds.h"

#include <shlobj.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

namespace kst::programtest
{

namespace
{

constexpr char kProfileKey[] = "Software\\TSY\\kst";
// Where the profile waits while a test runs. A copy left behind by a test
// run that did not finish is the person's own profile and is kept.
constexpr char kKeptProfileKey[] = "Software\\TSY\\kst (kept while the tests run)";

std::wstring ModuleFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

bool KeyExists(const char* path)
{
    UniqueRegKey key;
    return ::RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

void CopyKey(const char* from, const char* to)
{
    UniqueRegKey source;
    UniqueRegKey target;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, from, 0, KEY_READ, source.put()) != ERROR_SUCCESS ||
        ::RegCreateKeyExA(HKEY_CURRENT_USER, to, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          target.put(), nullptr) != ERROR_SUCCESS)
        return;
    ::RegCopyTreeA(source.get(), nullptr, target.get());
}

std::string ClassName(HWND hWnd)
{
    char name[256] = {};
    ::GetClassNameA(hWnd, name, sizeof name);
    return name;
}

std::string WindowText(HWND hWnd)
{
    char text[1024] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

bool IsDialogClass(HWND hWnd)
{
    return ClassName(hWnd) == "#32770";
}

bool HasCaption(HWND hWnd)
{
    return (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
}

std::vector<HWND> TopLevelWindowsOf(DWORD processId)
{
    struct Search
    {
        DWORD processId;
        std::vector<HWND> found;
    } search{processId, {}};
    ::EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL
        {
            auto& s = *reinterpret_cast<Search*>(lParam);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(hWnd, &owner);
            if (owner == s.processId && ::IsWindowVisible(hWnd))
                s.found.push_back(hWnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

SeenWindow Describe(HWND hWnd)
{
    SeenWindow seen{hWnd, ClassName(hWnd), WindowText(hWnd), {}};
    ::EnumChildWindows(
        hWnd,
        [](HWND hChild, LPARAM lParam) -> BOOL
        {
            reinterpret_cast<std::vector<std::string>*>(lParam)->push_back(WindowText(hChild));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen.childTexts));
    return seen;
}

// The window's text as it answers WM_GETTEXT; a program busy elsewhere
// answers nothing meanwhile.
std::string TextOf(HWND hWnd)
{
    char buffer[4096] = {};
    DWORD_PTR length = 0;
    if (::SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer),
                              SMTO_ABORTIFHUNG, 200, &length) == 0)
        return {};
    return buffer;
}

// Whether a 32-bit picture holds more than one colour.
bool HasSeveralColours(const std::uint32_t* pixels, std::size_t count)
{
    for (std::size_t i = 1; i < count; ++i)
    {
        if ((pixels[i] & 0xFFFFFF) != (pixels[0] & 0xFFFFFF))
            return true;
    }
    return false;
}

} // namespace

std::wstring ProgramPath()
{
    const std::wstring tests = ModuleFolder();
    return tests.substr(0, tests.find_last_of(L"\\/")) + L"\\kst.exe";
}

std::wstring SampleDocumentPath()
{
    const std::string copy = kst::testdoc::PrivateSampleCopy(KST_SAMPLE_DOCUMENT);
    return std::wstring(copy.begin(), copy.end());
}

std::wstring ScratchFolder(const std::wstring& name)
{
    const std::wstring root = ModuleFolder() + L"\\program-tests";
    const std::wstring folder = root + L"\\" + name;
    ::CreateDirectoryW(root.c_str(), nullptr);
    ::CreateDirectoryW(folder.c_str(), nullptr);
    WIN32_FIND_DATAW found{};
    if (const kst::UniqueFindHandle find(::FindFirstFileW((folder + L"\\*").c_str(), &found)); find)
    {
        do
        {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                ::DeleteFileW((folder + L"\\" + found.cFileName).c_str());
        } while (::FindNextFileW(find.get(), &found));
    }
    return folder;
}

void WriteNotesDocument(const std::wstring& path, const std::vector<std::string>& notes)
{
    testdoc::ByteWriter record;
    record.ClassRecord(0, "CStringList").Count(notes.size());
    for (const std::string& note : notes)
        record.AnsiString(note);
    testdoc::TestDocumentWriter writer(path);
    writer.SetClassOfVersion(testdoc::kNewestVersion);
    writer.WriteKestrinVersion(testdoc::kNewestVersion);
    writer.WriteBlobStream(L"KestrinAnnotations2", record.Data());
    writer.Close();
}

std::string FirstNoteOf(const std::wstring& path)
{
    // The notes are a CStringList record: a new-class tag, schema, class
    // name, the count, then the strings, each with a one-byte length while
    // short.
    const auto bytes = testdoc::TestDocumentReader(path).ReadBlobStream(L"KestrinAnnotations2");
    if (!bytes || bytes->size() < 6)
        return {};
    const auto word = [&](std::size_t at) { return (*bytes)[at] | ((*bytes)[at + 1] << 8); };
    std::size_t at = 6 + word(4);
    if (at + 3 > bytes->size() || word(at) == 0 || word(at) == 0xFFFF)
        return {};
    at += 2;
    const std::size_t length = (*bytes)[at++];
    if (length == 0xFF || at + length > bytes->size())
        return {};
    return std::string(bytes->begin() + at, bytes->begin() + at + length);
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// ProfileGuard ---------------------------------------------------------------

ProfileGuard::ProfileGuard()
{
    if (KeyExists(kProfileKey) && !KeyExists(kKeptProfileKey))
        CopyKey(kProfileKey, kKeptProfileKey);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kProfileKey);
}

ProfileGuard::~ProfileGuard()
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kProfileKey);
    if (KeyExists(kKeptProfileKey))
    {
        CopyKey(kKeptProfileKey, kProfileKey);
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kKeptProfileKey);
    }
}

void ProfileGuard::WriteInt(const char* section, const char* entry, DWORD value)
{
    const std::string path = std::string(kProfileKey) + "\\" + section;
    UniqueRegKey key;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          key.put(), nullptr) == ERROR_SUCCESS)
        ::RegSetValueExA(key.get(), entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                         sizeof value);
}

void ProfileGuard::WriteString(const char* section, const char* entry, const char* value)
{
    const std::string path = std::string(kProfileKey) + "\\" + section;
    UniqueRegKey key;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          key.put(), nullptr) == ERROR_SUCCESS)
        ::RegSetValueExA(key.get(), entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                         static_cast<DWORD>(std::strlen(value) + 1));
}

std::optional<DWORD> ProfileGuard::ReadInt(const char* section, const char* entry)
{
    const std::string path = std::string(kProfileKey) + "\\" + section;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (::RegGetValueA(HKEY_CURRENT_USER, path.c_str(), entry, RRF_RT_REG_DWORD, nullptr, &value,
                       &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

std::optional<std::string> ProfileGuard::ReadString(const char* section, const char* entry)
{
    const std::string path = std::string(kProfileKey) + "\\" + section;
    char value[MAX_PATH * 2] = {};
    DWORD size = sizeof value;
    if (::RegGetValueA(HKEY_CURRENT_USER, path.c_str(), entry, RRF_RT_REG_SZ, nullptr, value,
                       &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::string(value);
}

// ScreenPicture --------------------------------------------------------------

ScreenPicture ScreenPicture::Capture()
{
    ScreenPicture picture;
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || height <= 0)
        return picture;
    const UniqueWindowDC screen = UniqueWindowDC::Screen();
    const testdoc::DibCanvas canvas(width, height, testdoc::DibFormat{});
    if (!screen || canvas.DC() == nullptr || canvas.Bits() == nullptr)
        return picture;
    if (!::BitBlt(canvas.DC(), 0, 0, width, height, screen.get(), 0, 0, SRCCOPY | CAPTUREBLT))
        return picture;
    ::GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(canvas.Bits());
    picture.m_width = width;
    picture.m_height = height;
    picture.m_pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    return picture;
}

unsigned ScreenPicture::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_pixels[static_cast<std::size_t>(y) * m_width + x] & 0xFFFFFF;
}

bool ScreenPicture::Save(const std::string& name) const
{
    if (m_pixels.empty())
        return false;
    const std::wstring folder = ModuleFolder() + L"\\screenshots";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return testdoc::WriteBitmapFile(folder + L"\\" + std::wstring(name.begin(), name.end()) +
                                        L".bmp",
                                    m_width, m_height, m_pixels.data());
}

// RunningProgram -------------------------------------------------------------

RunningProgram::RunningProgram(const std::wstring& arguments)
{
    const std::wstring program = ProgramPath();
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &info))
        return;
    // Only the process is waited on: the thread's handle goes with this call.
    const kst::UniqueKernelHandle thread(info.hThread);
    m_process.reset(info.hProcess);
    m_processId = info.dwProcessId;
}

RunningProgram::~RunningProgram()
{
    if (!m_process || ::WaitForSingleObject(m_process.get(), 0) == WAIT_OBJECT_0)
        return;
    // A test that failed half-way may leave a dialog open: the program is
    // asked once, then ended.
    if (m_hMain != nullptr && ::IsWindow(m_hMain))
        ::PostMessageA(m_hMain, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(m_process.get(), 10000) != WAIT_OBJECT_0)
    {
        ::TerminateProcess(m_process.get(), 1);
        ::WaitForSingleObject(m_process.get(), 10000);
    }
}

HWND RunningProgram::FindMainWindow() const
{
    for (HWND hWnd : TopLevelWindowsOf(m_processId))
    {
        if (::GetWindow(hWnd, GW_OWNER) == nullptr && !IsDialogClass(hWnd) && HasCaption(hWnd))
            return hWnd;
    }
    return nullptr;
}

HWND RunningProgram::WaitForMainWindow()
{
    if (!m_process)
        return nullptr;
    const bool bUp = WaitUntil(
        [this]
        {
            m_hMain = FindMainWindow();
            return m_hMain != nullptr && !SplashShows() &&
                   ::WaitForInputIdle(m_process.get(), 0) != WAIT_TIMEOUT;
        });
    return bUp ? m_hMain : nullptr;
}

std::string RunningProgram::Title() const
{
    const HWND hMain = m_hMain != nullptr ? m_hMain : FindMainWindow();
    return hMain != nullptr ? WindowText(hMain) : std::string();
}

bool RunningProgram::WaitForTitleContaining(const std::string& text)
{
    return WaitUntil([&] { return Title().find(text) != std::string::npos; });
}

bool RunningProgram::ShowsText(const std::string& text) const
{
    struct Search
    {
        const std::string& text;
        bool bFound = false;
    } search{text};
    const HWND hMain = m_hMain != nullptr ? m_hMain : FindMainWindow();
    if (hMain == nullptr)
        return false;
    ::EnumChildWindows(
        hMain,
        [](HWND hChild, LPARAM lParam) -> BOOL
        {
            auto& s = *reinterpret_cast<Search*>(lParam);
            s.bFound = TextOf(hChild).find(s.text) != std::string::npos;
            return !s.bFound;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.bFound;
}

HWND RunningProgram::FindChild(const std::string& text) const
{
    struct Search
    {
        const std::string& text;
        HWND hFound = nullptr;
    } search{text};
    const HWND hMain = m_hMain != nullptr ? m_hMain : FindMainWindow();
    if (hMain == nullptr)
        return nullptr;
    ::EnumChildWindows(
        hMain,
        [](HWND hChild, LPARAM lParam) -> BOOL
        {
            auto& s = *reinterpret_cast<Search*>(lParam);
            if (::IsWindowVisible(hChild) && TextOf(hChild) == s.text)
                s.hFound = hChild;
            return s.hFound == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

void RunningProgram::Click(HWND hWnd)
{
    RECT client{};
    ::GetClientRect(hWnd, &client);
    const LPARAM at = MAKELPARAM(client.right / 2, client.bottom / 2);
    ::PostMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(hWnd, WM_LBUTTONUP, 0, at);
}

void RunningProgram::ClickWithMouse(HWND hWnd)
{
    kst::testdoc::ClickWithMouse(hWnd);
}

bool RunningProgram::WaitForText(const std::string& text)
{
    return WaitUntil([&] { return ShowsText(text); });
}

void RunningProgram::Settle() const
{
    DWORD_PTR result = 0;
    if (m_hMain != nullptr)
        ::SendMessageTimeoutA(m_hMain, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &result);
}

bool RunningProgram::Running() const
{
    return m_process && ::WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT;
}

bool RunningProgram::SplashShows() const
{
    for (HWND hWnd : TopLevelWindowsOf(m_processId))
    {
        if (IsDialogClass(hWnd) && !HasCaption(hWnd))
            return true;
    }
    return false;
}

std::optional<SeenWindow> RunningProgram::WaitForDialog(DWORD timeoutMs) const
{
    std::optional<SeenWindow> dialog;
    WaitUntil(
        [&]
        {
            for (HWND hWnd : TopLevelWindowsOf(m_processId))
            {
                if (IsDialogClass(hWnd) && HasCaption(hWnd))
                {
                    dialog = Describe(hWnd);
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return dialog;
}

void RunningProgram::AnswerFileDialog(HWND hDialog, const std::string& fileName)
{
    // The name box of the Explorer-style dialog, else of the old one.
    HWND hName = ::GetDlgItem(hDialog, 0x047c);
    if (hName == nullptr)
        hName = ::GetDlgItem(hDialog, 0x0480);
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(hName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(fileName.c_str()),
                          SMTO_ABORTIFHUNG, 10000, &result);
    PressButton(hDialog, IDOK);
}

void RunningProgram::PressButton(HWND hDialog, int nButton)
{
    ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, nButton)));
}

void RunningProgram::DropFiles(const std::vector<std::string>& paths)
{
    // The block the shell hands over: DROPFILES, then the wide names, each
    // ended, and an empty name after the last.
    RECT client{};
    ::GetClientRect(m_hMain, &client);
    DROPFILES header{};
    header.pFiles = sizeof header;
    header.pt = {client.right / 2, client.bottom / 2};
    header.fNC = FALSE;
    header.fWide = TRUE;
    std::vector<char> block(sizeof header);
    std::memcpy(block.data(), &header, sizeof header);
    for (const std::string& path : paths)
    {
        const std::wstring wide(path.begin(), path.end());
        const auto* bytes = reinterpret_cast<const char*>(wide.c_str());
        block.insert(block.end(), bytes, bytes + (wide.size() + 1) * sizeof(wchar_t));
    }
    block.insert(block.end(), sizeof(wchar_t), '\0');

    // A global memory handle of this process means nothing in the program's,
    // so the block is written into the program's own memory, where the
    // drop-file functions read it as they read a fixed global block. It
    // stays there until the program ends.
    void* remote = ::VirtualAllocEx(m_process.get(), nullptr, block.size(),
                                    MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (remote == nullptr)
        return;
    SIZE_T written = 0;
    if (!::WriteProcessMemory(m_process.get(), remote, block.data(), block.size(), &written) ||
        written != block.size())
        return;
    ::PostMessageA(m_hMain, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
}

std::optional<DWORD> RunningProgram::Close()
{
    if (m_hMain == nullptr)
        return std::nullopt;
    ::PostMessageA(m_hMain, WM_CLOSE, 0, 0);
    return WaitForExit();
}

std::optional<DWORD> RunningProgram::WaitForExit(DWORD timeoutMs)
{
    if (!m_process || ::WaitForSingleObject(m_process.get(), timeoutMs) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(m_process.get(), &code);
    return code;
}

bool RunningProgram::SaveScreenshot(HWND hWnd, const std::string& name) const
{
    RECT rect{};
    if (hWnd == nullptr || !::GetWindowRect(hWnd, &rect))
        return false;
    // The window paints what it has now before the screen is read.
    ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(hWnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
    // A maximized window reaches beyond the screen by its borders.
    const RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::IntersectRect(&rect, &rect, &screen);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return false;

    const kst::UniqueWindowDC screenDC = kst::UniqueWindowDC::Screen();
    const testdoc::DibCanvas picture(width, height, testdoc::DibFormat{});
    bool bSaved = false;
    if (picture.DC() != nullptr && picture.Bits() != nullptr)
    {
        ::BitBlt(picture.DC(), 0, 0, width, height, screenDC.get(), rect.left, rect.top,
                 SRCCOPY | CAPTUREBLT);
        ::GdiFlush();
        const std::wstring folder = ModuleFolder() + L"\\screenshots";
        ::CreateDirectoryW(folder.c_str(), nullptr);
        bSaved = testdoc::WriteBitmapFile(folder + L"\\" + std::wstring(name.begin(), name.end()) +
                                              L".bmp",
                                          width, height, picture.Bits()) &&
                 HasSeveralColours(static_cast<const std::uint32_t*>(picture.Bits()),
                                   static_cast<std::size_t>(width) * height);
    }
    return bSaved;
}

} // namespace kst::programtest
