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

} // namespace

void MovePointerTo(POINT at)
{
    INPUT input = MoveTo(at);
    ::SendInput(1, &input, sizeof input);
}

void ClickAt(POINT at)
{
    INPUT inputs[3]{MoveTo(at)};
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[2].type = INPUT_MOUSE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(3, inputs, sizeof(INPUT));
}

void ClickWithMouse(HWND hWnd)
{
    RECT rect{};
    ::GetWindowRect(hWnd, &rect);
    ClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

} // namespace kst::testdoc
