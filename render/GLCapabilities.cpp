#include "render/GLCapabilities.h"

#include "framework/Handles.h"
#include "framework/String.h"
#include "log/ErrorLog.h"
#include "render/GLHandles.h"
#include "render/GLSetup.h"

#include <GL/glew.h>

#include <windows.h>

namespace
{

// The id the hidden control is created with; nothing ever looks it up.
constexpr UINT_PTR kProbeControlId = 0xFFFF;

GLint ReadInteger(GLenum name, GLint fallback)
{
    GLint value = fallback;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

GLCapabilities::GLCapabilities()
{
    // The probe borrows the calling thread's current context slot; whoever
    // had it (another renderer, usually) gets it back.
    kst::gl::CurrentContextKeeper keepCurrent;

    // A control needs WS_CHILD to be created with an id in place of a menu.
    kst::UniqueWindow control(::CreateWindowExA(
        0, "STATIC", "", WS_CHILD, 0, 0, 0, 0, ::GetDesktopWindow(),
        reinterpret_cast<HMENU>(kProbeControlId), ::GetModuleHandleA(nullptr), nullptr));
    if (!control)
        return;
    kst::UniqueWindowDC dc(control.get());
    if (!dc)
        return;

    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof wanted;
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = 32;
    wanted.cDepthBits = 24;
    const int format = ::ChoosePixelFormat(dc.get(), &wanted);
    if (format == 0 || !::SetPixelFormat(dc.get(), format, &wanted))
        return;
    kst::UniqueGLContext context(::wglCreateContext(dc.get()));
    if (!context || !::wglMakeCurrent(dc.get(), context.get()))
        return;

    const GLenum error = glewInit();
    if (error != GLEW_OK)
    {
        CString message;
        message.Format("glewInit Failed: %d.", static_cast<int>(error));
        CErrorLog::GetInstance().LogError(message);
        return;
    }
    m_glewReady = true;
    m_multisampleSupported = HasGLExtension("WGL_ARB_multisample");
    m_maxElementsIndices = ReadInteger(GL_MAX_ELEMENTS_INDICES, m_maxElementsIndices);
    m_maxElementsVertices = ReadInteger(GL_MAX_ELEMENTS_VERTICES, m_maxElementsVertices);
    m_maxTextureSize = ReadInteger(GL_MAX_TEXTURE_SIZE, m_maxTextureSize);
}

GLCapabilities& GetGLCapabilities()
{
    // Never destroyed: renderers destroyed at exit may still ask.
    static GLCapabilities* const capabilities = new GLCapabilities;
    return *capabilities;
}
