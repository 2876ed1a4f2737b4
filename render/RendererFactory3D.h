#pragma once
// C3DFactory: makes the 3D renderers of the views from the setting
// "3DRenderer", and owns the texture cache that every renderer it made shares,
// so a texture one renderer still holds is found by the next.

#include "foundation/DataFileLocator.h"
#include "render/IRenderer.h"
#include "render/RendererFactory.h"

#include <memory>

class XD3D9TextureCache;
class XGLTexture;
template <typename Texture>
class XTextureCache;

class C3DFactory : public IRendererFactory<IRenderer>
{
public:
    enum Kind : int
    {
        kindAutomatic = 0,
        kindDirect3D = 1,
        kindOpenGL = 2,
    };

    C3DFactory();
    ~C3DFactory() override;
    C3DFactory(const C3DFactory&) = delete;
    C3DFactory& operator=(const C3DFactory&) = delete;

    // The forced kind while MakeRenderer runs, else the kind the setting
    // names now (first character upper-cased: D, O, anything else automatic).
    [[nodiscard]] int GetRequestedKind() const;

    // A renderer of the requested kind; false exactly when Direct3D was asked
    // for by name and an OpenGL renderer had to be made instead.
    bool Create3DRenderer(IRenderer** ppRenderer);
    bool Create(IRenderer** ppRenderer) override { return Create3DRenderer(ppRenderer); }

    // Create3DRenderer with forcedKind in force for the call (0: the setting
    // decides); the renderer made, or null. The answer is dropped.
    [[nodiscard]] IRenderer* MakeRenderer(int forcedKind);

    // The OpenGL texture cache, made on first use over the factory's
    // resolver.
    [[nodiscard]] XTextureCache<XGLTexture>* GetGLTextureCache();
    // The Direct3D texture cache, likewise.
    [[nodiscard]] XD3D9TextureCache* GetD3D9TextureCache();

private:
    int m_forcedKind = 0;
    XDataFileLocator m_resolver;
    std::unique_ptr<XTextureCache<XGLTexture>> m_glTextures;
    std::unique_ptr<XD3D9TextureCache> m_d3dTextures;
};

// The kind of a "3DRenderer" value.
[[nodiscard]] int Renderer3DKindOf(const CString& value) noexcept;
