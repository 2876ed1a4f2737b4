/*
 * Checks that pictures load through OLE in a process where GDI+ is not bound. The parent test puts
 * two environment variables in place and starts its own executable again, filtered to the child
 * test. The child loads a small bitmap from a file and from global memory, then a TGA and a
 * missing file, and leaves a marker file if no check failed. The parent waits for it, then judges
 * by both the exit code and the marker.
 */
#include "render/GdiplusBinding.h"
#include "render/Image.h"

#include "tests/render/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using imagetest::DrawnPixel;

namespace
{

constexpr char kMarkerVariable[] = "KST_IMAGE_TESTS_OLE_MARKER";

// 3 x 2 at 24 bits, bottom row first: top row red, green, blue; bottom row
// white, black, RGB(0x30, 0x20, 0x10).
std::vector<BYTE> SmallBmp()
{
    // A row of three pixels takes 9 bytes and is padded to 12, a multiple of four. Pixels are
    // stored blue, green, red, so 0x10, 0x20, 0x30 reads back as RGB(0x30, 0x20, 0x10).
    return imagetest::BmpFile(3, 2, 24, BI_RGB, {},
                              {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10, 0x20, 0x30, 0, 0, 0,
                               0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0, 0, 0});
}

// A failed ASSERT leaves only this helper, not the test that called it; the child's HasFailure
// check still sees it.
void ExpectSmallBmp(XImage& image)
{
    ASSERT_EQ(image.GetWidth(), 3);
    ASSERT_EQ(image.GetHeight(), 2);
    EXPECT_TRUE(image.IsDIB());
    EXPECT_EQ(DrawnPixel(image, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(DrawnPixel(image, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(DrawnPixel(image, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(DrawnPixel(image, 0, 1), RGB(255, 255, 255));
    EXPECT_EQ(DrawnPixel(image, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(DrawnPixel(image, 2, 1), RGB(0x30, 0x20, 0x10));
}

// The call gives 0 for an unset variable and the needed size for one too long for the buffer; both
// come back as an empty string.
std::string Variable(const char* name)
{
    char value[MAX_PATH] = {};
    const DWORD n = ::GetEnvironmentVariableA(name, value, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::string(value, n) : std::string();
}

} // namespace

// Runs only in the child process started below, which never loads GDI+:
// pictures then go through OLE pictures.
TEST(OlePictureChild, PicturesLoadAsOlePicturesWithoutGdiplus)
{
    const std::string marker = Variable(kMarkerVariable);
    if (marker.empty())
        GTEST_SKIP() << "runs in the child process of OlePicture.LoadsWithoutGdiplus";
    ASSERT_FALSE(IsGdiplusBound());

    imagetest::ScratchFolder folder;
    const std::string path = folder.Path("small.bmp");
    imagetest::WriteBytes(path, SmallBmp());
    XImage fromFile;
    ASSERT_EQ(fromFile.Load(path.c_str()), S_OK);
    ExpectSmallBmp(fromFile);

    auto block = imagetest::GlobalFromBytes(SmallBmp());
    XImage fromBlock;
    ASSERT_EQ(fromBlock.LoadFromHGlobal(block.get(), false), S_OK);
    ExpectSmallBmp(fromBlock);

    // What OLE cannot read is tried as TGA.
    const std::vector<BYTE> tga = {0, 0, 2, 0, 0, 0,  0, 0,    0,    0,   0,
                                   0, 1, 0, 1, 0, 24, 0, 0xFF, 0x00, 0x00};
    // An 18-byte header for one uncompressed 24-bit pixel, then its blue, green and red bytes: FF
    // 00 00 is blue.
    auto tgaBlock = imagetest::GlobalFromBytes(tga);
    XImage fromTga;
    ASSERT_EQ(fromTga.LoadFromHGlobal(tgaBlock.get(), false), S_OK);
    EXPECT_EQ(DrawnPixel(fromTga, 0, 0), RGB(0, 0, 255));

    // OLE's own failure code is passed on.
    XImage missing;
    const HRESULT hr = missing.Load(folder.Path("missing.bmp").c_str());
    EXPECT_TRUE(FAILED(hr));
    EXPECT_NE(hr, E_FAIL);
    EXPECT_TRUE(missing.IsEmpty());

    // A skipped test also ends with exit code 0, so only this file tells the parent that the
    // checks ran and held.
    if (!HasFailure())
        imagetest::WriteBytes(marker, {'o', 'k'});
}

TEST(OlePicture, LoadsWithoutGdiplus)
{
    // GDI+ is bound once per process, so the OLE way runs in a child process
    // started without it.
    imagetest::ScratchFolder folder;
    const std::string marker = folder.Path("child.ok");
    char exe[MAX_PATH] = {};
    ASSERT_GT(::GetModuleFileNameA(nullptr, exe, MAX_PATH), 0u);
    std::string command =
        std::string("\"") + exe + "\" --gtest_filter=OlePictureChild.* --gtest_color=no";

    // The child inherits a copy of this environment when it is created, so both variables must be
    // set before that and can be cleared straight after.
    ASSERT_TRUE(::SetEnvironmentVariableA(imagetest::kWithoutGdiplusVariable, "1"));
    ASSERT_TRUE(::SetEnvironmentVariableA(kMarkerVariable, marker.c_str()));
    STARTUPINFOA startup{sizeof(startup)};
    PROCESS_INFORMATION process{};
    const BOOL started = ::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0,
                                          nullptr, nullptr, &startup, &process);
    // Read before the variables are cleared, since those calls may overwrite the last error.
    const DWORD startError = started ? 0 : ::GetLastError();
    ::SetEnvironmentVariableA(imagetest::kWithoutGdiplusVariable, nullptr);
    ::SetEnvironmentVariableA(kMarkerVariable, nullptr);
    ASSERT_TRUE(started) << "CreateProcess failed with error " << startError;
    kst::UniqueKernelHandle processHandle(process.hProcess);
    kst::UniqueKernelHandle threadHandle(process.hThread);

    ASSERT_EQ(::WaitForSingleObject(processHandle.get(), 120000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    ASSERT_TRUE(::GetExitCodeProcess(processHandle.get(), &exitCode));
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(::GetFileAttributesA(marker.c_str()) != INVALID_FILE_ATTRIBUTES, true)
        << "the child ran no test to the end";
}
