// Views: joining and leaving their document, drawing from WM_PAINT, updates
// from the document, and becoming the active view.
#include "FrameTestSupport.h"

using namespace kst::wndtest;

namespace
{

// Two views of one document in one frame: pView from the base fixture and pSecond, so a test can
// tell the sender of a change, or the active view, from the other.
class ViewTest : public FrameFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, as the frame and document it provides are used below.
        FrameFixture::SetUp();
        CCreateContext context = Context();
        pSecond = dynamic_cast<CTestView*>(pFrame->CreateView(&context, AFX_IDW_PANE_FIRST + 1));
        ASSERT_NE(pSecond, nullptr);
        pFrame->InitialUpdateFrame(&doc, FALSE);
        // Last, so that a test's journal holds only what the test itself caused.
        app.journal.clear();
    }

    int ViewCount() const
    {
        int n = 0;
        // GetNextView moves pos on and makes it null after the last view, which ends the loop.
        for (POSITION pos = doc.GetFirstViewPosition(); pos != nullptr; ++n)
            (void)doc.GetNextView(pos);
        return n;
    }

    CTestView* pSecond = nullptr;
};

} // namespace

TEST_F(ViewTest, ViewsMadeWithAContextJoinItsDocument)
{
    EXPECT_EQ(ViewCount(), 2);
    EXPECT_EQ(pView->GetDocument(), &doc);
    EXPECT_EQ(pSecond->GetDocument(), &doc);
    EXPECT_EQ(pSecond->GetParentFrame(), pFrame);
}

TEST_F(ViewTest, AViewThatGoesLeavesItsDocumentAndItsFrame)
{
    ASSERT_EQ(pFrame->GetActiveView(), pView);
    pView->DestroyWindow();
    EXPECT_EQ(ViewCount(), 1);
    EXPECT_EQ(pFrame->GetActiveView(), nullptr);
    EXPECT_EQ(pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE), nullptr);
}

TEST_F(ViewTest, TheDocumentsChangesReachTheOtherViews)
{
    doc.UpdateAllViews(pView, 7);
    // A single entry: pView is named as the sender and is skipped, so only pSecond reports the
    // hint 7.
    EXPECT_EQ(app.journal, Journal{"update 7"});
}

TEST_F(ViewTest, APaintPreparesTheDeviceContextThenDraws)
{
    pFrame->ShowWindow(SW_SHOWNORMAL);
    pFrame->RecalcLayout();
    // Paints left over from showing the window are worked off before the journal is cleared, or
    // they could add entries of their own.
    PumpPending();
    app.journal.clear();
    pView->Invalidate();
    // Sends WM_PAINT at once, so no message loop is needed before the check.
    pView->UpdateWindow();
    EXPECT_EQ(app.journal, (Journal{"prepare dc", "draw"}));
}

TEST_F(ViewTest, AClickMakesAViewTheActiveOne)
{
    pSecond->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(hFrame),
                         MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(pFrame->GetActiveView(), pSecond);
    // The old view is told before the new one.
    EXPECT_EQ(app.journal, (Journal{"deactivate " + std::to_string(AFX_IDW_PANE_FIRST),
                                    "activate " + std::to_string(AFX_IDW_PANE_FIRST + 1)}));
    // Commands follow the active view.
    app.journal.clear();
    pFrame->SendMessage(WM_COMMAND, ID_TEST_VIEW_ONLY, 0);
    EXPECT_EQ(app.journal, Journal{"view"});
}
