/*
 * Compares what the program recorded about the OpenGL driver with the driver's own answers,
 * fetched again through the context the fixture makes current. It also covers the search for
 * extension names, which looks through both the WGL and the GL string, and the log records written
 * while the pbuffer entry points are checked. The tests need a driver that offers multisampling
 * and pbuffers.
 */
#include "render/GLCapabilities.h"

#include "render/GLSetup.h"
#include "tests/render/GLTestSupport.h"

#include <GL/glew.h>
#include <GL/wglew.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

using GLCapabilitiesTest = gltest::CurrentContextTest;

TEST_F(GLCapabilitiesTest, RecordsWhatTheDriverOffers)
{
    // Both calls must return the same object, so the limits below are those of a single probe.
    const GLCapabilities& capabilities = GetGLCapabilities();
    EXPECT_TRUE(capabilities.IsGlewReady());
    EXPECT_EQ(&capabilities, &GetGLCapabilities()) << "one probe per run";

    EXPECT_EQ(capabilities.IsMultisampleSupported(), HasGLExtension("WGL_ARB_multisample"));
    EXPECT_TRUE(capabilities.IsMultisampleSupported());

    struct Limit
    {
        GLenum name;
        int recorded;
    };
    const Limit limits[] = {
        {GL_MAX_ELEMENTS_INDICES, capabilities.GetMaxElementsIndices()},
        {GL_MAX_ELEMENTS_VERTICES, capabilities.GetMaxElementsVertices()},
        {GL_MAX_TEXTURE_SIZE, capabilities.GetMaxTextureSize()},
    };
    for (const Limit& limit : limits)
    {
        // A query that fails leaves the 0 in place, and the check for more than 0 then catches it
        // even if the recorded limit is 0 as well.
        GLint value = 0;
        glGetIntegerv(limit.name, &value);
        EXPECT_GT(value, 0) << limit.name;
        EXPECT_EQ(limit.recorded, value) << limit.name;
    }
}

TEST_F(GLCapabilitiesTest, ExtensionNamesMatchOnlyAsWholeWords)
{
    const char* wgl = wglGetExtensionsStringARB(::wglGetCurrentDC());
    const char* gl = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(wgl, nullptr);
    ASSERT_NE(gl, nullptr);
    // The cases below rely on these being in the strings.
    ASSERT_NE(std::strstr(wgl, "WGL_ARB_pixel_format_float"), nullptr) << wgl;
    ASSERT_NE(std::strstr(wgl, "WGL_ARB_create_context_profile"), nullptr) << wgl;
    // With the name absent from the GL string, the first case can succeed only through the WGL
    // string.
    ASSERT_EQ(std::strstr(gl, "WGL_ARB_pixel_format"), nullptr);

    struct Case
    {
        const char* name;
        bool expected;
    };
    // A plain substring search would get several of these wrong: WGL_ARB_pixel occurs inside
    // WGL_ARB_pixel_format but is no extension itself. The name with a space in it must fail
    // although its first word alone is an extension.
    const Case cases[] = {
        {"WGL_ARB_pixel_format", true},   // only in the WGL string
        {"GL_ARB_multitexture", true},    // only in the GL string
        {"WGL_ARB_create_context", true}, // also the start of a longer name
        {"WGL_ARB_pixel", false},         // only ever the start of longer names
        {"ARB_pbuffer", false},           // only ever the end of a longer name
        {"WGL_ARB_pbuffer WGL_ARB", false},
        {"GL_KST_not_an_extension", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasGLExtension(c.name), c.expected) << '"' << c.name << '"';

    ::wglMakeCurrent(nullptr, nullptr);
    // The same name was found in the loop above, so only the missing context can make the
    // difference.
    EXPECT_FALSE(HasGLExtension("GL_ARB_multitexture")) << "no context, no extensions";
}

TEST_F(GLCapabilitiesTest, PBufferEntryPointsAreThere)
{
    // The watch has to exist before the call whose records it is to show.
    const gltest::LogWatch log;
    EXPECT_TRUE(GetPBufferEntryPoints());
    const char* const records[] = {
        "GetPBufferEntryPoints: WGLEW reports that WGL_ARB_pbuffer extension is available.",
        "GetPBufferEntryPoints: WGLEW reports that WGL_ARB_pbuffer function pointers are "
        "available.",
        "GetPBufferEntryPoints: WGLEW reports that WGL_ARB_pixel_format extension is available.",
        "GetPBufferEntryPoints: WGL_ARB_pixel_format function pointers are available.",
    };
    // Each search starts where the previous record was found, so a record that was written too
    // early counts as missing.
    std::size_t at = 0;
    const std::string text = log.Text();
    for (const char* record : records)
    {
        const std::size_t found = text.find(std::string("| info    | ") + record + "\r\n", at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << record;
        at = found;
    }
}

} // namespace
