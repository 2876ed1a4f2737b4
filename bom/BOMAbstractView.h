#pragma once
// CBOMAbstractView: the scrolling view that shows a bill of materials. It
// holds the bill of the current document, records it once into an enhanced
// metafile with CBOMScreenRenderer and replays that on every paint; a new
// client width lays it out again. For printing it records every page with
// CBOMPrintRenderer and plays one per printed page. Where the bill and the
// logos come from is the derived view's business (EnsureData).

#include "bom/BOMData.h"
#include "framework/Handles.h"
#include "framework/ScrollView.h"

#include <memory>
#include <vector>

class CBOMAbstractView : public CScrollView
{
    DECLARE_DYNAMIC(CBOMAbstractView)

public:
    ~CBOMAbstractView() override;

    // Drops the screen metafile and repaints the whole window.
    void InvalidateRendering();
    // Deletes the bill of materials, then InvalidateRendering.
    void ClearBOM();

    [[nodiscard]] CBOMData* GetBOMData() const noexcept { return m_pData.get(); }
    // Whether a screen rendering is held.
    [[nodiscard]] bool HasRendering() const noexcept { return static_cast<bool>(m_screen); }
    [[nodiscard]] HENHMETAFILE GetScreenMetafile() const noexcept { return m_screen.get(); }

    // The screen renderer's result: the metafile and the report's size,
    // which become the scroll sizes.
    void AcceptScreenRendering(kst::UniqueEnhMetaFile metafile, CSize reportSize);

    // Printing. RenderPages reloads the bill (ClearBOM, EnsureData), records
    // every page for the printer's drawing rectangle and returns the number
    // of pages (0 without a bill). PlayPage plays page index (0 for the
    // first) at the bounds it was recorded at; an index outside the pages
    // throws CInvalidArgException.
    [[nodiscard]] int RenderPages(HDC printer, const CRect& drawingRect);
    void PlayPage(HDC dc, int index) const;
    [[nodiscard]] const std::vector<kst::UniqueEnhMetaFile>& GetPages() const noexcept
    {
        return m_pages;
    }

    void OnInitialUpdate() override;
    // A change made through another view drops the bill.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    // Records every page for the print info's drawing rectangle on the
    // printer (RenderPages) and makes them the print info's pages: none
    // without a bill.
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // Plays the page of the current page less the offset of the sections
    // printed before this one.
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    // A right button release opens nothing here.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Makes sure the bill of materials is there (read from the document when
    // it is null) and attaches the logos.
    virtual void EnsureData() = 0;

    // Plays a metafile at the rectangle of its header's bounds.
    static void PlayAtBounds(HDC dc, HENHMETAFILE metafile);

protected:
    CBOMAbstractView() noexcept = default;

    [[nodiscard]] const CMessageMap* GetMessageMap() const override;
    void OnSize(UINT nType, int cx, int cy);
    // The 32-bit tracking position replaces the message's 16-bit one.
    void OnVScroll(UINT nSBCode, UINT nPos, HWND hScrollBar);

    std::unique_ptr<CBOMData> m_pData;

private:
    kst::UniqueEnhMetaFile m_screen;
    std::vector<kst::UniqueEnhMetaFile> m_pages;
    bool m_bRendering = false;
    int m_nRenderedWidth = 0;
};
