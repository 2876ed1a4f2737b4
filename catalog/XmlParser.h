#pragma once
// The DOM parser the catalog reads its menus with: Xerces-C++'s DOM parser
// behind the interface the catalog was written against (validation scheme,
// namespaces, entity-reference nodes, an error handler, parse, and the
// parsed document handed out as a reference-counted handle).
//
// A menu file is outside input, so every parser reads only its own source:
// external DTDs are not loaded, external entities resolve to nothing (the
// entity resolver hands out empty sources, the default resolution is off),
// and entity expansion is bounded.

#include "catalog/XmlDom.h"

#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>

#include <memory>

class DOMParser
{
public:
    enum ValSchemes
    {
        Val_Never = xercesc::XercesDOMParser::Val_Never,
        Val_Always = xercesc::XercesDOMParser::Val_Always,
        Val_Auto = xercesc::XercesDOMParser::Val_Auto,
    };

    // More expansions than a menu needs by far, far fewer than an entity
    // bomb makes.
    static constexpr XMLSize_t kEntityExpansionLimit = 10000;

    DOMParser();
    ~DOMParser();
    DOMParser(const DOMParser&) = delete;
    DOMParser& operator=(const DOMParser&) = delete;

    void setValidationScheme(ValSchemes scheme);
    void setDoNamespaces(bool doNamespaces);
    void setCreateEntityReferenceNodes(bool create);
    void setErrorHandler(xercesc::ErrorHandler* handler);

    // Throws what the library throws: XMLException, or what the error
    // handler throws (a SAXParseException).
    // Each parse reads its grammar afresh.
    void parse(const xercesc::InputSource& source);
    // The document of the last parse; it outlives the parser.
    [[nodiscard]] DOM_Document getDocument();

private:
    // Every external entity reads as empty.
    class EmptyEntityResolver : public xercesc::XMLEntityResolver
    {
    public:
        xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override;
    };

    EmptyEntityResolver m_resolver;
    xercesc::SecurityManager m_security;
    std::unique_ptr<xercesc::XercesDOMParser> m_parser;
    DOM_Document m_document;
};
