// Printing for real: kst.exe prints the sample office to the CUPS PDF queue
// (the test run starts it), from the shell's print command or through File >
// Print and its dialogs, and the PDF it leaves is read back with the poppler
// tools, which Wine starts as the Unix programs they are.

#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using kst::programtest::ProfileGuard;
using kst::programtest::RunningProgram;
using kst::programtest::SampleDocumentPath;
using kst::programtest::WaitUntil;

namespace
{

// Runs a command of the Unix shell and answers what it wrote. Wine starts a
// Unix program with Wine's own standard streams and cannot wait for its end,
// so the output goes to a file that is renamed once complete, and is read
// back through the drive that maps the Unix root.
std::string RunUnix(const std::string& command)
{
    static int s_nRun = 0;
    const std::string output = "/tmp/kst-print-test-" + std::to_string(::GetCurrentProcessId()) +
                               "-" + std::to_string(++s_nRun) + ".out";
    std::string line = "Z:\\usr\\bin\\sh -c \"PATH=/usr/local/bin:/usr/bin:/bin; export PATH; "
                       "HOME=$(getent passwd $(id -u) | cut -d: -f6); export HOME; (" +
                       command + ") > " + output + ".part 2>&1; mv " + output + ".part " + output +
                       "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        return {};
    kst::UniqueKernelHandle hProcess(process.hProcess);
    kst::UniqueKernelHandle hThread(process.hThread);
    std::string windowsPath = "Z:" + output;
    for (char& c : windowsPath)
        if (c == '/')
            c = '\\';
    WaitUntil([&] { return ::GetFileAttributesA(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES; });
    std::string text;
    if (FILE* file = std::fopen(windowsPath.c_str(), "rb"); file != nullptr)
    {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) != 0;)
            text.append(buffer, n);
        std::fclose(file);
    }
    ::DeleteFileA(windowsPath.c_str());
    return text;
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string PdfFolder()
{
    return Trimmed(RunUnix("echo $HOME")) + "/PDF";
}

// The PDF files written after the marker file was touched.
std::vector<std::string> PdfFilesNewerThan(const std::string& marker)
{
    std::vector<std::string> files;
    std::istringstream lines(
        RunUnix("find " + PdfFolder() + " -name '*.pdf' -newer " + marker + " 2>/dev/null"));
    for (std::string file; std::getline(lines, file);)
        if (!file.empty())
            files.push_back(file);
    return files;
}

bool HasPdfQueue()
{
    return RunUnix("lpstat -d 2>&1").find("PDF") != std::string::npos;
}

// A grey picture of one page, read from pdftoppm's portable grey map.
struct PagePicture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> grey;
    [[nodiscard]] int At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 255;
        return grey[static_cast<size_t>(y) * width + x];
    }
    // The share of pixels darker than a light grey in the box.
    [[nodiscard]] double InkIn(int left, int top, int right, int bottom, int threshold = 200) const
    {
        long ink = 0;
        long all = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x, ++all)
                ink += At(x, y) < threshold ? 1 : 0;
        return all != 0 ? static_cast<double>(ink) / all : 0.0;
    }
};

PagePicture RenderPage(const std::string& pdf, int nPage, int dpi)
{
    const std::string ppm =
        RunUnix("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + std::to_string(nPage) +
                " -l " + std::to_string(nPage) + " '" + pdf + "'");
    PagePicture picture;
    std::istringstream in(ppm);
    std::string magic;
    int maxValue = 0;
    in >> magic >> picture.width >> picture.height >> maxValue;
    if (magic != "P5" || picture.width <= 0 || picture.height <= 0)
        return {};
    in.get();
    const size_t size = static_cast<size_t>(picture.width) * picture.height;
    const size_t start = static_cast<size_t>(in.tellg());
    if (ppm.size() < start + size)
        return {};
    picture.grey.assign(ppm.begin() + static_cast<std::ptrdiff_t>(start),
                        ppm.begin() + static_cast<std::ptrdiff_t>(start + size));
    return picture;
}

