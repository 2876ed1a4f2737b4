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
