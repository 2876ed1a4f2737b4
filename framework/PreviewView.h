#pragma once
// CPreviewView: print preview. It takes its frame's client area over (the
// frame hides its bars and panes, OnSetPreviewMode) and shows the pages of a
// print job as they will print: each page is drawn by the print view's own
// print code (OnPrepareDC, OnPrint) into an enhanced metafile whose
// reference device is the printer, with a DC that measures on the printer
// (its attribute handle) and draws into the metafile, and the metafile is
// played onto the screen page. The tool bar along the top pages forward and
// back, shows one or two pages, zooms, prints and closes; closing ends the
// job through the print view's OnEndPrintPreview and gives the frame back
// its view.

#include "framework/Handles.h"
#include "framework/View.h"

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

struct CPrintInfo;

// What the frame hid for the preview, to show again after it.
struct CPrintPreviewState
{
    std::vector<HWND> hiddenWindows;
    CView* pViewActiveOld = nullptr;
    // The frame's pane, which gives its id to the preview while it shows.
    HWND hWndPane = nullptr;
};

class CPreviewView : public CView
{
    DECLARE_DYNAMIC(CPreviewView)

public:
    // The tool bar's height in pixels.
    static constexpr int kToolBarHeight = 30;
    // Zoom steps beyond the whole page: each doubles the page.
    static constexpr int kMaxZoom = 2;

    CPreviewView();
    ~CPreviewView() override;

    // Shows the job of pPrintView (prepared for preview, its printer's DC in
    // the print info's dialog) in pFrame. The preview then owns itself and
    // the job; FALSE when its window could not be made, and the job is
    // ended and the object gone.
    BOOL Start(CFrameWnd* pFrame, CView* pPrintView, std::unique_ptr<CPrintInfo> pInfo);

    void OnDraw(CDC* pDC) override;

    // The tool bar's commands.
    void OnPreviewClose();
    void OnPreviewPrint();
    void OnNextPage();
    void OnPrevPage();
    void OnNumPageChange();
    void OnZoomIn();
    void OnZoomOut();

    // The first page shown, the pages shown at once (1 or 2), the zoom step.
    [[nodiscard]] UINT GetCurrentPage() const noexcept { return m_nCurrentPage; }
    [[nodiscard]] UINT GetPagesShown() const noexcept { return m_nPages; }
    [[nodiscard]] int GetZoom() const noexcept { return m_nZoom; }
    [[nodiscard]] UINT GetMinPage() const;
    [[nodiscard]] UINT GetMaxPage() const;
    [[nodiscard]] CView* GetPrintView() const noexcept { return m_pPrintView; }
    [[nodiscard]] CPrintInfo* GetPrintInfo() const noexcept { return m_pInfo.get(); }
    [[nodiscard]] CWnd* GetToolBar() const noexcept;
    // The page as drawn for the preview, recorded on first use; null for a
    // page outside the job.
    [[nodiscard]] HENHMETAFILE GetPageMetafile(UINT nPage);
    // Where page nPage shows in the client area; empty when it is not shown.
    [[nodiscard]] CRect GetPageRect(UINT nPage) const;

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;
    [[nodiscard]] const CCommandMap* GetCommandMap() const override;

    void OnSize(UINT nType, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

private:
    class CToolBarWnd;

    // The printer page in pixels of the screen at the current zoom.
    [[nodiscard]] CSize PageSize() const;
    void UpdateScrollBars();
    void UpdateToolBar();
    void Scroll(int nBar, UINT nSBCode, UINT nPos);
    // Leaves the preview: the job ends, the frame shows what it hid.
    void EndPreview();

    CFrameWnd* m_pFrame = nullptr;
    CView* m_pPrintView = nullptr;
    std::unique_ptr<CPrintInfo> m_pInfo;
    CPrintPreviewState m_state;
    std::unique_ptr<CToolBarWnd> m_pToolBar;
    std::map<UINT, kst::UniqueEnhMetaFile> m_pages;
    UINT m_nCurrentPage = 1;
    UINT m_nPages = 1;
    int m_nZoom = 0;
    CPoint m_scroll;
    bool m_bEnding = false;
};
