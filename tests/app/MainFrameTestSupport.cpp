/*
 * Drives the real main frame for the tests, from the profile it starts with to the pictures taken
 * of it. SetUp registers the document template, OpenFrame creates document and window through it
 * and fills pDoc, pFrame and hFrame, and CloseFrame empties them again, so one test can open the
 * frame twice. A placement has to be stored before OpenFrame to affect the starting size.
 */
#include "MainFrameTestSupport.h"

#include "app/KstView.h"
#include "app/OfficeView.h"
#include "framework/Handles.h"
#include "resources/resource.h"
#include "tests/support/BitmapFile.h"
#include "tests/support/DibCanvas.h"

#include <filesystem>

namespace kst::frametest
{

// Returns once the queue is empty, without waiting for later messages. WM_QUIT is taken out like
// the others and does not end the loop.
void Pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// The pixels come from the screen, so another window lying over this one shows in the picture.
void SaveScreenshot(HWND hWnd, const std::string& name)
{
    ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    ::UpdateWindow(hWnd);
    Pump();
    RECT rect{};
    if (!::GetWindowRect(hWnd, &rect))
        return;
    // A maximized window reaches beyond the screen by its borders.
    const RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::IntersectRect(&rect, &rect, &screen);
    // A window from -8 to 1928 on a screen 1920 wide is cut to 0 to 1920; one wholly off the
    // screen leaves an empty rectangle and no picture.
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return;
    const kst::testdoc::DibCanvas picture(width, height, kst::testdoc::DibFormat{});
    if (picture.DC() != nullptr && picture.Bits() != nullptr)
    {
        const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
        ::BitBlt(picture.DC(), 0, 0, width, height, screen.get(), rect.left, rect.top,
                 SRCCOPY | CAPTUREBLT);
    }
    if (picture.Bits() == nullptr)
        return;
    ::GdiFlush();

    char module[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, module, MAX_PATH);
    std::string folder(module, length);
    // C:\out\tests.exe gives C:\out\screenshots.
    folder = folder.substr(0, folder.find_last_of("\\/") + 1) + "screenshots";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    // A picture that cannot be written is left out; the test does not look at it.
    static_cast<void>(kst::testdoc::WriteBitmapFile(folder + "\\" + name + ".bmp", width, height,
                                                    picture.Bits()));
}

void MainFrameFixture::SetUp()
{
    // The key comes first, so that clearing the placement works on the tests' own settings.
    app.SetRegistryKey("Kestrin Tests");
    ClearPlacement();
    pTemplate = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CKstDoc),
                                       RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CKstView));
    app.AddDocTemplate(pTemplate);
}

void MainFrameFixture::TearDown()
{
    CloseFrame();
}

void MainFrameFixture::ClearPlacement()
{
    (void)app.WriteProfileString("Position", nullptr, nullptr);
}

// Maximized is written as 0 because an empty profile opens the window maximized.
void MainFrameFixture::StorePlacement(int left, int top, int width, int height)
{
    (void)app.WriteProfileInt("Position", "Left", left);
    (void)app.WriteProfileInt("Position", "Top", top);
    (void)app.WriteProfileInt("Position", "Width", width);
    (void)app.WriteProfileInt("Position", "Height", height);
    (void)app.WriteProfileInt("Position", "Maximized", 0);
}

void MainFrameFixture::OpenFrame()
{
    app.m_nCmdShow = SW_SHOWNORMAL;
    pDoc = dynamic_cast<CKstDoc*>(pTemplate->OpenDocumentFile(nullptr));
    ASSERT_NE(pDoc, nullptr);
    pFrame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(pFrame, nullptr);
    hFrame = pFrame->GetSafeHwnd();
    Pump();
}

// May run twice, by the test and then by TearDown: the cleared hFrame makes the second call skip
// the closing.
void MainFrameFixture::CloseFrame()
{
    if (hFrame != nullptr && ::IsWindow(hFrame))
        app.CloseAllDocuments(FALSE);
    if (hFrame != nullptr && ::IsWindow(hFrame))
        ::DestroyWindow(hFrame);
    app.m_pMainWnd = nullptr;
    pFrame = nullptr;
    hFrame = nullptr;
    pDoc = nullptr;
    Pump();
}

// Opens a scratch copy, so the sample itself stays unchanged.
CKstDoc* MainFrameFixture::OpenSample()
{
    const std::string copy = scratch.Path("office.kst");
    std::filesystem::copy_file(KST_SAMPLE_DOCUMENT, copy,
                               std::filesystem::copy_options::overwrite_existing);
    auto* pOpened = dynamic_cast<CKstDoc*>(pTemplate->OpenDocumentFile(copy.c_str()));
    Pump();
    return pOpened;
}

void MainFrameFixture::ActivateOfficeView()
{
    pFrame->SetActiveView(pFrame->Get3DView(), FALSE);
}

HWND MainFrameFixture::Control(CWnd* pPane, int nID)
{
    return pPane != nullptr ? ::GetDlgItem(pPane->GetSafeHwnd(), nID) : nullptr;
}

// Text beyond 511 characters is cut off.
std::string MainFrameFixture::TextOf(HWND hWnd)
{
    char text[512] = {};
    ::GetWindowTextA(hWnd, text, static_cast<int>(sizeof(text)));
    return text;
}

// With the parent's client area at (100, 50), a window at screen position (100, 70) gets left 0
// and top 20.
CRect MainFrameFixture::RectInParent(HWND hWnd)
{
    CRect rect;
    ::GetWindowRect(hWnd, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(hWnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

} // namespace kst::frametest
