#pragma once
// CMainFrame: the program's one top-level window. It has no Windows menu:
// a rebar at the top holds the menu bar, the tool bar and the logo. Its
// client area is a fixed arrangement of panes in two splitters: the view
// page pane on the left (the three view tabs over the shown main view), and
// on the right the catalog pane (the side menu of the shown view) above the
// annotation pane. The frame makes and keeps the main views and the panes,
// switches between the view modes, carries the Undo, Redo, zoom, Defaults
// and help commands, opens a file dropped on it and keeps the status-bar
// hint of the mode. For the document it resets the panes, starts a new empty
// layout and takes over the layout of an opened document (IKstDocFrame).
//
// The frame owns the layout that its views show; the views and panes are
// child windows that go with it.

#include "app/DummySplitterWnd.h"
#include "app/KstDocFrame.h"
#include "app/MenuBar.h"
#include "framework/Controls.h"
#include "framework/FrameWnd.h"
#include "framework/Handles.h"
#include "framework/List.h"
#include "framework/ReBar.h"
#include "framework/StatusBar.h"
#include "framework/String.h"
#include "framework/ToolBar.h"
#include "kstIO/WksurfScene.h"

#include <windows.h>

#include <memory>

class C2DView;
class C3DOfficeView;
class CAnnotatePane;
class CCatalog2DMenu;
class CCatalog3DMenu;
class CBOMData;
class CBOMView;
class CCatalogBomMenu;
class CCatalogPane;
class CCmdUI;
class CKestrinPrintView;
class CMainFramePrintSections;
class CView;
class CViewPagePane;
class CWksurf;

struct CPrintPreviewState;

class CMainFrame : public CFrameWnd, public IKstDocFrame
{
    DECLARE_DYNCREATE(CMainFrame)

public:
    enum ViewMode : int
    {
        modePlan = 0,
        modeOffice = 1,
        modeProductOrder = 2,
    };

    // Ids of the frame's bars and of the logo.
    static constexpr UINT kIdToolBar = 59392;
    static constexpr UINT kIdMenuBar = 59392;
    static constexpr UINT kIdStatusBar = 59393;
    static constexpr UINT kIdLogo = 59394;
    static constexpr UINT kIdReBar = 59396;
    static constexpr UINT kIdMainSplitter = 59648;
    // The resources of the tool bar, the menu bar's menu and the logo.
    static constexpr UINT kIdResource = 10;
    static constexpr UINT kIdLogoBitmap = 48;
    static constexpr int kLogoWidth = 270;
    static constexpr int kLogoHeight = 20;
    // The window cannot be made smaller.
    static constexpr int kMinimumWidth = 800;
    static constexpr int kMinimumHeight = 600;

    CMainFrame();
    ~CMainFrame() override;

    // The calling thread's main window when it is a main frame, else null.
    [[nodiscard]] static CMainFrame* GetMainFrame();
    // The view of the main frame's current mode; null without a main frame
    // or in a mode without a view.
    [[nodiscard]] static CView* GetModeView();
    // The 2D, 3D or product-order view for a view mode; null for others.
    [[nodiscard]] CView* GetViewOfMode(int nMode) const;

    // 0 shows the plan and its menu, 1 the 3D office and its menu, 2 the
    // product order and its menu; any other mode is stored but shows nothing
    // new, and its status hint is empty.
    void SetViewMode(int nMode);
    [[nodiscard]] int GetViewMode() const noexcept { return m_nViewMode; }
    // The status bar's pane shows the hint of the current mode.
    void UpdateStatusHint();
    [[nodiscard]] static CString GetStatusHint(int nMode);

    // IKstDocFrame.
    [[nodiscard]] bool HasActiveView() override;
    // Only while a view is active: the 2D menu leaves note mode and its note
    // button is disabled, the view page pane's status texts go blank, and
    // the 3D office turns white.
    void ResetPanes() override;
    // Only once the 3D view exists: a new, empty layout replaces the one
    // shown.
    void CreateScene() override;
    // The layout of an opened document replaces the one shown; the 3D camera
    // is reset, the annotation pane shows the layout's first note and the
    // plan shows all of it.
    void SetWorkSurface(std::unique_ptr<CWksurf> pLayout) override;
    void ClearBOM() override;
    void Enable2DMenu(bool bEnable) override;
    void ShowOpenedOffice(std::unique_ptr<CBOMData> pBillOfMaterials) override;
    [[nodiscard]] bool HasOfficeView() override;
    void SetOfficeLook(COLORREF background, const CPoint3& firstLights, const CPoint3& secondLights,
                       const CPoint3& ambient) override;
    [[nodiscard]] IRenderer* GetOfficeRenderer() override;

