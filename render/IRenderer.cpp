#include "render/IRenderer.h"

#include "render/IScene.h"

void IRenderer::RenderWithShadows(IScene& scene, int value)
{
    scene.Render(*this, value);
}

void IRenderer::SetClearColorRef(COLORREF color)
{
    SetClearColor(GetRValue(color) / 255.0f, GetGValue(color) / 255.0f, GetBValue(color) / 255.0f,
                  1.0f);
}

void IRenderer::SetColorRef(COLORREF color, float alpha)
{
    SetColor(GetRValue(color) / 255.0f, GetGValue(color) / 255.0f, GetBValue(color) / 255.0f,
             alpha);
}
