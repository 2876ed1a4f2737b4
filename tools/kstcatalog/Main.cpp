// kstcatalog menu.xml: shows a catalog menu in a window of its own: the
// title strip of the open menus above, the menu's controls below, and a
// status line. The demonstration command "CDemoCommand" records each run in
// the status line and the window title, so that a person (or a test) sees
// which button ran what. The window is the thread's main window: a flyout's
// choice comes to it with "WM_EXECUTE_COMMAND" and it runs the command.
#include "app/Command.h"
#include "catalog/CatControlFactory.h"
#include "catalog/CatDialog.h"
#include "catalog/CatMenu.h"
#include "catalog/CatTitleView.h"
#include "catalog/CatalogModel.h"
#include "catalog/CatalogView.h"
#include "catalog/CommandTable.h"
#include "catalog/ExecuteCommandQueue.h"
#include "framework/Controls.h"
#include "framework/MessageMap.h"
#include "framework/WinThread.h"
#include "framework/Wnd.h"
#include "render/FontStyleManager.h"

#include <windows.h>

#include <cstdlib>
#include <memory>

namespace
{

constexpr int kStatusHeight = 20;
constexpr int kWidth = 290;
constexpr int kHeight = 560;

// The status line the demonstration command writes to.
CWnd* g_pHost = nullptr;
CStatic* g_pStatus = nullptr;
int g_runs = 0;

void Record(const CString& what)
{
    ++g_runs;
    CString text;
    text.Format("Ran %s (%d)", static_cast<LPCSTR>(what), g_runs);
    if (g_pStatus != nullptr && g_pStatus->GetSafeHwnd() != nullptr)
        g_pStatus->SetWindowText(text);
    if (g_pHost != nullptr && g_pHost->GetSafeHwnd() != nullptr)
        g_pHost->SetWindowText("kstcatalog - " + text);
}

} // namespace

// Runs by recording itself: "Ran <display name> [<arguments>] (<count>)".
class CDemoCommand : public CCommand
{
    DECLARE_DYNCREATE(CDemoCommand)

public:
    int Execute() override
    {
        Record("CDemoCommand");
        return resultSuccess;
    }
    int ExecuteWithArguments(const CString& arguments, const CString& displayName) override
    {
        const CString name = displayName.IsEmpty() ? CString("CDemoCommand") : displayName;
        Record(arguments.IsEmpty() ? name : name + " [" + arguments + "]");
        return resultSuccess;
    }
};
IMPLEMENT_DYNCREATE(CDemoCommand, CCommand)

// The form of the sample catalog's dialog control: a length to type in.
class CDemoForm : public CCatDialog
{
    DECLARE_DYNCREATE(CDemoForm)

public:
    CDemoForm() : CCatDialog("DEMO_FORM") {}
};
IMPLEMENT_DYNCREATE(CDemoForm, CCatDialog)

