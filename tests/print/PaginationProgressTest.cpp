#include "print/PaginationProgress.h"

#include "framework/Wnd.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string WindowText(HWND hWnd)
{
    char text[256] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

} // namespace

TEST(PaginationProgress, RangeZeroWithTheQuestionHasNothingToPrint)
{
    CPaginationProgress progress(0, true);
    CPaginationDlg* pDlg = progress.GetDialog();
    ASSERT_NE(pDlg, nullptr);
    ASSERT_TRUE(::IsWindow(pDlg->GetSafeHwnd()));
    EXPECT_FALSE(progress.WaitForResult(false));
    EXPECT_EQ(WindowText(pDlg->GetSafeHwnd()), "Proceed with printing?");
    EXPECT_EQ(WindowText(::GetDlgItem(pDlg->GetSafeHwnd(), 10050)), "Nothing to print.");
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(pDlg->GetSafeHwnd(), IDOK)));
    EXPECT_EQ(CPaginationProgress::GetCurrent(), &progress);
}

TEST(PaginationProgress, RangeZeroWithoutTheQuestionClosesByItself)
{
    CPaginationProgress progress(0, false);
    EXPECT_FALSE(progress.WaitForResult(true));
    ASSERT_NE(progress.GetDialog(), nullptr);
    EXPECT_EQ(progress.GetDialog()->GetSafeHwnd(), nullptr);
}

TEST(PaginationProgress, CountsPagesAndClosesAfterTheLastStep)
{
    CPaginationProgress progress(5, false);
    HWND hDlg = progress.GetDialog()->GetSafeHwnd();
    ASSERT_NE(hDlg, nullptr);
    progress.PostPageCount(12);
    progress.PostViewUpdate(4);
    EXPECT_FALSE(progress.WaitForResult(false));
    EXPECT_TRUE(::IsWindow(hDlg));
    EXPECT_EQ(WindowText(::GetDlgItem(hDlg, 10050)), "12 pages");
    EXPECT_EQ(progress.GetDialog()->GetPages(), 12);
    progress.PostViewUpdate(5);
    EXPECT_FALSE(progress.WaitForResult(true));
    EXPECT_FALSE(::IsWindow(hDlg));
}

TEST(PaginationProgress, AskingShowsOKWhenThereArePages)
{
    CPaginationProgress progress(1, true);
    HWND hDlg = progress.GetDialog()->GetSafeHwnd();
    progress.PostPageCount(3);
    progress.PostViewUpdate(1);
    EXPECT_FALSE(progress.WaitForResult(false));
    EXPECT_EQ(WindowText(hDlg), "Proceed with printing?");
    HWND hOK = ::GetDlgItem(hDlg, IDOK);
    EXPECT_TRUE(::IsWindowVisible(hOK));
    EXPECT_TRUE(::IsWindowEnabled(hOK));
    ::PostMessageA(hDlg, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(progress.WaitForResult(true));
}

TEST(PaginationProgress, CancelIsReportedAndTheOwnerIsEnabledAgain)
{
    HWND hOwner = ::CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                    nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hOwner, nullptr);
    CWnd owner;
    ASSERT_TRUE(owner.Attach(hOwner));
    // The thread's main window is the owner.
    CWinThread thread;
    CWinThreadScope scope(&thread);
    thread.m_pMainWnd = &owner;
    {
        CPaginationProgress progress(2, true);
        EXPECT_FALSE(::IsWindowEnabled(hOwner));
        ::PostMessageA(progress.GetDialog()->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(progress.WaitForResult(true));
    }
    EXPECT_TRUE(::IsWindowEnabled(hOwner));
    EXPECT_EQ(CPaginationProgress::GetCurrent(), nullptr);
    thread.m_pMainWnd = nullptr;
    (void)owner.Detach();
    ::DestroyWindow(hOwner);
}
