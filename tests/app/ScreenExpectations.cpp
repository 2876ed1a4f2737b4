#include "ScreenExpectations.h"

#include "render2d/Viewport2D.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace kst::programtest
{

unsigned Rgb(COLORREF color)
{
    return (unsigned{GetRValue(color)} << 16) | (unsigned{GetGValue(color)} << 8) |
           GetBValue(color);
}

std::string Hex(unsigned rgb)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", rgb);
    return text;
}

namespace
{

HWND FindVisibleChild(HWND hMain, const std::function<bool(HWND)>& match)
{
    struct Search
    {
        const std::function<bool(HWND)>* match;
        HWND hFound = nullptr;
    } search{&match};
    ::EnumChildWindows(
        hMain,
        [](HWND hChild, LPARAM lParam) -> BOOL
        {
            auto& s = *reinterpret_cast<Search*>(lParam);
            if (::IsWindowVisible(hChild) && (*s.match)(hChild))
                s.hFound = hChild;
            return s.hFound == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

} // namespace

HWND ShownRenderView(HWND hMain)
{
    return FindVisibleChild(hMain,
                            [](HWND hChild)
                            {
                                char name[64] = {};
                                ::GetClassNameA(hChild, name, sizeof name);
                                return std::string(name) == kRenderViewClass;
                            });
}

HWND ShowPlan(const RunningProgram& program, HWND hMain)
{
    const HWND hShown = ShownRenderView(hMain);
    const HWND hSelect2D = program.FindChild("SELECT 2D");
    if (hSelect2D == nullptr)
        return nullptr;
    RunningProgram::ClickWithMouse(hSelect2D);
    HWND hPlan = nullptr;
    return WaitUntil([&] { return (hPlan = ShownRenderView(hMain)) != nullptr && hPlan != hShown; })
               ? hPlan
               : nullptr;
}

HWND FindControl(HWND hMain, int id)
{
    return FindVisibleChild(hMain, [id](HWND hChild) { return ::GetDlgCtrlID(hChild) == id; });
}

RECT ClientOnScreen(HWND hWnd)
{
    RECT client{};
    ::GetClientRect(hWnd, &client);
    ::MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

POINT PlanPointOnScreen(const RECT& client, const CRegion2& floor, double x, double y)
{
    C2DViewport viewport;
    viewport.SetExtents(floor);
    viewport.SetDeviceRect(
        CRegion2{CRange(client.right - client.left, 0.0), CRange(client.bottom - client.top, 0.0)});
    const CPoint device = viewport.WorldToDevice(CPoint2(x, y));
    return POINT{client.left + device.x, client.top + device.y};
}

std::string Mismatches(const ScreenPicture& picture, const std::vector<Expected>& expected)
{
    std::string found;
    for (const Expected& e : expected)
    {
        bool bSeen = false;
        for (int dy = -e.slack; dy <= e.slack && !bSeen; ++dy)
            for (int dx = -e.slack; dx <= e.slack && !bSeen; ++dx)
            {
                const unsigned pixel = picture.At(e.at.x + dx, e.at.y + dy);
                bSeen = e.test ? e.test(pixel) : pixel == e.rgb;
            }
        if (!bSeen)
            found += e.what + " at " + std::to_string(e.at.x) + ", " + std::to_string(e.at.y) +
                     ": " + Hex(picture.At(e.at.x, e.at.y)) + " instead of " + Hex(e.rgb) + "\n";
    }
    return found;
}

std::string WaitForPicture(const std::function<std::vector<Expected>()>& expected,
                           const std::string& name)
{
    ScreenPicture picture;
    std::string mismatches;
    WaitUntil(
        [&]
        {
            picture = ScreenPicture::Capture();
            mismatches = Mismatches(picture, expected());
            return mismatches.empty();
        },
        kPictureWaitMs);
    EXPECT_TRUE(picture.Save(name)) << name;
    return mismatches;
}

} // namespace kst::programtest
