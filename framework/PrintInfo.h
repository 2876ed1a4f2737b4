#pragma once
// CPrintInfo: the state of one print job or print preview, handed to every
// print call of a view. The print dialog in m_pPD holds the printer (its
// device context once made) and the page range: minimum and maximum page of
// the document, and the from and to page the user chose. m_rectDraw is the
// area of the current page to draw in, in device units; m_nCurPage the page
// being printed (counted from 1); m_nOffsetPage the pages that come before
// the part of the document being printed, which a view subtracts to number
// its own pages.
//
// The print info owns the print dialog it makes for itself, and that
// dialog's printer device context; a print dialog put into m_pPD by someone
// else stays theirs.

#include "framework/String.h"
#include "framework/Types.h"

#include <windows.h>

#include <memory>

class CPrintDialog;

struct CPrintInfo
{
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT nMinPage) noexcept;
    void SetMaxPage(UINT nMaxPage) noexcept;
    [[nodiscard]] UINT GetMinPage() const noexcept;
    [[nodiscard]] UINT GetMaxPage() const noexcept;
    [[nodiscard]] UINT GetFromPage() const noexcept;
    [[nodiscard]] UINT GetToPage() const noexcept;
    [[nodiscard]] UINT GetOffsetPage() const noexcept { return m_nOffsetPage; }

    // The dialog of this job: the print info's own, or one put in its place.
    CPrintDialog* m_pPD = nullptr;
    // Print without asking (the shell's print command).
    BOOL m_bDirect = FALSE;
    // The job is a print preview.
    BOOL m_bPreview = FALSE;
    // A view clears it in OnPrepareDC to end the job before the next page.
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    // Pages the preview shows at once (1 or 2; 0 lets the preview choose).
    UINT m_nNumPreviewPages = 0;
    CString m_strPageDesc;
    // Whatever the view keeps with the job.
    LPVOID m_lpUserData = nullptr;
    CRect m_rectDraw;
    UINT m_nOffsetPage = 0;
    // The job's number once StartDoc answered it.
    int m_nJobNumber = 0;

private:
    std::unique_ptr<CPrintDialog> m_ownDialog;
};
