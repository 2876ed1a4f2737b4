#pragma once
// CCommandLineInfo: what the program's command line asks for, as the shell
// writes it: nothing (a new document), a file to open, a file to print on
// the default printer ("/p file") or on a named one ("/pt file printer
// driver port"). CWinApp::ParseCommandLine fills it in, one argument at a
// time, and CWinApp::ProcessShellCommand carries it out.

#include "framework/String.h"

#include <windows.h>

class CCommandLineInfo
{
public:
    enum
    {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing = -1
    };

    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    // One argument. bFlag: it began with '/' or '-', which pszParam no
    // longer holds; bLast: no argument follows.
    virtual void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    int m_nShellCommand = FileNew;

    // The file to open or print.
    CString m_strFileName;
    // Where "/pt" prints.
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

protected:
    void ParseParamFlag(LPCTSTR pszParam);
    void ParseParamNotFlag(LPCTSTR pszParam);
    void ParseLast(BOOL bLast);
};

// Splits a whole command line, the program's own name first as
// GetCommandLineW gives it, the way the system splits it (quotes group,
// backslashes before quotes escape) and hands each argument after the
// program's name to rCmdInfo.ParseParam. Arguments reach it in the ANSI
// code page.
void AfxParseCommandLine(CCommandLineInfo& rCmdInfo, LPCWSTR lpszCommandLine);
