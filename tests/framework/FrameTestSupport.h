#pragma once
// A frame with a view on a document, inside an application, each layer with
// its own commands, for the tests of command routing, update-UI, frames and
// views. Every handler writes the layer it belongs to into the application's
// journal.

#include "framework/Document.h"
#include "framework/FrameWnd.h"
#include "framework/View.h"
#include "framework/WinApp.h"

#include "FrameworkTestResource.h"
#include "WndTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kst::wndtest
{

// Commands handled by two layers: the first in routing order wins.
constexpr UINT ID_TEST_DOC_AND_FRAME = 32010;
constexpr UINT ID_TEST_FRAME_AND_APP = 32011;

class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp("Kestrin Frame Test") {}

    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override
    {
        opened.emplace_back(lpszFileName);
        return nullptr;
    }

    Journal journal;
    std::vector<std::string> opened;

protected:
    const CCommandMap* GetCommandMap() const override;
    void OnAppOnly() { journal.push_back("application"); }
    void OnEverywhere() { journal.push_back("application"); }
    void OnFrameAndApp() { journal.push_back("application"); }
};

// The journal of the application of the calling thread.
Journal& TheJournal();

class CTestDoc : public CDocument
{
public:
    CTestDoc() { m_bAutoDelete = FALSE; }
    // A title change the frames are not told of.
    void RenameQuietly(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }

protected:
    const CCommandMap* GetCommandMap() const override;
    void OnDocOnly() { TheJournal().push_back("document"); }
    void OnEverywhere() { TheJournal().push_back("document"); }
    void OnDocAndFrame() { TheJournal().push_back("document"); }
};

class CTestView : public CView
{
    DECLARE_DYNCREATE(CTestView)

public:
    void OnDraw(CDC* pDC) override
    {
        TheJournal().push_back(pDC != nullptr && pDC->GetSafeHdc() != nullptr ? "draw"
                                                                              : "draw without DC");
    }
    void OnPrepareDC(CDC*, CPrintInfo*) override { TheJournal().push_back("prepare dc"); }
    void OnInitialUpdate() override
    {
        TheJournal().push_back("initial update");
        CView::OnInitialUpdate();
    }
    void OnUpdate(CView*, LPARAM lHint, CObject*) override
    {
        TheJournal().push_back("update " + std::to_string(lHint));
    }
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override
    {
        TheJournal().push_back((bActivate ? "activate " : "deactivate ") +
                               std::to_string(GetDlgCtrlID()));
        CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    }

protected:
    const CCommandMap* GetCommandMap() const override;
    void OnViewOnly() { TheJournal().push_back("view"); }
    void OnEverywhere() { TheJournal().push_back("view"); }
    void OnDisabled() { TheJournal().push_back("view ran a disabled command"); }
    void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
};

class CTestFrame : public CFrameWnd
{
protected:
    const CCommandMap* GetCommandMap() const override;
    void OnFrameOnly() { TheJournal().push_back("frame"); }
    void OnEverywhere() { TheJournal().push_back("frame"); }
    void OnDocAndFrame() { TheJournal().push_back("frame"); }
    void OnFrameAndApp() { TheJournal().push_back("frame"); }
};

// An application with a frame loaded from the test resources, showing one
// CTestView (AFX_IDW_PANE_FIRST) of a CTestDoc titled "Plan".
class FrameFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The view class of the frame's context; the fixture's context names
    // it and the document.
    CCreateContext Context();

    CTestApp app;
    CTestDoc doc;
    CTestFrame* pFrame = nullptr;
    CTestView* pView = nullptr;
    HWND hFrame = nullptr;
};

} // namespace kst::wndtest
