/*
 * Builds a catalog menu from XML and keeps its controls, their ids and its submenus. Load parses
 * the source and walks the root's children; each accepted control goes through the layout, which
 * yields the menu's height, and then into the lists by AddControl. Windows are made later and
 * once, by CreateWindows, and submenus are loaded when first asked for. Clear empties all of this,
 * and Reload combines it with a new Load and has the model show the menu again.
 */
#include "catalog/CatMenu.h"

#include "catalog/CatControl.h"
#include "catalog/CatControlFactory.h"
#include "catalog/CatSubmenuControl.h"
#include "catalog/CatalogModel.h"
#include "catalog/XMLUtil.h"
#include "framework/Array.h"
#include "framework/Exception.h"
#include "framework/Handles.h"
#include "framework/WinThread.h"
#include "log/ErrorLog.h"

#include <algorithm>
#include <exception>

IMPLEMENT_DYNCREATE(CCatMenu, CObject)

CCatMenu::~CCatMenu() = default;

// A file takes precedence over the text. With neither, the result is null and Load goes on with a
// null document, which counts as a successful load.
std::unique_ptr<xercesc::InputSource> CCatMenu::LoadXml()
{
    CXMLUtil& xml = CXMLUtil::GetInstance();
    if (m_file.IsEmpty())
        return m_xmlText.IsEmpty() ? nullptr : xml.CreateBufferSource(m_xmlText);
    return xml.CreateFileSource(m_file.GetFullPath());
}

// A hook for derived menus, called before any control is read. The document is null when the menu
// has no source.
void CCatMenu::OnDocumentLoaded(const DOM_Document&) {}

void CCatMenu::InitChild(CCatMenu& child)
{
    child.m_pModel = m_pModel;
}

void CCatMenu::CreateWindows(CWnd* pParent)
{
    // A second call only shows the existing windows; Clear resets the flag so that new controls
    // get theirs.
    if (m_windowsCreated)
    {
        ShowControls(true);
        return;
    }
    for (const auto& control : m_controls)
        (void)control->CreateWindows(pParent);
    m_windowsCreated = true;
}

