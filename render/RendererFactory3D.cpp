#include "render/RendererFactory3D.h"

#include "foundation/ProgramSettings.h"
#include "render/D3D9Renderer.h"
#include "render/D3DRuntime.h"
#include "render/GLTexture.h"
#include "render/OpenGLRenderer.h"
#include "render/TextureCache.h"

#include <cctype>
#include <new>

int Renderer3DKindOf(const CString& value) noexcept
{
    if (value.IsEmpty())
        return C3DFactory::kindAutomatic;
    switch (std::toupper(static_cast<unsigned char>(value[0])))
    {
    case 'D':
        return C3DFactory::kindDirect3D;
    case 'O':
        return C3DFactory::kindOpenGL;
    default:
        return C3DFactory::kindAutomatic;
    }
}

C3DFactory::C3DFactory() : m_resolver(nullptr, CString(), CString(), false) {}

C3DFactory::~C3DFactory()
{
    // Textures still held by renderers give up their API objects with the
    // cache, so none outlives the factory that shared it.
    if (m_glTextures)
        m_glTextures->Clear();
    if (m_d3dTextures)
        m_d3dTextures->Clear();
}

int C3DFactory::GetRequestedKind() const
{
    if (m_forcedKind != kindAutomatic)
        return m_forcedKind;
    return Renderer3DKindOf(Renderer3DSetting.Get());
}

bool C3DFactory::Create3DRenderer(IRenderer** ppRenderer)
{
    const int kind = GetRequestedKind();
    if (kind != kindOpenGL && IsDirect3DAvailable())
    {
        *ppRenderer = new (std::nothrow) CD3D9Renderer(GetD3D9TextureCache(), true);
        return true;
    }
    *ppRenderer = new (std::nothrow) COpenGLRenderer(GetGLTextureCache(), true);
    return kind != kindDirect3D;
}

IRenderer* C3DFactory::MakeRenderer(int forcedKind)
{
    struct ForcedKind
    {
        int& slot;
        int saved;
        ~ForcedKind() { slot = saved; }
    } restore{m_forcedKind, m_forcedKind};
    m_forcedKind = forcedKind;
    IRenderer* pRenderer = nullptr;
    (void)Create3DRenderer(&pRenderer);
    return pRenderer;
}

XTextureCache<XGLTexture>* C3DFactory::GetGLTextureCache()
{
    if (!m_glTextures)
        m_glTextures = std::make_unique<XTextureCache<XGLTexture>>(&m_resolver);
    return m_glTextures.get();
}

XD3D9TextureCache* C3DFactory::GetD3D9TextureCache()
{
    if (!m_d3dTextures)
        m_d3dTextures = std::make_unique<XD3D9TextureCache>(&m_resolver);
    return m_d3dTextures.get();
}
