// Start-up: kst.exe with the sample document until its first frame shows
// (its main window visible, the splash gone, the program idle for input),
// against a plain Win32 program that opens one window and exits on its first
// paint, both started the same way under the same wineserver, in turns. The
// splash picture's minimum time is reported apart.

#include "framework/Handles.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr int kRuns = 5;
constexpr DWORD kTimeoutMs = 60000;
// What KstApp gives the splash picture at least.
constexpr double kSplashMinimumMs = 2000.0;

using Clock = std::chrono::steady_clock;

std::wstring ModuleFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

std::wstring FullPath(const char* path)
{
    const std::string text = path;
    wchar_t full[MAX_PATH] = {};
    ::GetFullPathNameW(std::wstring(text.begin(), text.end()).c_str(), MAX_PATH, full, nullptr);
    return full;
}

struct Windows
{
    DWORD processId = 0;
    bool mainShown = false;
    bool splash = false;
};

BOOL CALLBACK Visit(HWND window, LPARAM lParam)
{
    auto& seen = *reinterpret_cast<Windows*>(lParam);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    if (processId != seen.processId || !::IsWindowVisible(window))
        return TRUE;
    char className[64] = {};
    ::GetClassNameA(window, className, sizeof className);
    const bool caption = (::GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
    const bool dialog = std::string(className) == "#32770";
    if (dialog && !caption)
        seen.splash = true;
    else if (!dialog && caption && ::GetWindow(window, GW_OWNER) == nullptr)
        seen.mainShown = true;
    return TRUE;
}

// Milliseconds from the start of the process until done says so; negative
// when it could not be started or timed out.
template <typename Done>
double TimeProcess(const std::wstring& program, const std::wstring& arguments, Done done)
{
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const Clock::time_point start = Clock::now();
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &info))
        return -1.0;
    const kst::UniqueKernelHandle thread(info.hThread);
    const kst::UniqueKernelHandle process(info.hProcess);
    const bool finished = done(process.get(), info.dwProcessId, start);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (::WaitForSingleObject(process.get(), 0) != WAIT_OBJECT_0)
    {
        ::TerminateProcess(process.get(), 0);
        ::WaitForSingleObject(process.get(), 10000);
    }
    return finished ? ms : -1.0;
}

bool UntilFirstFrame(HANDLE process, DWORD processId, Clock::time_point start)
{
    while (Clock::now() - start < std::chrono::milliseconds(kTimeoutMs))
    {
        if (::WaitForSingleObject(process, 0) == WAIT_OBJECT_0)
            return false;
        Windows seen{processId};
        ::EnumWindows(Visit, reinterpret_cast<LPARAM>(&seen));
        if (seen.mainShown && !seen.splash && ::WaitForInputIdle(process, 0) == 0)
            return true;
        ::Sleep(2);
    }
    return false;
}

bool UntilExit(HANDLE process, DWORD, Clock::time_point)
{
    return ::WaitForSingleObject(process, kTimeoutMs) == WAIT_OBJECT_0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int main()
{
    const std::wstring folder = ModuleFolder();
    const std::wstring build = folder.substr(0, folder.find_last_of(L"\\/"));
    const std::wstring program = build + L"\\kst.exe";
    const std::wstring plain = folder + L"\\plainwindow.exe";
    const std::wstring document = L"\"" + FullPath(KST_SAMPLE_DOCUMENT) + L"\"";

    // A first run of each brings the files into the cache; it is not counted.
    if (TimeProcess(program, document, UntilFirstFrame) < 0.0 ||
        TimeProcess(plain, L"", UntilExit) < 0.0)
    {
        std::printf("start-up: kst.exe or plainwindow.exe did not come up\n");
        return 2;
    }
    std::vector<double> program_ms;
    std::vector<double> plain_ms;
    for (int i = 0; i < kRuns; ++i)
    {
        const double a = TimeProcess(program, document, UntilFirstFrame);
        const double b = TimeProcess(plain, L"", UntilExit);
        if (a < 0.0 || b < 0.0)
        {
            std::printf("start-up: a run did not come up\n");
            return 2;
        }
        program_ms.push_back(a);
        plain_ms.push_back(b);
    }
    const double a = Median(program_ms);
    const double b = Median(plain_ms);
    std::printf("start-up of kst.exe with the sample document to its first frame: %.0f ms "
                "(median of %d) against a plain window to its first paint %.0f ms, ratio %.2f "
                "(goal none)\n",
                a, kRuns, b, b > 0.0 ? a / b : 0.0);
    std::printf("start-up without the splash picture's minimum of %.0f ms: %.0f ms against %.0f "
                "ms, ratio %.2f (goal none)\n",
                kSplashMinimumMs, a - kSplashMinimumMs, b,
                b > 0.0 ? (a - kSplashMinimumMs) / b : 0.0);
    return 0;
}
