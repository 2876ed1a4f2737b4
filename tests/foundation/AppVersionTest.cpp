/*
 * Checks CAppVersion against three kinds of module: the running test executable, a DLL beside it
 * that carries a private build text, and paths that yield no version data. Each test builds the
 * version from a path, then compares its numbers and the text that Format makes from them.
 */
#include "foundation/AppVersion.h"

#include "KstVersion.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

std::string OwnExecutable()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

std::string NextToExecutable(const char* fileName)
{
    // Joins the name to the executable's own folder, so the result does not depend on the current
    // directory.
    return (std::filesystem::path(OwnExecutable()).parent_path() / fileName).string();
}

} // namespace

// The test executable carries the program's own version resource.
TEST(AppVersionTest, ReadsTheProgramVersionResource)
{
    const std::string exe = OwnExecutable();
    const CAppVersion version(exe.c_str());
    EXPECT_EQ(version.GetMajor(), KST_VERSION_MAJOR);
    EXPECT_EQ(version.GetMinor(), KST_VERSION_MINOR);
    EXPECT_EQ(version.GetBuild(), KST_VERSION_BUILD);
    EXPECT_TRUE(version.GetPrivateBuild().IsEmpty());

    // With major 3, minor 7 and build 412 these two strings would join to "Version 3.7, build
    // 412".
    const std::string plain =
        "Version " + std::to_string(KST_VERSION_MAJOR) + "." + std::to_string(KST_VERSION_MINOR);
    const std::string build = ", build " + std::to_string(KST_VERSION_BUILD);
    EXPECT_EQ(version.Format(false, false).str(), plain);
    EXPECT_EQ(version.Format(false, true).str(), plain + build);
    EXPECT_EQ(version.Format(true, false).str(), exe + " - " + plain);
    EXPECT_EQ(version.Format(true, true).str(), exe + " - " + plain + build);

    // The shared instance is given no path, yet must describe the running executable just as the
    // explicit object does.
    const CAppVersion& instance = CAppVersion::GetInstance();
    EXPECT_EQ(instance.GetModuleName().str(), exe);
    EXPECT_EQ(instance.Format(true, true).str(), exe + " - " + plain + build);
}

TEST(AppVersionTest, PrivateBuildTextStandsForTheVersionNumbers)
{
    const std::string module = NextToExecutable("private_build_module.dll");
    const CAppVersion version(module.c_str());
    EXPECT_EQ(version.GetMajor(), 3);
    EXPECT_EQ(version.GetMinor(), 7);
    EXPECT_EQ(version.GetBuild(), 412);
    EXPECT_EQ(version.Format(false, false).str(), "Nightly 12");
    // The private text replaces only the "Version 3.7" part; the build number is still appended
    // from the numeric field.
    EXPECT_EQ(version.Format(true, true).str(), module + " - Nightly 12, build 412");
}

TEST(AppVersionTest, NoVersionInformationGivesNoText)
{
    const std::string plainFile = NextToExecutable("kstIO-no-version.txt");
    // The unnamed stream is destroyed at the end of the statement, so the file is closed before
    // CAppVersion reads it.
    std::ofstream(plainFile) << "not a module";
    const std::string missing = NextToExecutable("kstIO-missing.dll");
    for (const std::string& path : {plainFile, missing, std::string()})
    {
        SCOPED_TRACE(path);
        const CAppVersion version(path.c_str());
        EXPECT_EQ(version.GetBuild(), 0);
        EXPECT_TRUE(version.Format(true, true).IsEmpty());
        EXPECT_TRUE(version.Format(false, false).IsEmpty());
    }
    std::filesystem::remove(plainFile);
}
