/*
 * Formats a Xerces parse error with its kind, file, line and column, hands the text to three
 * outputs and throws the error on, so that a recoverable error ends the parse as a fatal one does.
 */
#include "catalog/DOMTreeErrorReporter.h"

#include "catalog/XMLUtil.h"
#include "log/ErrorLog.h"

#include <windows.h>

#include <cstdio>

void DOMTreeErrorReporter::error(const xercesc::SAXParseException& error)
{
    Report("Error", error);
}

void DOMTreeErrorReporter::fatalError(const xercesc::SAXParseException& error)
{
    Report("Fatal Error", error);
}

void DOMTreeErrorReporter::Report(const char* kind, const xercesc::SAXParseException& error)
{
    const CString message = CXMLUtil::Transcode(DOMString(error.getMessage()));
    const CString file = CXMLUtil::Transcode(DOMString(error.getSystemId()));
    CString text;
    text.Format("%s in file \"%s\", line %d, column %d:\n\t%s\n", kind, static_cast<LPCSTR>(file),
                static_cast<int>(error.getLineNumber()), static_cast<int>(error.getColumnNumber()),
                static_cast<LPCSTR>(message));
    (void)CErrorLog::GetInstance().LogError(text);
    std::puts(text);
    ::OutputDebugStringA(text);
    // Last, so that the text is out before the parse unwinds; whoever starts the parse has to
    // catch SAXParseException.
    throw xercesc::SAXParseException(error);
}
