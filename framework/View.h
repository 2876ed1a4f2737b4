#pragma once
// CView: a child window that shows a document. It joins its document when
// it is created with a creation context naming one (a frame creates its
// views so) and leaves it when it goes; it draws through OnDraw from
// WM_PAINT, prepares itself in OnInitialUpdate when its document is new or
// opened, and hears OnUpdate when its document changes. Commands reach the
// view when it is its frame's active view, and go on to its document. Views
// live on the heap and delete themselves with their window.

#include "framework/Wnd.h"

#include <windows.h>

class CDC;
class CDocument;
class CFrameWnd;
class CPreviewView;
struct CPrintInfo;

class CView : public CWnd
{
    DECLARE_DYNAMIC(CView)

public:
    ~CView() override;

    [[nodiscard]] CDocument* GetDocument() const noexcept { return m_pDocument; }

    // The view's content; the DC is prepared (OnPrepareDC) already.
    virtual void OnDraw(CDC* pDC) = 0;
    // Before drawing on the screen or a printer page; the base changes
    // nothing.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    // A printed page; the base draws as on the screen.
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);

    // The print loop. OnPreparePrinting sets the page range and answers
    // whether to print: the base prints as DoPreparePrinting says. Then,
    // with the printer's DC: OnBeginPrinting once; for each page OnPrepareDC
    // and OnPrint; OnEndPrinting once at the end, also when the job failed.
    // A print preview ends with OnEndPrintPreview, which ends printing.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView);
    // Finds the printer: for a preview or a direct print the program's
    // printer without asking, else through the print dialog; the printer's
    // DC is then in the print info's dialog. FALSE when cancelled or when
    // there is no printer (the user is told).
    [[nodiscard]] BOOL DoPreparePrinting(CPrintInfo* pInfo);

    // The print commands: print with the dialog, print on the program's
    // printer without it (the shell's print command; a printer named on
    // the command line is used), and show the print preview in the frame
    // (the view's own frame when none is given). The view need not have a
    // window of its own.
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview(CFrameWnd* pFrame = nullptr);
    // The print loop over a prepared job; FALSE when it failed.
    BOOL PrintJob(CPrintInfo& info);

    // The document is new or was opened; the base calls OnUpdate(null, 0,
    // null).
    virtual void OnInitialUpdate();
    // The document changed (CDocument::UpdateAllViews); pSender is the view
    // that changed it. The base repaints the whole view.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    // The view became (bActivate) or stopped being its frame's active view;
    // the base takes the focus when activated.
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    // The frame around the view was activated or deactivated.
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);
    [[nodiscard]] virtual BOOL IsSelected(const CObject* pDocItem) const;

    // The view's own commands, then its document's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The framework's view class; a border becomes a sunken edge.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    CView() noexcept = default;

    // Views are made with new and go with their window.
    void PostNcDestroy() override;
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    // Joins the document of the creation context in lpcs->lpCreateParams.
    int OnCreate(LPCREATESTRUCT lpcs);
    // Stops being its frame's active view.
    void OnDestroy();
    void OnPaint();
    // A click makes the view its frame's active view.
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);

    // Set by CDocument::AddView, cleared by CDocument::RemoveView.
    CDocument* m_pDocument = nullptr;
    friend class CDocument;
};
