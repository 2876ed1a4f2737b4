// The views' renderer factory picks the 2D kind from the settings once per
// factory (case-sensitive first letter), and its 3D renderers come from the 3D
// factory without its fallback answer.
#include "render2d/DefaultRendererFactory.h"

#include "foundation/ProgramSettings.h"
#include "framework/WinApp.h"
#include "render/D3D9Renderer.h"
#include "render/D3DRuntime.h"
#include "render/OpenGLRenderer.h"
#include "render/RendererFactory3D.h"
#include "render2d/GDI2DRenderer.h"
#include "render2d/OpenGL2DRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace
{

class DefaultRendererFactoryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KestrinDefaultFactoryTests");
        app.SetRegistryKey("KestrinDefaultFactoryTests");
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KestrinDefaultFactoryTests");
    }

    CWinApp app{"Kestrin"};
};

TEST_F(DefaultRendererFactoryTest, TwoDimensionalKindComesFromTheFirstLetterAsWritten)
{
    struct Case
    {
        const char* value;
        bool gdi;
    };
    for (const Case c : {Case{"GDI", true}, Case{"Gx", true}, Case{"gdi", false}, Case{"", false},
                         Case{"OpenGL", false}, Case{"D3D", false}})
    {
        Renderer2DSetting.Set(c.value);
        DefaultRendererFactory factory;
        I2DRenderer* raw = nullptr;
        EXPECT_TRUE(factory.Create2DRenderer(&raw)) << c.value;
        std::unique_ptr<I2DRenderer> renderer(raw);
        ASSERT_NE(renderer, nullptr) << c.value;
        EXPECT_EQ(dynamic_cast<X2DGDIRenderer*>(renderer.get()) != nullptr, c.gdi) << c.value;
        EXPECT_EQ(dynamic_cast<OpenGL2DRenderer*>(renderer.get()) != nullptr, !c.gdi) << c.value;
    }
}

TEST_F(DefaultRendererFactoryTest, TwoDimensionalKindIsFixedWhenTheFactoryIsMade)
{
    Renderer2DSetting.Set("GDI");
    DefaultRendererFactory factory;
    Renderer2DSetting.Set("OpenGL");
    I2DRenderer* raw = nullptr;
    ASSERT_TRUE(factory.Create(&raw));
    std::unique_ptr<I2DRenderer> renderer(raw);
    EXPECT_NE(dynamic_cast<X2DGDIRenderer*>(renderer.get()), nullptr);
}

TEST_F(DefaultRendererFactoryTest, ThreeDimensionalRendererNeverReportsTheFallback)
{
    for (const char* value : {"d3d", "Direct3D", "OpenGL", "o", "Auto", ""})
    {
        Renderer3DSetting.Set(value);
        DefaultRendererFactory defaults;
        IRenderer* raw = nullptr;
        EXPECT_TRUE(defaults.Create3DRenderer(&raw)) << value;
        std::unique_ptr<IRenderer> renderer(raw);
        const bool openGL = Renderer3DKindOf(value) == C3DFactory::kindOpenGL;
        if (openGL || !IsDirect3DAvailable())
            EXPECT_NE(dynamic_cast<COpenGLRenderer*>(renderer.get()), nullptr) << value;
        else
            EXPECT_NE(dynamic_cast<CD3D9Renderer*>(renderer.get()), nullptr) << value;
    }
}

} // namespace