// Adds to whatever the menu already holds, which is why Reload calls Clear first.
bool CCatMenu::Load()
{
    try
    {
        DOM_Document document;
        const std::unique_ptr<xercesc::InputSource> source = LoadXml();
        if (source)
        {
            // Starts as true, so a parse that never sets it counts as failed. That return comes
            // before the hook and before any control is read.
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
    Clear();
    return false;
}

void CCatMenu::Clear()
{
    // The records hold plain pointers to controls that m_controls keeps alive, so they are dropped
    // before it. Names and colours are not reset here, and an attribute missing from the next
    // document keeps its old value.
    m_submenus.clear();
    m_controlsById.clear();
    m_selected.reset();
    m_controls.clear();
    m_windowsCreated = false;
    m_height = 0;
}

// Fails only on a missing root. A root with another tag than m_elementName counts as loaded but
// adds no controls.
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
    // Without the attribute m_special keeps its value, but a word that matches none of the four,
    // letter case included, sets specialNone.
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
    // Text and comment nodes between the elements are skipped.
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
    // A control that cannot be read or is refused by AcceptControl takes no place in the layout
    // and is not registered.
    if (!control->ReadFromXml(element, layout) || !AcceptControl(control))
        return;
    // True means that the pending controls must be flushed first, after which the same control is
    // added again. The height keeps the lowest bottom seen: flushes ending at 94 and then 188
    // leave 188.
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
    // The last controls are still pending when the children run out, so without this flush they
    // would not count towards the height. The margin follows once: a bottom of 188 gives 193, and
    // an empty menu gets 5.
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
    if (auto* const pSubmenu = dynamic_cast<CCatSubmenuControl*>(control.get()))
        m_submenus.push_back(std::make_shared<SubmenuRecord>(SubmenuRecord{pSubmenu, nullptr}));
    // An id of -1 means none. When two controls share an id, the later one is found by GetControl,
    // though both stay in m_controls.
    if (control->GetId() != -1)
        m_controlsById[control->GetId()] = control;
    m_controls.push_back(control);
    // Children join the same flat list after their parent, so creating, showing and finding
    // controls needs no walk through the tree.
    for (const auto& child : control->GetChildren())
        AddControl(child);
}

std::shared_ptr<CCatControl> CCatMenu::GetControl(int id) const
{
    // Only the low 16 bits count, as in a window's command id: 65537 finds control 1.
    const auto found = m_controlsById.find(static_cast<int>(static_cast<unsigned short>(id)));
    return found != m_controlsById.end() ? found->second : nullptr;
}

void CCatMenu::SelectControl(const std::shared_ptr<CCatControl>& control)
{
    // The previous control goes back to state 1 even when the new one is null or not modal; then
    // nothing is selected.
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

std::shared_ptr<CCatMenu> CCatMenu::CreateSubmenu(SubmenuRecord& record)
{
    if (record.control == nullptr)
        return nullptr;
    std::shared_ptr<CCatMenu> menu = record.control->CreateMenu();
    if (!menu)
        return nullptr;
    // The model, parent and title are set before Load, so the submenu's own hooks can use them
    // while it is read.
    InitChild(*menu);
    menu->m_pParent = this;
    menu->m_title = record.control->GetName();
    if (!menu->Load())
        return nullptr;
    // Stored only after a successful load, so a submenu that failed is tried again at the next
    // request.
    record.menu = menu;
    return menu;
}

std::shared_ptr<CCatMenu> CCatMenu::GetSubmenu(int id)
{
    for (const auto& record : m_submenus)
    {
        if (record->control->GetId() == id)
            return record->menu ? record->menu : CreateSubmenu(*record);
    }
    return nullptr;
}

std::shared_ptr<CCatMenu> CCatMenu::GetSubmenuByName(const CString& name)
{
    // The comparison ignores letter case, and the first of several equal names wins.
    for (const auto& record : m_submenus)
    {
        if (record->control->GetName().CompareNoCase(name) == 0)
            return record->menu ? record->menu : CreateSubmenu(*record);
    }
    return nullptr;
}

int CCatMenu::GetSubmenuNames(CStringArray& names) const
{
    // Appends to the caller's array without emptying it; the result counts the submenus, not the
    // array's entries.
    for (const auto& record : m_submenus)
        names.Add(record->control->GetName());
    return static_cast<int>(m_submenus.size());
}

bool CCatMenu::Reload()
{
    // This also drops submenus loaded earlier. When the new load fails, the menu stays empty and
    // is still shown again below.
    Clear();
    const bool loaded = Load();
    // The stack is shown again only now, so that the view creates the new
    // controls' windows rather than showing the dropped ones.
    if (m_pModel != nullptr && m_pModel->IsInStack(this))
        m_pModel->PopTo(this, true);
    return loaded;
}

void CCatMenu::FlashControl(const std::shared_ptr<CCatControl>& flashed)
{
    // Held here: the messages dispatched meanwhile may drop the menu's
    // controls.
    const std::shared_ptr<CCatControl> control = flashed;
    if (!control || !control->IsTempModal())
        return;
    const int state = control->GetState();
    control->SetState(2);
    // Unnamed: a named timer would be shared with every other process that
    // flashes at the same time.
    const kst::UniqueKernelHandle timer(::CreateWaitableTimerA(nullptr, TRUE, nullptr));
    // A negative time is relative and counts units of 100 ns: 5,000,000 of them make half a
    // second. The timer is manual-reset, so once due it stays signalled for both waits below.
    LARGE_INTEGER due{};
    due.QuadPart = -5'000'000;
    if (timer && ::SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE))
    {
        CWnd* const pMain = AfxGetMainWnd();
        const HWND main = pMain != nullptr ? pMain->GetSafeHwnd() : nullptr;
        const HANDLE handle = timer.get();
        for (;;)
        {
            // Index 0 is the timer and 1 stands for pending painting. Anything but painting, a
            // failed wait included, ends the flash.
            const DWORD woken = ::MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_PAINT);
            if (woken != WAIT_OBJECT_0 + 1)
                break;
            MSG message;
            bool dispatched = false;
            // Painting wakes the loop, but the peek has no message filter, so other messages for
            // the main window and its children are dispatched here too.
            while (::PeekMessageA(&message, main, 0, 0, PM_REMOVE))
            {
                ::TranslateMessage(&message);
                ::DispatchMessageA(&message);
                dispatched = true;
            }
            // Painting owed to another window is not ours to do: wait a
            // little rather than spin on it.
            if (!dispatched && ::WaitForSingleObject(handle, 10) == WAIT_OBJECT_0)
                break;
        }
    }
    // Reached without a timer as well; the old state then returns at once.
    control->SetState(state);
}
