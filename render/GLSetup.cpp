/*
 * Answers whether the driver names an extension, whether software rendering is forced, and whether
 * p-buffers are usable. Extension names are looked up in the WGL string first and in the GL string
 * after that. The p-buffer check relies on GLEW's flags and function pointers, so it reports false
 * until GLEW has been initialised.
 */
#include "render/GLSetup.h"

#include "foundation/ProgramSettings.h"
#include "log/ErrorLog.h"

#include <GL/glew.h>
#include <GL/wglew.h>

#include <windows.h>

#include <atomic>
#include <cstring>

namespace
{

// True when name occurs in list delimited by the list's ends or spaces.
bool ListHoldsWord(const char* list, const char* name)
{
    // An empty name would match at every position, so it is refused along with null pointers.
    if (!list || !name || !*name)
        return false;
    const std::size_t length = std::strlen(name);
    // A hit inside a longer name does not end the search: looking for GL_EXT_texture in
    // "GL_EXT_texture3D GL_EXT_texture" rejects the first hit and accepts the second.
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name))
    {
        // The test against the list's start comes first, so at[-1] is never read in front of the
        // string.
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

void Info(const char* text)
{
    CErrorLog::GetInstance().LogInfo(text);
}

void Error(const char* text)
{
    CErrorLog::GetInstance().LogError(text);
}

} // namespace

bool HasGLExtension(const char* name)
{
    using GetExtensionsString = const char*(WINAPI*)(HDC);
    // Looked up until found and then kept: the entry point is the same for
    // every context of the driver, but there is none to find while no
    // context is current.
    static std::atomic<GetExtensionsString> cached{nullptr};
    GetExtensionsString getExtensionsString = cached.load();
    if (!getExtensionsString)
    {
        getExtensionsString = reinterpret_cast<GetExtensionsString>(
            reinterpret_cast<void*>(::wglGetProcAddress("wglGetExtensionsStringARB")));
        // Storing null does no harm, as the next call simply looks again. Threads that race here
        // each do their own lookup.
        cached.store(getExtensionsString);
    }

    if (getExtensionsString)
    {
        if (HDC dc = ::wglGetCurrentDC(); dc && ListHoldsWord(getExtensionsString(dc), name))
            return true;
    }
    // Without a current context glGetString returns null, which ListHoldsWord turns into false.
    return ListHoldsWord(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

bool IsSoftwareRendererForced()
{
    return ForceSoftwareRendererSetting.Get();
}

bool GetPBufferEntryPoints()
{
    if (!WGLEW_ARB_pbuffer)
    {
        Info("GetPBufferEntryPoints: WGLEW reports that WGL_ARB_pbuffer extension is unavailable");
        return false;
    }
    Info("GetPBufferEntryPoints: WGLEW reports that WGL_ARB_pbuffer extension is available.");

    // The extension flag alone does not prove that each entry point was loaded, and calling a null
    // one would crash.
    if (!wglCreatePbufferARB || !wglGetPbufferDCARB || !wglReleasePbufferDCARB ||
        !wglDestroyPbufferARB || !wglQueryPbufferARB)
    {
        Error("One or more WGL_ARB_pbuffer functions were not found");
        return false;
    }
    Info("GetPBufferEntryPoints: WGLEW reports that WGL_ARB_pbuffer function pointers are "
         "available.");

    if (!WGLEW_ARB_pixel_format)
    {
        Error("GetPBufferEntryPoints: WGLEW reports that WGL_ARB_pixel_format extension is "
              "unavailable");
        return false;
    }
    Info("GetPBufferEntryPoints: WGLEW reports that WGL_ARB_pixel_format extension is available.");

    if (!wglGetExtensionsStringARB || !wglChoosePixelFormatARB)
    {
        Error("One or more WGL_ARB_pixel_format functions were not found");
        return false;
    }
    Info("GetPBufferEntryPoints: WGL_ARB_pixel_format function pointers are available.");
    return true;
}
