/*
 * Turns facts about the OpenGL set-up into text for the error log. The pixel format comes from the
 * caller's descriptor and the driver strings from the current context, while the driver file is
 * found through the registry and its version block read from disk. LogOpenGLDriverVersion relies
 * on GetOpenGLDriverPath for the file and on VersionString for the block's entries. The
 * diagnostics mask is independent of these records: the functions here write them without asking
 * for it.
 */
#include "render/GLDiagnostics.h"

#include "foundation/ProgramSettings.h"
#include "framework/Handles.h"
#include "framework/String.h"
#include "log/ErrorLog.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{

constexpr char kDriversKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\OpenGLDrivers";

const char* GLText(GLenum name)
{
    // glGetString gives null when no context is current; the empty string keeps that null out of
    // the %s formatting in LogOpenGLStrings.
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// One string of a version block in the given translation ("%08lx").
CString VersionString(const void* block, DWORD translation, const char* name)
{
    CString query;
    // Version strings are filed under language and code page as eight hex digits: translation
    // 0x040904B0 with "FileVersion" asks for \StringFileInfo\040904b0\FileVersion.
    query.Format("\\StringFileInfo\\%08lx\\%s", static_cast<unsigned long>(translation), name);
    char* text = nullptr;
    UINT length = 0;
    // On success text points into the block itself, so the block must outlive this call.
    if (!::VerQueryValueA(block, query, reinterpret_cast<void**>(&text), &length) || !text)
        return CString();
    return CString(text);
}

} // namespace

void DumpPixelFormat(const PIXELFORMATDESCRIPTOR& format)
{
    struct FlagName
    {
        DWORD flag;
        const char* name;
    };
    static constexpr FlagName kFlags[] = {
        {PFD_DRAW_TO_WINDOW, "PFD_DRAW_TO_WINDOW"},
        {PFD_DRAW_TO_BITMAP, "PFD_DRAW_TO_BITMAP"},
        {PFD_SUPPORT_GDI, "PFD_SUPPORT_GDI"},
        {PFD_SUPPORT_OPENGL, "PFD_SUPPORT_OPENGL"},
        {PFD_GENERIC_ACCELERATED, "PFD_GENERIC_ACCELERATED"},
        {PFD_GENERIC_FORMAT, "PFD_GENERIC_FORMAT"},
        {PFD_NEED_PALETTE, "PFD_NEED_PALETTE"},
        {PFD_NEED_SYSTEM_PALETTE, "PFD_NEED_SYSTEM_PALETTE"},
        {PFD_DOUBLEBUFFER, "PFD_DOUBLEBUFFER"},
        {PFD_STEREO, "PFD_STEREO"},
        {PFD_SWAP_LAYER_BUFFERS, "PFD_SWAP_LAYER_BUFFERS"},
    };

    CString text = "PIXELFORMATDESCRIPTOR:\r\n   dwFlags = ";
    bool first = true;
    for (const FlagName& entry : kFlags)
    {
        // Bits that have no row in the table leave no trace in the record.
        if (!(format.dwFlags & entry.flag))
            continue;
        // The separator goes before a name, not after it, so one flag stands alone and two read
        // "PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER".
        if (!first)
            text += " | ";
        text += entry.name;
        first = false;
    }
    text += "\r\n";
    // Any type other than colour index is reported as RGBA.
    text.AppendFormat("  iPixelType = %s\r\n", format.iPixelType == PFD_TYPE_COLORINDEX
                                                   ? "PFD_TYPE_COLORINDEX"
                                                   : "PFD_TYPE_RGBA");
    text.AppendFormat("  cColorBits      = %d\r\n  cAccumBits      = %d\r\n  cDepthBits      = "
                      "%d\r\n  cStencilBits    = %d",
                      static_cast<int>(format.cColorBits), static_cast<int>(format.cAccumBits),
                      static_cast<int>(format.cDepthBits), static_cast<int>(format.cStencilBits));
    CErrorLog::GetInstance().LogInfo(text);
}

void LogOpenGLStrings()
{
    CErrorLog& log = CErrorLog::GetInstance();
    CString line;
    line.Format("OpenGL Vendor:   %s", GLText(GL_VENDOR));
    log.LogInfo(line);
    line.Format("OpenGL Renderer: %s", GLText(GL_RENDERER));
    log.LogInfo(line);
    line.Format("OpenGL Version:  %s", GLText(GL_VERSION));
    log.LogInfo(line);
}

