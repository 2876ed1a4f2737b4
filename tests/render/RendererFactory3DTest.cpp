// The 3D renderer factory picks the implementation from the settings at
// every creation (first letter, any case) and the machine's Direct3D, and
// renderers of one factory share its texture cache.
#include "render/RendererFactory3D.h"

#include "foundation/ProgramSettings.h"
#include "framework/WinApp.h"
#include "render/D3D9Renderer.h"
#include "render/D3DRuntime.h"
#include "render/GLTexture.h"
#include "render/OpenGLRenderer.h"
#include "render/TextureCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace
{

// Both hooks delete the same registry subtree, so a test never starts with a renderer setting
// stored by an earlier one, and nothing stays behind afterwards. The name given to SetRegistryKey
// has to match the deleted path.
class RendererFactoryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KestrinFactoryTests");
        app.SetRegistryKey("KestrinFactoryTests");
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KestrinFactoryTests");
    }

    CWinApp app{"Kestrin"};
};

TEST_F(RendererFactoryTest, ThreeDimensionalRequestGivesDirect3DWhereAvailableElseOpenGL)
{
    // Direct3D may be missing on the machine that runs the test, so the expectations are worked
    // out from this answer instead of being fixed.
    const bool direct3D = IsDirect3DAvailable();
    struct Case
    {
        const char* value;
        int kind;
    };
    for (const Case c :
         {Case{"d3d", C3DFactory::kindDirect3D}, Case{"Direct3D", C3DFactory::kindDirect3D},
          Case{"OpenGL", C3DFactory::kindOpenGL}, Case{"o", C3DFactory::kindOpenGL},
          Case{"Auto", C3DFactory::kindAutomatic}, Case{"", C3DFactory::kindAutomatic}})
    {
        Renderer3DSetting.Set(c.value);
        C3DFactory factory;
        EXPECT_EQ(factory.GetRequestedKind(), c.kind) << c.value;
        IRenderer* raw = nullptr;
        // The answer and the renderer are separate results. Without Direct3D, "d3d" answers false
        // yet still yields an OpenGL renderer, while "Auto" yields the same kind of renderer and
        // answers true.
        const bool answer = factory.Create3DRenderer(&raw);
        std::unique_ptr<IRenderer> renderer(raw);
        const bool madeDirect3D = c.kind != C3DFactory::kindOpenGL && direct3D;
        // False only when Direct3D was asked for by name and could not be had.
        EXPECT_EQ(answer, c.kind != C3DFactory::kindDirect3D || direct3D) << c.value;
        if (madeDirect3D)
        {
            auto* d3d = dynamic_cast<CD3D9Renderer*>(renderer.get());
            ASSERT_NE(d3d, nullptr) << c.value;
            EXPECT_EQ(d3d->GetTextureCache(), factory.GetD3D9TextureCache());
        }
        else
        {
            EXPECT_NE(dynamic_cast<COpenGLRenderer*>(renderer.get()), nullptr) << c.value;
        }
    }
}

// The setting asks for Direct3D while the call forces OpenGL. The factory must still report the
// setting's kind afterwards, so a forced kind must not be stored as the requested one.
TEST_F(RendererFactoryTest, ForcedKindHoldsOnlyForTheCall)
{
    Renderer3DSetting.Set("d3d");
    C3DFactory factory;
    std::unique_ptr<IRenderer> renderer(factory.MakeRenderer(C3DFactory::kindOpenGL));
    EXPECT_NE(renderer, nullptr);
    EXPECT_EQ(factory.GetRequestedKind(), C3DFactory::kindDirect3D);
}

TEST_F(RendererFactoryTest, RenderersOfOneFactoryShareItsTextureCache)
{
    C3DFactory factory;
    XTextureCache<XGLTexture>* cache = factory.GetGLTextureCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(factory.GetGLTextureCache(), cache);
    // Both renderers are declared after the factory, so they are destroyed before the factory
    // whose cache they use. The static_casts below check nothing at run time and rely on kind 0
    // giving an OpenGL renderer.
    std::unique_ptr<IRenderer> first(factory.MakeRenderer(0));
    std::unique_ptr<IRenderer> second(factory.MakeRenderer(0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(static_cast<COpenGLRenderer*>(first.get())->GetSharedTextureCache(), cache);
    EXPECT_EQ(static_cast<COpenGLRenderer*>(second.get())->GetSharedTextureCache(), cache);
    // Another factory has a cache of its own.
    C3DFactory other;
    EXPECT_NE(other.GetGLTextureCache(), cache);
}

} // namespace
