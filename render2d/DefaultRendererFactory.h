#pragma once
// DefaultRendererFactory: the renderer factory of the views, for both kinds.
// The 2D implementation is chosen once, from "2DRendererV2", when the factory
// is made; 3D renderers come from a process-wide C3DFactory.

#include "render/I2DRenderer.h"
#include "render/IRenderer.h"
#include "render/RendererFactory.h"

class DefaultRendererFactory : public IRendererFactory<I2DRenderer>,
                               public IRendererFactory<IRenderer>
{
public:
    enum Kind2D : int
    {
        kind2DDefault = 0,
        kind2DGDI = 1,
        kind2DOpenGL = 2,
        kind2DDirect3D = 3,
    };

    DefaultRendererFactory();

    [[nodiscard]] int Get2DKind() const noexcept { return m_2DKind; }

    // A GDI renderer for the GDI kind, an OpenGL one for every other; true.
    bool Create2DRenderer(I2DRenderer** ppRenderer);
    // The process-wide 3D factory's renderer, with no forced kind; true
    // whatever that factory answered.
    bool Create3DRenderer(IRenderer** ppRenderer);

    bool Create(I2DRenderer** ppRenderer) override { return Create2DRenderer(ppRenderer); }
    bool Create(IRenderer** ppRenderer) override { return Create3DRenderer(ppRenderer); }

private:
    int m_2DKind = kind2DDefault;
};

// The 2D kind of a "2DRendererV2" value (its first character, case-sensitive).
[[nodiscard]] int Renderer2DKindOf(const CString& value) noexcept;
