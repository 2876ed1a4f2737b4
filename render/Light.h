#pragma once
// CLight: a light of the 3D views, shared between a view and the renderer it
// is installed in (IRenderer::SetLight). The renderers only read it.

#include "foundation/Point3.h"

class CLight
{
public:
    CLight() = default;
    virtual ~CLight() = default;

    // A light of any space but the world's moves with the eye: the renderer
    // places it before the view transform.
    [[nodiscard]] bool IsEyeFixed() const noexcept { return space != 0; }

    // 0: fixed in the world; anything else: fixed relative to the eye.
    int space = 0;
    // A positional light's location; a directional light's direction towards
    // the light.
    CPoint3 position{0.0, 0.0, 1.0};
    // Red, green, blue in 0..1.
    double ambient[3] = {0.0, 0.0, 0.0};
    double diffuse[3] = {1.0, 1.0, 1.0};
    double specular[3] = {1.0, 1.0, 1.0};
    bool positional = false;
    // Carried with the light; no renderer reads them.
    double reserved0 = 1.0;
    double reserved1 = 0.0;
};
