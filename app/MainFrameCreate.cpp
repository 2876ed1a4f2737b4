// The making of the main frame: its place, its bars and logo, and the views
// and panes of its client area.
#include "app/MainFrame.h"

#include "app/KestrinPrintView.h"
#include "app/PrintSections.h"
#include "print/PageSetupDlg.h"
#include "print/PrntDlg.h"

#include "app/AnnotatePane.h"
#include "app/BOMView.h"
#include "app/Catalog2DMenu.h"
#include "app/Catalog3DMenu.h"
#include "app/CatalogBomMenu.h"
#include "app/CatalogPane.h"
#include "app/OfficeView.h"
#include "app/PlanView.h"
#include "app/SelectController.h"
#include "app/ViewPagePane.h"
#include "foundation/AppVersion.h"
#include "foundation/ProgramSettings.h"
#include "foundation/WindowPlacement.h"
#include "framework/CreateObjectAs.h"
#include "framework/Handles.h"
#include "framework/ResourceHandle.h"
#include "framework/WinApp.h"
#include "resources/resource.h"

#include <vector>

namespace
{

// The window ids that views and panes are made with; each takes its pane id
// when it is placed in a splitter.
constexpr UINT kIdNewPane = 1;

// A new window of class T, made as a child of pParent and joined to the
// context's document; null when it could not be made (it has then deleted
// itself).
template <class T>
T* CreateChild(CRuntimeClass* pClass, CWnd* pParent, CCreateContext* pContext)
{
    std::unique_ptr<T> wnd = CreateObjectAs<T>(pClass);
    if (wnd == nullptr)
        return nullptr;
    // The window deletes itself when it goes (PostNcDestroy).
    T* const pWnd = wnd.release();
    if (!pWnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent,
                      kIdNewPane, pContext))
        return nullptr;
    return pWnd;
}

} // namespace

BOOL CMainFrame::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, LPCTSTR, DWORD dwExStyle,
                        CCreateContext* pContext)
{
    // The menu bar shows the menu: the window itself has none.
    return CFrameWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nullptr,
                             dwExStyle, pContext);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    if (LoadWindowPlacement(cs, TRUE))
    {
        if (CWinApp* pApp = AfxGetApp())
            pApp->m_nCmdShow = SW_SHOWMAXIMIZED;
    }
    return TRUE;
}

BOOL CMainFrame::DestroyWindow()
{
    if (m_hWnd != nullptr)
        SaveWindowPlacement(m_hWnd);
    SetActiveView(nullptr);
    // The printing objects go with the views they print, and the page
    // margins reach the profile.
    m_pPrintView.reset();
    CPrntDlg::DestroyInstance();
    CPageSetupDlg::DestroyInstance();
    return CFrameWnd::DestroyWindow();
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!CreateBars())
        return -1;
    CreateScene();

    CString format;
    (void)format.LoadString(IDS_MAINFRAME_TITLE);
    CString title;
    title.Format(format, LPCTSTR(CAppVersion::GetInstance().Format(false, false)));
    SetTitle(title);

    DragAcceptFiles(TRUE);
    RecalcLayout();
    return 0;
}

bool CMainFrame::CreateBars()
{
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                               CRect(0, 0, 0, 0), kIdToolBar) ||
        !m_wndToolBar.LoadToolBar(kIdResource))
        return false;
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY |
                             CBRS_SIZE_DYNAMIC);

    static constexpr UINT indicators[] = {ID_SEPARATOR};
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, kIdStatusBar) ||
        !m_wndStatusBar.SetIndicators(indicators, static_cast<int>(std::size(indicators))))
        return false;

    // The rebar and the bars in it are not vital: the program runs without.
    (void)m_wndReBar.Create(this, RBS_BANDBORDERS,
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP,
                            kIdReBar);
    if (m_wndMenuBar.CreateEx(this, TBSTYLE_FLAT,
                              WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY |
                                  CBRS_SIZE_DYNAMIC,
                              CRect(0, 0, 0, 0), kIdMenuBar))
        (void)m_wndMenuBar.LoadMenu(kIdResource);

    (void)m_wndLogo.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_CENTERIMAGE,
                           CRect(0, 0, kLogoWidth, kLogoHeight), this, kIdLogo);
    BuildLogo();

    if (m_wndReBar.GetSafeHwnd() != nullptr)
    {
        (void)m_wndReBar.AddBar(&m_wndMenuBar, nullptr, nullptr, RBBS_NOGRIPPER);
        (void)m_wndReBar.AddBar(&m_wndToolBar, nullptr, nullptr, RBBS_NOGRIPPER | RBBS_BREAK);
        (void)m_wndReBar.AddBar(&m_wndLogo, nullptr, nullptr, RBBS_FIXEDSIZE | RBBS_FIXEDBMP);
        CReBarCtrl& bands = m_wndReBar.GetReBarCtrl();
        for (UINT nBand = 0; nBand < bands.GetBandCount(); ++nBand)
        {
            bands.MaximizeBand(nBand);
            bands.ShowBand(nBand, TRUE);
        }
    }
    return true;
}

void CMainFrame::BuildLogo()
{
    if (m_wndLogo.GetSafeHwnd() == nullptr)
        return;
    kst::UniqueGdiObject<HBITMAP> source(
        static_cast<HBITMAP>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kIdLogoBitmap),
                                          IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!source)
        return;
    kst::UniqueGdiObject<HBITMAP> logo = BlendOntoColor(source.get(), ::GetSysColor(COLOR_BTNFACE));
    if (!logo)
        return;
    // The static shows the new picture before the old one goes.
    m_wndLogo.SetBitmap(logo.get());
    m_logoBitmap = std::move(logo);
}

