/*
 * Runs the XML library for the catalog: starts and stops it, makes sources, parses them and
 * converts strings between the ANSI code page and the library's 16-bit characters. A source from
 * one of the two factory methods goes to Parse, which hands back the parser with its document or
 * logs the failure. Parsing depends on m_initialised, which is set only when the library has
 * started.
 */
#include "catalog/XMLUtil.h"

#include "catalog/DOMTreeErrorReporter.h"
#include "framework/Exception.h"
#include "framework/File.h"
#include "log/ErrorLog.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

std::basic_string<XMLCh> Widen(const CString& text)
{
    // The first call only measures. The length is passed explicitly, so no terminator is counted;
    // the string adds its own. Empty text gives length 0 and an empty result.
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), nullptr, 0);
    std::basic_string<XMLCh> wide(static_cast<std::size_t>(length > 0 ? length : 0), XMLCh{0});
    if (length > 0)
        ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(),
                              reinterpret_cast<LPWSTR>(wide.data()), length);
    return wide;
}

// A library string released through the library, as a CString.
CString Released(char* text)
{
    CString result(text != nullptr ? text : "");
    // Comes after the copy, because the library's allocator made the text and must free it.
    xercesc::XMLString::release(&text);
    return result;
}

CString MessageOf(const xercesc::XMLException& error)
{
    // Transcode converts through Windows rather than the library, so a message can be read even
    // when the library failed to start.
    return CXMLUtil::Transcode(DOMString(error.getMessage()));
}

bool IsSpace(char c) noexcept
{
    // Plain char may be signed; as unsigned, bytes above 127 cannot pass for small or negative
    // values.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 128 && (byte == ' ' || (byte >= '\t' && byte <= '\r'));
}

} // namespace

char* TrimWhiteSpace(char* text)
{
    if (text == nullptr)
        return nullptr;
    // Stops at the terminator at the latest, as that is no white space. Text of blanks only
    // therefore ends up empty, with end equal to text.
    while (IsSpace(*text))
        ++text;
    char* end = text + std::char_traits<char>::length(text);
    while (end > text && IsSpace(end[-1]))
        --end;
    *end = '\0';
    // May point into the middle of the buffer, so it must not be used to free it.
    return text;
}

CXMLUtil::CXMLUtil()
{
    Initialize();
}

CXMLUtil::~CXMLUtil()
{
    Terminate();
}

void CXMLUtil::Initialize()
{
    if (m_initialised)
        return;
    // The library is linked into the program and allocates from its heap:
    // its strings are released through the library itself.
    try
    {
        xercesc::XMLPlatformUtils::Initialize();
        m_initialised = true;
    }
    catch (const xercesc::XMLException& error)
    {
        (void)CErrorLog::GetInstance().LogError(
            "Error during Xerces-c Initialization.\n Exception message: " + MessageOf(error));
    }
}

void CXMLUtil::Terminate()
{
    if (!m_initialised)
        return;
    try
    {
        xercesc::XMLPlatformUtils::Terminate();
    }
    catch (const xercesc::XMLException& error)
    {
        (void)CErrorLog::GetInstance().LogError(
            "Error during Xerces-c Terminate.\n Exception message: " + MessageOf(error));
    }
    catch (CException* error)
    {
        (void)CErrorLog::GetInstance().LogError(
            "CException Error in XMLPlatformUtils::Terminate() - " +
            error->GetErrorMessageText().Left(256));
        // A CException is thrown by pointer and has to be deleted by its catcher, after its text
        // has been read.
        error->Delete();
    }
    catch (...)
    {
        (void)CErrorLog::GetInstance().LogError("Unknown exception in XMLPlatformUtils::Terminate");
    }
    m_initialised = false;
}

std::unique_ptr<xercesc::InputSource> CXMLUtil::CreateFileSource(const CString& path)
{
    {
        // Only a probe that the file can be opened. It is closed again here because the library
        // opens the path itself when it parses.
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
            return nullptr;
        file.Close();
    }
    const std::basic_string<XMLCh> wide = Widen(path);
    return std::make_unique<xercesc::LocalFileInputSource>(wide.c_str());
}

std::unique_ptr<xercesc::InputSource> CXMLUtil::CreateBufferSource(const CString& text)
{
    // The final false keeps the library from adopting the bytes: they stay the CString's, and the
    // source merely points at them.
    return std::make_unique<xercesc::MemBufInputSource>(
        reinterpret_cast<const XMLByte*>(static_cast<LPCSTR>(text)),
        static_cast<XMLSize_t>(text.GetLength()), "1", false);
}

std::unique_ptr<DOMParser> CXMLUtil::Parse(const xercesc::InputSource& source, bool& bError)
{
    CErrorLog& log = CErrorLog::GetInstance();
    // Failure is assumed from the start; only a parse that returns normally clears the flag, so
    // each failing path can simply leave it set.
    bError = true;
    // Without the library nothing can be parsed: say so instead of calling it.
    if (!m_initialised)
    {
        (void)log.LogError("Other XML parsing Error !\n");
        return nullptr;
    }
    DOMTreeErrorReporter reporter;
    auto parser = std::make_unique<DOMParser>();
    // Val_Auto validates only when the document brings a grammar. With namespaces off, a name with
    // a colon is an ordinary name, and without entity reference nodes the expanded text stands
    // directly in the tree.
    parser->setValidationScheme(DOMParser::Val_Auto);
    parser->setDoNamespaces(false);
    parser->setCreateEntityReferenceNodes(false);
    parser->setErrorHandler(&reporter);
    try
    {
        parser->parse(source);
        bError = false;
        return parser;
    }
    catch (const xercesc::XMLException& error)
    {
        (void)log.LogError("An error occured during parsing\n   Message: " + MessageOf(error));
    }
    catch (const xercesc::SAXParseException&)
    {
        std::puts("XML File validation Error !");
        (void)log.LogError("XML File Validation Error !\n");
    }
    catch (...)
    {
        (void)log.LogError("Other XML parsing Error !\n");
    }
    return nullptr;
}

CString CXMLUtil::GetAttribute(const DOM_Element& element, const CString& name)
{
    const std::basic_string<XMLCh> key = Widen(name);
    const DOMString value = element.getAttribute(key.c_str());
    if (value.empty())
        return CString();
    // Unlike Transcode, this keeps white space at the ends of the value.
    return Released(value.transcode());
}

CString CXMLUtil::Transcode(const DOMString& text)
{
    if (text.empty())
        return CString();
    const auto* wide = reinterpret_cast<LPCWCH>(text.rawBuffer());
    const int wideLength = static_cast<int>(text.length());
    const int length =
        ::WideCharToMultiByte(CP_ACP, 0, wide, wideLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return CString();
    // One byte more than measured, for the terminator that a conversion with an explicit length
    // does not write. The byte count can exceed the character count in a multi-byte code page. The
    // buffer is writable because the trimming works in place.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide, wideLength, buffer.data(), length, nullptr, nullptr);
    buffer[static_cast<std::size_t>(length)] = '\0';
    return CString(TrimWhiteSpace(buffer.data()));
}
