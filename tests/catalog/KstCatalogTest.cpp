// kstcatalog.exe driven from outside with the real mouse: the sample menu's
// buttons sit at the layout's places, a command button runs its command (the
// demonstration command writes the run into the window title), a submenu
// button pushes its menu with a title of its own, a click on the first
// title goes back, and an entry of a title's drop-down opens that submenu;
// the roof flyout unfolds its palette, runs the chosen roof's command and
// folds, and folds on a click outside or when another window is activated.
#include "framework/Handles.h"
#include "framework/Types.h"
#include "tests/support/BitmapFile.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/MouseInput.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr DWORD kWaitMs = 60000;

std::wstring ModuleFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

std::wstring ToolPath()
{
    const std::wstring tests = ModuleFolder();
    return tests.substr(0, tests.find_last_of(L"\\/")) + L"\\tools\\kstcatalog.exe";
}

std::wstring SampleMenuPath()
{
    const std::string sample = KST_SAMPLE_CATALOG;
    wchar_t full[MAX_PATH] = {};
    ::GetFullPathNameW(std::wstring(sample.begin(), sample.end()).c_str(), MAX_PATH, full, nullptr);
    return full;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kWaitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

std::string TextOf(HWND hWnd)
{
    char text[256] = {};
    ::GetWindowTextA(hWnd, text, sizeof(text));
    return text;
}

std::string ClassOf(HWND hWnd)
{
    char name[128] = {};
    ::GetClassNameA(hWnd, name, sizeof(name));
    return name;
}

// The visible child windows of the parent, in Z order.
std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT))
        if (::IsWindowVisible(child))
            children.push_back(child);
    return children;
}

// The first visible child with the text: a button comes before its caption.
HWND ChildWithText(HWND parent, const std::string& text)
{
    for (HWND child : Children(parent))
        if (TextOf(child) == text)
            return child;
    return nullptr;
}

// The children's texts and places, for a failure's message.
std::string Describe(HWND parent)
{
    std::string text;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT))
    {
        RECT rect{};
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        text += "[" + ClassOf(child) + " \"" + TextOf(child) + "\" " + std::to_string(rect.left) +
                "," + std::to_string(rect.top) + " " + std::to_string(rect.right - rect.left) +
                "x" + std::to_string(rect.bottom - rect.top) +
                (::IsWindowVisible(child) ? "" : " hidden") + "] ";
    }
    return text;
}

