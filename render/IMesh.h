#pragma once
// A drawable shape made by a renderer and owned by whoever asked for it.
// Each mesh implements the draw operation of its own renderer kind.

class IRenderer;

class IMesh
{
public:
    virtual ~IMesh() = default;
    // Used by the OpenGL renderer.
    virtual void Draw(IRenderer& renderer) {}
    // Used by the Direct3D renderer.
    virtual void DrawWithDevice(IRenderer& renderer) {}
};
