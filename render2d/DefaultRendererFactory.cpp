/*
 * Turns the 2D setting into a kind once, in the constructor, so a changed setting needs a new
 * factory. The create methods store a new renderer through the caller's pointer. Their true says
 * nothing about success: callers must test the pointer.
 */
#include "render2d/DefaultRendererFactory.h"

#include "foundation/ProgramSettings.h"
#include "render/RendererFactory3D.h"
#include "render2d/GDI2DRenderer.h"
#include "render2d/OpenGL2DRenderer.h"

#include <new>

namespace
{

// Made on the first 3D request and ended at process exit.
C3DFactory& ProcessFactory3D()
{
    static C3DFactory factory;
    return factory;
}

} // namespace

int Renderer2DKindOf(const CString& value) noexcept
{
    if (value.IsEmpty())
        return DefaultRendererFactory::kind2DDefault;
    // Just the first character counts: "GDI" and "G" both give kind2DGDI, while "gdi" falls
    // through to the default.
    switch (value[0])
    {
    case 'G':
        return DefaultRendererFactory::kind2DGDI;
    case 'O':
        return DefaultRendererFactory::kind2DOpenGL;
    case 'D':
        return DefaultRendererFactory::kind2DDirect3D;
    default:
        return DefaultRendererFactory::kind2DDefault;
    }
}

DefaultRendererFactory::DefaultRendererFactory()
    : m_2DKind(Renderer2DKindOf(Renderer2DSetting.Get()))
{
}

bool DefaultRendererFactory::Create2DRenderer(I2DRenderer** ppRenderer)
{
    if (m_2DKind == kind2DGDI)
        *ppRenderer = new (std::nothrow) X2DGDIRenderer();
    else
        *ppRenderer = new (std::nothrow) OpenGL2DRenderer();
    return true;
}

bool DefaultRendererFactory::Create3DRenderer(IRenderer** ppRenderer)
{
    *ppRenderer = ProcessFactory3D().MakeRenderer(C3DFactory::kindAutomatic);
    return true;
}
