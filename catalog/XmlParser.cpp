/*
 * Wraps the library's DOM parser so that the limits on entities are set once, at construction, and
 * hold for each later parse. A caller sets the options, calls parse and then fetches the document,
 * which passes from the parser to shared handles on the first request.
 */
#include "catalog/XmlParser.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>

xercesc::InputSource*
DOMParser::EmptyEntityResolver::resolveEntity(xercesc::XMLResourceIdentifier* resource)
{
    // Static, because the source does not copy or adopt the buffer. The parser takes over the
    // source itself and deletes it.
    static const XMLByte kNothing[1] = {0};
    auto* source = new xercesc::MemBufInputSource(
        kNothing, 0, resource != nullptr ? resource->getSystemId() : L"", false);
    return source;
}

DOMParser::DOMParser() : m_parser(std::make_unique<xercesc::XercesDOMParser>())
{
    // The parser keeps bare pointers to m_security and m_resolver; both are declared before it and
    // so outlive it.
    m_security.setEntityExpansionLimit(kEntityExpansionLimit);
    m_parser->setSecurityManager(&m_security);
    m_parser->setLoadExternalDTD(false);
    m_parser->setDisableDefaultEntityResolution(true);
    m_parser->setXMLEntityResolver(&m_resolver);
}

DOMParser::~DOMParser() = default;

void DOMParser::setValidationScheme(ValSchemes scheme)
{
    m_parser->setValidationScheme(static_cast<xercesc::XercesDOMParser::ValSchemes>(scheme));
}

void DOMParser::setDoNamespaces(bool doNamespaces)
{
    m_parser->setDoNamespaces(doNamespaces);
}

void DOMParser::setCreateEntityReferenceNodes(bool create)
{
    m_parser->setCreateEntityReferenceNodes(create);
}

void DOMParser::setErrorHandler(xercesc::ErrorHandler* handler)
{
    m_parser->setErrorHandler(handler);
}

void DOMParser::parse(const xercesc::InputSource& source)
{
    // Drops the previous document, so that getDocument fetches the new one; handles already given
    // out keep theirs.
    m_document = DOM_Document();
    m_parser->parse(source);
}

DOM_Document DOMParser::getDocument()
{
    // Adopts only once per parse, since the parser no longer has the document afterwards. If it
    // has none to give, the handle stays null.
    if (m_document.isNull())
    {
        // The parser gives the document up; the handles share it from here.
        if (xercesc::DOMDocument* document = m_parser->adoptDocument())
            m_document = DOM_Document(std::shared_ptr<xercesc::DOMDocument>(
                document, [](xercesc::DOMDocument* d) { d->release(); }));
    }
    return m_document;
}
