#include "app/NonBufferedRenderer.h"

#include "framework/DC.h"

NonBufferendRenderer::NonBufferendRenderer(HWND hWnd, CDC* pDC)
{
    (void)SetupGraphics(hWnd, pDC);
    SetMemDC(pDC);
    BeginFrame({});
}
