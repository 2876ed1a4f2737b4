// kst.exe on a copy of the sample office, driven with the real mouse and
// keyboard in note mode: a note is placed by dragging a box and typing two
// lines, left by a click elsewhere, moved by its body and turned by a
// corner; Undo three times and Redo twice bring back the plan's earlier
// pictures, and the Edit menu names the next command each time; the note is
// saved, and the document reopens with it where it was and every other
// stream as it was.
#include "ProgramTestSupport.h"

#include "app/KstDoc.h"
#include "app/PlanView.h"
#include "app/ViewPagePane.h"
#include "kstIO/InPlaceEditStub.h"
#include "kstIO/InPlaceEditStubManager.h"
#include "kstIO/KestrinFile.h"
#include "kstIO/StoredClasses.h"
#include "kstIO/Wksurf.h"
#include "resources/resource.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/MouseInput.h"
#include "tests/support/TestDocumentReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace kst::programtest;

constexpr char kRenderViewClass[] = "DNM Render View";
constexpr char kMenuClass[] = "#32768";
// How long the program may take to show what an input changed.
constexpr DWORD kShowWaitMs = 15000;
constexpr char kFirstLine[] = "First line";
constexpr char kSecondLine[] = "Second line";

HWND FindChildOfClass(HWND hParent, const char* className, bool bVisibleOnly = true)
{
    struct Search
    {
        const char* name;
        bool bVisibleOnly;
        HWND hFound = nullptr;
    } search{className, bVisibleOnly};
    ::EnumChildWindows(
        hParent,
        [](HWND hChild, LPARAM lParam) -> BOOL
        {
            auto& s = *reinterpret_cast<Search*>(lParam);
            char name[64] = {};
            ::GetClassNameA(hChild, name, sizeof name);
            if ((!s.bVisibleOnly || ::IsWindowVisible(hChild)) && _stricmp(name, s.name) == 0)
                s.hFound = hChild;
            return s.hFound == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

// The visible edit control inside the main window that lies on the area,
// with the class and parent it has; null when none does.
HWND EditOver(HWND hMain, const RECT& area)
{
    struct Search
    {
        RECT area;
        HWND hFound = nullptr;
    } search{area};
    ::EnumChildWindows(
        hMain,
        [](HWND hChild, LPARAM lParam) -> BOOL
        {
            auto& s = *reinterpret_cast<Search*>(lParam);
            char name[64] = {};
            ::GetClassNameA(hChild, name, sizeof name);
            RECT rect{};
            ::GetWindowRect(hChild, &rect);
            if (::IsWindowVisible(hChild) && _stricmp(name, "Edit") == 0 &&
                rect.left >= s.area.left && rect.top >= s.area.top && rect.right <= s.area.right &&
                rect.bottom <= s.area.bottom)
                s.hFound = hChild;
            return s.hFound == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

// A visible pop-up menu window of the process; null when none shows.
HWND ShownMenuOf(DWORD processId)
{
    struct Search
    {
        DWORD processId;
        HWND hFound = nullptr;
    } search{processId};
    ::EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL
        {
            auto& s = *reinterpret_cast<Search*>(lParam);
            char name[64] = {};
            ::GetClassNameA(hWnd, name, sizeof name);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(hWnd, &owner);
            if (owner == s.processId && ::IsWindowVisible(hWnd) && std::string(name) == kMenuClass)
                s.hFound = hWnd;
            return s.hFound == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

RECT ClientOnScreen(HWND hWnd)
{
    RECT client{};
    ::GetClientRect(hWnd, &client);
    ::MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

std::string WindowText(HWND hWnd)
{
    char text[256] = {};
    DWORD_PTR length = 0;
    ::SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                          SMTO_NORMAL, 5000, &length);
    return text;
}

// The real mouse and keyboard, through the system's input queue.
void MouseTo(POINT at)
{
    kst::testdoc::MovePointerTo(at);
    ::Sleep(30);
}

void MouseButton(DWORD flags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    ::SendInput(1, &input, sizeof input);
    ::Sleep(30);
}

// Presses at from, moves there in steps, releases at to.
void DragWithMouse(POINT from, POINT to)
{
    MouseTo(from);
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i)
        MouseTo(
            POINT{from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps});
    MouseButton(MOUSEEVENTF_LEFTUP);
}

void ClickAt(POINT at)
{
    MouseTo(at);
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    MouseButton(MOUSEEVENTF_LEFTUP);
}

void Key(WORD vk, bool bUp)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof input);
    ::Sleep(10);
}

void PressKey(WORD vk, WORD modifier = 0)
{
    if (modifier != 0)
        Key(modifier, false);
    Key(vk, false);
    Key(vk, true);
    if (modifier != 0)
        Key(modifier, true);
}

void TypeText(const std::string& text)
{
    for (char c : text)
    {
        const SHORT scan = ::VkKeyScanA(c);
        PressKey(static_cast<WORD>(LOBYTE(scan)), (HIBYTE(scan) & 1) != 0 ? VK_SHIFT : 0);
    }
}

// A rectangle of the screen, pixel by pixel.
struct Picture
{
    RECT rect{};
    std::vector<unsigned> pixels;

    bool operator==(const Picture& other) const
    {
        return rect.left == other.rect.left && rect.top == other.rect.top &&
               rect.right == other.rect.right && rect.bottom == other.rect.bottom &&
               pixels == other.pixels;
    }
};

Picture Grab(const ScreenPicture& screen, const RECT& rect)
{
    Picture picture{rect, {}};
    for (LONG y = rect.top; y < rect.bottom; ++y)
        for (LONG x = rect.left; x < rect.right; ++x)
            picture.pixels.push_back(screen.At(x, y));
    return picture;
}

// Pixels of the colour inside the rectangle of the picture.
int CountColour(const Picture& picture, const RECT& inside, unsigned rgb)
{
    int count = 0;
    const LONG width = picture.rect.right - picture.rect.left;
    for (LONG y = std::max(inside.top, picture.rect.top);
         y < std::min(inside.bottom, picture.rect.bottom); ++y)
        for (LONG x = std::max(inside.left, picture.rect.left);
             x < std::min(inside.right, picture.rect.right); ++x)
            count += picture.pixels[static_cast<std::size_t>((y - picture.rect.top) * width +
                                                             (x - picture.rect.left))] == rgb;
    return count;
}

// Waits until the rectangle shows the same picture twice in a row, a moment
// apart, and the condition holds for it; the last picture either way.
Picture SettledPicture(const RECT& rect, const std::function<bool(const Picture&)>& condition,
                       const std::string& name, bool* pSettled = nullptr)
{
    Picture last;
    ScreenPicture screen;
    const bool bSettled = WaitUntil(
        [&]
        {
            screen = ScreenPicture::Capture();
            Picture now = Grab(screen, rect);
            const bool bSame = now == last;
            last = std::move(now);
            if (!bSame)
            {
                ::Sleep(150);
                return false;
            }
            return condition(last);
        },
        kShowWaitMs);
    EXPECT_TRUE(screen.Save(name)) << name;
    if (pSettled != nullptr)
        *pSettled = bSettled;
    return last;
}

// The document's streams by name; storages have no bytes.
std::map<std::wstring, std::optional<std::vector<std::uint8_t>>> Streams(const std::wstring& path)
{
    kst::testdoc::TestDocumentReader reader(path);
    std::map<std::wstring, std::optional<std::vector<std::uint8_t>>> streams;
    for (const std::wstring& name : reader.ElementNames())
        streams[name] = reader.ReadStream(name);
    return streams;
}

struct SavedNote
{
    std::string text;
    CPoint2 centre;
    double angle = 0.0;
};

// The in-place annotations of a document, read as the program reads them.
std::vector<SavedNote> NotesOf(const std::wstring& path)
{
    const std::string narrow(path.begin(), path.end());
    XInPlaceEditStubManager& manager = XInPlaceEditStubManager::GetInstance();
    manager.DeleteAll();
    std::vector<SavedNote> notes;
    {
        RegisterStoredClasses();
        CKestrinFile file(narrow.c_str(), CCompoundFile::modeOpen,
                          STGM_READ | STGM_SHARE_DENY_WRITE);
        file.SerializeInPlaceAnnotations(manager);
    }
    for (POSITION pos = manager.GetStubs().GetHeadPosition(); pos != nullptr;)
    {
        const XInPlaceEditStub* pStub = manager.GetStubs().GetNext(pos);
        notes.push_back({pStub->GetText().GetString(), pStub->GetCenter(), pStub->GetAngle()});
    }
    manager.DeleteAll();
    return notes;
}

CRegion2 FloorOf(const std::wstring& path)
{
    const std::string narrow(path.begin(), path.end());
    kst::testdoc::MessageBoxWatcher boxes;
    CKstDoc doc;
    CRegion2 floor;
    if (doc.OnOpenDocument(narrow.c_str()) && doc.GetWorkSurface() != nullptr)
    {
        const CWksurf::FloorRect& f = doc.GetWorkSurface()->GetFloorRect();
        floor = CRegion2{CRange(std::max(f.x1, f.x2), std::min(f.x1, f.x2)),
                         CRange(std::max(f.y1, f.y2), std::min(f.y1, f.y2))};
    }
    XInPlaceEditStubManager::GetInstance().DeleteAll();
    return floor;
}

// The Edit menu as it would show with these two items, drawn by a pop-up
// menu of this process made from the program's own menu resource, so that
// the program's pop-up can be compared with it pixel by pixel.
std::optional<Picture> ReferenceEditMenu(const std::string& undo, bool bUndoEnabled,
                                         const std::string& redo, bool bRedoEnabled)
{
    std::optional<Picture> picture;
    HWND hOwner = nullptr;
    std::thread menuThread(
        [&]
        {
            hOwner = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                       nullptr, nullptr);
            HMENU hMenu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
            HMENU hEdit = ::GetSubMenu(hMenu, 1);
            ::ModifyMenuA(hEdit, 0, MF_BYPOSITION | MF_STRING | (bUndoEnabled ? 0 : MF_GRAYED),
                          ID_EDIT_UNDO_ACTION, undo.c_str());
            ::ModifyMenuA(hEdit, 1, MF_BYPOSITION | MF_STRING | (bRedoEnabled ? 0 : MF_GRAYED),
                          ID_EDIT_REDO_ACTION, redo.c_str());
            ::TrackPopupMenuEx(hEdit, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_VERTICAL, 10, 10, hOwner,
                               nullptr);
            ::DestroyMenu(hMenu);
            ::DestroyWindow(hOwner);
        });
    HWND hShown = nullptr;
    WaitUntil([&] { return (hShown = ShownMenuOf(::GetCurrentProcessId())) != nullptr; }, 5000);
    if (hShown != nullptr)
    {
        // A menu opened from the keyboard shows its first item highlighted.
        ::PostMessageA(hOwner, WM_KEYDOWN, VK_DOWN, 0);
        ::Sleep(300);
        RECT rect{};
        ::GetWindowRect(hShown, &rect);
        picture = Grab(ScreenPicture::Capture(), rect);
    }
    // The owner's default handling of this ends the menu.
    WaitUntil([&] { return hOwner != nullptr; }, 5000);
    ::SendMessageTimeoutA(hOwner, WM_CANCELMODE, 0, 0, SMTO_NORMAL, 5000, nullptr);
    menuThread.join();
    return picture;
}

// Ends the menu the program tracks, whichever of its windows owns it: their
// default handling of WM_CANCELMODE ends a menu they own.
void CloseMenus(HWND hMain)
{
    ::SendMessageTimeoutA(hMain, WM_CANCELMODE, 0, 0, SMTO_NORMAL, 5000, nullptr);
    ::EnumChildWindows(
        hMain,
        [](HWND hChild, LPARAM) -> BOOL
        {
            ::SendMessageTimeoutA(hChild, WM_CANCELMODE, 0, 0, SMTO_NORMAL, 5000, nullptr);
            return TRUE;
        },
        0);
}

class ProgramNotesTest : public ::testing::Test
{
protected:
    ProfileGuard profile;
};

TEST_F(ProgramNotesTest, ANoteIsPlacedMovedTurnedUndoneRedoneSavedAndReopened)
{
    const std::wstring document = ScratchFolder(L"notes") + L"\\office.kst";
    ASSERT_TRUE(::CopyFileW(SampleDocumentPath().c_str(), document.c_str(), FALSE));
    const CRegion2 floor = FloorOf(document);
    ASSERT_FALSE(floor.IsEmpty());
    const auto streamsBefore = Streams(document);
    const std::size_t notesBefore = NotesOf(document).size();
    const std::string paneNote = FirstNoteOf(document);

    RunningProgram program(L"\"" + document + L"\"");
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.WaitForText(paneNote));
    const HWND hMain = program.WaitForMainWindow();
    ASSERT_NE(hMain, nullptr);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(hMain, &processId);

    const HWND hSelect2D = program.FindChild("SELECT 2D");
    ASSERT_NE(hSelect2D, nullptr);
    RunningProgram::ClickWithMouse(hSelect2D);
    HWND hPlan = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            hPlan = FindChildOfClass(hMain, kRenderViewClass);
            return hPlan != nullptr &&
                   ClientOnScreen(hPlan).right - ClientOnScreen(hPlan).left > 100;
        },
        kShowWaitMs))
        << "the plan did not show";
    HWND hSizeLabel = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hSizeLabel = program.FindChild("Text Size:")) != nullptr; },
                          kShowWaitMs))
        << "the 2D menu did not show";
    const HWND hNote = ::GetDlgItem(::GetParent(hSizeLabel), IDC_NOTE);
    ASSERT_NE(hNote, nullptr);
    RECT away{};
    ::GetWindowRect(hSizeLabel, &away);
    const POINT neutral{(away.left + away.right) / 2, (away.top + away.bottom) / 2};

    RunningProgram::ClickWithMouse(hNote);
    program.Settle();
    // The room between the tabs and the status texts, where the plan shows.
    RECT planClient = ClientOnScreen(::GetParent(hSelect2D));
    planClient.top += CViewPagePane::kTabHeight;
    planClient.bottom -= CViewPagePane::kStatusHeight;
    // The plan's own pictures, inside the frame that the view's neighbours
    // paint over.
    constexpr LONG kInset = 4;
    const RECT plan{planClient.left + kInset, planClient.top + kInset, planClient.right - kInset,
                    planClient.bottom - kInset};
    // Over an empty corner of the plan first, so that no note stays
    // outlined as hovered, then off the plan.
    const auto leavePlan = [&]
    {
        MouseTo(POINT{plan.left + 3, plan.bottom - 3});
        MouseTo(POINT{plan.left + 4, plan.bottom - 4});
        MouseTo(neutral);
    };
    leavePlan();
    const auto planPicture = [&](const std::string& name, const auto& condition)
    {
        bool bSettled = false;
        Picture p = SettledPicture(plan, condition, name, &bSettled);
        EXPECT_TRUE(bSettled) << name << ": the plan did not settle on the picture expected";
        return p;
    };
    const Picture s0 = planPicture("notes-0-none", [](const Picture&) { return true; });

    // The Edit menu against the reference; opened with Alt+E, closed with
    // Escape.
    const auto editMenuShows = [&](const std::string& step, const std::string& undo, bool bUndo,
                                   const std::string& redo, bool bRedo)
    {
        const std::optional<Picture> expected = ReferenceEditMenu(undo, bUndo, redo, bRedo);
        ASSERT_TRUE(expected.has_value()) << step << ": the reference menu did not show";
        // Alt+E, tried again when the keys came while the program was busy
        // and went astray (the menu bar may then sit in its button mode).
        HWND hMenu = nullptr;
        for (int attempt = 0; attempt < 3 && hMenu == nullptr; ++attempt)
        {
            ::SetForegroundWindow(hMain);
            program.Settle();
            PressKey('E', VK_MENU);
            if (!WaitUntil([&] { return (hMenu = ShownMenuOf(processId)) != nullptr; }, 5000))
            {
                CloseMenus(hMain);
                PressKey(VK_ESCAPE);
                program.Settle();
            }
        }
        ASSERT_NE(hMenu, nullptr) << step << ": the Edit menu did not open";
        ::Sleep(300);
        RECT rect{};
        ::GetWindowRect(hMenu, &rect);
        const ScreenPicture screen = ScreenPicture::Capture();
        (void)screen.Save("notes-menu-" + step);
        const Picture shown = Grab(screen, rect);
        CloseMenus(hMain);
        EXPECT_TRUE(WaitUntil([&] { return ShownMenuOf(processId) == nullptr; }, kShowWaitMs))
            << step << ": the Edit menu did not close";
        EXPECT_EQ(shown.rect.right - shown.rect.left, expected->rect.right - expected->rect.left)
            << step << ": the Edit menu is not as wide as one showing \"" << undo << "\"";
        EXPECT_TRUE(shown.pixels == expected->pixels)
            << step << ": the Edit menu does not show \"" << undo << "\" and \"" << redo << "\"";
        program.Settle();
    };
    editMenuShows("0", "&Nothing to Undo\tCtrl+Z", false, "&Nothing to Redo\tCtrl+Y", false);

    // A box dragged on the plan, two lines typed into it, a click away.
    // A sixth of the way in from the plan's top-left corner, on empty floor.
    const POINT press{plan.left + (plan.right - plan.left) / 6,
                      plan.top + (plan.bottom - plan.top) / 6};
    const POINT boxTo{press.x + 220, press.y + 110};
    DragWithMouse(press, boxTo);
    HWND hEdit = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hEdit = EditOver(hMain, plan)) != nullptr; }, kShowWaitMs))
        << "no edit box opened on the plan";
    RECT editRect{};
    ::GetWindowRect(hEdit, &editRect);
    EXPECT_NEAR(editRect.left, press.x, 1);
    EXPECT_NEAR(editRect.top, press.y, 1);
    TypeText(kFirstLine);
    PressKey(VK_RETURN);
    TypeText(kSecondLine);
    const std::string typed = std::string(kFirstLine) + "\r\n" + kSecondLine;
    EXPECT_TRUE(WaitUntil([&] { return WindowText(hEdit) == typed; }, kShowWaitMs))
        << "the edit box shows \"" << WindowText(hEdit) << "\"";
    ClickAt(neutral);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(hEdit); }, kShowWaitMs))
        << "the edit box stayed open after the click away";
    leavePlan();
    const RECT noteA = editRect;
    constexpr unsigned kBlue = 0x0000FF;
    const Picture s1 = planPicture("notes-1-created", [&](const Picture& p)
                                   { return CountColour(p, noteA, kBlue) > 20; });
    EXPECT_GT(CountColour(s1, noteA, kBlue), CountColour(s0, noteA, kBlue) + 20)
        << "the note's blue text does not show where it was typed";
    editMenuShows("1", "&Undo Note Action\tCtrl+Z", true, "&Nothing to Redo\tCtrl+Y", false);

    // Moved by its body.
    const POINT bodyFrom{(noteA.left + noteA.right) / 2, (noteA.top + noteA.bottom) / 2};
    const POINT bodyTo{bodyFrom.x + 260, bodyFrom.y + 160};
    DragWithMouse(bodyFrom, bodyTo);
    leavePlan();
    const RECT noteB{noteA.left + 260, noteA.top + 160, noteA.right + 260, noteA.bottom + 160};
    const Picture s2 = planPicture("notes-2-moved", [&](const Picture& p)
                                   { return CountColour(p, noteB, kBlue) > 20; });
    EXPECT_LE(CountColour(s2, noteA, kBlue), CountColour(s0, noteA, kBlue) + 2)
        << "the moved note still shows where it was";
    editMenuShows("2", "&Undo Note Move\tCtrl+Z", true, "&Nothing to Redo\tCtrl+Y", false);

    // Turned by its bottom-right corner, a quarter turn's third about its
    // centre.
    const POINT corner{noteB.right - 6, noteB.bottom - 5};
    const POINT centre{(noteB.left + noteB.right) / 2, (noteB.top + noteB.bottom) / 2};
    const double radius = std::hypot(corner.x - centre.x, corner.y - centre.y);
    const double start = std::atan2(corner.y - centre.y, corner.x - centre.x);
    // Screen y runs down: a smaller screen angle is a counter-clockwise turn.
    const double end = start - 30.0 * 3.141592653589793 / 180.0;
    const POINT turnTo{centre.x + static_cast<LONG>(std::lround(radius * std::cos(end))),
                       centre.y + static_cast<LONG>(std::lround(radius * std::sin(end)))};
    DragWithMouse(corner, turnTo);
    leavePlan();
    const Picture s3 = planPicture("notes-3-turned", [&](const Picture& p) { return !(p == s2); });
    EXPECT_FALSE(s3 == s2) << "the turn did not change the plan";
    editMenuShows("3", "&Undo Note Move\tCtrl+Z", true, "&Nothing to Redo\tCtrl+Y", false);

    // Undo three times, Redo twice: each picture is one seen before.
    struct Step
    {
        WORD key;
        const Picture* expected;
        const char* name;
        const char* undo;
        bool bUndo;
        const char* redo;
    };
    const Step steps[] = {
        {'Z', &s2, "undo-1", "&Undo Note Move\tCtrl+Z", true, "&Redo Note Move\tCtrl+Y"},
        {'Z', &s1, "undo-2", "&Undo Note Action\tCtrl+Z", true, "&Redo Note Move\tCtrl+Y"},
        {'Z', &s0, "undo-3", "&Nothing to Undo\tCtrl+Z", false, "&Redo Note Action\tCtrl+Y"},
        {'Y', &s1, "redo-1", "&Undo Note Action\tCtrl+Z", true, "&Redo Note Move\tCtrl+Y"},
        {'Y', &s2, "redo-2", "&Undo Note Move\tCtrl+Z", true, "&Redo Note Move\tCtrl+Y"},
    };
    for (const Step& step : steps)
    {
        ::SetForegroundWindow(hMain);
        PressKey(step.key, VK_CONTROL);
        leavePlan();
        const Picture shown = planPicture(std::string("notes-") + step.name,
                                          [&](const Picture& p) { return p == *step.expected; });
        EXPECT_TRUE(shown == *step.expected)
            << step.name << ": the plan does not show the picture it showed before";
        editMenuShows(step.name, step.undo, step.bUndo, step.redo, true);
    }

    // Saved with Ctrl+S; the program then closes without asking.
    ::SetForegroundWindow(hMain);
    PressKey('S', VK_CONTROL);
    program.Settle();
    EXPECT_FALSE(program.WaitForDialog(2000).has_value()) << "saving showed a message";
    EXPECT_EQ(program.Close(), DWORD{0});

    // The note where it was moved to, unturned; every other stream as before.
    const std::vector<SavedNote> notes = NotesOf(document);
    ASSERT_EQ(notes.size(), notesBefore + 1);
    const SavedNote& saved = notes.front();
    EXPECT_EQ(saved.text, typed);
    // The turn was undone: the note is saved as it was moved.
    EXPECT_NEAR(saved.angle, 0.0, 1e-9);
    const auto streamsAfter = Streams(document);
    for (const auto& [name, bytes] : streamsBefore)
    {
        if (name == L"InPlaceAnnotations")
            continue;
        const auto found = streamsAfter.find(name);
        ASSERT_NE(found, streamsAfter.end()) << std::string(name.begin(), name.end()) << " is gone";
        EXPECT_TRUE(found->second == bytes)
            << std::string(name.begin(), name.end()) << " changed in the save";
    }
    for (const auto& [name, bytes] : streamsAfter)
        EXPECT_TRUE(name == L"InPlaceAnnotations" || streamsBefore.count(name) != 0)
            << std::string(name.begin(), name.end()) << " was added by the save";

    // Reopened, the plan shows the note where it was saved.
    RunningProgram again(L"\"" + document + L"\"");
    ASSERT_TRUE(again.Started());
    ASSERT_TRUE(again.WaitForText(paneNote));
    const HWND hMainAgain = again.WaitForMainWindow();
    ASSERT_NE(hMainAgain, nullptr);
    RunningProgram::ClickWithMouse(again.FindChild("SELECT 2D"));
    HWND hPlanAgain = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            hPlanAgain = FindChildOfClass(hMainAgain, kRenderViewClass);
            return hPlanAgain != nullptr &&
                   ClientOnScreen(hPlanAgain).right - ClientOnScreen(hPlanAgain).left > 100;
        },
        kShowWaitMs));
    MouseTo(neutral);
    // The plan shows just what it showed with the note moved, at the same
    // place of the same window.
    // The room of the views once the pane with the tabs is laid out again.
    RECT planAgain{};
    (void)WaitUntil(
        [&]
        {
            const HWND hTab = again.FindChild("SELECT 2D");
            if (hTab == nullptr)
                return false;
            RECT client = ClientOnScreen(::GetParent(hTab));
            client.top += CViewPagePane::kTabHeight;
            client.bottom -= CViewPagePane::kStatusHeight;
            planAgain = RECT{client.left + kInset, client.top + kInset, client.right - kInset,
                             client.bottom - kInset};
            return planAgain.right - planAgain.left == plan.right - plan.left &&
                   planAgain.bottom - planAgain.top == plan.bottom - plan.top;
        },
        kShowWaitMs);
    ASSERT_EQ(planAgain.right - planAgain.left, plan.right - plan.left);
    ASSERT_EQ(planAgain.bottom - planAgain.top, plan.bottom - plan.top);
    bool bSettled = false;
    const Picture reopened = SettledPicture(
        planAgain, [&](const Picture& p) { return p.pixels == s2.pixels; }, "notes-reopened",
        &bSettled);
    EXPECT_TRUE(reopened.pixels == s2.pixels)
        << "the reopened plan does not show the note where it was saved";
    EXPECT_EQ(again.Close(), DWORD{0});
}

} // namespace
