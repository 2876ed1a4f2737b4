/*
 * Tests how a renderer gets its OpenGL context from SetupPixelFormat: on a window with and without
 * multisampling, in software by setting, and on a bitmap. The tests ask OpenGL and Windows
 * directly whether the renderer's own account of its context is true, and read the log for the
 * path that setup took. Window contexts enter the process-wide XGLContextList, whose first entry
 * is the one that new contexts share display lists and textures with. That list is state common to
 * all tests here, so each test must destroy its renderers before the next begins.
 */
#include "render/OpenGLRendererBase.h"

#include "foundation/ProgramSettings.h"
#include "framework/WinApp.h"
#include "render/GLContextList.h"
#include "render/GLDiagnostics.h"
#include "render/GLTexture.h"
#include "tests/render/GLTestSupport.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace
{

// Gives the low 32 bits of a handle as eight hex digits, so 0x1a2b becomes "00001a2b". Windows
// keeps window and GDI handles within 32 bits even in 64-bit processes, so nothing is lost.
std::string Hex8(const void* handle)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x",
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(handle)));
    return text;
}

// Describes the format already set on the device context, not one that was asked for.
PIXELFORMATDESCRIPTOR DescribeCurrent(HDC dc)
{
    PIXELFORMATDESCRIPTOR descriptor{};
    ::DescribePixelFormat(dc, ::GetPixelFormat(dc), sizeof descriptor, &descriptor);
    return descriptor;
}

class GLContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::RequireDisplay();
        // A leftover context would be the one that this test's first renderer shares with, and the
        // checks on GetFirst and sharing would then fail for reasons outside the test.
        ASSERT_EQ(XGLContextList::GetInstance().GetFirst(), nullptr)
            << "a context of an earlier test is still in the sharing list";
    }
};

TEST_F(GLContextTest, SetsUpAMultisampledWindowContext)
{
    kst::testdoc::GLTestWindow window;
    gltest::TestRenderer renderer;
    // The watch is made before setup so that both the ENTER and the LEAVE record can be found in
    // it.
    const gltest::LogWatch log;
    ASSERT_TRUE(renderer.SetupPixelFormat(window.Window(), window.DC(), false, false, 0));

    EXPECT_NE(renderer.GetContext(), nullptr);
    EXPECT_EQ(::wglGetCurrentContext(), renderer.GetContext());
    EXPECT_EQ(::GetPixelFormat(window.DC()), renderer.GetPixelFormat());
    EXPECT_EQ(renderer.GetWindow(), window.Window());
    EXPECT_EQ(renderer.GetDC(), window.DC());
    EXPECT_FALSE(renderer.IsSoftware());
    EXPECT_FALSE(renderer.IsOffscreenTarget());
    EXPECT_EQ(renderer.initCount, 0) << "a window's context has the caller's initial state";
    EXPECT_TRUE(XGLContextList::GetInstance().Contains(renderer.GetContext()));

    EXPECT_TRUE(renderer.IsMultisample());
    // IsMultisample is the renderer's own word; GL_SAMPLES is the driver's answer for the context
    // now current.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(samples, 4);

    // The expected record is built from the real handles and the chosen format; format 7, for
    // example, is written as "Pixel Format 007".
    char formatRecord[64];
    std::snprintf(formatRecord, sizeof formatRecord, "Pixel Format %03d HWND %s HDC %s",
                  renderer.GetPixelFormat(), Hex8(window.Window()).c_str(),
                  Hex8(window.DC()).c_str());
    EXPECT_TRUE(log.HasInfo("ENTER SetupPixelFormat...")) << log.Text();
    EXPECT_TRUE(log.HasInfo(formatRecord)) << log.Text();
    EXPECT_TRUE(log.HasRecordStarting("PIXELFORMATDESCRIPTOR:\r\n   dwFlags = PFD_DRAW_TO_WINDOW"));
    EXPECT_TRUE(log.HasInfo("LEAVE SetupPixelFormat (success)..."));
    EXPECT_FALSE(log.HasRecordStarting("SetupPixelFormat: Software Renderer detected."));

    // The driver behind the context, as it names itself.
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(*name, '\0');
    // Puts the driver's name into the test report, so that a result can be matched to the driver
    // it was obtained with.
    RecordProperty("GL_RENDERER", name);
    LogOpenGLStrings();
    EXPECT_TRUE(log.HasInfo(std::string("OpenGL Renderer: ") + name));
    EXPECT_TRUE(log.HasInfo(std::string("OpenGL Vendor:   ") +
                            reinterpret_cast<const char*>(glGetString(GL_VENDOR))));
    EXPECT_TRUE(log.HasInfo(std::string("OpenGL Version:  ") +
                            reinterpret_cast<const char*>(glGetString(GL_VERSION))));
}

