// The values the shell sets up before the program runs: its registered
// messages and its shared resource descriptors.
#include "app/ShellStatics.h"

#include "framework/String.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

namespace
{

TEST(KstAppStaticsTest, MessagesAreRegisteredUnderTheirNames)
{
    struct Case
    {
        const UINT& message;
        const char* name;
    };
    const Case cases[] = {
        {WM_UPDATE_PAGES, "WM_UPDATE_PAGES"},
        {WM_UPDATE_VIEW, "WM_UPDATE_VIEW"},
        {WM_EXECUTE_COMMAND, "WM_EXECUTE_COMMAND"},
        {WM_ARE_YOU_ME_KST, "MORVIK_ARE_YOU_ME_KST"},
    };
    for (const Case& c : cases)
    {
        // Registered messages live in the range the system keeps for them.
        EXPECT_GE(c.message, 0xC000u) << c.name;
        EXPECT_EQ(c.message, ::RegisterWindowMessageA(c.name)) << c.name;
    }
}

TEST(KstAppStaticsTest, TheShellHasOneDescriptorPerIdItReaches)
{
    // The ends of the id runs, and the ids just beside them.
    for (const WORD id : {10,    10000, 10019, 10022, 10068, 10071, 10081, 10083, 10085, 10087,
                          10089, 10114, 10116, 10124, 10126, 10150, 32646, 32649, 32932, 57344})
    {
        const ResourceRef* pRef = FindShellResource(id);
        ASSERT_NE(pRef, nullptr) << id;
        EXPECT_EQ(pRef->GetId(), id);
        EXPECT_EQ(FindShellResource(id), pRef) << "one descriptor per id: " << id;
    }
    for (const WORD id : {0, 9, 11, 9999, 10020, 10021, 10069, 10070, 10082, 10084, 10088, 10090,
                          10115, 10125, 10151, 32647, 57345})
        EXPECT_EQ(FindShellResource(id), nullptr) << id;
}

TEST(KstAppStaticsTest, DescriptorsLoadTheProgramsAndTheSystemsResources)
{
    // The document template's string from the program's string table.
    CString templateText;
    ASSERT_TRUE(templateText.LoadString(IDR_MAINFRAME));
    EXPECT_EQ(FindShellResource(IDR_MAINFRAME)->GetString(), templateText);

    // The move and hand cursors come from the system, not the program.
    EXPECT_EQ(FindShellResource(32646)->LoadIcon(), ::LoadCursorA(nullptr, IDC_SIZEALL));
    EXPECT_EQ(FindShellResource(32649)->LoadIcon(), ::LoadCursorA(nullptr, IDC_HAND));
}

} // namespace
