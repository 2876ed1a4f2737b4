// The recent-file list: its order and size, the same file under another
// case, the menu it fills and its round trip through the profile.
#include "framework/RecentFileList.h"
#include "framework/CommandIds.h"
#include "framework/Handles.h"
#include "framework/WinApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr char kRegistryKey[] = "KestrinFrameworkTests";
constexpr char kSectionPath[] = "Software\\KestrinFrameworkTests\\Kestrin\\Recent File List";

std::vector<std::string> Names(CRecentFileList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetSize(); ++i)
        names.emplace_back(list[i].GetString());
    return names;
}

using kst::UniqueMenu;

struct MenuItem
{
    UINT nID;
    std::string text;
    bool operator==(const MenuItem&) const = default;
};

std::vector<MenuItem> Items(HMENU hMenu)
{
    std::vector<MenuItem> items;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
    {
        char text[256] = {};
        ::GetMenuStringA(hMenu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        items.push_back({::GetMenuItemID(hMenu, i), text});
    }
    return items;
}

TEST(RecentFileListTest, NewestFirstAtMostFourAndOneEntryPerFile)
{
    CRecentFileList list(0, "Recent File List", "File%d", 4);
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"", "", "", ""}));

    for (const char* path : {"C:\\a.kst", "C:\\b.kst", "C:\\c.kst", "C:\\d.kst", "C:\\e.kst"})
        list.Add(path);
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"C:\\e.kst", "C:\\d.kst", "C:\\c.kst", "C:\\b.kst"}));

    // Opened again, under another case and spelling: it moves to the front in
    // the new spelling and nothing drops out.
    list.Add("c:\\PLANS\\..\\C.KST");
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"c:\\C.KST", "C:\\e.kst", "C:\\d.kst", "C:\\b.kst"}));
    list.Add("c:\\C.KST");
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"c:\\C.KST", "C:\\e.kst", "C:\\d.kst", "C:\\b.kst"}));
    // Nothing to add.
    list.Add("");
    list.Add(nullptr);
    EXPECT_EQ(list[0], "c:\\C.KST");

    list.Remove(1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"c:\\C.KST", "C:\\d.kst", "C:\\b.kst", ""}));
    list.Remove(3);
    list.Remove(-1);
    list.Remove(4);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"c:\\C.KST", "C:\\d.kst", "C:\\b.kst", ""}));
}

TEST(RecentFileListTest, RelativePathsAreStoredInFull)
{
    char folder[MAX_PATH] = {};
    ASSERT_GT(::GetCurrentDirectoryA(MAX_PATH, folder), 0u);
    std::string expected = folder;
    if (expected.back() != '\\')
        expected += '\\';
    expected += "plan.kst";

    CRecentFileList list(0, "Recent File List", "File%d", 4);
    list.Add("plan.kst");
    EXPECT_EQ(std::string(list[0].GetString()), expected);
    EXPECT_TRUE(AfxComparePath("plan.kst", expected.c_str()));
    EXPECT_FALSE(AfxComparePath("plan.kst", "plan2.kst"));
}

