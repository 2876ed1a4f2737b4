/*
 * Shows the layout's current note in an edit control and writes the user's typing back to the
 * layout. Refresh carries text from the note list to the edit; OnEditUpdate carries it from the
 * edit to the current note and marks the document changed. Refresh, OnEditUpdate and the data
 * exchange share m_bWritingEdit, which keeps text set by the pane itself from being taken for
 * typing.
 */
#include "app/AnnotatePane.h"

#include "app/KstDoc.h"
#include "app/ViewPagePane.h"
#include "framework/DataExchange.h"
#include "framework/MessageBox.h"
#include "kstIO/Wksurf.h"
#include "resources/PaneIds.h"

IMPLEMENT_DYNCREATE(CAnnotatePane, CPaneView)

CAnnotatePane::CAnnotatePane() noexcept : CPaneView(IDD_ANNOTATE_PANE) {}

const CCommandMap* CAnnotatePane::GetCommandMap() const
{
    static constexpr CCmdEntry entries[] = {
        CCmdEntry::Control<&CAnnotatePane::OnEditUpdate>(EN_UPDATE, IDC_ANNOTATION_EDIT),
    };
    static const CCommandMap map{CPaneView::GetCommandMap(), entries};
    return &map;
}

void CAnnotatePane::DoDataExchange(CDataExchange* pDX)
{
    CPaneView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ANNOTATION_TITLE, m_title);
    const bool bWriting = !pDX->m_bSaveAndValidate;
    // Setting an edit's text sends EN_UPDATE before the call returns, so the flag must be up
    // around the transfer. It stays down when the exchange reads the controls, as reading sends no
    // such notice.
    m_bWritingEdit = bWriting;
    DDX_Text(pDX, IDC_ANNOTATION_EDIT, m_strAnnotation);
    m_bWritingEdit = false;
    DDX_Text(pDX, IDC_ANNOTATION_TITLE, m_strTitle);
    DDX_Text(pDX, IDC_ANNOTATION_COUNT, m_strCount);
}

CKstDoc* CAnnotatePane::GetKstDoc() const
{
    return dynamic_cast<CKstDoc*>(GetDocument());
}

CWksurf* CAnnotatePane::GetLayout() const
{
    CKstDoc* pDoc = GetKstDoc();
    return pDoc != nullptr ? pDoc->GetWorkSurface() : nullptr;
}

void CAnnotatePane::OnInitialUpdate()
{
    CPaneView::OnInitialUpdate();
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    m_title.SetSunken(FALSE);
    m_title.SetFontBold(TRUE).SetFontName("Arial").SetFontSize(16);
    m_title.SetBkColor(CViewPagePane::kActiveBackground);
    m_title.SetTextColor(CViewPagePane::kActiveText);
    (void)m_strTitle.LoadString(IDS_ANNOTATION_TITLE);
    m_title.SetWindowText(m_strTitle);
    LayOutFirstTime();
}

void CAnnotatePane::Layout()
{
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    // A client area of 200 by 150 gives an edit 198 wide and 118 high: it reaches the right edge
    // and ends 3 pixels above the bottom.
    if (CWnd* pEdit = GetDlgItem(IDC_ANNOTATION_EDIT))
        pEdit->MoveWindow(2, 29, w - 2, h - 32);
    if (m_title.GetSafeHwnd() != nullptr)
        m_title.MoveWindow(1, 6, w - 1, 20);
}

void CAnnotatePane::Refresh()
{
    m_strAnnotation.Empty();
    if (CWksurf* pLayout = GetLayout())
    {
        CStringList& notes = *pLayout->GetNotes();
        // An empty list has a null head, so the layout then has no current note and the text stays
        // empty.
        const POSITION head = notes.GetHeadPosition();
        pLayout->SetCurrentNotePosition(head);
        if (head != nullptr)
            m_strAnnotation = notes.GetAt(head);
    }
    // The edit shows the note at once: after an open that failed no initial
    // update follows to show it, and the previous document's note would
    // stay.
    if (GetSafeHwnd() != nullptr && GetDlgItem(IDC_ANNOTATION_EDIT) != nullptr)
    {
        m_bWritingEdit = true;
        SetDlgItemText(IDC_ANNOTATION_EDIT, m_strAnnotation);
        m_bWritingEdit = false;
    }
}

void CAnnotatePane::OnEditUpdate()
{
    if (m_bWritingEdit)
        return;
    CKstDoc* pDoc = GetKstDoc();
    CWksurf* pLayout = GetLayout();
    if (pDoc == nullptr || !pDoc->IsLoaded() || pLayout == nullptr)
    {
        (void)AfxMessageBox(IDS_ANNOTATION_NEEDS_FILE);
        m_strAnnotation.Empty();
        // Without the flag, clearing the edit would enter this handler again and show the message
        // a second time.
        m_bWritingEdit = true;
        SetDlgItemText(IDC_ANNOTATION_EDIT, "");
        m_bWritingEdit = false;
        return;
    }
    CStringList& notes = *pLayout->GetNotes();
    // The first typing into an empty list adds a note and makes it current before the typed text
    // is set.
    if (notes.IsEmpty())
        pLayout->SetCurrentNotePosition(notes.AddTail(CString(kEmptyAnnotation)));
    GetDlgItemText(IDC_ANNOTATION_EDIT, m_strAnnotation);
    pLayout->SetCurrentAnnotationText(m_strAnnotation);
    pDoc->SetAnnotationChanged();
}
