/*
 * Wraps library nodes in handles that pair a raw node pointer with a shared reference to its
 * document, which owns the node. Each step through the tree passes that reference on, so a handle
 * alone keeps the whole document alive. Null handles answer with empty strings, zero or further
 * null handles, so callers can chain calls and test the result once.
 */
#include "catalog/XmlDom.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/util/XMLString.hpp>

char* DOMString::transcode() const
{
    return xercesc::XMLString::transcode(m_text.c_str());
}

short DOM_Node::getNodeType() const
{
    // Zero is no DOM node type, as those start at 1.
    return m_node != nullptr ? static_cast<short>(m_node->getNodeType()) : 0;
}

DOMString DOM_Node::getNodeName() const
{
    return m_node != nullptr ? DOMString(m_node->getNodeName()) : DOMString();
}

DOMString DOM_Node::getNodeValue() const
{
    return m_node != nullptr ? DOMString(m_node->getNodeValue()) : DOMString();
}

bool DOM_Node::hasChildNodes() const
{
    return m_node != nullptr && m_node->hasChildNodes();
}

DOM_Node DOM_Node::getFirstChild() const
{
    // Without a child the handle holds the document but a null node, and isNull is true.
    return m_node != nullptr ? DOM_Node(m_document, m_node->getFirstChild()) : DOM_Node();
}

DOM_Node DOM_Node::getNextSibling() const
{
    return m_node != nullptr ? DOM_Node(m_document, m_node->getNextSibling()) : DOM_Node();
}

DOM_Element DOM_Node::AsElement() const
{
    // The type check is what makes the downcast below valid.
    if (m_node == nullptr || m_node->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
        return DOM_Element();
    return DOM_Element(m_document, static_cast<xercesc::DOMElement*>(m_node));
}

DOM_Element::DOM_Element(std::shared_ptr<xercesc::DOMDocument> document,
                         xercesc::DOMElement* element)
    : DOM_Node(std::move(document), element)
{
}

DOMString DOM_Element::getTagName() const
{
    return m_node != nullptr ? DOMString(static_cast<xercesc::DOMElement*>(m_node)->getTagName())
                             : DOMString();
}

DOMString DOM_Element::getAttribute(const XMLCh* name) const
{
    if (m_node == nullptr)
        return DOMString();
    return DOMString(static_cast<xercesc::DOMElement*>(m_node)->getAttribute(name));
}

// The pointer is copied, not moved: arguments are evaluated in no fixed order, so a move could
// empty it before get() is called.
DOM_Document::DOM_Document(std::shared_ptr<xercesc::DOMDocument> document)
    : DOM_Node(document, document.get())
{
}

DOM_Element DOM_Document::getDocumentElement() const
{
    if (m_document == nullptr)
        return DOM_Element();
    return DOM_Element(m_document, m_document->getDocumentElement());
}
