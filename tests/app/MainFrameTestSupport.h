#pragma once
// The program's main frame as File New makes it: an application with the
// program's document template, whose first new document brings the frame up
// with its bars, splitters, views and panes. The application records the
// files it is asked to open; it opens them only when a test lets it.

#include "app/KstDoc.h"
#include "app/MainFrame.h"
#include "framework/DocTemplate.h"
#include "framework/WinApp.h"
#include "tests/kstIO/ScratchFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace kst::frametest
{

class CFrameTestApp : public CWinApp
{
public:
    CFrameTestApp() : CWinApp("Kestrin Main Frame Test") {}

    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override
    {
        opened.emplace_back(lpszFileName != nullptr ? lpszFileName : "");
        return m_bOpenFiles ? CWinApp::OpenDocumentFile(lpszFileName) : nullptr;
    }

    std::vector<std::string> opened;
    bool m_bOpenFiles = false;
};

// Pumps the calling thread's queue until it is empty.
void Pump();

// Saves what the window shows on the screen, its children's pictures
// included, as a bitmap file in the tests' screenshot folder
// (tests/screenshots under the build), for a person to look at.
void SaveScreenshot(HWND hWnd, const std::string& name);

class MainFrameFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the frame with a new, empty document; the profile's placement
    // is whatever the test stored before.
    void OpenFrame();
    // Closes the document and with it the frame.
    void CloseFrame();
    // Opens a copy of the sample office into the frame's document.
    [[nodiscard]] CKstDoc* OpenSample();
    // Makes the 3D view the active view, as a click into it does.
    void ActivateOfficeView();

    // The profile's placement section is emptied.
    void ClearPlacement();
    // A placement of a window that was not maximized, as the profile keeps it.
    void StorePlacement(int left, int top, int width, int height);

    // The control of pane window pPane with the id.
    [[nodiscard]] static HWND Control(CWnd* pPane, int nID);
    [[nodiscard]] static std::string TextOf(HWND hWnd);
    // The window's rectangle in its parent's client coordinates.
    [[nodiscard]] static CRect RectInParent(HWND hWnd);

    CFrameTestApp app;
    CSingleDocTemplate* pTemplate = nullptr;
    CMainFrame* pFrame = nullptr;
    HWND hFrame = nullptr;
    CKstDoc* pDoc = nullptr;
    kstiotest::ScratchFolder scratch;
};

} // namespace kst::frametest