    // The frame's windows; null (or empty) until the client area exists.
    [[nodiscard]] C2DView* Get2DView() const noexcept { return m_p2DView; }
    [[nodiscard]] C3DOfficeView* Get3DView() const noexcept { return m_p3DView; }
    [[nodiscard]] CBOMView* GetBOMView() const noexcept { return m_pBOMView; }
    [[nodiscard]] CViewPagePane* GetViewPagePane() const noexcept { return m_pViewPagePane; }
    [[nodiscard]] CCatalogPane* GetCatalogPane() const noexcept { return m_pCatalogPane; }
    [[nodiscard]] CAnnotatePane* GetAnnotatePane() const noexcept { return m_pAnnotatePane; }
    [[nodiscard]] CCatalog2DMenu* Get2DMenu() const noexcept { return m_p2DMenu; }
    [[nodiscard]] CCatalog3DMenu* Get3DMenu() const noexcept { return m_p3DMenu; }
    [[nodiscard]] CCatalogBomMenu* GetBOMMenu() const noexcept { return m_pBOMMenu; }
    [[nodiscard]] CDummySplitterWnd& GetMainSplitter() noexcept { return m_wndSplitter; }
    [[nodiscard]] CDummySplitterWnd& GetRightSplitter() noexcept { return m_wndRightSplitter; }
    [[nodiscard]] CStatusBar& GetStatusBar() noexcept { return m_wndStatusBar; }
    [[nodiscard]] CToolBar& GetToolBar() noexcept { return m_wndToolBar; }
    [[nodiscard]] CReBar& GetReBar() noexcept { return m_wndReBar; }
    [[nodiscard]] CMenuBar& GetMenuBar() noexcept { return m_wndMenuBar; }
    [[nodiscard]] CStatic& GetLogo() noexcept { return m_wndLogo; }
    // The layout the views show; never null once the scene was created.
    [[nodiscard]] CWksurf* GetLayout() const noexcept;
    // The scene the 3D view draws; null until the first scene or layout.
    [[nodiscard]] CWksurfScene* GetScene() const noexcept { return m_pScene.get(); }

    // A plain bitmap of the 32-bit picture laid onto the colour by its
    // alpha: each channel c of a pixel of alpha a becomes
    // (c * a + f * (255 - a)) / 255, f being the colour's channel. A picture
    // without alpha (fewer than 32 bits) is opaque. Null when the source
    // cannot be read.
    [[nodiscard]] static kst::UniqueGdiObject<HBITMAP> BlendOntoColor(HBITMAP hSource,
                                                                      COLORREF crFace);

    // The frame keeps the title and is made without a menu.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr,
                LPCTSTR lpszMenuName = nullptr, DWORD dwExStyle = 0,
                CCreateContext* pContext = nullptr) override;
    // The views and panes of the client area, instead of the template's view.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // The stored place and size; the program shows the window maximized
    // unless the profile says otherwise.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The menu bar sees each message first.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Stores the place and size, clears the active view, then destroys the
    // window.
    BOOL DestroyWindow() override;
    // The shown view and menu are visible when the frame shows: a view may
    // hide itself at its first update.
    void ActivateFrame(int nCmdShow = -1) override;
    // Dropped files are refused while the preview shows.
    void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) override;
    // The preview tool bar's Print closes the preview first, then prints.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The program's print view, made on the first print, page set-up or
    // preview command over the print dialog, the page set-up dialog and the
    // document; it lives until the frame goes.
    [[nodiscard]] CKestrinPrintView* GetPrintView();

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;
    [[nodiscard]] const CCommandMap* GetCommandMap() const override;

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    // Opens the first file dropped, as File Open would; the others are
    // ignored.
    void OnDropFiles(HDROP hDropInfo);
    // The logo is laid onto the new button face, and the panes' labels take
    // the new system colours.
    void OnSysColorChange();

    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);
    void OnViewZoomAll();
    void OnUpdateViewZoomAll(CCmdUI* pCmdUI);
    void OnViewZoomIn();
    void OnUpdateViewZoomIn(CCmdUI* pCmdUI);
    void OnToolsDefaults();
    // Page set-up, print and print preview, through the print view; none
    // of them while the preview shows.
    void OnFilePageSetup();
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    void OnUpdatePrintCommand(CCmdUI* pCmdUI);
    // While the preview shows, closing the window closes the preview.
    void OnClose();
    void OnHelpFinder();
    void OnHelp();

    // Steps of OnCreate.
    [[nodiscard]] bool CreateBars();
    void BuildLogo();
    // The views show the layout, which replaces (and deletes) the one shown
    // before.
    // Into the scene (a new one when asked or when there is none), which
    // frees the previous layout once the views have let go of it.
    void ShowLayout(std::unique_ptr<CWksurf> pLayout, bool bNewScene);
    // The layout's selection changed to the ids.
    void OnSelectionChanged(const CWksurf& layout, const CList<UINT, UINT>& ids);

    int m_nViewMode = modeOffice;
    CDummySplitterWnd m_wndSplitter{CDummySplitterWnd::layoutMain};
    CDummySplitterWnd m_wndRightSplitter{CDummySplitterWnd::layoutRightColumn};
    // The product order's view.
    CBOMView* m_pBOMView = nullptr;
    CCatalogPane* m_pCatalogPane = nullptr;
    CViewPagePane* m_pViewPagePane = nullptr;
    CCatalog3DMenu* m_p3DMenu = nullptr;
    CCatalog2DMenu* m_p2DMenu = nullptr;
    CCatalogBomMenu* m_pBOMMenu = nullptr;
    CAnnotatePane* m_pAnnotatePane = nullptr;
    C3DOfficeView* m_p3DView = nullptr;
    // The 3D view's scene, which owns the layout the views show.
    std::unique_ptr<CWksurfScene> m_pScene;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CReBar m_wndReBar;
    CMenuBar m_wndMenuBar;
    CStatic m_wndLogo;
    kst::UniqueGdiObject<HBITMAP> m_logoBitmap;
    C2DView* m_p2DView = nullptr;
    std::unique_ptr<CMainFramePrintSections> m_pPrintSections;
    std::unique_ptr<CKestrinPrintView> m_pPrintView;
};

// The main frame's views, null without a main frame.
[[nodiscard]] C2DView* GetMain2DView();
[[nodiscard]] C3DOfficeView* GetMain3DView();
[[nodiscard]] CBOMView* GetMainBOMView();
