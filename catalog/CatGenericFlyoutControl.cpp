/*
 * Turns parallel lists from an element into a flyout button with a label. Position i in the
 * images, captions, commands and arguments describes one item, and the number of captions decides
 * how many items there are. ReadFromXml fills the lists, and CreateWindows must follow it, since
 * the items are added there once. A choice then arrives in OnCommand, which posts the command at
 * the chosen index, while UpdateState brings the selection, enabled state and tooltip in line with
 * the command table.
 */
#include "catalog/CatGenericFlyoutControl.h"

#include "catalog/CommandTable.h"
#include "catalog/ExecuteCommandQueue.h"
#include "catalog/Flyout.h"
#include "catalog/IdList.h"
#include "catalog/SettingCommand.h"
#include "catalog/SimpleLabel.h"
#include "catalog/XMLUtil.h"
#include "foundation/StringSplit.h"
#include "framework/Exception.h"
#include "framework/WinThread.h"
#include "log/ErrorLog.h"
#include "render/Image.h"

IMPLEMENT_DYNCREATE(CCatGenericFlyoutControl, CCatControl)

namespace
{

// The font style of the caption under or above the button.
constexpr int kLabelFontStyle = 1;

void LogRefusal(const CString& name, const char* what)
{
    CString message;
    message.Format("CCatGenericFlyoutControl - '%s': %s", static_cast<LPCSTR>(name), what);
    (void)CErrorLog::GetInstance().LogError(message);
}

} // namespace

CCatGenericFlyoutControl::CCatGenericFlyoutControl()
    : m_label(std::make_unique<CSimpleLabel>(kLabelFontStyle)),
      m_flyout(std::make_unique<CFlyout>(false))
{
    // The caption adds to the height only: 79 wide and 79 + 15 = 94 high.
    m_width = kButtonSize;
    m_height = kButtonSize + kCaptionHeight;
}

CCatGenericFlyoutControl::~CCatGenericFlyoutControl() = default;

std::shared_ptr<CCatControl> CCatGenericFlyoutControl::Clone() const
{
    // The clone gets an id of its own and none of this control's lists or texts; those come from
    // its own ReadFromXml.
    auto control = std::make_shared<CCatGenericFlyoutControl>();
    control->SetId(CIdList::GetInstance().Allocate());
    return control;
}

bool CCatGenericFlyoutControl::ReadFromXml(const DOM_Element& element, FlowLayout& layout)
{
    const CString name = CXMLUtil::GetAttribute(element, "name");
    if (!name.IsEmpty())
        m_name = name;
    ReadCaptionLocation(element);
    ReadTooltip(element);
    ReadDisabledTooltip(element);
    ReadSettingHandler(element);
    ReadLists(element);
    return CCatControl::ReadFromXml(element, layout);
}

void CCatGenericFlyoutControl::ReadCaptionLocation(const DOM_Element& element)
{
    const CString location = CXMLUtil::GetAttribute(element, "CaptionLocation");
    // Anything but "top" in any letter case, a missing attribute included, puts the caption below.
    m_captionLocation = location.CompareNoCase("top") == 0 ? captionAbove : captionBelow;
}

void CCatGenericFlyoutControl::ReadLists(const DOM_Element& element)
{
    ReadSettingHandler(element);
    ReadImages(element);
    ReadCaptions(element);
    ReadCommands(element);
    ReadArgs(element);
}

void CCatGenericFlyoutControl::ReadTooltip(const DOM_Element& element)
{
    m_tooltip = CXMLUtil::GetAttribute(element, "tooltip");
}

void CCatGenericFlyoutControl::ReadDisabledTooltip(const DOM_Element& element)
{
    m_disabledTooltip = CXMLUtil::GetAttribute(element, "disabledtooltip");
}

void CCatGenericFlyoutControl::ReadImages(const DOM_Element& element)
{
    // Empty pieces are dropped, unlike in ReadArgs, so "a;;b" gives two images and b takes index
    // 1.
    SplitString(CXMLUtil::GetAttribute(element, "images"), m_images, ";", false);
}

void CCatGenericFlyoutControl::ReadCaptions(const DOM_Element& element)
{
    SplitString(CXMLUtil::GetAttribute(element, "captions"), m_captions, ";", false);
}

void CCatGenericFlyoutControl::ReadCommands(const DOM_Element& element)
{
    SplitString(CXMLUtil::GetAttribute(element, "commands"), m_commands, ";", false);
}

void CCatGenericFlyoutControl::ReadArgs(const DOM_Element& element)
{
    // An empty argument is an argument: the places keep step with the items.
    SplitString(CXMLUtil::GetAttribute(element, "args"), m_args, ";", true);
}

void CCatGenericFlyoutControl::ReadSettingHandler(const DOM_Element& element)
{
    m_settingHandler = CXMLUtil::GetAttribute(element, "settinghandler");
}

// The result is never null. Callers get an empty picture instead, so an item without a usable
// image still has its place in the flyout.
std::unique_ptr<XImage> CCatGenericFlyoutControl::LoadItemImage(int index) const
{
    auto image = std::make_unique<XImage>();
    // A caption beyond the images gets an empty picture, as an image that
    // cannot be loaded does.
    if (index < 0 || index >= m_images.GetSize())
        return image;
    const CString path = ResolveImagePath(m_images[index]);
    // Load can fail by its result or by an exception. Both ways end in Destroy, so no partly
    // loaded picture is handed out.
    try
    {
        if (FAILED(image->Load(path)))
            image->Destroy();
    }
    catch (CException* error)
    {
        error->Delete();
        image->Destroy();
    }
    return image;
}