namespace
{

// The catalog's files live beside the menu file; images under "image".
class CDemoModel : public CCatalogModel
{
public:
    explicit CDemoModel(CFilePath base) : m_base(std::move(base)) {}
    CFilePath GetBaseFolder() const override { return m_base; }

private:
    CFilePath m_base;
};

UINT g_resizeMessage = CatalogResizeSplittersMessage();
UINT g_executeMessage = CExecuteCommandQueue::Message();

// The top-level window: titles above, the catalog below, the status line at
// the bottom.
class CCatalogHost : public CWnd
{
public:
    bool Create(CDemoModel& model)
    {
        if (!CreateEx(0, nullptr, "kstcatalog", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40,
                      kWidth, kHeight, nullptr, nullptr))
            return false;
        m_pTitles = new CCatTitleView;
        m_pView = new CCatalogView;
        m_pStatus = std::make_unique<CStatic>();
        const CRect empty(0, 0, 10, 10);
        if (!m_pTitles->Create(nullptr, "", WS_CHILD | WS_VISIBLE, empty, this, 1) ||
            !m_pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE, empty, this, 2) ||
            !m_pStatus->Create("Ready", WS_CHILD | WS_VISIBLE | SS_LEFT, empty, this, 3))
            return false;
        m_pTitles->SetFocusWindow(m_pView);
        model.AddObserver(m_pTitles);
        model.AddObserver(m_pView);
        g_pStatus = m_pStatus.get();
        Layout();
        return true;
    }

protected:
    const CMessageMap* GetMessageMap() const override
    {
        static constexpr CMsgEntry entries[] = {
            CMsgEntry::On<WM_SIZE, &CCatalogHost::OnSize>(),
            CMsgEntry::On<WM_DESTROY, &CCatalogHost::OnDestroy>(),
            CMsgEntry::Registered<&CCatalogHost::OnResizeSplitters>(g_resizeMessage),
            CMsgEntry::Registered<&CCatalogHost::OnExecuteCommand>(g_executeMessage),
        };
        static const CMessageMap map{CWnd::GetMessageMap(), entries};
        return &map;
    }
    void OnSize(UINT, int, int) { Layout(); }
    void OnDestroy()
    {
        g_pStatus = nullptr;
        // Choices still on their way are not run any more.
        CExecuteCommandQueue::GetInstance().Drop(m_hWnd);
        Default();
        ::PostQuitMessage(0);
    }
    LRESULT OnResizeSplitters(WPARAM, LPARAM)
    {
        Layout();
        return 0;
    }
    LRESULT OnExecuteCommand(WPARAM wParam, LPARAM lParam)
    {
        if (const auto request = CExecuteCommandQueue::GetInstance().Take(m_hWnd, wParam, lParam))
            (void)CCommandTable::GetInstance().ExecuteWithArguments(request->command,
                                                                    request->argument, "");
        return 0;
    }
    // The title strip's drop-down menus are owned by the main window: their
    // choices go on to the titles.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (lParam == 0 && m_pTitles != nullptr && m_pTitles->GetSafeHwnd() != nullptr)
        {
            m_pTitles->SendMessage(WM_COMMAND, wParam, lParam);
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }

private:
    void Layout()
    {
        if (m_pTitles == nullptr || m_pView == nullptr || !m_pStatus)
            return;
        CRect client;
        GetClientRect(&client);
        const int titles = m_pTitles->GetTitlesHeight();
        m_pTitles->MoveWindow(0, 0, client.Width(), titles);
        m_pView->MoveWindow(0, titles, client.Width(), client.Height() - titles - kStatusHeight);
        m_pStatus->MoveWindow(0, client.Height() - kStatusHeight, client.Width(), kStatusHeight);
    }

    CCatTitleView* m_pTitles = nullptr;
    CCatalogView* m_pView = nullptr;
    std::unique_ptr<CStatic> m_pStatus;
};

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand)
{
    if (__argc < 2)
    {
        ::MessageBoxA(nullptr, "Usage: kstcatalog menu.xml", "kstcatalog", MB_OK);
        return 2;
    }
    RegisterCatalogClasses();
    // The buttons' captions are written in this style over the black catalog.
    CFontStyleManager::GetInstance().GetStyle(1).SetTextColor(RGB(255, 255, 255));
    CRuntimeClass::Register({RUNTIME_CLASS(CDemoCommand), RUNTIME_CLASS(CDemoForm)});

    char full[MAX_PATH] = {};
    if (::GetFullPathNameA(__argv[1], MAX_PATH, full, nullptr) == 0)
        return 2;
    const CFilePath file(full);
    CDemoModel model(CFilePath(file.GetDirectory(), ""));
    auto menu = std::make_shared<CCatMenu>();
    menu->SetFile(file);
    menu->SetModel(&model);
    if (!menu->Load() || !file.Exists())
    {
        ::MessageBoxA(nullptr, CString("Unable to load the catalog menu ") + full, "kstcatalog",
                      MB_OK | MB_ICONERROR);
        return 1;
    }

    CCatalogHost host;
    if (!host.Create(model))
        return 1;
    g_pHost = &host;
    CWinThread thread;
    thread.m_bAutoDelete = FALSE;
    thread.m_pMainWnd = &host;
    const CWinThreadScope current(&thread);
    host.ShowWindow(showCommand == SW_HIDE ? SW_SHOWNORMAL : showCommand);
    model.Push(menu, true);

    MSG message;
    while (::GetMessageA(&message, nullptr, 0, 0) > 0)
    {
        CWnd* const pTarget = CWnd::FromHandlePermanent(message.hwnd);
        if (pTarget != nullptr && pTarget->PreTranslateMessage(&message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    g_pHost = nullptr;
    return 0;
}
