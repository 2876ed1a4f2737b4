#pragma once
// CXMLUtil: the catalog's one door to XML. It starts the XML library on
// first use and stops it at exit, makes input sources from a file or from
// text, parses a source with the catalog's fixed configuration, and turns
// the library's strings into CString text.

#include "catalog/XmlDom.h"
#include "catalog/XmlParser.h"
#include "framework/Singleton.h"
#include "framework/String.h"

#include <xercesc/sax/InputSource.hpp>

#include <memory>

class CXMLUtil : public Singleton<CXMLUtil, 0, 1>
{
public:
    // A local-file source for the file, or null when the file cannot be
    // opened for reading with writers shut out (nothing is logged then).
    [[nodiscard]] std::unique_ptr<xercesc::InputSource> CreateFileSource(const CString& path);
    // A memory source over the text's bytes; the text must outlive the parse.
    [[nodiscard]] std::unique_ptr<xercesc::InputSource> CreateBufferSource(const CString& text);
    // The parser holding the parsed document, or null with bError set; every
    // failure is logged.
    [[nodiscard]] std::unique_ptr<DOMParser> Parse(const xercesc::InputSource& source,
                                                   bool& bError);

    [[nodiscard]] bool IsInitialised() const noexcept { return m_initialised; }

    // The attribute in the local code page; empty when absent or empty.
    [[nodiscard]] static CString GetAttribute(const DOM_Element& element, const CString& name);
    // The string in the ANSI code page, white space trimmed at both ends.
    [[nodiscard]] static CString Transcode(const DOMString& text);

private:
    friend class Singleton<CXMLUtil, 0, 1>;
    CXMLUtil();
    ~CXMLUtil() override;

    void Initialize();
    void Terminate();

    bool m_initialised = false;
};

// Cuts the trailing white space off the text in place and returns a pointer
// past its leading white space; bytes above 127 are never white space. Null
// gives null.
char* TrimWhiteSpace(char* text);
