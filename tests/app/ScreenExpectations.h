#pragma once
// What the screen should show at chosen places while kst.exe runs, and the
// waits that look for it without giving the program any input.

#include "ProgramTestSupport.h"

#include "foundation/Region.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace kst::programtest
{

// The window class of the plan's and the 3D office's render views.
inline constexpr char kRenderViewClass[] = "DNM Render View";
// How long a view may take to show its picture once it was asked to.
inline constexpr DWORD kPictureWaitMs = 15000;

// 0xRRGGBB of a COLORREF, and its text.
[[nodiscard]] unsigned Rgb(COLORREF color);
[[nodiscard]] std::string Hex(unsigned rgb);

// The visible render view inside the main window: the plan or the 3D
// office, whichever the tabs show; null when none shows.
[[nodiscard]] HWND ShownRenderView(HWND hMain);
// Clicks "SELECT 2D" with the mouse and waits until the plan shows in place
// of the render view shown before; the plan's view, or null when it did not
// show.
[[nodiscard]] HWND ShowPlan(const RunningProgram& program, HWND hMain);
// The client area of the window in screen coordinates.
[[nodiscard]] RECT ClientOnScreen(HWND hWnd);
// The first visible window inside the main window with the control id.
[[nodiscard]] HWND FindControl(HWND hMain, int id);

// Where a layout point shows on the screen in a plan view of that client
// area, placed as the view places it: the whole floor fitted into the client
// area.
[[nodiscard]] POINT PlanPointOnScreen(const RECT& client, const CRegion2& floor, double x,
                                      double y);

// A screen pixel that should show a colour, or one of a few pixels around it
// where a line may fall on either side of its exact place. With a test, the
// pixel must pass it instead of showing the colour exactly.
struct Expected
{
    POINT at;
    unsigned rgb;
    int slack = 0;
    std::string what;
    std::function<bool(unsigned)> test;
};

// What the screen shows at the expected places, one line each; empty when
// all of them show what they should.
[[nodiscard]] std::string Mismatches(const ScreenPicture& picture,
                                     const std::vector<Expected>& expected);

// Waits, without any input, until the screen shows what is expected; the
// last picture is saved under the name either way. Empty when it showed,
// else what it showed instead.
[[nodiscard]] std::string WaitForPicture(const std::function<std::vector<Expected>()>& expected,
                                         const std::string& name);

} // namespace kst::programtest
