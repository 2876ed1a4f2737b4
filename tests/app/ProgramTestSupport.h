#pragma once
// Runs the real kst.exe as a user would and watches it from outside: starts
// it with a command line, finds its windows (main window, splash, message
// boxes, file dialogs), answers its dialogs, drops files on it, closes it,
// and saves pictures of its windows for a person to look at. The program's
// registry profile is moved aside while a test runs and put back after it.

#include "framework/Handles.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kst::programtest
{

// The longest any wait for the program lasts: start-up under Wine shows the
// splash for seconds, and the first start of a prefix is slower still.
inline constexpr DWORD kWaitMs = 60000;

// kst.exe of the build that made the test executable.
[[nodiscard]] std::wstring ProgramPath();
// The full path of this process's copy of the sample office document of the
// README.
[[nodiscard]] std::wstring SampleDocumentPath();
// A folder of its own for the files a test writes, emptied first.
[[nodiscard]] std::wstring ScratchFolder(const std::wstring& name);

// A document of the newest format version holding only the notes.
void WriteNotesDocument(const std::wstring& path, const std::vector<std::string>& notes);
// The first note of a document; empty when it has none.
[[nodiscard]] std::string FirstNoteOf(const std::wstring& path);

// Polls until the condition holds or timeoutMs pass; whether it held.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kWaitMs);

// The program's profile, HKEY_CURRENT_USER\Software\TSY\kst. Moved to a key
// of the tests' own while the guard lives, so that each test starts with an
// empty profile and a person's own settings survive the tests.
class ProfileGuard
{
public:
    ProfileGuard();
    ~ProfileGuard();
    ProfileGuard(const ProfileGuard&) = delete;
    ProfileGuard& operator=(const ProfileGuard&) = delete;

    static void WriteInt(const char* section, const char* entry, DWORD value);
    static void WriteString(const char* section, const char* entry, const char* value);
    // The stored number or text, or nothing when the value is missing.
    [[nodiscard]] static std::optional<DWORD> ReadInt(const char* section, const char* entry);
    [[nodiscard]] static std::optional<std::string> ReadString(const char* section,
                                                               const char* entry);
};

// A top-level window of the program as the user sees it.
struct SeenWindow
{
    HWND hWnd = nullptr;
    std::string className;
    std::string caption;
    // The texts of its child windows, in their order.
    std::vector<std::string> childTexts;
};

// The whole screen as it shows now, read without asking any window to
// paint first: what the user sees, stale or not.
class ScreenPicture
{
public:
    [[nodiscard]] static ScreenPicture Capture();

    // 0xRRGGBB of the screen pixel; 0 outside the picture.
    [[nodiscard]] unsigned At(int x, int y) const;
    [[nodiscard]] int Width() const noexcept { return m_width; }
    [[nodiscard]] int Height() const noexcept { return m_height; }
    // Saves the picture as a bitmap file in the tests' screenshot folder;
    // whether it was written.
    [[nodiscard]] bool Save(const std::string& name) const;

private:
    int m_width = 0;
    int m_height = 0;
    // Top-down rows of 32-bit pixels.
    std::vector<std::uint32_t> m_pixels;
};

class RunningProgram
{
public:
    // Starts kst.exe with the arguments (each already quoted as needed).
    explicit RunningProgram(const std::wstring& arguments = {});
    // A program still running is asked to close and, when it does not, ended.
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    [[nodiscard]] bool Started() const noexcept { return static_cast<bool>(m_process); }

    // The main window once start-up is over: it shows, the splash has gone
    // and the program waits for input. Null when that does not happen in
    // time.
    [[nodiscard]] HWND WaitForMainWindow();
    [[nodiscard]] HWND MainWindow() const noexcept { return m_hMain; }
    // The main window's title now, also before start-up is over; empty
    // while there is no main window.
    [[nodiscard]] std::string Title() const;
    // Whether the title comes to hold the text in time.
    [[nodiscard]] bool WaitForTitleContaining(const std::string& text);

    // Whether a window inside the main window (the annotation pane's note,
    // a pane's text) shows the text now, as the window answers WM_GETTEXT.
    [[nodiscard]] bool ShowsText(const std::string& text) const;
    [[nodiscard]] bool WaitForText(const std::string& text);
    // The first visible window inside the main window whose text is the
    // text; null when none is.
    [[nodiscard]] HWND FindChild(const std::string& text) const;
    // Clicks the window's middle with the left button, as mouse messages.
    static void Click(HWND hWnd);
    // Moves the pointer to the window's middle and clicks the left button
    // there, as the user's mouse does: the input goes through the system
    // to the window under the pointer.
    static void ClickWithMouse(HWND hWnd);
    // Lets the program handle what reached it so far.
    void Settle() const;
    // Whether the program still runs.
    [[nodiscard]] bool Running() const;

    // The splash: a visible dialog window without a caption.
    [[nodiscard]] bool SplashShows() const;
    // The first visible dialog with a caption (message box, file dialog)
    // to show within the time; nothing when none shows.
    [[nodiscard]] std::optional<SeenWindow> WaitForDialog(DWORD timeoutMs = kWaitMs) const;

    // Types the name into a file dialog and presses its Open/Save button.
    static void AnswerFileDialog(HWND hDialog, const std::string& fileName);
    // Presses a button of a dialog (IDOK, IDCANCEL, ...).
    static void PressButton(HWND hDialog, int nButton);

    // Drops files on the main window as the shell does: a WM_DROPFILES
    // whose HDROP, a DROPFILES block with the names, lives in the program.
    void DropFiles(const std::vector<std::string>& paths);

    // Closes the main window and waits for the program to end; its exit
    // code, or nothing when it did not end in time.
    [[nodiscard]] std::optional<DWORD> Close();
    // Waits for the program to end by itself.
    [[nodiscard]] std::optional<DWORD> WaitForExit(DWORD timeoutMs = kWaitMs);

    // Saves what the window shows on the screen as a bitmap file in the
    // tests' screenshot folder (tests/screenshots under the build). Whether
    // the file was written and the picture shows more than one colour (a
    // window that painted nothing shows one).
    [[nodiscard]] bool SaveScreenshot(HWND hWnd, const std::string& name) const;

private:
    [[nodiscard]] HWND FindMainWindow() const;

    UniqueKernelHandle m_process;
    DWORD m_processId = 0;
    HWND m_hMain = nullptr;
    // Memory of the program's that dropped-file blocks were written into.
    std::vector<void*> m_remoteBlocks;
};

} // namespace kst::programtest