kst::UniqueGdiObject<HBITMAP> CMainFrame::BlendOntoColor(HBITMAP hSource, COLORREF crFace)
{
    BITMAP info{};
    if (hSource == nullptr || ::GetObjectA(hSource, sizeof(info), &info) == 0 ||
        info.bmWidth <= 0 || info.bmHeight == 0)
        return {};
    const int width = info.bmWidth;
    const int height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    const bool bHasAlpha = info.bmBitsPixel == 32;

    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<RGBQUAD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));

    const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
    const int nRows = ::GetDIBits(screen.get(), hSource, 0, static_cast<UINT>(height),
                                  pixels.data(), &format, DIB_RGB_COLORS);
    if (nRows != height)
        return {};
    const int faceRed = GetRValue(crFace);
    const int faceGreen = GetGValue(crFace);
    const int faceBlue = GetBValue(crFace);
    for (RGBQUAD& pixel : pixels)
    {
        const int a = bHasAlpha ? pixel.rgbReserved : 255;
        auto blend = [a](int c, int f) { return static_cast<BYTE>((c * a + f * (255 - a)) / 255); };
        pixel.rgbRed = blend(pixel.rgbRed, faceRed);
        pixel.rgbGreen = blend(pixel.rgbGreen, faceGreen);
        pixel.rgbBlue = blend(pixel.rgbBlue, faceBlue);
        pixel.rgbReserved = 0;
    }
    // A bitmap of the screen's format: no alpha left for the static to use.
    return kst::UniqueGdiObject<HBITMAP>(::CreateDIBitmap(screen.get(), &format.bmiHeader, CBM_INIT,
                                                          pixels.data(), &format, DIB_RGB_COLORS));
}

void CMainFrame::OnSysColorChange()
{
    Default();
    BuildLogo();
    SendMessageToDescendants(WM_SYSCOLORCHANGE, 0, 0, TRUE, TRUE);
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    m_p2DView = CreateChild<C2DView>(RUNTIME_CLASS(C2DView), this, pContext);
    m_p3DView = CreateChild<C3DOfficeView>(RUNTIME_CLASS(C3DOfficeView), this, pContext);
    m_pCatalogPane = CreateChild<CCatalogPane>(RUNTIME_CLASS(CCatalogPane), this, pContext);
    m_pViewPagePane = CreateChild<CViewPagePane>(RUNTIME_CLASS(CViewPagePane), this, pContext);
    m_pAnnotatePane = CreateChild<CAnnotatePane>(RUNTIME_CLASS(CAnnotatePane), this, pContext);
    m_p3DMenu = CreateChild<CCatalog3DMenu>(RUNTIME_CLASS(CCatalog3DMenu), this, pContext);
    m_p2DMenu = CreateChild<CCatalog2DMenu>(RUNTIME_CLASS(CCatalog2DMenu), this, pContext);
    m_pBOMMenu = CreateChild<CCatalogBomMenu>(RUNTIME_CLASS(CCatalogBomMenu), this, pContext);
    m_pBOMView = CreateChild<CBOMView>(RUNTIME_CLASS(CBOMView), this, pContext);
    if (m_p2DView == nullptr || m_p3DView == nullptr || m_pCatalogPane == nullptr ||
        m_pViewPagePane == nullptr || m_pAnnotatePane == nullptr || m_p3DMenu == nullptr ||
        m_p2DMenu == nullptr || m_pBOMMenu == nullptr || m_pBOMView == nullptr)
        return FALSE;

    // Only the shown view and menu are visible; the others wait hidden.
    m_p2DView->ShowWindow(SW_HIDE);
    m_pBOMView->ShowWindow(SW_HIDE);
    for (CWnd* pMenu : {static_cast<CWnd*>(m_p3DMenu), static_cast<CWnd*>(m_p2DMenu),
                        static_cast<CWnd*>(m_pBOMMenu)})
    {
        pMenu->ShowWindow(SW_HIDE);
        pMenu->SetParent(m_pCatalogPane);
    }
    // The plan selects from the start, not only once note mode has ended.
    (void)m_p2DView->SetController(CreateSelectController());
    // Note mode ends whenever the plan lets its controller go.
    m_p2DView->SetControllerReleasedHandler(
        [this]
        {
            if (m_p2DMenu != nullptr)
                m_p2DMenu->OnControllerReleased();
        });
    m_pViewPagePane->SetChild(m_p3DView);

    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE | WS_BORDER,
                                    kIdMainSplitter) ||
        !m_wndRightSplitter.CreateStatic(&m_wndSplitter, 2, 1, WS_CHILD | WS_VISIBLE,
                                         static_cast<UINT>(m_wndSplitter.IdFromRowCol(0, 1))))
        return FALSE;
    m_wndRightSplitter.PlacePane(m_pAnnotatePane, 1, 0);
    m_pCatalogPane->SetChild(m_p3DMenu);
    m_wndRightSplitter.PlacePane(m_pCatalogPane, 0, 0);
    m_wndSplitter.PlacePane(m_pViewPagePane, 0, 0);

    // The 3D view navigates with its own controller.
    (void)m_p3DView->SetController(nullptr);
    PrintForceSoftwareRenderSetting.Set(UseHwAccelSetting.Get() != 0);
    m_nViewMode = modeOffice;
    // The shown view is the frame's active view, so that commands reach the
    // document from the start, not only once a view was clicked into.
    SetActiveView(m_p3DView, FALSE);

    m_wndSplitter.ShowWindow(SW_SHOW);
    m_wndSplitter.UpdateWindow();
    return TRUE;
}
