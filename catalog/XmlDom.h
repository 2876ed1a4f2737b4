#pragma once
// The catalog's view of an XML document: value-type DOM handles over the
// Xerces-C++ document object model. A handle keeps its document alive, so
// nodes stay valid after the parser that made them is gone, and a null
// handle (isNull) stands for a missing node. Only what the catalog reads is
// offered: node kinds and names, children and siblings, text values,
// attributes and the document element.

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <memory>
#include <string>

// A string of the XML library: 16-bit characters, empty for a null string.
class DOMString
{
public:
    DOMString() = default;
    explicit DOMString(const XMLCh* text)
    {
        if (text != nullptr)
            m_text = text;
    }

    [[nodiscard]] const XMLCh* rawBuffer() const noexcept { return m_text.c_str(); }
    [[nodiscard]] std::size_t length() const noexcept { return m_text.size(); }
    [[nodiscard]] bool empty() const noexcept { return m_text.empty(); }
    // A copy in the local code page, allocated by the library; released
    // with xercesc::XMLString::release.
    [[nodiscard]] char* transcode() const;

private:
    std::basic_string<XMLCh> m_text;
};

class DOM_Element;

class DOM_Node
{
public:
    enum NodeType
    {
        ELEMENT_NODE = xercesc::DOMNode::ELEMENT_NODE,
        TEXT_NODE = xercesc::DOMNode::TEXT_NODE,
        CDATA_SECTION_NODE = xercesc::DOMNode::CDATA_SECTION_NODE,
        COMMENT_NODE = xercesc::DOMNode::COMMENT_NODE,
        DOCUMENT_NODE = xercesc::DOMNode::DOCUMENT_NODE,
    };

    DOM_Node() = default;
    DOM_Node(std::shared_ptr<xercesc::DOMDocument> document, xercesc::DOMNode* node)
        : m_document(std::move(document)), m_node(node)
    {
    }

    [[nodiscard]] bool isNull() const noexcept { return m_node == nullptr; }
    [[nodiscard]] short getNodeType() const;
    [[nodiscard]] DOMString getNodeName() const;
    [[nodiscard]] DOMString getNodeValue() const;
    [[nodiscard]] bool hasChildNodes() const;
    [[nodiscard]] DOM_Node getFirstChild() const;
    [[nodiscard]] DOM_Node getNextSibling() const;
    // The node as an element; null when it is none.
    [[nodiscard]] DOM_Element AsElement() const;

protected:
    std::shared_ptr<xercesc::DOMDocument> m_document;
    xercesc::DOMNode* m_node = nullptr;
};

class DOM_Element : public DOM_Node
{
public:
    DOM_Element() = default;
    DOM_Element(std::shared_ptr<xercesc::DOMDocument> document, xercesc::DOMElement* element);

    [[nodiscard]] DOMString getTagName() const;
    // Empty for an attribute that is absent.
    [[nodiscard]] DOMString getAttribute(const XMLCh* name) const;
};

class DOM_Document : public DOM_Node
{
public:
    DOM_Document() = default;
    explicit DOM_Document(std::shared_ptr<xercesc::DOMDocument> document);

    [[nodiscard]] DOM_Element getDocumentElement() const;
};