bool GetOpenGLDriverPath(char* buffer, std::size_t size)
{
    // A size of 0 must stop here: size - 1 below would wrap round to a huge count.
    if (!buffer || size == 0)
        return false;
    kst::UniqueRegKey drivers;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDriversKey, 0, KEY_READ, drivers.put()) !=
        ERROR_SUCCESS)
        return false;

    // The first driver's subkey; a nameless first entry is passed over.
    char name[256] = {};
    // Looks at entries 0 and 1 at most. Running out of subkeys ends the search with false, as does
    // any other enumeration error.
    for (DWORD index = 0; index < 2; ++index)
    {
        // Set anew for each call, because RegEnumKeyExA replaces the buffer size with the length
        // of the name it found.
        DWORD length = sizeof name;
        if (::RegEnumKeyExA(drivers.get(), index, name, &length, nullptr, nullptr, nullptr,
                            nullptr) != ERROR_SUCCESS)
            return false;
        if (name[0] != '\0')
            break;
    }
    // Reached with an empty name when both entries were nameless.
    if (name[0] == '\0')
        return false;

    kst::UniqueRegKey driver;
    if (::RegOpenKeyExA(drivers.get(), name, 0, KEY_READ, driver.put()) != ERROR_SUCCESS)
        return false;
    char dll[MAX_PATH] = {};
    DWORD type = 0;
    // One byte less than the array, which starts zeroed: registry strings need not be stored with
    // a terminator, and the last byte then still ends the text. A longer value fails the query.
    DWORD dllSize = sizeof dll - 1;
    if (::RegQueryValueExA(driver.get(), "Dll", nullptr, &type, reinterpret_cast<BYTE*>(dll),
                           &dllSize) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;

    char system[MAX_PATH] = {};
    if (::GetSystemDirectoryA(system, MAX_PATH) == 0)
        return false;
    CString path = system;
    path += "\\";
    path += dll;
    // Leaves room for the terminator: with size 8, at most 7 characters are copied and the zero
    // goes no further than buffer[7]. A cut path still returns true.
    const std::size_t copied = std::min<std::size_t>(path.GetLength(), size - 1);
    std::memcpy(buffer, path.GetString(), copied);
    buffer[copied] = '\0';
    return true;
}

bool LogOpenGLDriverVersion()
{
    char path[MAX_PATH] = {};
    if (!GetOpenGLDriverPath(path, sizeof path))
        return false;

    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(path, &ignored);
    // From here on a driver is known to be registered, so a file without readable version
    // information still counts as success.
    if (size == 0)
        return true;
    auto block = std::make_unique<BYTE[]>(size);
    if (!::GetFileVersionInfoA(path, 0, size, block.get()))
        return true;

    // Stays 0 when the block lists no translation; the strings are then looked up under
    // "00000000".
    DWORD translation = 0;
    WORD* pair = nullptr;
    UINT length = 0;
    // Only the first language and code page pair is used, and the length check makes sure that
    // both words are there. The language goes into the high half: 0x0409 and 0x04B0 give
    // 0x040904B0.
    if (::VerQueryValueA(block.get(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&pair),
                         &length) &&
        pair && length >= 2 * sizeof(WORD))
        translation = (static_cast<DWORD>(pair[0]) << 16) | pair[1];

    const CString company = VersionString(block.get(), translation, "CompanyName");
    CString description = VersionString(block.get(), translation, "FileDescription");
    if (!company.IsEmpty())
        description.Replace(company, "");
    // Empty when the block has no such string; the record is written all the same.
    const CString version = VersionString(block.get(), translation, "FileVersion");

    CErrorLog& log = CErrorLog::GetInstance();
    log.LogInfo(CString("Driver Filename: ") + path);
    log.LogInfo(CString("Driver Version:  ") + version);
    return true;
}

int IsDiagnosticsEnabled()
{
    // The static is initialised once, even with several threads calling, so a change of the
    // setting during the run is not seen here.
    static const int diagnostics = DiagnosticsSetting.Get();
    return diagnostics;
}