// How much redder than blue the box of a page is on average (the office's
// wooden floor is), from pdftoppm's colour picture.
double RedOverBlue(const std::string& pdf, int nPage, int dpi, double left, double top,
                   double right, double bottom)
{
    const std::string ppm =
        RunUnix("pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(nPage) + " -l " +
                std::to_string(nPage) + " '" + pdf + "'");
    std::istringstream in(ppm);
    std::string magic;
    int width = 0;
    int height = 0;
    int maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    if (magic != "P6" || width <= 0 || height <= 0)
        return 0.0;
    in.get();
    const size_t start = static_cast<size_t>(in.tellg());
    if (ppm.size() < start + static_cast<size_t>(width) * height * 3)
        return 0.0;
    double sum = 0.0;
    long count = 0;
    for (int y = static_cast<int>(height * top); y < static_cast<int>(height * bottom); ++y)
        for (int x = static_cast<int>(width * left); x < static_cast<int>(width * right); ++x)
        {
            const size_t at = start + (static_cast<size_t>(y) * width + x) * 3;
            const auto red = static_cast<unsigned char>(ppm[at]);
            const auto blue = static_cast<unsigned char>(ppm[at + 2]);
            sum += static_cast<double>(red) - blue;
            ++count;
        }
    return count != 0 ? sum / count : 0.0;
}

// How many pixels of a page's colour picture are clearly green: far more
// green than red or blue, as the imported floor's door layer is.
int GreenPixels(const std::string& pdf, int nPage, int dpi)
{
    const std::string ppm =
        RunUnix("pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(nPage) + " -l " +
                std::to_string(nPage) + " '" + pdf + "'");
    std::istringstream in(ppm);
    std::string magic;
    int width = 0;
    int height = 0;
    int maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    if (magic != "P6" || width <= 0 || height <= 0)
        return 0;
    in.get();
    const size_t start = static_cast<size_t>(in.tellg());
    if (ppm.size() < start + static_cast<size_t>(width) * height * 3)
        return 0;
    int green = 0;
    for (size_t at = start; at + 2 < start + static_cast<size_t>(width) * height * 3; at += 3)
    {
        const int r = static_cast<unsigned char>(ppm[at]);
        const int g = static_cast<unsigned char>(ppm[at + 1]);
        const int b = static_cast<unsigned char>(ppm[at + 2]);
        green += g > r + 100 && g > b + 100 ? 1 : 0;
    }
    return green;
}

// The column of the frame's left edge on the middle row: the first dark
// pixel from the page's left.
int FrameLeft(const PagePicture& page)
{
    const int y = page.height / 2;
    for (int x = 0; x < page.width / 3; ++x)
        if (page.At(x, y) < 160)
            return x;
    return -1;
}

// Prints the sample with the program's shell command and answers the new PDF.
std::string PrintSample()
{
    // cups-pdf names the file after the job and replaces one of the same
    // name: the new print-out is the file written after this marker.
    const std::string marker = "/tmp/kst-print-test-" + std::to_string(::GetCurrentProcessId());
    (void)RunUnix("touch " + marker);
    RunningProgram program(L"/p \"" + SampleDocumentPath() + L"\"");
    EXPECT_TRUE(program.Started());
    if (!program.Started())
        return {};
    // A print from the shell asks nothing and ends the program.
    EXPECT_TRUE(WaitUntil([&] { return !program.Running(); }));
    std::string pdf;
    WaitUntil(
        [&]
        {
            const std::vector<std::string> files = PdfFilesNewerThan(marker);
            if (!files.empty())
                pdf = files.front();
            return !pdf.empty();
        });
    // cups-pdf writes the file in place: wait until pdfinfo reads it whole.
    WaitUntil(
        [&] { return RunUnix("pdfinfo '" + pdf + "' 2>&1").find("Pages:") != std::string::npos; });
    return pdf;
}

