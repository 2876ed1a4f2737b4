#pragma once
// CProxyPrintView<T>: a section whose content is printed by a live view of
// the program, of type T, through the view's own print calls. The view sees
// the drawing rectangle without header and footer; with the clip flag its
// drawing is kept inside it, so that it never runs into the footer. The
// section does not own the view.

#include "framework/DC.h"
#include "framework/GdiObjects.h"
#include "framework/PrintInfo.h"
#include "framework/View.h"
#include "print/DefaultPrintView.h"

template <class T>
class CProxyPrintView : public CDefaultPrintView
{
public:
    CProxyPrintView(T* pView, UINT nTitleID, bool bHasHeader, bool bHasFooter, bool bClip)
        : CDefaultPrintView(nTitleID, bHasHeader, false, bHasFooter), m_pView(pView), m_bClip(bClip)
    {
    }

    void BeginPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        CDefaultPrintView::BeginPrinting(pDC, pInfo);
        if (m_pView != nullptr)
            AsView()->OnBeginPrinting(pDC, pInfo);
    }
    void PrepareDC(CDC* pDC, CPrintInfo* pInfo) override
    {
        if (m_pView != nullptr)
            AsView()->OnPrepareDC(pDC, pInfo);
    }
    void PrintPage(CDC* pDC, CPrintInfo* pInfo) override
    {
        if (m_pView != nullptr)
        {
            // Both handles measure and draw in the printer's device units
            // here (a preview records in them too), so the rectangle clips
            // as it is.
            if (m_bClip)
                (void)pDC->IntersectClipRect(&pInfo->m_rectDraw);
            AsView()->OnPrint(pDC, pInfo);
            if (m_bClip)
                (void)pDC->SelectClipRgn(nullptr);
        }
        CDefaultPrintView::PrintPage(pDC, pInfo);
    }
    void EndPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        if (m_pView != nullptr)
            AsView()->OnEndPrinting(pDC, pInfo);
    }
    void EndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override
    {
        if (m_pView != nullptr)
            AsView()->OnEndPrintPreview(pDC, pInfo, point, pView);
    }
    [[nodiscard]] bool HasView() override { return true; }

    [[nodiscard]] T* GetView() const noexcept { return m_pView; }

private:
    // The view's print calls are the framework view's, whatever T makes of
    // their access.
    [[nodiscard]] CView* AsView() const noexcept { return m_pView; }

    T* m_pView;
    bool m_bClip;
};
