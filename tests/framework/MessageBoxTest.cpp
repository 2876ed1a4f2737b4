// Message boxes in the program's name: the title is the application's name
// (the executable's without an application object), the owner the thread's
// main window, and the framework's error report goes the same way.
#include "framework/MessageBox.h"

#include "framework/Exception.h"
#include "framework/Handles.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"
#include "tests/framework/FrameworkTestResource.h"
#include "tests/support/MessageBoxWatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using kst::testdoc::MessageBoxWatcher;

TEST(AfxMessageBoxTest, TitledByTheApplicationAndOwnedByTheMainWindow)
{
    MessageBoxWatcher watcher;
    EXPECT_EQ(AfxMessageBox("Before the application"), IDOK);

    CString prior;
    ASSERT_TRUE(prior.LoadString(IDS_TEST_PROMPT));
    CFileException failure(CFileException::fileNotFound, -1, "office.kst");
    HWND hMain = nullptr;
    {
        CWinApp app("Kestrin Test");
        const kst::UniqueWindow mainWindow(::CreateWindowExA(0, "STATIC", "main",
                                                             WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                                             nullptr, nullptr, nullptr, nullptr));
        CWnd mainWnd;
        mainWnd.m_hWnd = mainWindow.get();
        ASSERT_NE(mainWnd.m_hWnd, nullptr);
        hMain = mainWnd.m_hWnd;
        app.m_pMainWnd = &mainWnd;

        EXPECT_EQ(AfxMessageBox(IDS_TEST_PROMPT, MB_OK, 0), IDOK);
        EXPECT_EQ(failure.ReportError(), IDOK);

        app.m_pMainWnd = nullptr;
        // Lent by mainWindow, which destroys it.
        mainWnd.m_hWnd = nullptr;
    }

    const auto boxes = watcher.Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, "framework_tests");
    EXPECT_EQ(boxes[0].text, "Before the application");
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[1].caption, "Kestrin Test");
    EXPECT_EQ(boxes[1].text, prior.GetString());
    EXPECT_EQ(boxes[1].owner, hMain);
    EXPECT_EQ(boxes[2].caption, "Kestrin Test");
    EXPECT_EQ(boxes[2].text, failure.GetErrorMessageText().GetString());
    EXPECT_EQ(boxes[2].owner, hMain);
}

} // namespace