// A visible top-level window of the process with the caption; null when
// none shows.
HWND ShownWindowOf(DWORD processId, const std::string& caption, const char* className = nullptr)
{
    struct Search
    {
        DWORD processId;
        const std::string& caption;
        const char* className;
        HWND hFound = nullptr;
    } search{processId, caption, className};
    ::EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL
        {
            auto& s = *reinterpret_cast<Search*>(lParam);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(hWnd, &owner);
            if (owner != s.processId || !::IsWindowVisible(hWnd))
                return TRUE;
            char text[128] = {};
            ::GetWindowTextA(hWnd, text, sizeof text);
            char name[64] = {};
            ::GetClassNameA(hWnd, name, sizeof name);
            if ((s.className == nullptr || std::string(name) == s.className) &&
                (s.className != nullptr || s.caption == text))
                s.hFound = hWnd;
            return s.hFound == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

// A key pressed and let go through the system's input queue, with a
// modifier held around it.
void PressKey(WORD vk, WORD modifier = 0)
{
    const auto key = [](WORD code, bool bUp)
    {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        input.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
        ::SendInput(1, &input, sizeof input);
        ::Sleep(10);
    };
    if (modifier != 0)
        key(modifier, false);
    key(vk, false);
    key(vk, true);
    if (modifier != 0)
        key(modifier, true);
}

int PageCount(const std::string& pdf)
{
    const std::string info = RunUnix("pdfinfo '" + pdf + "'");
    const size_t pages = info.find("Pages:");
    EXPECT_NE(pages, std::string::npos) << info;
    return pages != std::string::npos ? std::atoi(info.c_str() + pages + 6) : 0;
}

} // namespace

TEST(ProgramPrint, ShellPrintGivesTheOfficeThePartsOrderAndTheLayoutWithHeadersFootersAndFrames)
{
    if (!HasPdfQueue())
        GTEST_SKIP() << "no CUPS PDF queue";
    ProfileGuard profile;
    const std::string pdf = PrintSample();
    ASSERT_FALSE(pdf.empty());
    const int nPages = PageCount(pdf);
    // The 3D view's page, the parts order list's pages, the layout's page.
    ASSERT_GE(nPages, 3);
    const int nListPages = nPages - 2;

    const std::string first = RunUnix("pdftotext -layout -f 1 -l 1 '" + pdf + "' -");
    EXPECT_NE(first.find("Tessary, Inc."), std::string::npos) << first;
    EXPECT_NE(first.find("3D View"), std::string::npos) << first;
    EXPECT_NE(first.find("Office Printed"), std::string::npos) << first;
    // The bill's header strings head the other sections.
    EXPECT_NE(first.find("Prepared for the Sample Office"), std::string::npos) << first;
    // (pdftotext gives the hyphen as a soft one.)
    EXPECT_NE(first.find("Quote KS"), std::string::npos) << first;
    // A section of one page: no page number.
    EXPECT_EQ(first.find("Page 1/"), std::string::npos) << first;

    // The parts order list: the bill's rows, the footer, no header.
    std::string rows;
    for (int nPage = 2; nPage <= nListPages + 1; ++nPage)
    {
        const std::string page = RunUnix("pdftotext -layout -f " + std::to_string(nPage) + " -l " +
                                         std::to_string(nPage) + " '" + pdf + "' -");
        rows += page;
        EXPECT_NE(page.find("Office Printed"), std::string::npos) << page;
        EXPECT_EQ(page.find("Parts Order List"), std::string::npos) << page;
        const std::string number =
            "Page " + std::to_string(nPage - 1) + "/" + std::to_string(nListPages);
        if (nListPages > 1)
            EXPECT_NE(page.find(number), std::string::npos) << page;
        else
            EXPECT_EQ(page.find("Page 1/"), std::string::npos) << page;
    }
    for (const char* row : {"6030", "Desk shell, 60 x 30", "Task chair", "Reception counter",
                            "Coat rack, brushed steel"})
        EXPECT_NE(rows.find(row), std::string::npos) << row << " in " << rows;

    const std::string last = RunUnix("pdftotext -layout -f " + std::to_string(nPages) + " -l " +
                                     std::to_string(nPages) + " '" + pdf + "' -");
    EXPECT_NE(last.find("Overall Layout"), std::string::npos) << last;
    EXPECT_NE(last.find("Office Printed"), std::string::npos) << last;

    constexpr int dpi = 100;
    const PagePicture office = RenderPage(pdf, 1, dpi);
    const PagePicture list = RenderPage(pdf, 2, dpi);
    const PagePicture layout = RenderPage(pdf, nPages, dpi);
    ASSERT_GT(office.width, 0);
    ASSERT_GT(list.width, 0);
    ASSERT_GT(layout.width, 0);
    // The frame: half an inch from the paper's edge with the default margins.
    EXPECT_NEAR(FrameLeft(office), dpi / 2, 2);
    EXPECT_NEAR(FrameLeft(list), dpi / 2, 2);
    EXPECT_NEAR(FrameLeft(layout), dpi / 2, 2);
    // The office picture fills the middle of its page: drawn, not black.
    const int w = office.width;
    const int h = office.height;
    const double officeInk = office.InkIn(w / 4, h * 2 / 5, w * 3 / 4, h * 3 / 5);
    EXPECT_GT(officeInk, 0.05);
    EXPECT_LT(office.InkIn(w / 4, h * 2 / 5, w * 3 / 4, h * 3 / 5, 20), 0.9);
    // The plan's items show inside the frame.
    EXPECT_GT(layout.InkIn(w / 6, h / 6, w * 5 / 6, h * 5 / 6), 0.001);
}

TEST(ProgramPrint, TheLayoutsPageShowsTheImportedFloorInItsLayerColours)
{
    if (!HasPdfQueue())
        GTEST_SKIP() << "no CUPS PDF queue";
    ProfileGuard profile;
    const std::string pdf = PrintSample();
    ASSERT_FALSE(pdf.empty());
    // The meeting room door's swing, on the imported floor's green door
    // layer; nothing else of the office is that green.
    EXPECT_GT(GreenPixels(pdf, PageCount(pdf), 150), 20);
}

TEST(ProgramPrint, MarginsOfTheProfileMoveTheFrame)
{
    if (!HasPdfQueue())
        GTEST_SKIP() << "no CUPS PDF queue";
    ProfileGuard profile;
    // An inch and a half on the left.
    ProfileGuard::WriteInt("Settings", "PrintMarginLeft", 1500);
    const std::string pdf = PrintSample();
    ASSERT_FALSE(pdf.empty());
    constexpr int dpi = 100;
    // The layout's page, the last.
    const PagePicture page = RenderPage(pdf, PageCount(pdf), dpi);
    EXPECT_NEAR(FrameLeft(page), dpi * 3 / 2, 2);
    // The program keeps the margins in its profile.
    EXPECT_EQ(ProfileGuard::ReadInt("Settings", "PrintMarginLeft").value_or(0), 1500U);
    EXPECT_EQ(ProfileGuard::ReadInt("Settings", "PrintMarginTop").value_or(0), 500U);
}

TEST(ProgramPrint, TheSoftwareRendererPrintsTheOfficeInItsColours)
{
    if (!HasPdfQueue())
        GTEST_SKIP() << "no CUPS PDF queue";
    ProfileGuard profile;
    ProfileGuard::WriteInt("Settings", "ForceSoftwareRenderer", 1);
    const std::string pdf = PrintSample();
    ASSERT_FALSE(pdf.empty());
    constexpr int dpi = 60;
    const PagePicture office = RenderPage(pdf, 1, dpi);
    ASSERT_GT(office.width, 0);
    const int w = office.width;
    const int h = office.height;
    EXPECT_GT(office.InkIn(w / 4, h * 2 / 5, w * 3 / 4, h * 3 / 5), 0.05);
    EXPECT_LT(office.InkIn(w / 4, h * 2 / 5, w * 3 / 4, h * 3 / 5, 20), 0.9);
    // The floor is wood: red over blue, not blue over red.
    EXPECT_GT(RedOverBlue(pdf, 1, dpi, 0.35, 0.55, 0.65, 0.62), 10.0);
}

TEST(ProgramPrint, FilePrintThroughThePrintDialogPrintsThePlanWithTheImportedFloor)
{
    if (!HasPdfQueue())
        GTEST_SKIP() << "no CUPS PDF queue";
    ProfileGuard profile;
    const std::string marker = "/tmp/kst-print-test-" + std::to_string(::GetCurrentProcessId());
    (void)RunUnix("touch " + marker);
    RunningProgram program(L"\"" + SampleDocumentPath() + L"\"");
    ASSERT_TRUE(program.Started());
    const HWND hMain = program.WaitForMainWindow();
    ASSERT_NE(hMain, nullptr);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(hMain, &processId);
    // The plan is the view shown, so the dialog ticks the overall layout.
    const HWND hSelect2D = program.FindChild("SELECT 2D");
    ASSERT_NE(hSelect2D, nullptr);
    RunningProgram::ClickWithMouse(hSelect2D);
    program.Settle();

    // File > Print with the keyboard: Alt+F opens the menu, P its Print
    // item; tried again when the keys came while the program was busy.
    HWND hDialog = nullptr;
    for (int attempt = 0; attempt < 3 && hDialog == nullptr; ++attempt)
    {
        ::SetForegroundWindow(hMain);
        program.Settle();
        PressKey('F', VK_MENU);
        if (!WaitUntil([&] { return ShownWindowOf(processId, "", "#32768") != nullptr; }, 5000))
            continue;
        PressKey('P');
        WaitUntil([&] { return (hDialog = ShownWindowOf(processId, "Print")) != nullptr; }, 20000);
        if (hDialog == nullptr)
            PressKey(VK_ESCAPE);
    }
    ASSERT_NE(hDialog, nullptr) << "File > Print showed no print dialog";
    // The dialog of the program's own template, with its tree of sections
    // filled once it shows.
    const HWND hTree = ::FindWindowExA(hDialog, nullptr, "SysTreeView32", nullptr);
    ASSERT_NE(hTree, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return ::SendMessageA(hTree, TVM_GETCOUNT, 0, 0) >= 3; }, 20000));
    ::Sleep(300);
    EXPECT_TRUE(program.SaveScreenshot(hDialog, "print-dialog"));
    const HWND hOK = ::GetDlgItem(hDialog, IDOK);
    ASSERT_NE(hOK, nullptr);
    RunningProgram::ClickWithMouse(hOK);

    // The pages are counted, then the program asks before it prints.
    HWND hProceed = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] { return (hProceed = ShownWindowOf(processId, "Proceed with printing?")) != nullptr; }))
        << "no question whether to print";
    const HWND hProceedOK = ::GetDlgItem(hProceed, IDOK);
    ASSERT_NE(hProceedOK, nullptr);
    ASSERT_TRUE(
        WaitUntil([&] { return ::IsWindowVisible(hProceedOK) && ::IsWindowEnabled(hProceedOK); }));
    RunningProgram::ClickWithMouse(hProceedOK);

    std::string pdf;
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            const std::vector<std::string> files = PdfFilesNewerThan(marker);
            if (!files.empty())
                pdf = files.front();
            return !pdf.empty();
        }))
        << "nothing was printed";
    ASSERT_TRUE(WaitUntil(
        [&] { return RunUnix("pdfinfo '" + pdf + "' 2>&1").find("Pages:") != std::string::npos; }));
    // The program goes on after printing, with the plan still shown.
    EXPECT_TRUE(program.Running());
    EXPECT_FALSE(program.WaitForDialog(0).has_value());

    // The overall layout alone, in its frame with header and footer, the
    // imported floor's green door layer on it.
    ASSERT_EQ(PageCount(pdf), 1);
    const std::string text = RunUnix("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find("Overall Layout"), std::string::npos) << text;
    EXPECT_NE(text.find("Office Printed"), std::string::npos) << text;
    EXPECT_EQ(text.find("3D View"), std::string::npos) << text;
    constexpr int dpi = 100;
    const PagePicture page = RenderPage(pdf, 1, dpi);
    ASSERT_GT(page.width, 0);
    EXPECT_NEAR(FrameLeft(page), dpi / 2, 2);
    EXPECT_GT(page.InkIn(page.width / 6, page.height / 6, page.width * 5 / 6, page.height * 5 / 6),
              0.001);
    EXPECT_GT(GreenPixels(pdf, 1, 150), 20);
}
