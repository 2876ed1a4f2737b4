/*
 * Ties a button to a command of the command table. ReadFromXml takes the command and its flags
 * before the shared button attributes, Show and UpdateState match the enabled state to the
 * command's availability, and a click ends in Execute, which runs the command and then has the
 * menu select or flash the control.
 */
#include "catalog/CatCommandControl.h"

#include "catalog/CatMenu.h"
#include "catalog/CommandTable.h"
#include "catalog/IdList.h"
#include "catalog/XMLUtil.h"
#include "render2d/ButtonImages.h"

IMPLEMENT_DYNCREATE(CCatCommandControl, CCatButtonControl)

std::shared_ptr<CCatControl> CCatCommandControl::Clone() const
{
    // Only the class carries over: the new control has its own id but no menu, command or caption.
    auto control = std::make_shared<CCatCommandControl>();
    control->SetId(CIdList::GetInstance().Allocate());
    return control;
}

bool CCatCommandControl::ReadFromXml(const DOM_Element& element, FlowLayout& layout)
{
    const auto readFlag = [&](const char* name, bool& flag)
    {
        const CString value = CXMLUtil::GetAttribute(element, name);
        if (value.IsEmpty())
            return;
        // Only upper-case "TRUE" counts; "true" clears the flag.
        flag = value == "TRUE";
        if (flag)
            m_selectable = true;
    };
    readFlag("modal", m_modal);
    readFlag("tempmodal", m_tempModal);
    const auto read = [&](const char* name, CString& field)
    {
        const CString value = CXMLUtil::GetAttribute(element, name);
        if (!value.IsEmpty())
            field = value;
    };
    read("command", m_command);
    read("args", m_args);
    read("displayName", m_displayName);
    return ReadButton(element, layout);
}

void CCatCommandControl::Show(bool show)
{
    CCatButtonControl::Show(show);
    UpdateState();
}

void CCatCommandControl::UpdateState()
{
    if (!CCommandTable::GetInstance().IsAvailable(m_command))
    {
        // Made only while the button has none, so later updates reuse it.
        if (m_button.GetDisabledBitmap() == nullptr && m_button.GetNormalBitmap() != nullptr)
        {
            const auto& factors = CStaticButton::kFadeFactors;
            kst::UniqueGdiObject<HBITMAP> faded;
            if (CreateFilteredBitmap(m_button.GetNormalBitmap(), faded, factors[0], factors[1],
                                     factors[2], factors[3]))
                m_button.SetDisabledBitmap(std::move(faded));
        }
        SetState(0);
    }
    else if (m_state == 0)
    {
        // Reached only from state 0, so a selected button keeps its state 2 when the command is
        // still available.
        SetState(1);
    }
}

void CCatCommandControl::Execute()
{
    if (!m_button.IsEnabled())
        return;
    // A result other than 0 leaves the selection untouched.
    if (CCommandTable::GetInstance().ExecuteWithArguments(m_command, m_args, m_displayName) != 0)
        return;
    if (m_pMenu == nullptr)
        return;
    // With both flags set, modal wins.
    if (m_modal)
        m_pMenu->SelectControl(m_pMenu->GetControl(m_id));
    else if (m_tempModal)
        m_pMenu->FlashControl(m_pMenu->GetControl(m_id));
}
