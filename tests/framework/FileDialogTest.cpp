// The system's file dialogs as the program fills them in: the user is
// played by a thread that reads the dialog, types a name and presses a
// button.
#include "framework/FileDialog.h"
#include "framework/Handles.h"
#include "tests/framework/FileDialogTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using kst::test::FileDialogUser;

// Runs CFileDialog modally in a real temporary folder while a FileDialogUser on a second thread
// answers it. Set-up leaves one empty file to be found. A test builds the dialog, then the user,
// then calls DoModal, which blocks until the posted button press arrives. What was shown is
// checked through the user's seen record, what was chosen through the dialog's getters.
class FileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[MAX_PATH] = {};
        ASSERT_GT(::GetTempPathA(MAX_PATH, folder), 0u);
        m_folder = std::string(folder) + "kst file dialog";
        ::CreateDirectoryA(m_folder.c_str(), nullptr);
        m_existing = m_folder + "\\Existing plan.kst";
        // An empty file, closed as set-up ends.
        const kst::UniqueFileHandle existing(::CreateFileA(m_existing.c_str(), GENERIC_WRITE, 0,
                                                           nullptr, CREATE_ALWAYS,
                                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    void TearDown() override
    {
        ::DeleteFileA(m_existing.c_str());
        ::RemoveDirectoryA(m_folder.c_str());
    }

    std::string m_folder;
    std::string m_existing;
};

TEST_F(FileDialogTest, OpenDialogHandsBackTheChosenFile)
{
    // Labels and patterns alternate between the bars, and a double bar ends the list. Just the
    // labels appear in the filter box, so four strings give two entries in seen.filters.
    CFileDialog dialog(TRUE, "kst", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       "Kestrin Files (*.kst)|*.kst|All Files (*.*)|*.*||");
    dialog.m_ofn.lpstrTitle = "Open";
    // Must come before DoModal blocks this thread: the constructor records the current thread id
    // and starts polling for that thread's dialog.
    FileDialogUser user(m_existing.c_str());
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(user.seen.title, "Open");
    EXPECT_EQ(user.seen.filters,
              (std::vector<std::string>{"Kestrin Files (*.kst)", "All Files (*.*)"}));
    EXPECT_EQ(std::string(dialog.GetPathName().GetString()), m_existing);
    EXPECT_EQ(std::string(dialog.GetFileName().GetString()), "Existing plan.kst");
    EXPECT_EQ(std::string(dialog.GetFileExt().GetString()), "kst");
    EXPECT_EQ(std::string(dialog.GetFileTitle().GetString()), "Existing plan");
}

TEST_F(FileDialogTest, SaveDialogAddsTheDefaultExtensionAndCancelChoosesNothing)
{
    const std::string newPlan = m_folder + "\\New plan";
    const struct
    {
        BOOL bOpen;
        const char* proposed;
        std::string typed;
        bool bCancel;
        INT_PTR result;
        std::string path;
    } cases[] = {
        {FALSE, nullptr, newPlan, false, IDOK, newPlan + ".kst"},
        // A typed extension is kept.
        {FALSE, "Untitled.kst", newPlan + ".old", false, IDOK, newPlan + ".old"},
        {FALSE, "Untitled.kst", "", true, IDCANCEL, ""},
        {TRUE, nullptr, "", true, IDCANCEL, ""},
    };
    for (const auto& c : cases)
    {
        CFileDialog dialog(c.bOpen, "kst", c.proposed, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                           "Kestrin Files (*.kst)|*.kst||");
        // A null name is the user's signal to cancel, so the typed text of such a row is not used.
        FileDialogUser user(c.bCancel ? nullptr : c.typed.c_str());
        EXPECT_EQ(dialog.DoModal(), c.result) << c.typed;
        // Tells a dialog that was really shown and answered from a DoModal that came back by
        // itself, which could also yield IDCANCEL.
        EXPECT_TRUE(user.m_bAnswered);
        EXPECT_EQ(user.seen.filters, std::vector<std::string>{"Kestrin Files (*.kst)"});
        if (c.result == IDOK)
            EXPECT_EQ(std::string(dialog.GetPathName().GetString()), c.path);
    }
}

} // namespace
