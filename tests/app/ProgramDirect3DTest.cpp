// The real program with "3DRenderer" set to Direct3D: the sample office in
// "VIEW 3D" draws through the Direct3D renderer and shows the same office as
// through OpenGL. Both pictures are saved for a person to compare, and the
// share of pixels that differ is reported.

#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

using namespace kst::programtest;

constexpr char kRenderViewClass[] = "DNM Render View";

HWND ShownRenderView(HWND hMain)
{
    struct Search
    {
        HWND hFound = nullptr;
    } search;
    ::EnumChildWindows(
        hMain,
        [](HWND hChild, LPARAM lParam) -> BOOL
        {
            auto& s = *reinterpret_cast<Search*>(lParam);
            char name[64] = {};
            ::GetClassNameA(hChild, name, sizeof name);
            if (::IsWindowVisible(hChild) && std::string(name) == kRenderViewClass)
                s.hFound = hChild;
            return s.hFound == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

std::string ErrorLogText()
{
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    std::ifstream in(std::string(folder) + "errorlog.err", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The office view's client area as the screen shows it once the view has
// settled, with the program run on the renderer the setting names.
struct OfficeShot
{
    ScreenPicture screen;
    RECT client{};
    std::string log;
};

OfficeShot ShowOffice(const char* renderer, const std::string& name)
{
    OfficeShot shot;
    const ProfileGuard profile;
    ProfileGuard::WriteString("Settings", "3DRenderer", renderer);
    const std::wstring document = ScratchFolder(L"direct3d") + L"\\office.kst";
    EXPECT_TRUE(::CopyFileW(SampleDocumentPath().c_str(), document.c_str(), FALSE));
    const std::size_t logStart = ErrorLogText().size();
    RunningProgram program(L"\"" + document + L"\"");
    EXPECT_TRUE(program.Started());
    const HWND hMain = program.WaitForMainWindow();
    EXPECT_NE(hMain, nullptr);
    if (!hMain)
        return shot;
    HWND hOffice = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (hOffice = ShownRenderView(hMain)) != nullptr; }));
    if (!hOffice)
        return shot;
    // Frames of the first seconds may still lack textures loading.
    program.Settle();
    ::Sleep(3000);
    program.Settle();
    ::GetClientRect(hOffice, &shot.client);
    ::MapWindowPoints(hOffice, nullptr, reinterpret_cast<POINT*>(&shot.client), 2);
    shot.screen = ScreenPicture::Capture();
    EXPECT_TRUE(shot.screen.Save(name)) << name;
    EXPECT_FALSE(program.WaitForDialog(0).has_value()) << renderer;
    EXPECT_EQ(program.Close(), DWORD{0}) << renderer;
    const std::string log = ErrorLogText();
    shot.log = log.size() >= logStart ? log.substr(logStart) : log;
    return shot;
}

int Channel(unsigned rgb, int shift)
{
    return static_cast<int>((rgb >> shift) & 0xFF);
}

} // namespace

TEST(ProgramDirect3DTest, OfficeViewShowsTheSameOfficeAsOpenGL)
{
    const OfficeShot openGL = ShowOffice("O", "direct3d-office-opengl");
    const OfficeShot direct3D = ShowOffice("D", "direct3d-office-direct3d");
    ASSERT_GT(openGL.client.right - openGL.client.left, 100);
    const int width = openGL.client.right - openGL.client.left;
    const int height = openGL.client.bottom - openGL.client.top;
    ASSERT_EQ(direct3D.client.right - direct3D.client.left, width);
    ASSERT_EQ(direct3D.client.bottom - direct3D.client.top, height);
    // The Direct3D run made its device and described its driver.
    EXPECT_NE(direct3D.log.find("Driver Description: "), std::string::npos) << direct3D.log;
    EXPECT_EQ(openGL.log.find("Driver Description: "), std::string::npos);

    // A pixel differs when a channel is off by more than the rounding of
    // the two pipelines' lighting.
    int differing = 0;
    int officeGL = 0;
    int officeD3D = 0;
    const unsigned background =
        openGL.screen.At(openGL.client.left + width / 4, openGL.client.top + 20);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned a = openGL.screen.At(openGL.client.left + x, openGL.client.top + y);
            const unsigned b =
                direct3D.screen.At(direct3D.client.left + x, direct3D.client.top + y);
            officeGL += a != background ? 1 : 0;
            officeD3D += b != background ? 1 : 0;
            bool same = true;
            for (int shift : {0, 8, 16})
                same = same && std::abs(Channel(a, shift) - Channel(b, shift)) <= 8;
            differing += same ? 0 : 1;
        }
    const double share = static_cast<double>(differing) / (static_cast<double>(width) * height);
    std::printf("office view %d x %d: %.2f %% of the pixels differ between OpenGL and "
                "Direct3D; office (not background) %d pixels with OpenGL, %d with Direct3D\n",
                width, height, 100.0 * share, officeGL, officeD3D);
    ::testing::Test::RecordProperty("differing_share_percent",
                                    std::to_string(100.0 * share).c_str());
    // The same office: its background in the same place, about as much of
    // the office drawn, and most pixels alike.
    EXPECT_EQ(direct3D.screen.At(direct3D.client.left + width / 4, direct3D.client.top + 20),
              background);
    EXPECT_GT(officeGL, width * height / 10);
    EXPECT_GT(officeD3D, officeGL * 3 / 4);
    EXPECT_LT(officeD3D, officeGL * 5 / 4);
    EXPECT_LT(share, 0.25);
}
