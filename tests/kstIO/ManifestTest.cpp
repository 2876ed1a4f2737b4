// The program's manifest, linked into this test executable as into kst.exe,
// selects version 6 of the common controls.

#include "framework/Handles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>

TEST(ManifestTest, SelectsCommonControlsVersion6)
{
    char path[MAX_PATH] = {};
    {
        const kst::UniqueModule comctl(::LoadLibraryA("comctl32.dll"));
        ASSERT_NE(comctl.get(), nullptr);
        ASSERT_NE(::GetModuleFileNameA(comctl.get(), path, MAX_PATH), 0u);
    }

    // Version 6 lives in its side-by-side assembly; without the manifest the
    // loader takes version 5 from the system folder.
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_NE(lower.find("\\winsxs\\"), std::string::npos) << path;
    EXPECT_NE(lower.find("microsoft.windows.common-controls_6595b64144ccf1df_6."),
              std::string::npos)
        << path;
}
