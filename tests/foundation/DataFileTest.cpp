/*
 * Exercises XDataFileLocator on real files in a temporary pair of folders. Each test writes files
 * with chosen times, points a locator at the folders, and compares the returned path with the
 * expected one in normalised form. File times matter because the locator chooses between an
 * installed file and a custom copy by age. Notices about older copies are collected in memory, so
 * the tests can check both their number and their wording.
 */
#include "foundation/DataFileLocator.h"
#include "foundation/FilePath.h"
#include "framework/Exception.h"
#include "framework/Handles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace
{

// Two folders of their own under the temporary folder, "installed" and
// "custom", removed with what is in them.
class DataFolders
{
public:
    // The process id keeps test programs running side by side apart. Within one process each
    // object uses the same path, so one must be destroyed before the next is made. GetTempPathA
    // ends its result with a backslash, which is why the name is appended directly.
    DataFolders()
    {
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        m_root = std::string(temp) + "kst_df_" + std::to_string(::GetCurrentProcessId()) + "\\";
        ::CreateDirectoryA(m_root.c_str(), nullptr);
        ::CreateDirectoryA(Installed().c_str(), nullptr);
        ::CreateDirectoryA(Custom().c_str(), nullptr);
    }
    ~DataFolders()
    {
        // Files go first, then the two folders, then the root, because RemoveDirectoryA removes
        // only empty directories.
        for (const std::string& folder : {Installed(), Custom()})
        {
            WIN32_FIND_DATAA data;
            // The search handle lives only as long as this if statement, so it is gone before
            // RemoveDirectoryA runs; an open search can keep a directory from being removed. The
            // search also returns "." and "..", for which DeleteFileA simply fails.
            if (const kst::UniqueFindHandle find(::FindFirstFileA((folder + "*").c_str(), &data));
                find)
            {
                do
                    ::DeleteFileA((folder + data.cFileName).c_str());
                while (::FindNextFileA(find.get(), &data));
            }
            ::RemoveDirectoryA(folder.c_str());
        }
        ::RemoveDirectoryA(m_root.c_str());
    }
    [[nodiscard]] std::string Installed() const { return m_root + "installed\\"; }
    [[nodiscard]] std::string Custom() const { return m_root + "custom\\"; }

    // Writes a file whose creation and last-write times are the given file time.
    static std::string Write(const std::string& folder, const char* name, ULONGLONG time)
    {
        const std::string file = folder + name;
        const kst::UniqueFileHandle h(::CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr,
                                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        EXPECT_NE(h.get(), INVALID_HANDLE_VALUE) << file;
        DWORD written = 0;
        // The content is just the first four bytes of the name, "wood" for "wood.tga", so a name
        // needs at least three characters plus its terminator.
        EXPECT_TRUE(::WriteFile(h, name, 4, &written, nullptr));
        FILETIME ft;
        ft.dwLowDateTime = static_cast<DWORD>(time);
        ft.dwHighDateTime = static_cast<DWORD>(time >> 32);
        // The times are set after the write, since writing would move the last-write time to the
        // present.
        EXPECT_TRUE(::SetFileTime(h, &ft, &ft, &ft));
        return file;
    }

private:
    std::string m_root;
};

bool FileExists(const std::string& path)
{
    // Any existing entry counts, a directory as well as a file.
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// "Dec17_2026" for today, written without the C run-time's formatting.
std::string TodaySuffix()
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    char text[32];
    // wMonth counts from 1, hence the subtraction. The day is padded to two digits: 5 March 2026
    // gives "Mar05_2026".
    std::snprintf(text, sizeof text, "%s%02u_%u", months[now.wMonth - 1], now.wDay, now.wYear);
    return text;
}

// Noon of 1 June 2020 as a file time; a second is 10,000,000 units.
constexpr ULONGLONG kInstalledTime = 132355728000000000ULL;
constexpr ULONGLONG kSecond = 10000000ULL;

// Records the notices instead of showing a message box.
class RecordingLocator : public XDataFileLocator
{
public:
    using XDataFileLocator::XDataFileLocator;
    std::vector<std::string> notices;

protected:
    void ShowCustomFileOlder(const CString& message) override { notices.emplace_back(message); }
};

std::string Normal(const std::string& path)
{
    // Expected paths go through CFilePath so that they have the same form as the paths the locator
    // returns.
    return CFilePath(path.c_str()).GetFullPath().GetString();
}

TEST(DataFileLocator, ResolveLocationFindsAnExistingFileInAFolderOrAsAFullPath)
{
    const DataFolders folders;
    const std::string file = DataFolders::Write(folders.Installed(), "wood.tga", kInstalledTime);
    XDataFileLocator locator(nullptr, folders.Installed().c_str(), "", true);
    // The same file is reached three ways: as folder plus name, as a full path with an empty name,
    // and as a full path with a null name.
    EXPECT_STREQ(locator.ResolveLocation(folders.Installed().c_str(), true, "wood.tga", nullptr),
                 Normal(file).c_str());
    EXPECT_STREQ(locator.ResolveLocation(file.c_str(), true, "", nullptr), Normal(file).c_str());
    EXPECT_STREQ(locator.ResolveLocation(file.c_str(), true, nullptr, nullptr),
                 Normal(file).c_str());
}

TEST(DataFileLocator, AMissingFileThatCannotBeDownloadedIsEmptyOrThrowsWhenRequired)
{
    const DataFolders folders;
    XDataFileLocator locator(nullptr, folders.Installed().c_str(), "", false);
    // Nothing listens on the discard port: the download fails at once.
    const char* locations[] = {"http://127.0.0.1:9/textures", folders.Installed().c_str()};
    // A web location and a local folder must fail alike: an empty result when the file is
    // optional, an exception when it is required.
    for (const char* location : locations)
    {
        EXPECT_STREQ(locator.ResolveLocation(location, false, "x.jpg", nullptr), "") << location;
        try
        {
            (void)locator.ResolveLocation(location, true, "x.jpg", nullptr);
            // ADD_FAILURE records the failure without leaving the test, so the other location is
            // still tried.
            ADD_FAILURE() << "no exception for " << location;
        }
        catch (CFileException* e)
        {
            EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
            EXPECT_EQ(e->m_lOsError, -1);
            const std::string name = e->m_strFileName.GetString();
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The next check requires some detail to follow the prefix.
            EXPECT_EQ(name.rfind("x.jpg : ", 0), 0u) << name;
            EXPECT_GT(name.size(), std::string("x.jpg : ").size()) << name;
            // The exception is caught by pointer, so the handler has to release it with Delete.
            e->Delete();
        }
    }
}

TEST(DataFileLocator, ARequiredInstalledFileThatIsMissingThrowsFromResolveCustomFile)
{
    const DataFolders folders;
    DataFolders::Write(folders.Custom(), "wood.tga", kInstalledTime);
    // With the last argument true the installed file is required, and the custom copy written
    // above does not stand in for it. The next test passes false and gets an empty result for the
    // same files.
    RecordingLocator locator(nullptr, folders.Installed().c_str(), folders.Custom().c_str(), true);
    try
    {
        (void)locator.ResolveCustomFile("wood.tga", nullptr);
        ADD_FAILURE() << "no exception";
    }
    catch (CFileException* e)
    {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        e->Delete();
    }
}

TEST(DataFileLocator, CustomCopyIsUsedOnlyWithAnInstalledFileAndWhenNotOlder)
{
    struct Case
    {
        const char* what;
        bool installed;
        bool custom;
        LONGLONG customOffset; // seconds against the installed file
        bool expectCustom;
    };
    // Equal times count as not older, so the custom copy wins a tie. A custom copy without an
    // installed file is not used at all.
    const Case cases[] = {
        {"no custom copy", true, false, 0, false},
        {"custom copy alone", false, true, 0, false},
        {"same time", true, true, 0, true},
        {"custom newer", true, true, 1, true},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case, so files left by one row are removed before the next row uses
        // the same folders.
        const DataFolders folders;
        std::string installed;
        std::string custom;
        if (c.installed)
            installed = DataFolders::Write(folders.Installed(), "wood.tga", kInstalledTime);
        // The offset becomes unsigned in this product. Unsigned arithmetic wraps, so a negative
        // offset would still give an earlier time: -1 yields kInstalledTime minus kSecond.
        if (c.custom)
            custom = DataFolders::Write(folders.Custom(), "wood.tga",
                                        kInstalledTime + c.customOffset * kSecond);
        RecordingLocator locator(nullptr, folders.Installed().c_str(), folders.Custom().c_str(),
                                 false);
        const CString result = locator.ResolveCustomFile("wood.tga", nullptr);
        const std::string expected =
            c.expectCustom ? Normal(custom) : (c.installed ? Normal(installed) : "");
        EXPECT_STREQ(result, expected.c_str()) << c.what;
        EXPECT_TRUE(locator.notices.empty()) << c.what;
        if (c.custom)
        {
            // Whether chosen or passed over, a copy that is not older keeps its name.
            EXPECT_TRUE(FileExists(custom)) << c.what;
        }
    }
}

TEST(DataFileLocator, AnOlderCustomCopyIsRenamedWithTodaysDateAndTheInstalledFileUsed)
{
    // Both runs must rename the copy and return the same paths; the quiet flag suppresses only the
    // notice.
    for (const bool quiet : {false, true})
    {
        const DataFolders folders;
        const std::string installed =
            DataFolders::Write(folders.Installed(), "wood.tga", kInstalledTime);
        // One second older is enough to lose to the installed file.
        const std::string custom =
            DataFolders::Write(folders.Custom(), "wood.tga", kInstalledTime - kSecond);
        RecordingLocator locator(nullptr, folders.Installed().c_str(), folders.Custom().c_str(),
                                 false);
        CString renamedOut;
        CString installedOut;
        const CString result =
            locator.ResolveCustomFile("wood.tga", nullptr, &renamedOut, &installedOut, quiet);

        // The date goes between stem and extension, as in "wood_Dec17_2026.tga".
        const std::string newName = "wood_" + TodaySuffix() + ".tga";
        const std::string renamed = folders.Custom() + newName;
        EXPECT_STREQ(result, Normal(installed).c_str());
        EXPECT_STREQ(installedOut, Normal(installed).c_str());
        EXPECT_STREQ(renamedOut, Normal(renamed).c_str());
        EXPECT_FALSE(FileExists(custom));
        EXPECT_TRUE(FileExists(renamed)) << renamed;
        if (quiet)
        {
            EXPECT_TRUE(locator.notices.empty());
        }
        else
        {
            // ASSERT leaves the test when the count is wrong, so the index below cannot run past
            // an empty list.
            ASSERT_EQ(locator.notices.size(), 1u);
            EXPECT_EQ(locator.notices[0],
                      "Custom file wood.tga is older than installed file.  Installed file will be "
                      "used, custom file will be renamed " +
                          newName + ".");
        }
    }
}

} // namespace
