/*
 * Builds the command maps of the test application, document, view and frame, and the fixture that
 * joins the four. Each map chains to the map of its base class and names handlers that write their
 * layer into one journal held by the application, so a test can read there which layer took a
 * command. The window members are usable only after SetUp, and TearDown destroys the window while
 * the application and the document still exist.
 */
#include "FrameTestSupport.h"

namespace kst::wndtest
{

const CCommandMap* CTestApp::GetCommandMap() const
{
    static constexpr CCmdEntry entries[] = {
        CCmdEntry::Command<&CTestApp::OnAppOnly>(ID_TEST_APP_ONLY),
        CCmdEntry::Command<&CTestApp::OnEverywhere>(ID_TEST_EVERYWHERE),
        CCmdEntry::Command<&CTestApp::OnFrameAndApp>(ID_TEST_FRAME_AND_APP),
    };
    static const CCommandMap map{CWinApp::GetCommandMap(), entries};
    return &map;
}

Journal& TheJournal()
{
    // The cast is unchecked: the current application has to be a CTestApp, as the fixture's member
    // is.
    return static_cast<CTestApp*>(AfxGetApp())->journal;
}

const CCommandMap* CTestDoc::GetCommandMap() const
{
    static constexpr CCmdEntry entries[] = {
        CCmdEntry::Command<&CTestDoc::OnDocOnly>(ID_TEST_DOC_ONLY),
        CCmdEntry::Command<&CTestDoc::OnEverywhere>(ID_TEST_EVERYWHERE),
        CCmdEntry::Command<&CTestDoc::OnDocAndFrame>(ID_TEST_DOC_AND_FRAME),
    };
    static const CCommandMap map{CDocument::GetCommandMap(), entries};
    return &map;
}

IMPLEMENT_DYNCREATE(CTestView, CView)

const CCommandMap* CTestView::GetCommandMap() const
{
    // ID_TEST_DISABLED has a command handler next to the update handler that disables it, so a
    // journal entry from OnDisabled shows that the command ran all the same.
    static constexpr CCmdEntry entries[] = {
        CCmdEntry::Command<&CTestView::OnViewOnly>(ID_TEST_VIEW_ONLY),
        CCmdEntry::Command<&CTestView::OnEverywhere>(ID_TEST_EVERYWHERE),
        CCmdEntry::Command<&CTestView::OnDisabled>(ID_TEST_DISABLED),
        CCmdEntry::UpdateUI<&CTestView::OnUpdateDisabled>(ID_TEST_DISABLED),
        CCmdEntry::UpdateUI<&CTestView::OnUpdateChecked>(ID_TEST_CHECKED),
    };
    static const CCommandMap map{CView::GetCommandMap(), entries};
    return &map;
}

const CCommandMap* CTestFrame::GetCommandMap() const
{
    static constexpr CCmdEntry entries[] = {
        CCmdEntry::Command<&CTestFrame::OnFrameOnly>(ID_TEST_FRAME_ONLY),
        CCmdEntry::Command<&CTestFrame::OnEverywhere>(ID_TEST_EVERYWHERE),
        CCmdEntry::Command<&CTestFrame::OnDocAndFrame>(ID_TEST_DOC_AND_FRAME),
        CCmdEntry::Command<&CTestFrame::OnFrameAndApp>(ID_TEST_FRAME_AND_APP),
    };
    static const CCommandMap map{CFrameWnd::GetCommandMap(), entries};
    return &map;
}

CCreateContext FrameFixture::Context()
{
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CTestView);
    context.m_pCurrentDoc = &doc;
    return context;
}

void FrameFixture::SetUp()
{
    doc.SetTitle("Plan");
    pFrame = new CTestFrame;
    CCreateContext context = Context();
    ASSERT_TRUE(
        pFrame->LoadFrame(IDR_TEST_FRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context));
    hFrame = pFrame->GetSafeHwnd();
    pView = dynamic_cast<CTestView*>(pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
    ASSERT_NE(pView, nullptr);
    // Loading the frame can already have written entries through the view's overrides; the tests
    // count from an empty journal.
    app.journal.clear();
}

void FrameFixture::TearDown()
{
    // Not the main window any more: its end does not end a message loop.
    app.m_pMainWnd = nullptr;
    // hFrame stays null when LoadFrame fails, because ASSERT_TRUE leaves SetUp first. A test may
    // also have destroyed the frame itself.
    if (hFrame != nullptr && ::IsWindow(hFrame))
        ::DestroyWindow(hFrame);
    PumpPending();
}

} // namespace kst::wndtest
