/*
 * Sets up p-buffers through the renderer and checks the whole life of one: creation, drawing,
 * replacement, release and refusal. The state is checked in three places that have to agree: the
 * thread's context entry, the global context list and the context WGL reports as current. Most
 * tests use a fixture that supplies a window and a renderer, while the last one runs two threads,
 * each with a window and renderer of its own. A p-buffer belongs to the thread that set it up, so
 * the entry has to be fetched on that same thread.
 */
#include "render/OpenGLRendererBase.h"

#include "render/GLContextList.h"
#include "render/GLThreadContextTable.h"
#include "tests/render/GLTestSupport.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <memory>
#include <thread>

namespace
{

using GLOffscreenTest = gltest::CurrentContextTest;

// Fills the whole viewport with the display list's quad.
void CallFullViewportList(GLuint list)
{
    // With both matrices at the identity, corners at -1 and 1 fall exactly on the edges of the
    // viewport, whatever its size.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glCallList(list);
    glFinish();
}

TEST_F(GLOffscreenTest, RendersIntoAPBufferSharedWithTheWindow)
{
    // A display list of the window's context, drawn later in the p-buffer.
    const GLuint list = glGenLists(1);
    // Compiled while the window's context is current, so the list can be drawn in the p-buffer
    // only if the two contexts share lists. The colour is part of the list, which makes the result
    // independent of the current colour there.
    glNewList(list, GL_COMPILE);
    glColor3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glEndList();

    // Has to exist before the set-up starts, as the records expected below are written during that
    // call.
    const gltest::LogWatch log;
    ASSERT_TRUE(renderer.SetupOffscreen(window.Window(), 40, 30)) << log.Text();
    const std::shared_ptr<XGLThreadContextEntry> entry = GetThreadContextEntry();
    ASSERT_NE(entry->pbufferContext, nullptr);
    EXPECT_EQ(entry->window, window.Window());
    EXPECT_EQ(entry->requestedWidth, 40);
    EXPECT_EQ(entry->requestedHeight, 30);
    EXPECT_TRUE(renderer.IsOffscreenTarget());
    EXPECT_TRUE(renderer.IsPBufferActive());
    EXPECT_EQ(::wglGetCurrentContext(), entry->pbufferContext);
    // Initialisation ran once, with the p-buffer's context and not the window's.
    EXPECT_EQ(renderer.initCount, 1);
    EXPECT_EQ(renderer.initContext, entry->pbufferContext);
    EXPECT_TRUE(XGLContextList::GetInstance().Contains(entry->pbufferContext));

    for (const char* record :
         {"ENTER SetupOffscreen...", "SetupOffscreen: wglChoosePixelFormatARB succeeded.",
          "SetupOffscreen: pBuffer requested is 40 by 30",
          "SetupOffscreen: wglCreatePbufferARB succeeded, pbuffer is 40 by 30",
          "LEAVE SetupOffscreen (success)..."})
        EXPECT_TRUE(log.HasInfo(record)) << record << "\n" << log.Text();
    EXPECT_FALSE(log.HasError("SetupOffscreen: wglShareLists Failed for pbuffer."));

    GLint drawBuffer = 0, readBuffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    // Drawing and reading use the same buffer, so the pixels can be read back without a swap.
    EXPECT_EQ(drawBuffer, GL_FRONT);
    EXPECT_EQ(readBuffer, GL_FRONT);

    glViewport(0, 0, 40, 30);
    glClearColor(1.0f, 0.2f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    // 1.0, 0.2 and 0.6 of 255 are 255, 51 and 153, or FF, 33 and 99. Two opposite corners are read
    // to show that the full 40 by 30 can be drawn to.
    EXPECT_EQ(gltest::ReadPixelRGB(0, 0), 0xFF3399u);
    EXPECT_EQ(gltest::ReadPixelRGB(39, 29), 0xFF3399u);

    ASSERT_TRUE(glIsList(list));
    CallFullViewportList(list);
    EXPECT_EQ(gltest::ReadPixelRGB(20, 15), 0x00FF00u);

    // Making the renderer current goes back to the p-buffer, not the window.
    ::wglMakeCurrent(window.DC(), renderer.GetContext());
    renderer.MakeCurrent();
    EXPECT_EQ(::wglGetCurrentContext(), entry->pbufferContext);
}

TEST_F(GLOffscreenTest, ReleasingReturnsToTheWindow)
{
    ASSERT_TRUE(renderer.SetupOffscreen(window.Window(), 16, 16));
    const std::shared_ptr<XGLThreadContextEntry> entry = GetThreadContextEntry();
    // Copied before the release, which sets the field in the entry to null. The handle is still
    // needed to ask the context list about it.
    const HGLRC pbufferContext = entry->pbufferContext;

    renderer.ReleaseOffscreen();
    EXPECT_FALSE(renderer.IsOffscreenTarget());
    EXPECT_FALSE(renderer.IsPBufferActive());
    EXPECT_EQ(entry->pbufferContext, nullptr);
    EXPECT_EQ(entry->pbuffer.get(), nullptr);
    EXPECT_FALSE(XGLContextList::GetInstance().Contains(pbufferContext));
    EXPECT_EQ(::wglGetCurrentContext(), renderer.GetContext());
    ::wglMakeCurrent(nullptr, nullptr);
    // No context is current at this point, so the renderer has to choose one itself, and after the
    // release that must be the window's.
    renderer.MakeCurrent();
    EXPECT_EQ(::wglGetCurrentContext(), renderer.GetContext());
}

TEST_F(GLOffscreenTest, ASecondSetUpReplacesTheThreadsPBuffer)
{
    ASSERT_TRUE(renderer.SetupOffscreen(window.Window(), 16, 16));
    // The second set-up comes without a release in between, so it has to take the earlier context
    // off the list by itself.
    const HGLRC earlier = GetThreadContextEntry()->pbufferContext;
    ASSERT_TRUE(renderer.SetupOffscreen(window.Window(), 24, 8));
    EXPECT_FALSE(XGLContextList::GetInstance().Contains(earlier));
    EXPECT_EQ(GetThreadContextEntry()->requestedWidth, 24);
    renderer.ReleaseOffscreen();
}

TEST_F(GLOffscreenTest, ARendererTakesItsPBufferWithIt)
{
    kst::testdoc::GLTestWindow otherWindow;
    // Held by pointer so that the renderer can be destroyed in the middle of the test, while its
    // window still exists. Nothing releases the p-buffer explicitly, so the destructor has to do
    // it and clear the thread's entry.
    auto other = std::make_unique<gltest::TestRenderer>();
    ASSERT_TRUE(other->SetupPixelFormat(otherWindow.Window(), otherWindow.DC(), false, false, 0));
    ASSERT_TRUE(other->SetupOffscreen(otherWindow.Window(), 16, 16));
    const HGLRC pbufferContext = GetThreadContextEntry()->pbufferContext;

    other.reset();
    EXPECT_EQ(GetThreadContextEntry()->pbuffer.get(), nullptr);
    EXPECT_EQ(GetThreadContextEntry()->pbufferContext, nullptr);
    EXPECT_FALSE(XGLContextList::GetInstance().Contains(pbufferContext));
}

TEST_F(GLOffscreenTest, RefusesSizesItCannotHonour)
{
    struct Case
    {
        int width;
        int height;
        const char* error;
    };
    // Zero and negative sizes fail when the p-buffer is created. 1 << 20 is 1048576 pixels, where
    // the failure is found only by comparing the size obtained with the size requested.
    const Case cases[] = {
        {0, 16, "SetupOffscreen: Could not create the p-buffer"},
        {16, -4, "SetupOffscreen: Could not create the p-buffer"},
        // Beyond anything the driver renders: it would come back smaller.
        {1 << 20, 8, "The width and height of the created p-buffer don't match the requirements!"},
        {8, 1 << 20, "The width and height of the created p-buffer don't match the requirements!"},
    };
    for (const Case& c : cases)
    {
        // A new watch for each case, so that an error logged by an earlier one cannot satisfy this
        // check.
        const gltest::LogWatch log;
        EXPECT_FALSE(renderer.SetupOffscreen(window.Window(), c.width, c.height));
        EXPECT_TRUE(log.HasError(c.error)) << c.width << " x " << c.height << "\n" << log.Text();
        EXPECT_FALSE(renderer.IsPBufferActive());
        EXPECT_EQ(GetThreadContextEntry()->pbuffer.get(), nullptr);
    }
    // The window's context is still there to draw with.
    renderer.MakeCurrent();
    EXPECT_EQ(::wglGetCurrentContext(), renderer.GetContext());
}

// What one thread saw of its own off-screen target.
struct ThreadResult
{
    bool setUp = false;
    // Used only to compare addresses after the threads have ended. It does not keep the entry
    // alive and must not be dereferenced then.
    XGLThreadContextEntry* entry = nullptr;
    HGLRC context = nullptr;
    unsigned pixel = 0;
};

// Both threads hold their targets at the same time, so that neither can
// inherit the other's thread id.
void RenderOnThread(float red, std::latch& bothSetUp, ThreadResult& result)
{
    kst::testdoc::GLTestWindow window;
    gltest::TestRenderer renderer;
    result.setUp = renderer.SetupPixelFormat(window.Window(), window.DC(), false, false, 0) &&
                   renderer.SetupOffscreen(window.Window(), 8, 8);
    // Comes before the check for failure on purpose. A thread that returned without arriving would
    // leave the other one waiting for ever.
    bothSetUp.arrive_and_wait();
    if (!result.setUp)
        return;
    const std::shared_ptr<XGLThreadContextEntry> entry = GetThreadContextEntry();
    result.entry = entry.get();
    result.context = entry->pbufferContext;
    // Each thread clears with its own red, so the pixel read back tells whose buffer it came from.
    glClearColor(red, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    result.pixel = gltest::ReadPixelRGB(3, 3);
    renderer.ReleaseOffscreen();
}

TEST(GLOffscreenThreadsTest, EachThreadHasItsOwnPBuffer)
{
    gltest::RequireDisplay();
    ThreadResult first, second;
    // The count must match the number of threads that run RenderOnThread. Both joins have to come
    // before the results are read, as nothing else orders those accesses.
    std::latch bothSetUp(2);
    std::thread a(RenderOnThread, 0.2f, std::ref(bothSetUp), std::ref(first));
    std::thread b(RenderOnThread, 0.6f, std::ref(bothSetUp), std::ref(second));
    a.join();
    b.join();

    ASSERT_TRUE(first.setUp);
    ASSERT_TRUE(second.setUp);
    EXPECT_NE(first.entry, second.entry);
    EXPECT_NE(first.context, second.context);
    // A red of 0.2 is 0x33 and of 0.6 is 0x99, each with green at 0 and blue at full strength.
    EXPECT_EQ(first.pixel, 0x3300FFu);
    EXPECT_EQ(second.pixel, 0x9900FFu);
}

} // namespace
