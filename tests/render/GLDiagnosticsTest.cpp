/*
 * Tests the diagnostic output about OpenGL: the text for a pixel format, the setting that switches
 * diagnostics on, and the lookup of the installed driver's file and version. Log text is compared
 * through LogWatch. The driver tests redirect HKEY_LOCAL_MACHINE to a key under HKEY_CURRENT_USER,
 * fill it with made-up drivers and take the redirection back afterwards. The setting is tested in
 * a child process, since its value is kept for the life of a process.
 */
#include "render/GLDiagnostics.h"

#include "foundation/ProgramSettings.h"
#include "framework/Handles.h"
#include "framework/WinApp.h"
#include "tests/render/GLTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{

// While the override is on, kTestRoot acts as the root of HKEY_LOCAL_MACHINE. The path
// SOFTWARE\Microsoft and so on, opened there, is therefore the key that kDrivers names under
// HKEY_CURRENT_USER; the two constants must keep the same beginning.
constexpr char kTestRoot[] = "Software\\KestrinGLDriverTests";
constexpr char kDrivers[] =
    "Software\\KestrinGLDriverTests\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\"
    "OpenGLDrivers";

// Fields without a parameter stay zero. The bit counts are stored as bytes, so values above 255
// would not survive.
PIXELFORMATDESCRIPTOR Format(DWORD flags, int colorBits, int accumBits, int depthBits,
                             int stencilBits, BYTE pixelType)
{
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = flags;
    format.iPixelType = pixelType;
    format.cColorBits = static_cast<BYTE>(colorBits);
    format.cAccumBits = static_cast<BYTE>(accumBits);
    format.cDepthBits = static_cast<BYTE>(depthBits);
    format.cStencilBits = static_cast<BYTE>(stencilBits);
    return format;
}

TEST(DumpPixelFormatTest, NamesFlagsTypeAndDepths)
{
    struct Case
    {
        PIXELFORMATDESCRIPTOR format;
        std::string expected;
    };
    // The flags are combined here in another order than the text lists them: PFD_DOUBLEBUFFER
    // comes before PFD_GENERIC_FORMAT here but after it in the output. The text follows the dump's
    // own fixed order.
    const PIXELFORMATDESCRIPTOR rgba =
        Format(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_GENERIC_FORMAT, 32,
               64, 24, 8, PFD_TYPE_RGBA);
    // Between them the two formats cover both pixel types, and zero depths, which are still
    // printed.
    const PIXELFORMATDESCRIPTOR index =
        Format(PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_GENERIC_ACCELERATED | PFD_NEED_PALETTE |
                   PFD_NEED_SYSTEM_PALETTE | PFD_STEREO | PFD_SWAP_LAYER_BUFFERS,
               8, 0, 16, 0, PFD_TYPE_COLORINDEX);
    const Case cases[] = {
        {rgba, "PIXELFORMATDESCRIPTOR:\r\n"
               "   dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_GENERIC_FORMAT | "
               "PFD_DOUBLEBUFFER\r\n"
               "  iPixelType = PFD_TYPE_RGBA\r\n"
               "  cColorBits      = 32\r\n"
               "  cAccumBits      = 64\r\n"
               "  cDepthBits      = 24\r\n"
               "  cStencilBits    = 8"},
        {index, "PIXELFORMATDESCRIPTOR:\r\n"
                "   dwFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_GENERIC_ACCELERATED | "
                "PFD_NEED_PALETTE | PFD_NEED_SYSTEM_PALETTE | PFD_STEREO | "
                "PFD_SWAP_LAYER_BUFFERS\r\n"
                "  iPixelType = PFD_TYPE_COLORINDEX\r\n"
                "  cColorBits      = 8\r\n"
                "  cAccumBits      = 0\r\n"
                "  cDepthBits      = 16\r\n"
                "  cStencilBits    = 0"},
    };
    for (const Case& c : cases)
    {
        const gltest::LogWatch log;
        DumpPixelFormat(c.format);
        EXPECT_TRUE(log.HasInfo(c.expected)) << log.Text();
    }
}

// The setting is read once per process, and other tests of this executable
// draw frames that read it first: the check runs in a fresh process.
void ReadTwiceAcrossAChange()
{
    // The settings need an application object and its registry key before they can be written or
    // read.
    CWinApp app("Kestrin");
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KestrinGLDiagnosticsTests");
    app.SetRegistryKey("KestrinGLDiagnosticsTests");
    DiagnosticsSetting.Set(0x600);
    const int first = IsDiagnosticsEnabled();
    // The stored value really changes here, so a second read of 0x600 can only come from the value
    // kept at the first.
    DiagnosticsSetting.Set(0);
    const int second = IsDiagnosticsEnabled();
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KestrinGLDiagnosticsTests");
    // The exit code carries the result to the parent process: 0 only if both reads gave 0x600.
    // std::exit does not return, which is why the key is deleted before it.
    std::exit(first == 0x600 && second == 0x600 ? 0 : 1);
}

TEST(DiagnosticsSettingTest, IsReadOnceAndKeptForTheRun)
{
    // In this style the child starts the executable afresh and runs up to this statement, so no
    // earlier test has read the setting in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ReadTwiceAcrossAChange(), testing::ExitedWithCode(0), "");
}

