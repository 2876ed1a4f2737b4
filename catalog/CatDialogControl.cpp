/*
 * Makes a form view from the class name in the control's element and keeps the two linked in both
 * directions. ReadFromXml stores the settings, CreateWindows builds and places the form, and later
 * calls are forwarded to it while m_pView is set. The window owns the form, so m_pView is only a
 * link, and ForgetView clears it when the form goes first.
 */
#include "catalog/CatDialogControl.h"

#include "catalog/CatDialog.h"
#include "catalog/XMLUtil.h"
#include "framework/CreateObjectAs.h"

#include <cstdlib>

IMPLEMENT_DYNCREATE(CCatDialogControl, CCatControl)

CCatDialogControl::~CCatDialogControl()
{
    // Both links are cut before the window is destroyed, so the form's teardown cannot reach a
    // control that is itself being destroyed.
    if (m_pView != nullptr)
    {
        CCatDialog* const pView = m_pView;
        m_pView = nullptr;
        pView->SetControl(nullptr);
        // The view deletes itself with its window.
        if (pView->GetSafeHwnd() != nullptr)
            pView->DestroyWindow();
    }
}

std::shared_ptr<CCatControl> CCatDialogControl::Clone() const
{
    return std::make_shared<CCatDialogControl>();
}

bool CCatDialogControl::ReadFromXml(const DOM_Element& element, FlowLayout& layout)
{
    const CString className = CXMLUtil::GetAttribute(element, "class");
    if (!className.IsEmpty())
        m_className = className;
    ReadColor(CXMLUtil::GetAttribute(element, "color"), m_color);
    ReadColor(CXMLUtil::GetAttribute(element, "bgcolor"), m_bgColor);
    ReadHeight(element);
    // Empty text gives a width of 0, whereas an empty verticalOffset leaves the offset as it was.
    m_width = std::atoi(CXMLUtil::GetAttribute(element, "width"));
    const CString offset = CXMLUtil::GetAttribute(element, "verticalOffset");
    if (!offset.IsEmpty())
        m_verticalOffset = std::atoi(offset);
    return CCatControl::ReadFromXml(element, layout);
}

bool CCatDialogControl::CreateWindows(CWnd* pParent)
{
    if (m_pView != nullptr || pParent == nullptr)
        return true;
    // Only a catalog form, whatever the document names.
    std::unique_ptr<CCatDialog> view =
        CreateObjectAs<CCatDialog>(CRuntimeClass::FromName(m_className));
    if (!view)
        return true;
    // Must precede CreateView: a form destroyed by a failed creation needs this link to have
    // m_pView cleared.
    view->SetControl(this);
    // From here on the view belongs to its window (and is gone when that
    // could not be made: it then forgot this control already).
    m_pView = view.release();
    if (!m_pView->CreateView(pParent))
        return true;
    m_pView->SetTextColor(m_color);
    m_pView->SetBkColor(m_bgColor);
    CRect client;
    pParent->GetClientRect(&client);
    // The form spans the parent's client width, not m_width. With m_y 40 and an offset of -5 it
    // starts at 35.
    m_pView->SetWindowPos(nullptr, m_x, m_y + m_verticalOffset, client.Width(),
                          m_pView->GetFormHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
    Show(true);
    return true;
}

void CCatDialogControl::ForgetView(const CCatDialog* pView) noexcept
{
    if (m_pView == pView)
        m_pView = nullptr;
}

void CCatDialogControl::Show(bool show)
{
    if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr)
        m_pView->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CCatDialogControl::OnOK()
{
    if (m_pView != nullptr)
        m_pView->OnControlOK();
}

void CCatDialogControl::OnResize()
{
    if (m_pView != nullptr)
        m_pView->OnControlResize();
}
