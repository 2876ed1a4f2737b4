#pragma once
// Where a Direct3D view's frames are presented and how they reach the screen.
//
// Wine's Direct3D presents through OpenGL, and Wine's X11 driver never brings
// the OpenGL of a child window on screen on a display without a compositing
// manager (see GLWindowPresent.h). For such a view the device and its swap
// chains are given a hidden stand-in window as their device window, and each
// finished back buffer is copied onto the view through GDI.

#include <d3d8.h>

#include <windows.h>

// The window that Direct3D presents into for the view: the view itself, or
// the process's hidden stand-in window where the view needs one (null when
// the stand-in cannot be made).
[[nodiscard]] HWND D3DPresentationWindow(HWND view);
// Whether the view's frames reach it through GDI.
[[nodiscard]] bool D3DPresentsThroughGdi(HWND view);
// Draws the back buffer (lockable, without multisampling) onto the view's
// client area at its top left; false when it cannot be read.
bool CopyBackBufferToWindow(IDirect3DSwapChain8& swapChain, HWND view);
