/*
 * Turns a command line into the fields of a CCommandLineInfo. AfxParseCommandLine splits the text
 * and passes the arguments one by one to ParseParam, which stores a flag or a plain argument and
 * then lets ParseLast settle the final command. Order matters: a printer name is taken only after
 * both the pt flag and a file name.
 */
#include "framework/CommandLineInfo.h"

#include "framework/Handles.h"
#include "framework/StringConversion.h"

#include <shellapi.h>

#include <string>

void CCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast)
{
    if (pszParam == nullptr)
        pszParam = "";
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    // Runs after the argument is stored, so a sole argument "a.txt" is already in m_strFileName
    // when FileNew is turned into FileOpen.
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(LPCTSTR pszParam)
{
    const CString flag(pszParam);
    // Whole flags are compared without regard to case, and a later verb replaces an earlier one.
    if (flag.CompareNoCase("p") == 0)
        m_nShellCommand = FilePrint;
    else if (flag.CompareNoCase("pt") == 0)
        m_nShellCommand = FilePrintTo;
    else if (flag.CompareNoCase("dde") == 0)
        m_nShellCommand = FileDDE;
    else if (flag.CompareNoCase("register") == 0 || flag.CompareNoCase("regserver") == 0)
        m_nShellCommand = AppRegister;
    else if (flag.CompareNoCase("unregister") == 0 || flag.CompareNoCase("unregserver") == 0)
        m_nShellCommand = AppUnregister;
    else if (flag.CompareNoCase("embedding") == 0)
    {
        m_bShowSplash = FALSE;
        m_bRunEmbedded = TRUE;
    }
    else if (flag.CompareNoCase("automation") == 0)
    {
        m_bShowSplash = FALSE;
        m_bRunAutomated = TRUE;
    }
    // Other flags are not the program's and are passed over.
}

void CCommandLineInfo::ParseParamNotFlag(LPCTSTR pszParam)
{
    // The file comes first; "/pt" takes the printer, its driver and its port
    // after it. Anything more is passed over.
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast)
{
    if (!bLast)
        return;
    // A file named without a verb is opened.
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
    // Computed afresh from the two run modes, so an earlier value of m_bShowSplash does not
    // survive the last argument.
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}

void AfxParseCommandLine(CCommandLineInfo& rCmdInfo, LPCWSTR lpszCommandLine)
{
    // CommandLineToArgvW answers an empty string with the path of the running program, so that
    // case ends here.
    if (lpszCommandLine == nullptr || *lpszCommandLine == L'\0')
        return;
    int nArgs = 0;
    LPWSTR* args = ::CommandLineToArgvW(lpszCommandLine, &nArgs);
    if (args == nullptr)
        return;
    // The array is one block the system allocated.
    const kst::UniqueLocalMemory<LPWSTR*> owner(args);
    for (int i = 1; i < nArgs; ++i)
    {
        const std::string arg = kst::AnsiFromWide(args[i]);
        const bool bFlag = !arg.empty() && (arg[0] == '/' || arg[0] == '-');
        // "/p" arrives as "p" with bFlag TRUE. The pointer is into a local string, so ParseParam
        // must copy what it keeps.
        rCmdInfo.ParseParam(arg.c_str() + (bFlag ? 1 : 0), bFlag, i + 1 == nArgs);
    }
}
