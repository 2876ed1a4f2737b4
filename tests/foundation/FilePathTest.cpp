/*
 * Checks how CFilePath splits a text into a directory and a file name, joins the two again and
 * moves a folder to a new base. Most cases are text work with literal expectations, so the folders
 * they name need not exist. The last two tests ask the disk about existence, long names and short
 * names, and so they create a real file through TempFolder first. The split and rebase rules are
 * tables, where a new case is one more row.
 */
#include "foundation/FilePath.h"
#include "framework/Handles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace
{

struct SplitCase
{
    const char* fullPath;
    const char* directory;
    const char* fileName;
};

class FilePathSplit : public testing::TestWithParam<SplitCase>
{
};

// Text whose last component has no dot becomes a folder in full, so SetFullPath cannot express a
// file such as README. The two-argument constructor can, as the copy test below shows.
TEST_P(FilePathSplit, SetFullPathSplitsAtTheSeparatorBeforeTheLastDot)
{
    const SplitCase& c = GetParam();
    CFilePath path;
    path.SetFullPath(c.fullPath);
    EXPECT_STREQ(path.GetDirectory(), c.directory);
    EXPECT_STREQ(path.GetFileName(), c.fileName);
}

// In the row with mixed separators the cut falls at the lone backslash after "C:/a", so the file
// name itself keeps a slash. A bare name gives an empty directory, with no slash added.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilePathSplit,
    testing::Values(SplitCase{"C:\\data\\tex\\wood.tga", "C:/data/tex/", "wood.tga"},
                    // The last dot lies in a folder name: all of it is a folder.
                    SplitCase{"C:\\data.old\\wood", "C:/data.old/wood/", ""},
                    SplitCase{"C:\\dir\\README", "C:/dir/README/", ""},
                    SplitCase{"wood.tga", "", "wood.tga"},
                    // A "\" wins over any later "/".
                    SplitCase{"C:/a\\b/c.tga", "C:/a/", "b/c.tga"},
                    SplitCase{"C:/a/b/c.tga", "C:/a/b/", "c.tga"},
                    SplitCase{"C:/a/b/", "C:/a/b/", ""}, SplitCase{"", "", ""}));

