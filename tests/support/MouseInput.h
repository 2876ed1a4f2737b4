#pragma once
// The real mouse, through the system's input queue, as a person moves and
// clicks it.

#include <windows.h>

namespace kst::testdoc
{

// Moves the pointer to the screen point.
void MovePointerTo(POINT at);
// Moves the pointer to the screen point and clicks the left button there.
void ClickAt(POINT at);
// A left click at the middle of the window.
void ClickWithMouse(HWND hWnd);

} // namespace kst::testdoc
