#include "catalog/CatMenu.h"

#include "catalog/CatControl.h"
#include "catalog/CatControlFactory.h"
#include "catalog/XMLUtil.h"
#include "framework/Exception.h"
#include "log/ErrorLog.h"

#include <algorithm>
#include <exception>

IMPLEMENT_DYNCREATE(CCatMenu, CObject)

CCatMenu::~CCatMenu() = default;

std::unique_ptr<xercesc::InputSource> CCatMenu::LoadXml()
{
    CXMLUtil& xml = CXMLUtil::GetInstance();
    if (m_file.IsEmpty())
        return m_xmlText.IsEmpty() ? nullptr : xml.CreateBufferSource(m_xmlText);
    return xml.CreateFileSource(m_file.GetFullPath());
}

void CCatMenu::OnDocumentLoaded(const DOM_Document&) {}

void CCatMenu::InitChild(CCatMenu& child)
{
    child.m_pModel = m_pModel;
}

void CCatMenu::CreateWindows(CWnd* pParent)
{
    if (m_windowsCreated)
    {
        ShowControls(true);
        return;
    }
    for (const auto& control : m_controls)
        (void)control->CreateWindows(pParent);
    m_windowsCreated = true;
}

bool CCatMenu::Load()
{
    try
    {
        DOM_Document document;
        const std::unique_ptr<xercesc::InputSource> source = LoadXml();
        if (source)
        {
            bool bError = true;
            std::unique_ptr<DOMParser> parser = CXMLUtil::GetInstance().Parse(*source, bError);
            if (bError || !parser)
                return false;
            document = parser->getDocument();
        }
        OnDocumentLoaded(document);
        bool bLoaded = true;
        if (!document.isNull())
            ReadDocument(document, bLoaded);
        return bLoaded;
    }
    catch (const std::exception& error)
    {
        (void)CErrorLog::GetInstance().LogError(CString("Unable to load xml menu with an error ") +
                                                error.what());
    }
    catch (CException* error)
    {
        (void)CErrorLog::GetInstance().LogError("Unable to load xml menu with an error " +
                                                error->GetErrorMessageText().Left(512));
        error->Delete();
    }
    catch (...)
    {
        (void)CErrorLog::GetInstance().LogError("Unable to load xml menu with unknown error");
    }
    // Nothing of a failed load stays: no half-built menu reaches a view.
    m_controls.clear();
    m_controlsById.clear();
    m_selected.reset();
    m_height = 0;
    return false;
}

void CCatMenu::ReadDocument(const DOM_Document& document, bool& bLoaded)
{
    const DOM_Element root = document.getDocumentElement();
    if (root.isNull())
    {
        bLoaded = false;
        return;
    }
    (void)ReadMenuAttributes(root);
    bLoaded = true;
}

bool CCatMenu::ReadMenuAttributes(const DOM_Node& node)
{
    const DOM_Element element = node.AsElement();
    if (element.isNull() || CXMLUtil::Transcode(element.getTagName()) != m_elementName)
        return false;
    const auto read = [&](const char* name, CString& field)
    {
        const CString value = CXMLUtil::GetAttribute(element, name);
        if (!value.IsEmpty())
            field = value;
    };
    read("name", m_name);
    CCatControl::ReadColor(CXMLUtil::GetAttribute(element, "textcolor"), m_textColor);
    CCatControl::ReadColor(CXMLUtil::GetAttribute(element, "titlecolor"), m_titleColor);
    CCatControl::ReadColor(CXMLUtil::GetAttribute(element, "titlebkcolor"), m_titleBkColor);
    CCatControl::ReadColor(CXMLUtil::GetAttribute(element, "backgroundcolor"), m_backgroundColor);
    read("command", m_command);
    read("pline", m_pline);
    read("circ", m_circ);
    const CString special = CXMLUtil::GetAttribute(element, "special");
    if (!special.IsEmpty())
    {
        m_special = special == "GLOBALMAIN"    ? specialGlobalMain
                    : special == "GLOBALPLINE" ? specialGlobalPline
                    : special == "APPLYMAIN"   ? specialApplyMain
                    : special == "APPLYPLINE"  ? specialApplyPline
                                               : specialNone;
    }
    FlowLayout layout = FlowLayout::MenuDefaults();
    ReadControls(layout, element);
    FinishLayout(layout);
    return true;
}

void CCatMenu::ReadControls(FlowLayout& layout, const DOM_Node& node)
{
    for (DOM_Node child = node.getFirstChild(); !child.isNull(); child = child.getNextSibling())
    {
        if (child.getNodeType() == DOM_Node::ELEMENT_NODE)
            ReadControlElement(layout, child.AsElement());
    }
}

void CCatMenu::ReadControlElement(FlowLayout& layout, const DOM_Element& element)
{
    const std::shared_ptr<CCatControl> control = CCatControlFactory::GetInstance().CreateControl(
        CXMLUtil::Transcode(element.getTagName()), this);
    if (!control->ReadFromXml(element, layout) || !AcceptControl(control))
        return;
    if (layout.Add(control))
    {
        if (const auto extent = layout.Flush())
            m_height = std::max(m_height, extent->bottom);
        (void)layout.Add(control);
    }
    AddControl(control);
}

void CCatMenu::FinishLayout(FlowLayout& layout)
{
    if (const auto extent = layout.Flush())
        m_height = std::max(m_height, extent->bottom);
    m_height += 5;
}

bool CCatMenu::AcceptControl(const std::shared_ptr<CCatControl>&)
{
    return true;
}

void CCatMenu::ShowControls(bool show)
{
    if (!m_windowsCreated)
        return;
    for (const auto& control : m_controls)
        control->Show(show);
}

void CCatMenu::AddControl(const std::shared_ptr<CCatControl>& control)
{
    if (control->GetId() != -1)
        m_controlsById[control->GetId()] = control;
    m_controls.push_back(control);
    for (const auto& child : control->GetChildren())
        AddControl(child);
}

std::shared_ptr<CCatControl> CCatMenu::GetControl(int id) const
{
    const auto found = m_controlsById.find(static_cast<int>(static_cast<unsigned short>(id)));
    return found != m_controlsById.end() ? found->second : nullptr;
}

void CCatMenu::SelectControl(const std::shared_ptr<CCatControl>& control)
{
    ClearSelection();
    if (control && control->IsModal())
    {
        m_selected = control;
        m_selected->SetState(2);
    }
}

void CCatMenu::ClearSelection()
{
    if (m_selected)
        m_selected->SetState(1);
    m_selected.reset();
}
