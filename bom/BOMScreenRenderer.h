#pragma once
// CBOMScreenRenderer: the bill of materials as one tall page for the
// product-order view. The page is the view's client area inset by 8 on
// every side and never breaks; the text is 12 points, so a narrow window
// gets a report wider than itself. The finished metafile goes to the view
// with the report's size as its scroll sizes, or, without a view, stays
// with the renderer.

#include "bom/BOMRenderer.h"

#include <utility>

class CBOMAbstractView;

class CBOMScreenRenderer : public CBOMRenderer
{
public:
    static constexpr int kMargin = 8;

    // dc is the view's (or any screen) device context; client its client
    // rectangle.
    CBOMScreenRenderer(HDC dc, const CRect& client, CBOMAbstractView* pView);

    // Without a view: the finished report and its size (right edge and
    // bottom, plus the margin).
    [[nodiscard]] kst::UniqueEnhMetaFile TakeMetafile() noexcept { return std::move(m_metafile); }
    [[nodiscard]] CSize GetReportSize() const noexcept { return m_reportSize; }

protected:
    void EndDocument(int width, int height) override;
    void NewPage(bool) override {}
    [[nodiscard]] bool IsPaged() const override { return false; }
    [[nodiscard]] bool IsPrinter() const override { return false; }

private:
    CBOMAbstractView* m_pView;
    kst::UniqueEnhMetaFile m_metafile;
    CSize m_reportSize{0, 0};
};
