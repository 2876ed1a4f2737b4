#pragma once
// What a 3D view draws: the scene renders itself into any renderer.

class CPoint3;
class IRenderer;

class IScene
{
public:
    virtual ~IScene() = default;
    // value is passed through from IRenderer::RenderWithShadows; picking
    // passes 0.
    virtual void Render(IRenderer& renderer, int value) = 0;
    // The renderers never ask for it.
    virtual void GetBounds(CPoint3& minimum, CPoint3& maximum) = 0;
};