bool CCatGenericFlyoutControl::CreateWindows(CWnd* pParent)
{
    if (m_windowsCreated)
        return true;
    if (pParent == nullptr)
        return false;
    // Button and label share the control's area and swap places with the caption location. With
    // m_y 10, a caption above takes 10 to 25 and the button 25 to 104; a caption below leaves the
    // button 10 to 89 and the label 89 to 104.
    const int buttonTop = m_y + (m_captionLocation == captionAbove ? kCaptionHeight : 0);
    const CRect buttonRect(m_x, buttonTop, m_x + m_width, buttonTop + kButtonSize);
    if (!m_flyout->Create("", WS_CHILD | WS_VISIBLE, buttonRect, pParent, static_cast<UINT>(m_id)))
        return false;
    const int labelTop = m_y + (m_captionLocation == captionAbove ? 0 : kButtonSize);
    const CRect labelRect(m_x, labelTop, m_x + m_width, labelTop + kCaptionHeight);
    if (!m_label->Create(m_name, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX, labelRect,
                         pParent, kLabelId))
        return false;
    m_label->SetText(m_name);
    m_windowsCreated = true;

    if (m_captions.IsEmpty())
    {
        m_flyout->SetCaptionAsTooltip(false);
    }
    else
    {
        for (INT_PTR i = 0; i < m_captions.GetSize(); ++i)
        {
            // A single space stands for an item without a caption. A truly empty piece would be
            // dropped by the split and shift the items after it: "Red; ;Blue" keeps three items,
            // with Blue at index 2.
            const CString caption = m_captions[i] == " " ? CString() : m_captions[i];
            const int index = static_cast<int>(i);
            // The loader holds the control and its own copy of the index, so it reads m_images as
            // it stands when the loader runs.
            m_flyout->AddItem([this, index] { return LoadItemImage(index); },
                              [](std::unique_ptr<XImage>) {}, caption, CString(), CString(), 0, 0,
                              0, true);
        }
        // A starting choice only: UpdateState below may move it to the item the setting names.
        m_flyout->Select(0);
        m_flyout->SetCaptionAsTooltip(true);
    }
    UpdateState();
    return true;
}

void CCatGenericFlyoutControl::Show(bool show)
{
    const int command = show ? SW_SHOW : SW_HIDE;
    if (m_flyout->GetSafeHwnd() != nullptr)
        m_flyout->ShowWindow(command);
    if (m_label->GetSafeHwnd() != nullptr)
        m_label->ShowWindow(command);
    // Availability and the setting may have changed while the control was hidden.
    if (show)
        UpdateState();
}

void CCatGenericFlyoutControl::OnCommand(int code, CWnd* pSender)
{
    if (code != CFlyout::kChosenCode)
        return;
    // A null sender is accepted as the flyout; a window other than the flyout is ignored.
    if (pSender != nullptr && pSender->GetSafeHwnd() != m_flyout->GetSafeHwnd())
        return;
    // The chosen item itself: captions may repeat, and an item shown
    // without a caption has none to find.
    const int index = m_flyout->GetCurrent();
    if (index < 0 || index >= m_captions.GetSize())
        return;
    // The command list may be shorter than the captions. Such an item can be chosen, but the
    // choice is logged and nothing is posted.
    if (index >= m_commands.GetSize())
    {
        LogRefusal(m_name, "no command for the chosen item");
        return;
    }
    CString argument;
    // No argument list at all is normal and passes an empty argument silently. A list that is too
    // short is logged, yet the command still goes out: with args "1;2", item 2 posts its command
    // with an empty argument.
    if (!m_args.IsEmpty())
    {
        if (index < m_args.GetSize())
            argument = m_args[index];
        else
            LogRefusal(m_name, "no argument for the chosen item");
    }
    CWnd* const pMain = AfxGetMainWnd();
    if (pMain == nullptr || pMain->GetSafeHwnd() == nullptr)
        return;
    (void)CExecuteCommandQueue::GetInstance().Post(pMain->GetSafeHwnd(),
                                                   CommandRequest{m_commands[index], argument});
}

void CCatGenericFlyoutControl::UpdateState()
{
    // Without commands there is nothing to check, so selection, enabled state and tooltip all stay
    // as they are.
    if (m_commands.IsEmpty() || m_flyout->GetSafeHwnd() == nullptr)
        return;
    CCommandTable& table = CCommandTable::GetInstance();
    if (!m_settingHandler.IsEmpty())
    {
        // Stays 0 when the handler's name does not lead to a CSettingCommand, which selects the
        // first item.
        std::int32_t value = 0;
        if (auto* const pHandler =
                dynamic_cast<CSettingCommand*>(table.GetCommand(m_settingHandler)))
            (void)pHandler->ReadSetting(CString(), value);
        // An item the flyout does not have is not shown.
        if (value != m_flyout->GetCurrent() && value >= 0 && value < m_flyout->GetItemCount())
            m_flyout->Select(value);
    }
    // The flyout is enabled as a whole: the loop stops at the first unavailable command, and that
    // one disables every item.
    bool enabled = true;
    for (INT_PTR i = 0; i < m_commands.GetSize() && enabled; ++i)
        enabled = table.IsAvailable(m_commands[i]);
    m_flyout->SetEnabled(enabled);
    m_flyout->SetTooltipText(enabled ? m_tooltip : m_disabledTooltip);
}