RECT RectIn(HWND hWnd, HWND parent)
{
    RECT rect{};
    ::GetWindowRect(hWnd, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

using kst::testdoc::ClickWithMouse;

// Puts the pointer back where it was when the test began: a pointer left
// over another test's window would give that window mouse messages of its
// own.
class PointerRestore
{
public:
    PointerRestore() { m_saved = ::GetCursorPos(&m_position) != FALSE; }
    ~PointerRestore()
    {
        if (!m_saved)
            return;
        kst::testdoc::MovePointerTo(m_position);
        (void)WaitUntil(
            [&]
            {
                POINT now{};
                return ::GetCursorPos(&now) && now.x == m_position.x && now.y == m_position.y;
            },
            2000);
    }
    PointerRestore(const PointerRestore&) = delete;
    PointerRestore& operator=(const PointerRestore&) = delete;

private:
    POINT m_position{};
    bool m_saved = false;
};

// How many pixels of the screen rectangle are light (near white).
int LightPixels(HDC screen, const RECT& rect)
{
    int light = 0;
    for (LONG y = rect.top; y < rect.bottom; ++y)
        for (LONG x = rect.left; x < rect.right; ++x)
        {
            const COLORREF pixel = ::GetPixel(screen, x, y);
            if (GetRValue(pixel) > 200 && GetGValue(pixel) > 200 && GetBValue(pixel) > 200)
                ++light;
        }
    return light;
}

// Whether the screen rectangle shows a dark triangle pointing down: a row
// of at least 7 dark pixels, each row below it two shorter about the same
// middle, down to a tip of one. A letter "v" has no such rows.
bool ShowsADownTriangle(HDC screen, const RECT& rect)
{
    const auto darkRun = [&](LONG y, LONG& first, LONG& last)
    {
        first = -1;
        last = -1;
        for (LONG x = rect.left; x < rect.right; ++x)
        {
            const COLORREF pixel = ::GetPixel(screen, x, y);
            if (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) >= 150)
                continue;
            if (first < 0)
                first = x;
            else if (x != last + 1)
                return false; // two runs on the row
            last = x;
        }
        return first >= 0;
    };
    for (LONG y = rect.top; y < rect.bottom; ++y)
    {
        LONG first = 0;
        LONG last = 0;
        if (!darkRun(y, first, last) || last - first + 1 < 7)
            continue;
        LONG width = last - first + 1;
        const LONG middle2 = first + last;
        for (LONG below = y + 1; below < rect.bottom && width > 1; ++below)
        {
            if (!darkRun(below, first, last) || last - first + 1 != width - 2 ||
                first + last != middle2)
                return false;
            width -= 2;
        }
        return width == 1;
    }
    return false;
}

bool SaveScreenshot(HWND hWnd, const std::string& name)
{
    RECT rect{};
    if (!::GetWindowRect(hWnd, &rect))
        return false;
    ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(hWnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
    const kst::testdoc::DibCanvas picture(width, height, kst::testdoc::DibFormat{});
    if (picture.DC() == nullptr || picture.Bits() == nullptr)
        return false;
    ::BitBlt(picture.DC(), 0, 0, width, height, screen.get(), rect.left, rect.top, SRCCOPY);
    ::GdiFlush();
    const std::wstring folder = ModuleFolder() + L"\\screenshots";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return kst::testdoc::WriteBitmapFile(folder + L"\\" + std::wstring(name.begin(), name.end()) +
                                             L".bmp",
                                         width, height, picture.Bits());
}

class RunningCatalog
{
public:
    explicit RunningCatalog(const std::wstring& menu)
    {
        std::wstring command = L"\"" + ToolPath() + L"\" \"" + menu + L"\"";
        STARTUPINFOW startup{sizeof(startup)};
        PROCESS_INFORMATION process{};
        if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process))
            return;
        m_process.reset(process.hProcess);
        ::CloseHandle(process.hThread);
        m_processId = process.dwProcessId;
        (void)WaitUntil(
            [&]
            {
                m_main = FindMain();
                return m_main != nullptr && ::IsWindowVisible(m_main) &&
                       FindChildOfClass("DNM Catalog View") != nullptr;
            });
    }
    ~RunningCatalog()
    {
        if (m_main != nullptr)
            ::PostMessageA(m_main, WM_CLOSE, 0, 0);
        if (m_process && ::WaitForSingleObject(m_process.get(), 10000) != WAIT_OBJECT_0)
            ::TerminateProcess(m_process.get(), 1);
    }

    [[nodiscard]] HWND Main() const { return m_main; }
    [[nodiscard]] DWORD ProcessId() const { return m_processId; }
    [[nodiscard]] HWND FindChildOfClass(const std::string& name) const
    {
        if (m_main == nullptr)
            return nullptr;
        for (HWND child : Children(m_main))
            if (ClassOf(child) == name)
                return child;
        return nullptr;
    }
    // The title view: the first child, above the catalog view.
    [[nodiscard]] HWND Titles() const
    {
        const std::vector<HWND> children = Children(m_main);
        return children.empty() ? nullptr : children.front();
    }
    [[nodiscard]] std::vector<std::string> TitleTexts() const
    {
        std::vector<std::string> texts;
        for (HWND child : Children(Titles()))
            if (ClassOf(child) == "Static")
                texts.push_back(TextOf(child));
        return texts;
    }
    [[nodiscard]] DWORD ExitCode() const
    {
        DWORD code = STILL_ACTIVE;
        if (m_process)
            ::GetExitCodeProcess(m_process.get(), &code);
        return code;
    }

private:
    HWND FindMain() const
    {
        struct Search
        {
            DWORD id;
            HWND found;
        } search{m_processId, nullptr};
        ::EnumWindows(
            [](HWND hWnd, LPARAM lParam) -> BOOL
            {
                auto& s = *reinterpret_cast<Search*>(lParam);
                DWORD owner = 0;
                ::GetWindowThreadProcessId(hWnd, &owner);
                if (owner == s.id && TextOf(hWnd).rfind("kstcatalog", 0) == 0)
                {
                    s.found = hWnd;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    kst::UniqueKernelHandle m_process;
    DWORD m_processId = 0;
    HWND m_main = nullptr;
};

// The catalog view once the whole sample menu is in place: its last window
// is there and a round trip through the tool's queue has been made; null
// when it does not come.
HWND SampleMenuInPlace(RunningCatalog& catalog)
{
    const HWND view = catalog.FindChildOfClass("DNM Catalog View");
    if (view == nullptr ||
        !WaitUntil([&] { return ChildWithText(view, "A caption at the right") != nullptr; }))
        return nullptr;
    DWORD_PTR settled = 0;
    ::SendMessageTimeoutA(catalog.Main(), WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &settled);
    return view;
}

TEST(KstCatalogTest, TheSampleMenuRunsCommandsAndOpensAndLeavesItsSubmenu)
{
    const PointerRestore pointer;
    RunningCatalog catalog(SampleMenuPath());
    ASSERT_NE(catalog.Main(), nullptr) << "kstcatalog shows its window";
    const HWND view = SampleMenuInPlace(catalog);
    ASSERT_NE(view, nullptr) << "the sample menu is shown whole";
    const HWND wall = ChildWithText(view, "Wall");
    const HWND door = ChildWithText(view, "Door");
    const HWND window = ChildWithText(view, "Window");
    const HWND furniture = ChildWithText(view, "Furniture");
    ASSERT_TRUE(wall && door && window && furniture) << Describe(view);

    // One row of 32-pixel pictures 5 apart from the left margin, each
    // caption below its picture.
    const RECT wallRect = RectIn(wall, view);
    EXPECT_EQ(wallRect.left, 4);
    EXPECT_EQ(wallRect.right - wallRect.left, 32);
    EXPECT_EQ(wallRect.bottom - wallRect.top, 32);
    EXPECT_EQ(RectIn(door, view).left, 41);
    EXPECT_EQ(RectIn(window, view).left, 78);
    EXPECT_EQ(RectIn(furniture, view).left, 115) << Describe(view);
    EXPECT_EQ(RectIn(furniture, view).top, wallRect.top);
    EXPECT_GT(wallRect.top, 4) << "below the heading's row";
    EXPECT_EQ(catalog.TitleTexts(), std::vector<std::string>{"Sample catalog"});
    // The dialog control's form across the view, with its template's controls.
    HWND form = nullptr;
    for (HWND child : Children(view))
        if (ClassOf(child) == "#32770")
            form = child;
    ASSERT_NE(form, nullptr) << Describe(view);
    RECT viewClient{};
    ::GetClientRect(view, &viewClient);
    // As wide as the view's client area when it was made, which a scroll bar
    // may have narrowed then.
    EXPECT_EQ(RectIn(form, view).left, 4);
    EXPECT_GE(RectIn(form, view).right - RectIn(form, view).left,
              viewClient.right - ::GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_NE(ChildWithText(form, "Length"), nullptr) << Describe(form);
    EXPECT_NE(::GetDlgItem(form, 101), nullptr);
    EXPECT_TRUE(SaveScreenshot(catalog.Main(), "kstcatalog-sample"));

    // The caption below the wall's picture is written in light text straight
    // on the black catalog, without a box of its own.
    HWND wallCaption = nullptr;
    for (HWND child : Children(view))
        if (child != wall && TextOf(child) == "Wall")
            wallCaption = child;
    ASSERT_NE(wallCaption, nullptr) << Describe(view);
    {
        RECT caption{};
        ::GetWindowRect(wallCaption, &caption);
        const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
        EXPECT_EQ(::GetPixel(screen.get(), caption.left + 1, caption.bottom - 2), RGB(0, 0, 0))
            << "the catalog's background under the caption";
        const int light = LightPixels(screen.get(), caption);
        EXPECT_GT(light, 10) << "the caption's text";
        EXPECT_LT(light, (caption.right - caption.left) * (caption.bottom - caption.top) / 3)
            << "text, not a light box";
    }

    // The group box's caption is written in light text in the gap of the
    // box's top line, left of the frame's right part.
    const HWND box = ChildWithText(view, "Text buttons");
    ASSERT_NE(box, nullptr) << Describe(view);
    {
        RECT boxRect{};
        ::GetWindowRect(box, &boxRect);
        const RECT caption{boxRect.left + 12, boxRect.top, boxRect.left + 60, boxRect.top + 13};
        const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
        const int light = LightPixels(screen.get(), caption);
        EXPECT_GT(light, 10) << "the box's caption reads on the black catalog";
        EXPECT_LT(light, (caption.right - caption.left) * (caption.bottom - caption.top) / 3)
            << "text, not a light box";
    }

    // The first title's drop-down (its menu has a submenu) shows the
    // program's drop-down icon, a triangle pointing down.
    HWND dropDown = nullptr;
    for (HWND child : Children(catalog.Titles()))
        if (ClassOf(child) == "Button")
            dropDown = child;
    ASSERT_NE(dropDown, nullptr) << Describe(catalog.Titles());
    EXPECT_NE(::GetWindowLongA(dropDown, GWL_STYLE) & BS_ICON, 0);
    {
        RECT button{};
        ::GetWindowRect(dropDown, &button);
        ::InflateRect(&button, -3, -3); // inside the button's edges
        const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
        EXPECT_TRUE(ShowsADownTriangle(screen.get(), button));
    }

    ClickWithMouse(wall);
    EXPECT_TRUE(
        WaitUntil([&] { return TextOf(catalog.Main()) == "kstcatalog - Ran Wall [wall] (1)"; }))
        << TextOf(catalog.Main());

    ClickWithMouse(furniture);
    ASSERT_TRUE(WaitUntil([&] { return ChildWithText(view, "Chair") != nullptr; }))
        << "the submenu is shown";
    EXPECT_EQ(ChildWithText(view, "Wall"), nullptr) << "the first menu's buttons are hidden";
    EXPECT_TRUE(WaitUntil(
        [&] {
            return catalog.TitleTexts() == std::vector<std::string>{"Sample catalog", "Furniture"};
        }));
    EXPECT_TRUE(SaveScreenshot(catalog.Main(), "kstcatalog-furniture"));

    ClickWithMouse(ChildWithText(view, "Chair"));
    EXPECT_TRUE(
        WaitUntil([&] { return TextOf(catalog.Main()) == "kstcatalog - Ran Chair [chair] (2)"; }))
        << TextOf(catalog.Main());

    const HWND firstTitle = ChildWithText(catalog.Titles(), "Sample catalog");
    ASSERT_NE(firstTitle, nullptr);
    ClickWithMouse(firstTitle);
    EXPECT_TRUE(WaitUntil([&] { return ChildWithText(view, "Wall") != nullptr; }))
        << "back in the first menu";
    EXPECT_EQ(ChildWithText(view, "Chair"), nullptr);
    EXPECT_TRUE(WaitUntil(
        [&] { return catalog.TitleTexts() == std::vector<std::string>{"Sample catalog"}; }));
    EXPECT_TRUE(SaveScreenshot(catalog.Main(), "kstcatalog-back"));
}

void WriteTextFile(const std::wstring& path, const std::string& text)
{
    const kst::UniqueFileHandle file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    ASSERT_TRUE(
        ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
}

// The visible pop-up menu window of the process, null while there is none.
HWND PopupMenuOf(DWORD processId)
{
    struct Search
    {
        DWORD id;
        HWND found;
    } search{processId, nullptr};
    ::EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL
        {
            auto& s = *reinterpret_cast<Search*>(lParam);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(hWnd, &owner);
            if (owner == s.id && ::IsWindowVisible(hWnd) && ClassOf(hWnd) == "#32768")
            {
                s.found = hWnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A click at the middle of the given one of a pop-up menu's equally high
// items.
void ClickMenuItem(HWND popup, int item, int count)
{
    RECT rect{};
    ::GetWindowRect(popup, &rect);
    kst::testdoc::ClickAt({(rect.left + rect.right) / 2,
                           rect.top + (rect.bottom - rect.top) * (2 * item + 1) / (2 * count)});
}

TEST(KstCatalogTest, AnEntryOfATitlesDropDownOpensThatSubmenu)
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"kstcatalog-dropdown\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    WriteTextFile(folder + L"top.xml", "<menu name=\"Top\">"
                                       "<submenu name=\"First\" menuname=\"first.xml\"/>"
                                       "<submenu name=\"Second\" menuname=\"second.xml\"/>"
                                       "</menu>");
    WriteTextFile(folder + L"first.xml",
                  "<menu name=\"First\"><command name=\"In first\" command=\"CDemoCommand\" "
                  "args=\"1\" displayName=\"One\"/></menu>");
    WriteTextFile(folder + L"second.xml",
                  "<menu name=\"Second\"><command name=\"In second\" command=\"CDemoCommand\" "
                  "args=\"2\" displayName=\"Two\"/></menu>");

    const PointerRestore pointer;
    RunningCatalog catalog(folder + L"top.xml");
    ASSERT_NE(catalog.Main(), nullptr) << "kstcatalog shows its window";
    const HWND view = catalog.FindChildOfClass("DNM Catalog View");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ChildWithText(view, "Second") != nullptr; }))
        << Describe(view);
    ClickWithMouse(ChildWithText(view, "First"));
    ASSERT_TRUE(WaitUntil([&] { return ChildWithText(view, "In first") != nullptr; }))
        << Describe(view);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return catalog.TitleTexts() == std::vector<std::string>{"Top", "First"};
        }));

    // The first title has a drop-down of its two submenus at its right; the
    // second title has none (its menu has no submenus).
    std::vector<HWND> dropDowns;
    for (HWND child : Children(catalog.Titles()))
        if (ClassOf(child) == "Button")
            dropDowns.push_back(child);
    ASSERT_EQ(dropDowns.size(), 1u) << Describe(catalog.Titles());
    RECT titlesClient{};
    ::GetClientRect(catalog.Titles(), &titlesClient);
    const RECT dropDown = RectIn(dropDowns[0], catalog.Titles());
    EXPECT_EQ(dropDown.right, titlesClient.right);
    EXPECT_EQ(dropDown.right - dropDown.left, 30);
    EXPECT_EQ(dropDown.top, 0) << "on the first title";

    ClickWithMouse(dropDowns[0]);
    HWND popup = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            popup = PopupMenuOf(catalog.ProcessId());
            return popup != nullptr;
        }))
        << "the drop-down shows its entries";
    EXPECT_TRUE(SaveScreenshot(popup, "kstcatalog-dropdown"));
    ClickMenuItem(popup, 1, 2);

    // The chosen submenu replaces the one that was open.
    EXPECT_TRUE(WaitUntil([&] { return ChildWithText(view, "In second") != nullptr; }))
        << Describe(view);
    EXPECT_EQ(ChildWithText(view, "In first"), nullptr) << "the first submenu's button is hidden";
    EXPECT_TRUE(WaitUntil(
        [&] {
            return catalog.TitleTexts() == std::vector<std::string>{"Top", "Second"};
        }));
    EXPECT_TRUE(WaitUntil([&] { return PopupMenuOf(catalog.ProcessId()) == nullptr; }))
        << "the drop-down is closed";
    // The menu's window goes before its modal loop ends; a click in between
    // would be the loop's.
    const DWORD toolThread = ::GetWindowThreadProcessId(catalog.Main(), nullptr);
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            return ::GetGUIThreadInfo(toolThread, &info) &&
                   (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) == 0 &&
                   info.hwndCapture == nullptr;
        }))
        << "the drop-down's menu loop has ended";
    ClickWithMouse(ChildWithText(view, "In second"));
    EXPECT_TRUE(WaitUntil([&] { return TextOf(catalog.Main()) == "kstcatalog - Ran Two [2] (1)"; }))
        << TextOf(catalog.Main());
}