TEST_F(GLContextTest, SingleSampledWhenNotAskedToMultisample)
{
    kst::testdoc::GLTestWindow window;
    gltest::TestRenderer renderer;
    renderer.SetMultisample(false);
    ASSERT_TRUE(renderer.SetupPixelFormat(window.Window(), window.DC(), false, false, 0));
    EXPECT_FALSE(renderer.IsMultisample());
    // Starts at -1 so that a query that fails cannot pass for the expected 0 samples.
    GLint samples = -1;
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(samples, 0);
}

TEST_F(GLContextTest, UploadsTheWhitePixel)
{
    kst::testdoc::GLTestWindow window;
    gltest::TestRenderer renderer;
    ASSERT_TRUE(renderer.SetupPixelFormat(window.Window(), window.DC(), false, false, 0));
    const std::shared_ptr<XGLTexture>& texture = renderer.GetWhitePixelTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(glIsTexture(texture->GetTextureName()));

    // The level and filter queries below act on whatever texture is bound, so the binding is made
    // and checked first.
    BindTexture(*texture);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture->GetTextureName());
    GLint width = 0, height = 0, minFilter = 0, magFilter = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    unsigned char texel[4] = {};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    // The AND of the four bytes is 0xFF only if each one is 0xFF, so this one check covers opaque
    // white.
    EXPECT_EQ(texel[0] & texel[1] & texel[2] & texel[3], 0xFF);

    UnbindTexture2D();
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(GLContextTest, EveryWindowContextSharesWithTheFirst)
{
    kst::testdoc::GLTestWindow firstWindow, secondWindow, thirdWindow;
    // Held by pointer so that it can be destroyed in mid-test while the second renderer lives on.
    auto first = std::make_unique<gltest::TestRenderer>();
    gltest::TestRenderer second;
    ASSERT_TRUE(first->SetupPixelFormat(firstWindow.Window(), firstWindow.DC(), false, false, 0));
    const gltest::LogWatch log;
    ASSERT_TRUE(second.SetupPixelFormat(secondWindow.Window(), secondWindow.DC(), false, false, 0));
    EXPECT_FALSE(log.HasRecordStarting("SetupPixelFormat: wglShareLists Failed."));
    EXPECT_EQ(XGLContextList::GetInstance().GetFirst(), first->GetContext());

    // A display list and a texture made in the first context are the
    // second's too.
    first->MakeCurrent();
    // glGenLists only reserves a name. glIsList reports true once glNewList and glEndList have
    // made a list of it, even an empty one.
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glEndList();
    const GLuint firstTexture = first->GetWhitePixelTexture()->GetTextureName();
    second.MakeCurrent();
    EXPECT_EQ(::wglGetCurrentContext(), second.GetContext());
    EXPECT_TRUE(glIsList(list));
    EXPECT_TRUE(glIsTexture(firstTexture));

    // With the first gone, the second is the one a new context shares with.
    first.reset();
    EXPECT_EQ(XGLContextList::GetInstance().GetFirst(), second.GetContext());
    // The next list has to be made in the second context, whichever context is current after the
    // first was destroyed.
    second.MakeCurrent();
    const GLuint secondList = glGenLists(1);
    glNewList(secondList, GL_COMPILE);
    glEndList();
    gltest::TestRenderer third;
    ASSERT_TRUE(third.SetupPixelFormat(thirdWindow.Window(), thirdWindow.DC(), false, false, 0));
    // Setup leaves the new context current, so these two questions go to the third context. It
    // never met the first one and can know its list only by way of the second.
    EXPECT_TRUE(glIsList(secondList));
    EXPECT_TRUE(glIsList(list)) << "the lists outlive the context that made them";
}