// Stands a key of the test's own in for HKEY_LOCAL_MACHINE in this process,
// so that the machine's own driver list is never touched.
class GLDriverInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kTestRoot);
        // The key must exist and be open before it can stand in for the machine's root. Deleting
        // the tree first removes drivers that an interrupted run may have left.
        ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kTestRoot, 0, nullptr, 0, KEY_ALL_ACCESS,
                                    nullptr, m_root.put(), nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(::RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_root.get()), ERROR_SUCCESS);
    }
    void TearDown() override
    {
        ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        m_root.reset();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kTestRoot);
    }

    // Writes through HKEY_CURRENT_USER, which is not redirected. A failing ASSERT in here leaves
    // only this helper; the calling test goes on.
    static void AddDriver(const char* name, const char* dll)
    {
        const std::string path = std::string(kDrivers) + "\\" + name;
        kst::UniqueRegKey key;
        ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE,
                                    nullptr, key.put(), nullptr),
                  ERROR_SUCCESS);
        // The size of a REG_SZ value includes the terminating zero, hence the + 1.
        ASSERT_EQ(::RegSetValueExA(key.get(), "Dll", 0, REG_SZ, reinterpret_cast<const BYTE*>(dll),
                                   static_cast<DWORD>(std::strlen(dll) + 1)),
                  ERROR_SUCCESS);
    }

    static std::string SystemFile(const char* name)
    {
        char system[MAX_PATH] = {};
        ::GetSystemDirectoryA(system, MAX_PATH);
        return std::string(system) + "\\" + name;
    }

    // The file's "FileVersion" in its first translation, as Win32 reads it.
    static std::string FileVersionOf(const std::string& path)
    {
        DWORD ignored = 0;
        const DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &ignored);
        if (size == 0)
            return {};
        auto block = std::make_unique<BYTE[]>(size);
        if (!::GetFileVersionInfoA(path.c_str(), 0, size, block.get()))
            return {};
        WORD* pair = nullptr;
        UINT length = 0;
        // A translation is two 16-bit words, language and code page, so fewer than 4 bytes hold no
        // complete pair.
        if (!::VerQueryValueA(block.get(), "\\VarFileInfo\\Translation",
                              reinterpret_cast<void**>(&pair), &length) ||
            length < 4)
            return {};
        char query[64];
        // The pair names the string table: 0x0409 and 0x04b0 give
        // \StringFileInfo\040904b0\FileVersion. That is 36 characters, well within the buffer.
        std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\FileVersion", pair[0],
                      pair[1]);
        char* text = nullptr;
        if (!::VerQueryValueA(block.get(), query, reinterpret_cast<void**>(&text), &length) ||
            !text)
            return {};
        // The text lies inside block, which is freed on return; the std::string made here is a
        // copy that outlives it.
        return text;
    }

private:
    kst::UniqueRegKey m_root;
};

TEST_F(GLDriverInfoTest, NoRegisteredDriverMeansNoPath)
{
    char path[MAX_PATH] = "unchanged";
    EXPECT_FALSE(GetOpenGLDriverPath(path, sizeof path)) << "no drivers key at all";

    // Creating the key also creates the missing keys above it, so this step differs from the first
    // only in that the list exists and is empty.
    kst::UniqueRegKey drivers;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kDrivers, 0, nullptr, 0, KEY_WRITE, nullptr,
                                drivers.put(), nullptr),
              ERROR_SUCCESS);
    EXPECT_FALSE(GetOpenGLDriverPath(path, sizeof path)) << "a drivers key without drivers";
    const gltest::LogWatch log;
    EXPECT_FALSE(LogOpenGLDriverVersion());
    EXPECT_FALSE(log.HasRecordStarting("Driver Filename: "));
}

TEST_F(GLDriverInfoTest, PathIsTheSystemFolderAndTheFirstDriversDll)
{
    // KstFirst is both created first and first by name, so the test does not settle which of the
    // two orders counts.
    AddDriver("KstFirst", "opengl32.dll");
    AddDriver("KstSecond", "other.dll");
    const std::string expected = SystemFile("opengl32.dll");

    char path[MAX_PATH] = {};
    ASSERT_TRUE(GetOpenGLDriverPath(path, sizeof path));
    EXPECT_EQ(std::string(path), expected);

    // Ten bytes hold nine characters and the terminator: C:\Windows\system32\opengl32.dll would be
    // cut to C:\Window. A path that is cut still counts as success.
    char shortBuffer[10] = {};
    ASSERT_TRUE(GetOpenGLDriverPath(shortBuffer, sizeof shortBuffer));
    EXPECT_EQ(std::string(shortBuffer), expected.substr(0, 9));
}

TEST_F(GLDriverInfoTest, LogsTheDriversFileNameAndVersion)
{
    AddDriver("KstDriver", "opengl32.dll");
    const std::string path = SystemFile("opengl32.dll");
    // The expected version is read separately through Win32, so the test holds on whatever Windows
    // it runs on.
    const std::string version = FileVersionOf(path);
    ASSERT_FALSE(version.empty()) << "the system's opengl32.dll has version information";

    const gltest::LogWatch log;
    EXPECT_TRUE(LogOpenGLDriverVersion());
    EXPECT_TRUE(log.HasInfo("Driver Filename: " + path)) << log.Text();
    EXPECT_TRUE(log.HasInfo("Driver Version:  " + version)) << log.Text();
}

TEST_F(GLDriverInfoTest, ADriverFileWithoutVersionInformationIsNoFailure)
{
    // The driver is registered but its file does not exist, so there is no version to read. The
    // call still succeeds, and the file name is not logged either.
    AddDriver("KstDriver", "kst-no-such-driver.dll");
    const gltest::LogWatch log;
    EXPECT_TRUE(LogOpenGLDriverVersion());
    EXPECT_FALSE(log.HasRecordStarting("Driver Filename: "));
}

} // namespace
