#pragma once
// CKstApp: the program's application object. Start-up brings the outside
// services up in a fixed order, registers the one document template, makes
// the main window with an empty document before anything is opened, retires
// the splash window, and only then carries out what the command line asks
// for. Idle time keeps the status-bar hint in step with the view mode; exit
// shuts down what start-up started.
//
// kst.exe defines the one object of this class (app/main/KstMain.cpp); its
// WinMain runs it through AfxWinMain.

#include "framework/Handles.h"
#include "framework/String.h"
#include "framework/WinApp.h"
#include "render/RendererFactory3D.h"

#include <windows.h>

class CKstApp : public CWinApp
{
public:
    // Help is HTML help from here on.
    CKstApp();
    ~CKstApp() override;
    CKstApp(const CKstApp&) = delete;
    CKstApp& operator=(const CKstApp&) = delete;

    // The start-up sequence; FALSE ends the program.
    [[nodiscard]] BOOL InitInstance() override;
    // Shuts GDI+ down when start-up got that far, then the framework's exit.
    int ExitInstance() override;
    // The status-bar hint of the main frame on every idle pass, then the
    // framework's idle processing, whose answer it gives.
    BOOL OnIdle(LONG lCount) override;

    // The help file: "kestrin.chm" in the program's folder.
    [[nodiscard]] static const CString& GetHelpFile();

    // The 3D renderer factory of the program's views; the "3DRenderer"
    // setting chooses the kind when a renderer is made.
    C3DFactory m_3DFactory;
    // Set once the drawing services are up; exit only ends what start-up
    // started.
    bool m_bStarted = false;

    // GDI+'s token, handed back at exit (0 when it did not start).
    static ULONG_PTR s_gdiplusToken;

protected:
    [[nodiscard]] const CCommandMap* GetCommandMap() const override;

    // Help Topics: the help file's table of contents.
    void OnHelpTopics();
    // Help > About: the About box, modal.
    void OnAppAbout();

private:
    // GDI+ is loaded here and stays loaded while the program runs: the image
    // code binds it only when the application has started it.
    void StartGdiplus();
    void ShutdownGdiplus();

    kst::UniqueModule m_gdiplus;
    // Whether OLE, which hosts the About box's controls, was started here
    // and so is ended at exit.
    bool m_bOleStarted = false;
};