TEST_F(GLContextTest, TheSettingForcesASoftwareFormat)
{
    // The setting is stored in the registry under the application's key, so the test uses a key of
    // its own. It is deleted beforehand in case an earlier run left it behind.
    CWinApp app("Kestrin");
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KestrinGLTests");
    app.SetRegistryKey("KestrinGLTests");
    ForceSoftwareRendererSetting.Set(true);

    kst::testdoc::GLTestWindow window;
    gltest::TestRenderer renderer;
    const gltest::LogWatch log;
    // The result is kept and asserted only after the key is deleted, because a failing ASSERT
    // returns at once and would leave the forced setting in the registry.
    const bool setUp = renderer.SetupPixelFormat(window.Window(), window.DC(), false, false, 0);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KestrinGLTests");
    ASSERT_TRUE(setUp);

    EXPECT_TRUE(renderer.IsSoftware());
    EXPECT_FALSE(renderer.IsMultisample());
    const PIXELFORMATDESCRIPTOR format = DescribeCurrent(window.DC());
    // Generic without generic-accelerated marks the software implementation that comes with
    // Windows; a driver's own format has neither flag.
    EXPECT_TRUE(format.dwFlags & PFD_GENERIC_FORMAT);
    EXPECT_FALSE(format.dwFlags & PFD_GENERIC_ACCELERATED);
    EXPECT_TRUE(log.HasInfo("SetupPixelFormat: Software Renderer detected."));
}

TEST_F(GLContextTest, AWindowTakesOnlyOneFormat)
{
    kst::testdoc::GLTestWindow window;
    // Windows lets the pixel format of a window be set only once. This first setup uses that up,
    // so the second one, which needs a different format, must fail and leave no context behind.
    gltest::TestRenderer hardware;
    ASSERT_TRUE(hardware.SetupPixelFormat(window.Window(), window.DC(), false, false, 0));

    // The same window again, now asking for software: its format is fixed.
    gltest::TestRenderer software;
    const gltest::LogWatch log;
    EXPECT_FALSE(software.SetupPixelFormat(window.Window(), window.DC(), false, true, 0));
    EXPECT_TRUE(log.HasRecordStarting("SetupPixelFormat: SetPixelFormat failed ")) << log.Text();
    EXPECT_EQ(software.GetContext(), nullptr);
    EXPECT_FALSE(log.HasInfo("LEAVE SetupPixelFormat (success)..."));
}

// Rendering into a bitmap goes through the generic (OSMesa) formats; such a
// context takes no part in sharing.
TEST_F(GLContextTest, RendersIntoABitmap)
{
    const gltest::BitmapTarget target(16, 16);
    ASSERT_NE(target.DC(), nullptr);
    ASSERT_NE(target.Bitmap(), nullptr);
    HDC memory = target.DC();

    {
        // The inner block ends the renderer while the bitmap and its device context still exist.
        gltest::TestRenderer renderer;
        ASSERT_TRUE(renderer.SetupPixelFormat(nullptr, memory, true, true, 0));
        EXPECT_TRUE(renderer.IsOffscreenTarget());
        EXPECT_TRUE(renderer.IsSoftware());
        EXPECT_FALSE(XGLContextList::GetInstance().Contains(renderer.GetContext()));

        glViewport(0, 0, 16, 16);
        // The clear colour in bytes is 0, 0.2 * 255 = 51 = 0x33 and 255, which makes 0x0033FF. Red
        // and blue differ, so swapped channels would show; the picture has one colour throughout,
        // so its orientation is not tested.
        glClearColor(0.0f, 0.2f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        EXPECT_EQ(gltest::ReadPixelRGB(7, 5), 0x0033FFu);

        // After the frame the picture is in the bitmap, blue in the low
        // byte as GDI keeps it.
        renderer.FinishBitmapFrame();
        ::GdiFlush();
        // Reading the bitmap's memory directly bypasses GDI, so the GdiFlush above must first
        // complete any drawing that is still batched.
        EXPECT_EQ(target.At(7, 5), 0x0033FFu);
        // The context's format has the channel order of the DIB it draws on.
        const PIXELFORMATDESCRIPTOR format = DescribeCurrent(renderer.GetDC());
        EXPECT_EQ(format.cRedShift, 16);
        EXPECT_EQ(format.cGreenShift, 8);
        EXPECT_EQ(format.cBlueShift, 0);
    }
}

} // namespace
