#include "app/ViewPagePane.h"

#include "app/Catalog2DMenu.h"
#include "app/MainFrame.h"
#include "foundation/LocaleFormat.h"
#include "framework/DataExchange.h"
#include "resources/PaneIds.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_DYNCREATE(CViewPagePane, CPaneView)

namespace
{

struct LeadTimeText
{
    const char* code;
    UINT nIDText;
};

constexpr LeadTimeText kLeadTimeTexts[] = {
    {"(std)", IDS_LEAD_TIME_STANDARD},  {"(5)", IDS_LEAD_TIME_5_DAYS},
    {"(7)", IDS_LEAD_TIME_SMB_10_DAYS}, {"(10)", IDS_LEAD_TIME_10_DAYS},
    {"(20)", IDS_LEAD_TIME_20_DAYS},    {"(99)", IDS_LEAD_TIME_ASSIGNED},
};

CString LoadText(UINT nID)
{
    CString text;
    (void)text.LoadString(nID);
    return text;
}

} // namespace

CViewPagePane::CViewPagePane() noexcept : CPaneView(IDD_VIEW_PAGE_PANE) {}

const CMessageMap* CViewPagePane::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_ERASEBKGND, &CViewPagePane::OnEraseBkgnd>(),
    };
    static const CMessageMap map{CPaneView::GetMessageMap(), entries};
    return &map;
}

const CCommandMap* CViewPagePane::GetCommandMap() const
{
    static constexpr CCmdEntry entries[] = {
        CCmdEntry::CommandRange<&CViewPagePane::OnTab>(IDC_TAB_SELECT_2D, IDC_TAB_PRODUCT_ORDER),
    };
    static const CCommandMap map{CPaneView::GetCommandMap(), entries};
    return &map;
}

void CViewPagePane::DoDataExchange(CDataExchange* pDX)
{
    CPaneView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TAB_SELECT_2D, m_tabSelect2D);
    DDX_Control(pDX, IDC_TAB_VIEW_3D, m_tabView3D);
    DDX_Control(pDX, IDC_TAB_PRODUCT_ORDER, m_tabProductOrder);
}

COLORREF CViewPagePane::InactiveBackground()
{
    static const COLORREF crInactive = ::GetSysColor(COLOR_SCROLLBAR);
    return crInactive;
}

void CViewPagePane::ShowTabActive(CLabel& label, bool bActive)
{
    label.SetSunken(!bActive);
    label.SetBkColor(bActive ? kActiveBackground : InactiveBackground());
    label.SetTextColor(bActive ? kActiveText : kInactiveText);
}

void CViewPagePane::OnInitialUpdate()
{
    CPaneView::OnInitialUpdate();
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    for (CLabel* pLabel : {&m_tabSelect2D, &m_tabView3D, &m_tabProductOrder})
        pLabel->SetFontBold(TRUE).SetFontName("Arial").SetFontSize(16);
    // The frame starts with the 3D office.
    ShowTabActive(m_tabSelect2D, false);
    ShowTabActive(m_tabView3D, true);
    ShowTabActive(m_tabProductOrder, false);
    LayOutFirstTime();
}

void CViewPagePane::Layout()
{
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    const int a = w / 3;
    if (m_pChild != nullptr && m_pChild->GetSafeHwnd() != nullptr)
        m_pChild->MoveWindow(0, kTabHeight, w, h - kTabHeight - kStatusHeight);
    auto place = [this](int nID, int x, int y, int cx, int cy)
    {
        if (CWnd* pControl = GetDlgItem(nID))
            pControl->MoveWindow(x, y, cx, cy);
    };
    place(IDC_TAB_VIEW_3D, 0, 0, a, kTabHeight);
    place(IDC_TAB_SELECT_2D, a, 0, a, kTabHeight);
    place(IDC_TAB_PRODUCT_ORDER, 2 * a, 0, a + 2, kTabHeight);
    place(IDC_STATUS_MODE, 0, h - kStatusHeight, a, kStatusHeight);
    place(IDC_STATUS_VALUE, a, h - kStatusHeight, a, kStatusHeight);
    place(IDC_STATUS_LEAD_TIME, 2 * a, h - kStatusHeight, a, kStatusHeight);
}

BOOL CViewPagePane::OnEraseBkgnd(CDC* pDC)
{
    // The tabs and the status texts cover their strips, and the shown view
    // the room between them.
    if (m_pChild != nullptr && m_pChild->GetSafeHwnd() != nullptr &&
        (m_pChild->GetStyle() & WS_VISIBLE) != 0)
        return TRUE;
    // A mode without a view of its own shows the pane's background there,
    // not what the view shown before left on the screen.
    CRect room;
    GetClientRect(&room);
    room.top = kTabHeight;
    room.bottom -= kStatusHeight;
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&room);
    const BOOL erased = static_cast<BOOL>(Default());
    pDC->RestoreDC(saved);
    return erased;
}

void CViewPagePane::OnTab(UINT nID)
{
    ShowTabActive(m_tabSelect2D, nID == IDC_TAB_SELECT_2D);
    ShowTabActive(m_tabView3D, nID == IDC_TAB_VIEW_3D);
    ShowTabActive(m_tabProductOrder, nID == IDC_TAB_PRODUCT_ORDER);
    CRect strip;
    GetClientRect(&strip);
    strip.bottom = kTabHeight;
    RedrawWindow(&strip, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);

    CMainFrame* pFrame = CMainFrame::GetMainFrame();
    if (pFrame == nullptr)
        return;
    // Note mode belongs to the plan: the other views end it.
    if (nID != IDC_TAB_SELECT_2D)
    {
        if (CCatalog2DMenu* pMenu = pFrame->Get2DMenu())
            pMenu->ResetSelectMode();
    }
    switch (nID)
    {
    case IDC_TAB_SELECT_2D:
        pFrame->SetViewMode(CMainFrame::modePlan);
        break;
    case IDC_TAB_VIEW_3D:
        pFrame->SetViewMode(CMainFrame::modeOffice);
        break;
    default:
        pFrame->SetViewMode(CMainFrame::modeProductOrder);
        break;
    }
}

void CViewPagePane::SetValue(double dValue)
{
    m_dValue = dValue;
    const bool bNone = dValue == 0.0 || dValue == kNoValue;
    SetDlgItemText(IDC_STATUS_VALUE, bNone ? "" : LPCTSTR(FormatAmountWithCode(dValue)));
}

void CViewPagePane::SetLeadTimeCode(const CString& strCode)
{
    m_strLeadTimeCode = strCode;
    CString text = strCode;
    for (const LeadTimeText& entry : kLeadTimeTexts)
    {
        if (std::strcmp(strCode.GetString(), entry.code) == 0)
        {
            text = LoadText(entry.nIDText);
            break;
        }
    }
    SetDlgItemText(IDC_STATUS_LEAD_TIME, text);
}

void CViewPagePane::SetStatusMode(int nMode)
{
    switch (nMode)
    {
    case 1:
        SetDlgItemText(IDC_STATUS_MODE, LoadText(IDS_COMPLETE_OFFICE));
        break;
    case 2:
        SetDlgItemText(IDC_STATUS_MODE, LoadText(IDS_PARTIAL_OFFICE));
        break;
    default:
        SetDlgItemText(IDC_STATUS_MODE, "");
        nMode = 0;
        break;
    }
    m_nStatusMode = nMode;
}

void CViewPagePane::EnableProductOrderTab(BOOL bEnable)
{
    if (CWnd* pTab = GetDlgItem(IDC_TAB_PRODUCT_ORDER))
        pTab->EnableWindow(bEnable);
}