TEST(RecentFileListTest, LongPathsAreShortenedAfterTheirRoot)
{
    const struct
    {
        const char* path;
        int nMax;
        BOOL bAtLeastName;
        const char* expected;
    } cases[] = {
        {"C:\\Offices\\plan.kst", 30, TRUE, "C:\\Offices\\plan.kst"},
        // 44 characters: the folders nearest the file stay while they fit.
        {"C:\\Projects\\Kestrin\\Offices\\Floor two\\plan.kst", 30, TRUE,
         "C:\\...\\Floor two\\plan.kst"},
        {"\\\\server\\share\\Offices\\North wing\\plan.kst", 30, TRUE,
         "\\\\server\\share\\...\\plan.kst"},
        // Not even the file name fits after the root.
        {"C:\\Offices\\A very long name of an office plan.kst", 30, TRUE,
         "A very long name of an office plan.kst"},
        {"C:\\Offices\\A very long name of an office plan.kst", 30, FALSE, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(AfxAbbreviateName(c.path, c.nMax, c.bAtLeastName).GetString()),
                  c.expected)
            << c.path;
}

TEST(RecentFileListTest, DisplayNamesDropTheCurrentFolder)
{
    CRecentFileList list(0, "Recent File List", "File%d", 4);
    list.Add("C:\\Projects\\Kestrin\\Offices\\Floor two\\plan.kst");
    list.Add("C:\\Work\\Sub\\b.kst");
    list.Add("C:\\Work\\a.kst");

    const char curDir[] = "c:\\work";
    const struct
    {
        int nIndex;
        const char* expected;
    } cases[] = {
        {0, "a.kst"},
        // A file below the current folder is not in it.
        {1, "C:\\Work\\Sub\\b.kst"},
        {2, "C:\\...\\Floor two\\plan.kst"},
    };
    for (const auto& c : cases)
    {
        CString name;
        ASSERT_TRUE(list.GetDisplayName(name, c.nIndex, curDir, lstrlenA(curDir)));
        EXPECT_EQ(std::string(name.GetString()), c.expected);
    }
    CString unused;
    EXPECT_FALSE(list.GetDisplayName(unused, 3, curDir, lstrlenA(curDir)));
}

TEST(RecentFileListTest, FillsTheMenuInPlaceOfItsItems)
{
    UniqueMenu menu(::CreatePopupMenu());
    ASSERT_TRUE(menu);
    ::AppendMenuA(menu.get(), MF_STRING, ID_FILE_OPEN, "&Open...");
    ::AppendMenuA(menu.get(), MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
    ::AppendMenuA(menu.get(), MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu.get(), MF_STRING, ID_APP_EXIT, "E&xit");

    CRecentFileList list(0, "Recent File List", "File%d", 4);
    list.Add("C:\\Plans\\R&D.kst");
    list.Add("C:\\Plans\\Lobby.kst");
    EXPECT_EQ(list.FillMenu(menu.get(), 1), 2);
    const std::vector<MenuItem> filled = {
        {ID_FILE_OPEN, "&Open..."},
        {ID_FILE_MRU_FILE1, "&1 C:\\Plans\\Lobby.kst"},
        {ID_FILE_MRU_FILE2, "&2 C:\\Plans\\R&&D.kst"},
        {0, ""},
        {ID_APP_EXIT, "E&xit"},
    };
    EXPECT_EQ(Items(menu.get()), filled);

    // Filled again after another open: the old items go, the new ones come.
    list.Add("C:\\Plans\\Annex.kst");
    EXPECT_EQ(list.FillMenu(menu.get(), 1), 3);
    std::vector<MenuItem> refilled = filled;
    refilled.insert(refilled.begin() + 1, {ID_FILE_MRU_FILE1, "&1 C:\\Plans\\Annex.kst"});
    refilled[2] = {ID_FILE_MRU_FILE2, "&2 C:\\Plans\\Lobby.kst"};
    refilled[3] = {ID_FILE_MRU_FILE3, "&3 C:\\Plans\\R&&D.kst"};
    EXPECT_EQ(Items(menu.get()), refilled);
}

class RecentFileProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KestrinFrameworkTests");
        app.SetRegistryKey(kRegistryKey);
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KestrinFrameworkTests");
    }

    // The raw text stored under the entry, or "(none)".
    static std::string Stored(const char* entry)
    {
        char text[MAX_PATH] = {};
        DWORD size = sizeof text;
        if (::RegGetValueA(HKEY_CURRENT_USER, kSectionPath, entry, RRF_RT_REG_SZ, nullptr, text,
                           &size) != ERROR_SUCCESS)
            return "(none)";
        return text;
    }

    CWinApp app{"Kestrin"};
};

TEST_F(RecentFileProfileTest, ListRoundTripsThroughTheProfile)
{
    {
        CRecentFileList list(0, "Recent File List", "File%d", 4);
        list.Add("C:\\b.kst");
        list.Add("C:\\a.kst");
        list.WriteList();
    }
    EXPECT_EQ(Stored("File1"), "C:\\a.kst");
    EXPECT_EQ(Stored("File2"), "C:\\b.kst");
    EXPECT_EQ(Stored("File3"), "(none)");

    CRecentFileList read(0, "Recent File List", "File%d", 4);
    read.ReadList();
    EXPECT_EQ(Names(read), (std::vector<std::string>{"C:\\a.kst", "C:\\b.kst", "", ""}));

    // A removed entry leaves no stale value behind.
    read.Remove(0);
    read.WriteList();
    EXPECT_EQ(Stored("File1"), "C:\\b.kst");
    EXPECT_EQ(Stored("File2"), "(none)");
}

} // namespace