TEST(FilePath, SetDirectoryNormalisesSeparatorsAndEndsWithOneSlash)
{
    const char* inputs[] = {"C:\\data\\", "C:/data", "C:\\data", "C:/data/"};
    for (const char* input : inputs)
    {
        CFilePath path;
        path.SetDirectory(input);
        EXPECT_STREQ(path.GetDirectory(), "C:/data/") << input;
    }
    // Empty input is the exception to the closing slash: adding one would turn "no directory" into
    // "/".
    CFilePath empty;
    empty.SetDirectory("");
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(FilePath, FullPathJoinsDirectoryAndFileName)
{
    const CFilePath file("C:\\data", "wood.tga");
    EXPECT_STREQ(file.GetFullPath(), "C:/data/wood.tga");
    // The target starts with text in it, so appending instead of replacing would show.
    CString out = "old";
    // The addresses are compared because the call must hand back the caller's own string, not a
    // copy.
    EXPECT_EQ(&file.CopyFullPath(out), &out);
    EXPECT_STREQ(out, "C:/data/wood.tga");

    const CFilePath folder("C:\\data", "");
    EXPECT_STREQ(folder.GetFullPath(), "C:/data/");
    EXPECT_FALSE(folder.IsEmpty());
    EXPECT_TRUE(CFilePath().IsEmpty());
    EXPECT_STREQ(CFilePath().GetFullPath(), "");
}

TEST(FilePath, AppendAsFolderKeepsTheFileNameAndAsFileReplacesIt)
{
    const CFilePath runtime("C:/rt/", "");
    // A leading separator on the added folder neither doubles the slash nor restarts at the root.
    EXPECT_STREQ(CFilePath(runtime, "/data/texture").GetFullPath(), "C:/rt/data/texture/");
    EXPECT_STREQ(CFilePath(runtime, "data\\texture").GetFullPath(), "C:/rt/data/texture/");

    const CFilePath withName("C:/rt/", "wood.tga");
    // The argument's type picks the meaning: a literal adds a folder, while a CString is joined as
    // a file path. Changing one into the other changes the result without a compile error.
    const CFilePath folderAdded(withName, "sub");
    EXPECT_STREQ(folderAdded.GetDirectory(), "C:/rt/sub/");
    EXPECT_STREQ(folderAdded.GetFileName(), "wood.tga");

    // A string object joins a file path: the base's file name goes.
    const CFilePath fileAdded(withName, CString("\\tex\\oak.bmp"));
    EXPECT_STREQ(fileAdded.GetDirectory(), "C:/rt/tex/");
    EXPECT_STREQ(fileAdded.GetFileName(), "oak.bmp");
}

TEST(FilePath, TitleAndExtensionSplitAtTheLastDot)
{
    CFilePath path("C:/t/", "wood.old.tga");
    EXPECT_STREQ(path.GetFileTitle(), "wood.old");
    EXPECT_STREQ(path.GetExtension(), ".tga");

    CFilePath wood("C:/t/", "wood.tga");
    // Only the part before the last dot is replaced, so "wood" + ".tga" becomes the new title +
    // ".tga".
    wood.SetFileTitle("wood_Dec17_2026");
    EXPECT_STREQ(wood.GetFileName(), "wood_Dec17_2026.tga");

    // Without a dot the whole name is the title, and setting a title must not add a dot.
    CFilePath bare("C:/t/", "wood");
    EXPECT_STREQ(bare.GetFileTitle(), "wood");
    EXPECT_STREQ(bare.GetExtension(), "");
    bare.SetFileTitle("wood_Dec17_2026");
    EXPECT_STREQ(bare.GetFileName(), "wood_Dec17_2026");
}

TEST(FilePath, CopyKeepsPartsWhileAssignmentResplitsTheFullPath)
{
    const CFilePath noExtension("C:/dir/", "README");
    const CFilePath copy(noExtension);
    EXPECT_STREQ(copy.GetFileName(), "README");

    CFilePath assigned;
    // Assignment passes through the joined text "C:/dir/README". Its last component has no dot, so
    // it comes back as a folder, unlike the copy above.
    assigned = noExtension;
    EXPECT_STREQ(assigned.GetDirectory(), "C:/dir/README/");
    EXPECT_STREQ(assigned.GetFileName(), "");

    CFilePath fromText("x/", "y.txt");
    fromText = CString("C:\\data\\wood.tga");
    EXPECT_STREQ(fromText.GetDirectory(), "C:/data/");
    EXPECT_STREQ(fromText.GetFileName(), "wood.tga");

    CFilePath self("C:/data/", "wood.tga");
    // Source and target are one object here, so clearing the target before reading the source
    // would lose the path.
    const CFilePath& alias = self;
    self = alias;
    EXPECT_STREQ(self.GetFullPath(), "C:/data/wood.tga");
}

struct RebaseCase
{
    const char* directory;
    const char* newBase;
    int levels;
    const char* expected;
};

class FilePathRebase : public testing::TestWithParam<RebaseCase>
{
};

// The drive counts as a level. Dropping 2 from "C:/a/b/c/" removes "C:" and "a" and leaves "b/c/";
// keeping 3 of "C:/a/b/c/d/e/" leaves "c/d/e/". With 0 and the base "D:/x/y", which has two
// levels, two are dropped as well. The file name must survive every row.
TEST_P(FilePathRebase, MovesTheFolderKeepingPartOfIt)
{
    const RebaseCase& c = GetParam();
    CFilePath path(c.directory, "wood.tga");
    path.Rebase(c.newBase, c.levels);
    EXPECT_STREQ(path.GetDirectory(), c.expected);
    EXPECT_STREQ(path.GetFileName(), "wood.tga");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilePathRebase,
    testing::Values(
        // Negative: keep that many trailing levels.
        RebaseCase{"C:/a/b/c/d/e/", "D:/base", -3, "D:/base/c/d/e/"},
        RebaseCase{"C:/a/b/c/d/e/", "D:/base", -1, "D:/base/e/"},
        // Fewer levels than asked: all but the first.
        RebaseCase{"C:/a/b/", "D:/base", -5, "D:/base/a/b/"},
        // Positive: drop that many leading levels.
        RebaseCase{"C:/a/b/c/", "D:/base", 2, "D:/base/b/c/"},
        RebaseCase{"C:/a/b/c/", "D:/base", 9, "D:/base/"},
        // Zero: drop as many levels as the new base has below its first character.
        RebaseCase{"C:/a/b/c/", "D:/base", 0, "D:/base/a/b/c/"},
        RebaseCase{"C:/a/b/c/", "D:/x/y", 0, "D:/x/y/b/c/"},
        RebaseCase{"C:/a/b/c/", "D:\\x\\y", 0, "D:/x/y/b/c/"},
        RebaseCase{"", "D:/base", -3, "D:/base/"}));

// A folder of its own under the temporary folder, removed with what is in it.
class TempFolder
{
public:
    TempFolder()
    {
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        // The name depends only on the process id, so test processes running side by side stay
        // apart, but two TempFolder objects in one process would share a folder and must not
        // overlap. The closing backslash lets file names be appended directly.
        m_path = std::string(temp) + "kst_fp_" + std::to_string(::GetCurrentProcessId()) + "\\";
        ::CreateDirectoryA(m_path.c_str(), nullptr);
    }
    ~TempFolder()
    {
        WIN32_FIND_DATAA data;
        // The search handle is scoped to this if, so it is released before the folder is removed;
        // an open search can hold the folder.
        if (const kst::UniqueFindHandle find(::FindFirstFileA((m_path + "*").c_str(), &data)); find)
        {
            // The listing includes "." and "..", on which DeleteFileA simply fails. Subfolders are
            // not emptied, and RemoveDirectoryA needs an empty folder, so tests should put only
            // plain files here.
            do
                ::DeleteFileA((m_path + data.cFileName).c_str());
            while (::FindNextFileA(find.get(), &data));
        }
        ::RemoveDirectoryA(m_path.c_str());
    }
    [[nodiscard]] const std::string& Path() const { return m_path; }
    // Creates an empty file, or empties an existing one, and returns its full path. The handle is
    // released on return, so the tests can query the file freely.
    std::string Write(const char* name) const
    {
        const std::string file = m_path + name;
        const kst::UniqueFileHandle h(::CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr,
                                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        EXPECT_NE(h.get(), INVALID_HANDLE_VALUE) << file;
        return file;
    }

private:
    std::string m_path;
};

TEST(FilePath, ExistsFindsRealFilesOnlyAndRefusesOverlongPaths)
{
    const TempFolder folder;
    const std::string file = folder.Write("wood.tga");
    EXPECT_TRUE(CFilePath(file.c_str()).Exists());
    EXPECT_FALSE(CFilePath((folder.Path() + "oak.tga").c_str()).Exists());

    CFilePath overlong(folder.Path().c_str(), "");
    // The name alone is 260 + 4 = 264 characters, already beyond MAX_PATH before the folder is
    // counted.
    overlong.SetFileName((std::string(MAX_PATH, 'x') + ".tga").c_str());
    EXPECT_FALSE(overlong.Exists());
}

TEST(FilePath, WindowsFormsOfThePath)
{
    const TempFolder folder;
    const std::string file = folder.Write("wood.tga");
    const CFilePath path(file.c_str());
    const CString normal = path.GetNormalizedPath(false);
    EXPECT_EQ(normal.Find('/'), -1);
    EXPECT_STREQ(normal, CString(file.c_str()).GetString());
    // The long form is looked up on disk, so this line needs the file written above.
    EXPECT_STREQ(path.GetNormalizedPath(true), CString(file.c_str()).GetString());

    // The long form of a missing file cannot be had: the plain text stays.
    const CFilePath missing("C:/no/such/folder/", "wood.tga");
    EXPECT_STREQ(missing.GetNormalizedPath(true), "C:\\no\\such\\folder\\wood.tga");
    EXPECT_STREQ(CFilePath().GetNormalizedPath(true), "");

    // The text of a short name depends on whether the volume generates them, so only its presence
    // is checked, and that the short path still reaches the file. For a missing file the short
    // forms are empty, whereas GetNormalizedPath keeps the text.
    EXPECT_FALSE(path.GetShortFileName().IsEmpty());
    EXPECT_TRUE(path.ToShortPath().Exists());
    EXPECT_TRUE(missing.ToShortPath().IsEmpty());
    EXPECT_TRUE(missing.GetShortFileName().IsEmpty());
}

} // namespace
