#include "tests/support/MouseInput.h"

namespace kst::testdoc
{
namespace
{

// Absolute positions run from 0 to 65535 across the primary screen.
INPUT MoveTo(POINT at)
{
    const auto absolute = [](LONG value, int metric)
    { return static_cast<LONG>((value * 65536LL + 32768) / ::GetSystemMetrics(metric)); };
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = absolute(at.x, SM_CXSCREEN);
    input.mi.dy = absolute(at.y, SM_CYSCREEN);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}

bool PointerAt(POINT at)
{
    POINT now{};
    return ::GetCursorPos(&now) && now.x == at.x && now.y == at.y;
}

// Waits, for at most two seconds, until the pointer has stood at the point
// for a while. Under X the display reports the pointer's moves to the
// window beneath it some time after they were made; one reported late
// takes the pointer back to where it was, and a press sent meanwhile would
// land there.
void WaitForPointerAt(POINT at)
{
    constexpr DWORD kStillMs = 60;
    const ULONGLONG deadline = ::GetTickCount64() + 2000;
    ULONGLONG since = 0;
    while (::GetTickCount64() < deadline)
    {
        if (!PointerAt(at))
            since = 0;
        else if (since == 0)
            since = ::GetTickCount64();
        else if (::GetTickCount64() - since >= kStillMs)
            return;
        ::Sleep(5);
    }
}

} // namespace

void MovePointerTo(POINT at)
{
    INPUT input = MoveTo(at);
    ::SendInput(1, &input, sizeof input);
}

void ClickAt(POINT at)
{
    MovePointerTo(at);
    WaitForPointerAt(at);
    // Each button event carries the point too, so that it lands there even
    // if a late move came in between.
    INPUT inputs[2]{MoveTo(at), MoveTo(at)};
    inputs[0].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    ::SendInput(2, inputs, sizeof(INPUT));
}

void ClickWithMouse(HWND hWnd)
{
    RECT rect{};
    ::GetWindowRect(hWnd, &rect);
    ClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

} // namespace kst::testdoc
