// The application object in the test process: its help file and the
// commands it answers itself.
#include "app/KstApp.h"

#include "framework/CmdTarget.h"
#include "framework/CommandIds.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The path is cut before its last slash or backslash, so the folder comes back without a separator
// and the caller adds its own.
std::string ExecutableFolder()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/"));
}

TEST(KstAppTest, HelpIsTheHtmlHelpFileInTheProgramsFolder)
{
    CKstApp app;
    EXPECT_EQ(app.m_eHelpType, afxHTMLHelp);
    EXPECT_EQ(std::string(CKstApp::GetHelpFile().GetString()),
              ExecutableFolder() + "\\kestrin.chm");
}

TEST(KstAppTest, TheApplicationAnswersItsOwnAndTheFrameworksFileCommands)
{
    CKstApp app;
    // By the MFC convention, passing a handler info structure makes OnCmdMsg find the handler
    // without running it, so ID_APP_EXIT can be tried here without ending the test process.
    for (const UINT nID : {UINT{ID_HELP_TOPICS}, UINT{ID_APP_ABOUT}, UINT{ID_FILE_NEW},
                           UINT{ID_FILE_OPEN}, UINT{ID_FILE_PRINT_SETUP}, UINT{ID_APP_EXIT}})
    {
        AFX_CMDHANDLERINFO info;
        EXPECT_TRUE(app.OnCmdMsg(nID, CN_COMMAND, nullptr, &info)) << nID;
        EXPECT_EQ(info.pTarget, &app) << nID;
    }
}

} // namespace