// The top-level windows of the process of the class, visible or not.
std::vector<HWND> TopLevelOfClass(DWORD processId, const std::string& className)
{
    struct Search
    {
        DWORD id;
        const std::string* name;
        std::vector<HWND> found;
    } search{processId, &className, {}};
    ::EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL
        {
            auto& s = *reinterpret_cast<Search*>(lParam);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(hWnd, &owner);
            if (owner == s.id && ClassOf(hWnd) == *s.name)
                s.found.push_back(hWnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Waits as WaitUntil does, dispatching this thread's messages meanwhile.
bool WaitPumping(const std::function<bool()>& condition, DWORD timeoutMs = kWaitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end)
    {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        if (condition())
            return true;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return condition();
}

CRect ScreenRectOf(HWND hWnd)
{
    CRect rect;
    ::GetWindowRect(hWnd, &rect);
    return rect;
}

TEST(KstCatalogTest, TheRoofFlyoutUnfoldsRunsTheChosenRoofAndFolds)
{
    const PointerRestore pointer;
    RunningCatalog catalog(SampleMenuPath());
    ASSERT_NE(catalog.Main(), nullptr) << "kstcatalog shows its window";
    const HWND view = SampleMenuInPlace(catalog);
    ASSERT_NE(view, nullptr) << "the sample menu is shown whole";
    DWORD_PTR settled = 0;

    // The flyout's button of 79 x 79 above its caption.
    const HWND caption = ChildWithText(view, "Roof");
    ASSERT_NE(caption, nullptr) << Describe(view);
    const RECT captionRect = RectIn(caption, view);
    HWND button = nullptr;
    for (HWND child : Children(view))
    {
        const RECT r = RectIn(child, view);
        if (child != caption && r.left == captionRect.left && r.bottom == captionRect.top)
            button = child;
    }
    ASSERT_NE(button, nullptr) << Describe(view);
    EXPECT_EQ(RectIn(button, view).right - RectIn(button, view).left, 79);
    EXPECT_EQ(RectIn(button, view).bottom - RectIn(button, view).top, 79);
    EXPECT_EQ(captionRect.bottom - captionRect.top, 15);
    EXPECT_EQ(RectIn(button, view).left, 4) << "first in its row";

    // The palette: a hidden popup of the tool's until the button is pressed.
    DWORD processId = 0;
    ::GetWindowThreadProcessId(catalog.Main(), &processId);
    HWND palette = nullptr;
    for (HWND candidate : TopLevelOfClass(processId, "Static"))
        if ((::GetWindowLongA(candidate, GWL_STYLE) & (WS_POPUP | WS_BORDER)) ==
            (WS_POPUP | WS_BORDER))
            palette = candidate;
    ASSERT_NE(palette, nullptr);
    EXPECT_FALSE(::IsWindowVisible(palette));

    // Four roofs of 48 in three columns.
    const CSize full(3 * 48 + 22, 2 * 48 + 22);
    const auto unfold = [&](std::vector<CSize>& sizes)
    {
        sizes.clear();
        ClickWithMouse(button);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (std::chrono::steady_clock::now() < end)
        {
            if (::IsWindowVisible(palette))
            {
                const CSize size = ScreenRectOf(palette).Size();
                if (sizes.empty() || sizes.back() != size)
                    sizes.push_back(size);
                if (size == full && ::IsWindowEnabled(::GetDlgItem(palette, 0)))
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    std::vector<CSize> sizes;
    ASSERT_TRUE(unfold(sizes)) << "the palette opens to its whole size";
    ASSERT_GE(sizes.size(), 2u) << "it grows over time";
    EXPECT_LT(sizes.front().cx, full.cx);
    EXPECT_LT(sizes.front().cy, full.cy);
    for (std::size_t i = 1; i < sizes.size(); ++i)
    {
        EXPECT_GE(sizes[i].cx, sizes[i - 1].cx);
        EXPECT_GE(sizes[i].cy, sizes[i - 1].cy);
    }
    const CRect buttonOnScreen = ScreenRectOf(button);
    EXPECT_EQ(ScreenRectOf(palette).left, buttonOnScreen.right) << "at the button's right";
    EXPECT_EQ(ScreenRectOf(palette).top, buttonOnScreen.top - 11);
    EXPECT_TRUE(SaveScreenshot(catalog.Main(), "kstcatalog-flyout-open"));

    // A choice runs its roof and folds the palette.
    const HWND hip = ::GetDlgItem(palette, 2);
    ASSERT_NE(hip, nullptr);
    ClickWithMouse(hip);
    EXPECT_TRUE(WaitUntil(
        [&] { return TextOf(catalog.Main()) == "kstcatalog - Ran CDemoCommand [hip] (1)"; }))
        << TextOf(catalog.Main());
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(palette); })) << "folded";
    EXPECT_TRUE(SaveScreenshot(catalog.Main(), "kstcatalog-flyout-chosen"));

    // A click outside folds it and runs nothing, not even the button it
    // lands on.
    ASSERT_TRUE(unfold(sizes));
    const HWND wall = ChildWithText(view, "Wall");
    ASSERT_NE(wall, nullptr);
    ClickWithMouse(wall);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(palette); })) << "folded";
    ::SendMessageTimeoutA(catalog.Main(), WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &settled);
    EXPECT_EQ(TextOf(catalog.Main()), "kstcatalog - Ran CDemoCommand [hip] (1)");

    // Another window that becomes the active one folds it.
    ASSERT_TRUE(unfold(sizes));
    EXPECT_TRUE(SaveScreenshot(catalog.Main(), "kstcatalog-flyout-reopened"));
    const RECT mainRect = ScreenRectOf(catalog.Main());
    kst::UniqueWindow other(::CreateWindowExW(
        0, L"Static", L"Another program", WS_POPUP | WS_VISIBLE | WS_BORDER, mainRect.right + 20,
        mainRect.top, 120, 80, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(other);
    // Not a click: that would be a click outside, which the palette sees
    // while it holds the mouse.
    ::SetForegroundWindow(other.get());
    EXPECT_TRUE(WaitPumping([&] { return !::IsWindowVisible(palette); })) << "folded";
    ::SendMessageTimeoutA(catalog.Main(), WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &settled);
    EXPECT_EQ(TextOf(catalog.Main()), "kstcatalog - Ran CDemoCommand [hip] (1)");

    // And, once the tool's window is the active one again, it opens for the
    // next choice.
    other.reset();
    HWND status = nullptr;
    for (HWND child : Children(catalog.Main()))
        if (TextOf(child) == "Ran CDemoCommand [hip] (1)")
            status = child;
    ASSERT_NE(status, nullptr) << Describe(catalog.Main());
    ClickWithMouse(status);
    EXPECT_TRUE(WaitPumping([&] { return ::GetForegroundWindow() == catalog.Main(); }));
    (void)WaitPumping([] { return false; }, 300);
    ASSERT_TRUE(unfold(sizes));
    ClickWithMouse(::GetDlgItem(palette, 0));
    EXPECT_TRUE(WaitUntil(
        [&] { return TextOf(catalog.Main()) == "kstcatalog - Ran CDemoCommand [flat] (2)"; }))
        << TextOf(catalog.Main());
}

TEST(KstCatalogTest, AMenuThatCannotBeLoadedEndsTheToolWithAnError)
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring bad = std::wstring(temp) + L"kstcatalog-bad.xml";
    {
        const kst::UniqueFileHandle file(
            ::CreateFileW(bad.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        const char text[] = "<menu><unknownelement/></menu>";
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(file.get(), text, sizeof(text) - 1, &written, nullptr));
    }
    std::wstring command = L"\"" + ToolPath() + L"\" \"" + bad + L"\"";
    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 nullptr, &startup, &process));
    const kst::UniqueKernelHandle handle(process.hProcess);
    ::CloseHandle(process.hThread);
    // The tool says so in a message box; answer it.
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            box = ::FindWindowA("#32770", "kstcatalog");
            return box != nullptr;
        }));
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(::WaitForSingleObject(handle.get(), kWaitMs), WAIT_OBJECT_0);
    DWORD code = 0;
    ::GetExitCodeProcess(handle.get(), &code);
    EXPECT_EQ(code, 1u);
    ::DeleteFileW(bad.c_str());
}

} // namespace
