#pragma once
// NonBufferendRenderer: the GDI 2D renderer drawing straight onto a paint
// device context, without an off-screen bitmap: a frame is open from
// construction to EndFrame (or destruction). The controller overlay of the
// 3D view draws its feedback through it.

#include "render2d/GDI2DRenderer.h"

#include <windows.h>

class CDC;

class NonBufferendRenderer : public X2DGDIRenderer
{
public:
    // pDC stays the caller's and must outlive the renderer's frame.
    NonBufferendRenderer(HWND hWnd, CDC* pDC);
};
