/*
 * Replays and archives changes of renderer state. Colour and face culling also forward their
 * values to the optimizer, while line width and the alpha switch have no merge step of their own.
 * A colour can be swapped for an override through ResolveOverride before it is executed.
 */
#include "render/RenderStateCommands.h"

#include "foundation/ColorRGBA.h"
#include "framework/Archive.h"
#include "render/IRenderer.h"
#include "render/RenderMaterial.h"
#include "render/RenderOptimizer.h"

IMPLEMENT_SERIAL(XRenderColor, IRenderCommand, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(XRenderCullFace, IRenderCommand, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(XRenderLineWidth, IRenderCommand, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(XRenderEnableAlpha, IRenderCommand, VERSIONABLE_SCHEMA | 1)

XRenderColor::XRenderColor(COLORREF color) noexcept
    : m_r(GetRValue(color) / 255.0f), m_g(GetGValue(color) / 255.0f),
      m_b(GetBValue(color) / 255.0f), m_a(1.0f)
{
}

void XRenderColor::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_r << m_g << m_b << m_a;
    else
        ar >> m_r >> m_g >> m_b >> m_a;
}

void XRenderColor::Execute(IRenderer* pRenderer)
{
    // The material is a local built for this one call, and its address is valid only until Execute
    // returns.
    const CRenderMaterial material(m_r, m_g, m_b, m_a);
    pRenderer->SetMaterial(&material);
}

bool XRenderColor::MergeInto(IRenderOptimizer* pOptimizer)
{
    return pOptimizer->SetColor(m_r, m_g, m_b, m_a);
}

// Returns this command or the override, never a new object. The override itself is changed:
// replacing a colour of alpha 0.25 sets its alpha to 0.25, and the next colour resolved overwrites
// that, so the result has to be executed before then.
IRenderCommand* XRenderColor::ResolveOverride(XRenderColor* pOverride)
{
    if (pOverride == nullptr)
        return this;
    pOverride->SetAlpha(m_a);
    return pOverride;
}

COLORREF XRenderColor::GetColorRef() const noexcept
{
    // A COLORREF carries no alpha, so 0 is passed and the transparency of the colour is lost.
    return ColorRGBA::FromFloats(m_r, m_g, m_b, 0.0f).ToCOLORREF();
}

void XRenderCullFace::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_face;
    else
        ar >> m_face;
}

void XRenderCullFace::Execute(IRenderer* pRenderer)
{
    pRenderer->SetCullFace(m_face);
}

// The optimizer's answer is returned as it is, as for the colour.
bool XRenderCullFace::MergeInto(IRenderOptimizer* pOptimizer)
{
    return pOptimizer->SetCullFace(m_face);
}

void XRenderLineWidth::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_width;
    else
        ar >> m_width;
}

// The width reaches the renderer as recorded, with no limit applied here.
void XRenderLineWidth::Execute(IRenderer* pRenderer)
{
    pRenderer->SetLineWidth(m_width);
}

void XRenderEnableAlpha::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_on;
    else
        ar >> m_on;
}

void XRenderEnableAlpha::Execute(IRenderer* pRenderer)
{
    pRenderer->EnableAlpha(m_on);
}
