/*
 * Builds an image button from its menu element and runs it as two child windows, one for the
 * picture and one for the caption. ReadButton fills the members and works out the size;
 * CreateWindows turns the loaded picture into the button's bitmaps; Arrange places both windows
 * whenever the control moves. Clicks come in through OnCommand and end in the virtual Execute.
 * Reading has to come before CreateWindows, which refuses a control without a name, and Arrange
 * does nothing until both windows exist.
 */
#include "catalog/CatButtonControl.h"

#include "catalog/XMLUtil.h"
#include "framework/Exception.h"
#include "framework/Handles.h"
#include "framework/Wnd.h"
#include "render/Image.h"
#include "render2d/ButtonImages.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(CCatButtonControl, CCatControl)

namespace
{

// The width a text-only button's name wraps to.
constexpr int kNameWidth = 247;

} // namespace

CCatButtonControl::CCatButtonControl() : m_label(1) {}

CCatButtonControl::~CCatButtonControl() = default;

void CCatButtonControl::OnCommand(int code, CWnd* pSender)
{
    OnClicked(code, pSender);
}

void CCatButtonControl::OnClicked(int code, CWnd*)
{
    // STN_CLICKED; the release code of the labels is not a click here.
    if (code == 0)
        Execute();
}

CCatControl::LineBreak CCatButtonControl::GetLineBreak() const
{
    return m_captionLocation == captionRight ? LineBreak::startsRow : LineBreak::none;
}

// The order matters: ReadImage measures the name and scales to the wanted width and height, so
// these three are read first, and the caption's room can only be added once the picture has set
// m_height.
bool CCatButtonControl::ReadButton(const DOM_Element& element, FlowLayout& layout)
{
    const CString name = CXMLUtil::GetAttribute(element, "name");
    if (!name.IsEmpty())
        m_name = name;
    ReadImageWidth(element);
    ReadImageHeight(element);
    // A picture that cannot be loaded leaves the button showing its name.
    (void)ReadImage(element);
    ReadCaption(element);
    ReadCaptionLocation(element);
    // Adds the caption's room to the height. A picture 64 high with its caption below makes a
    // control 102 high: 64, the 30 of the label and 8 spare. At the right the caption sits beside
    // the picture and only the 8 is added.
    if (!m_caption.IsEmpty())
        m_height += m_captionLocation == captionRight ? 8 : 38;
    ReadTooltip(element);
    ReadDisabledTooltip(element);
    ReadFontAttributes(element);
    ReadSelectable(element);
    return CCatControl::ReadFromXml(element, layout);
}

// Without an "image" attribute the size comes from the measured name. Otherwise the picture is
// loaded and scaled in a local, so a failure leaves m_image, m_width and m_height as they were;
// only m_imagePath has changed by then.
bool CCatButtonControl::ReadImage(const DOM_Element& element)
{
    const CString file = CXMLUtil::GetAttribute(element, "image");
    if (file.IsEmpty())
    {
        if (!m_name.IsEmpty())
        {
            // DT_CALCRECT draws nothing; it sets the box to the size of the text wrapped at this
            // width, so the bottom of 1000 is only a start value.
            RECT box{0, 0, kNameWidth, 1000};
            const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
            ::DrawTextA(screen.get(), m_name, m_name.GetLength(), &box, DT_CALCRECT | DT_WORDBREAK);
            m_width = box.right - box.left;
            m_height = box.bottom - box.top;
        }
        return true;
    }
    m_imagePath = ResolveImagePath(file);
    auto image = std::make_unique<XImage>();
    // Stays E_FAIL when Load throws, so the one test below covers an exception, a failure code and
    // an empty picture.
    HRESULT loaded = E_FAIL;
    try
    {
        loaded = image->Load(m_imagePath, 2 * m_imageWidth, 2 * m_imageHeight);
    }
    catch (CException* error)
    {
        error->Delete();
    }
    if (FAILED(loaded) || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return false;
    // Each side left at 0 takes the loaded picture's own length, independently of the other: a
    // loaded picture of 80 by 40 with only imageWidth 50 asks for 50 by 40.
    const int width = m_imageWidth != 0 ? m_imageWidth : image->GetWidth();
    const int height = m_imageHeight != 0 ? m_imageHeight : image->GetHeight();
    if (width != image->GetWidth() || height != image->GetHeight())
    {
        std::unique_ptr<XImage> resized = image->Resize(width, height, false);
        if (!resized)
            return false;
        image = std::move(resized);
    }
    m_image = std::move(image);
    m_width = m_image->GetWidth();
    m_height = m_image->GetHeight();
    return true;
}

void CCatButtonControl::ReadCaption(const DOM_Element& element)
{
    const CString caption = CXMLUtil::GetAttribute(element, "caption");
    if (!caption.IsEmpty())
        m_caption = caption;
}

// A missing or unknown value keeps the present location, which starts as captionBelow.
void CCatButtonControl::ReadCaptionLocation(const DOM_Element& element)
{
    const CString location = CXMLUtil::GetAttribute(element, "captionlocation");
    if (location.CompareNoCase("top") == 0)
        m_captionLocation = captionAbove;
    else if (location.CompareNoCase("bottom") == 0)
        m_captionLocation = captionBelow;
    else if (location.CompareNoCase("right") == 0)
        m_captionLocation = captionRight;
}

void CCatButtonControl::ReadFontAttributes(const DOM_Element& element)
{
    // "font", "size" and "color" are part of the vocabulary but change
    // nothing of a button.
    ReadColor(CXMLUtil::GetAttribute(element, "bgcolor"), m_bgColor);
}

// A present attribute overrides what was set before it, including the true that a modal command
// sets ahead of ReadButton; any text but "true", in either case, means false.
void CCatButtonControl::ReadSelectable(const DOM_Element& element)
{
    const CString selectable = CXMLUtil::GetAttribute(element, "selectable");
    if (!selectable.IsEmpty())
        m_selectable = selectable.CompareNoCase("true") == 0;
}

// A text that does not start with a number becomes 0, which ReadImage takes as the picture's own
// height.
void CCatButtonControl::ReadImageHeight(const DOM_Element& element)
{
    const CString value = CXMLUtil::GetAttribute(element, "imageHeight");
    if (!value.IsEmpty())
        m_imageHeight = std::atoi(value);
}

void CCatButtonControl::ReadImageWidth(const DOM_Element& element)
{
    const CString value = CXMLUtil::GetAttribute(element, "imageWidth");
    if (!value.IsEmpty())
        m_imageWidth = std::atoi(value);
}

void CCatButtonControl::ReadImageGap(const DOM_Element& element)
{
    const CString value = CXMLUtil::GetAttribute(element, "imageGap");
    if (!value.IsEmpty())
        m_imageGap = std::atoi(value);
}

void CCatButtonControl::ReadTooltip(const DOM_Element& element)
{
    const CString value = CXMLUtil::GetAttribute(element, "tooltip");
    if (!value.IsEmpty())
        m_tooltip = value;
}

void CCatButtonControl::ReadDisabledTooltip(const DOM_Element& element)
{
    const CString value = CXMLUtil::GetAttribute(element, "disabledtooltip");
    if (!value.IsEmpty())
        m_disabledTooltip = value;
}

HBITMAP CCatButtonControl::GetImageBitmap() const
{
    return m_image ? m_image->GetBitmap() : nullptr;
}

void CCatButtonControl::SetImage(std::unique_ptr<XImage> image, bool selectable, bool makeDisabled)
{
    // CreateWindows passes std::move(m_image), which has emptied the member by now, so this puts
    // the picture back. Two owners hold equal pointers only when both are null.
    if (image.get() != m_image.get())
        m_image = std::move(image);
    if (!m_image || m_image->GetBitmap() == nullptr)
        return;
    // The button owns what it is given; the image keeps its own bitmap.
    kst::UniqueGdiObject<HBITMAP> normal(static_cast<HBITMAP>(
        ::CopyImage(m_image->GetBitmap(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    kst::UniqueGdiObject<HBITMAP> pressed;
    if (selectable)
        (void)DrawFramedImage(m_image->GetBitmap(), pressed, 3, RGB(0, 0, 0));
    kst::UniqueGdiObject<HBITMAP> disabled;
    if (makeDisabled)
        (void)CreateFilteredBitmap(m_image->GetBitmap(), disabled, 0.75, 0.75, 0.75, 0.75);
    // Ownership of the bitmaps passes to the button here. The first three arguments share one
    // type, so a swap would compile: normal, disabled, pressed.
    m_button.SetImages(normal.release(), disabled.release(), pressed.release(), nullptr, true);
}

bool CCatButtonControl::CreateWindows(CWnd* pParent)
{
    if (m_name.IsEmpty())
        return false;
    // A repeated call succeeds without making a second pair of windows.
    if (m_windowsCreated)
        return true;
    if (m_captionLocation == captionRight)
    {
        CRect client;
        pParent->GetClientRect(&client);
        // The row spans the parent's client width less a scroll bar's, whether or not one is
        // showing: 300 with a bar of 17 gives 283. The picture's own width stays available from
        // m_image.
        m_width = client.Width() - ::GetSystemMetrics(SM_CXVSCROLL);
    }
    const CRect empty(0, 0, 0, 0);
    if (!m_button.Create(m_caption, WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_CENTERIMAGE | SS_BITMAP,
                         empty, pParent, static_cast<UINT>(m_id)))
        return false;
    if (m_image)
    {
        SetImage(std::move(m_image), m_selectable, true);
        m_button.SetEnabled(true);
        m_button.SetPressed(false);
        m_button.SetTooltipText(m_tooltip);
    }
    else
    {
        // A static control of the bitmap style shows no text, so the style has to go before the
        // name can appear.
        m_button.ModifyStyle(SS_CENTERIMAGE | SS_BITMAP, 0);
        m_button.SetWindowText(m_name);
    }
    if (!m_label.Create(m_caption, WS_CHILD | WS_VISIBLE | SS_NOPREFIX, empty, pParent,
                        static_cast<UINT>(m_id)))
        return false;
    // Has to be set before Arrange, which would otherwise return at once and leave both windows at
    // zero size.
    m_windowsCreated = true;
    Arrange();
    return true;
}

// The handle tests allow a call before the windows exist. An empty caption keeps its label hidden
// even when the control is shown.
void CCatButtonControl::Show(bool show)
{
    const int command = show ? SW_SHOW : SW_HIDE;
    if (m_button.GetSafeHwnd() != nullptr)
        m_button.ShowWindow(command);
    if (m_label.GetSafeHwnd() != nullptr)
        m_label.ShowWindow(show && !m_caption.IsEmpty() ? SW_SHOW : SW_HIDE);
}

void CCatButtonControl::SetPosition(int x, int y)
{
    CCatControl::SetPosition(x, y);
    Arrange();
}

void CCatButtonControl::Arrange()
{
    if (!m_windowsCreated)
        return;
    // A button without a picture shows its name in the size it measured.
    const int iw = m_image ? m_image->GetWidth() : m_width;
    const int ih = m_image ? m_image->GetHeight() : m_height;
    // The caption above takes 15 pixels from m_y + 8, so the picture starts right under it at m_y
    // + 23.
    const int above = m_captionLocation == captionAbove ? 23 : 0;
    m_button.MoveWindow(m_x, m_y + above, iw, ih);
    if (m_caption.IsEmpty())
    {
        m_label.ShowWindow(SW_HIDE);
        return;
    }
    m_label.ShowWindow(SW_SHOW);
    // SS_LEFT is 0, so it is the removal of SS_CENTER that aligns the text left. SS_NOTIFY lets a
    // static control report clicks to its parent, and the label was created with the button's id.
    if (m_captionLocation == captionRight)
        m_label.ModifyStyle(SS_CENTER, SS_LEFT | SS_NOTIFY);
    else
        m_label.ModifyStyle(SS_LEFT, SS_CENTER);
    m_label.SetText(m_caption);
    switch (m_captionLocation)
    {
    case captionAbove:
        m_label.MoveWindow(m_x, m_y + 8, iw, 15);
        break;
    case captionRight:
        // Leaves a gap as wide as the left margin and ends at m_width: with m_x 10, a picture 32
        // wide and m_width 283, the label starts at 52 and is 231 wide.
        m_label.MoveWindow(iw + 2 * m_x, m_y, m_width - (iw + 2 * m_x), ih);
        break;
    default:
        m_label.MoveWindow(m_x, m_y + ih, iw, 30);
        break;
    }
}

// State 0 is disabled, 1 normal and 2 selected. State 2 does not enable a disabled button, and
// another value leaves the windows alone but is still recorded by the base.
void CCatButtonControl::SetState(int state)
{
    switch (state)
    {
    case 0:
        m_button.SetTooltipText(m_disabledTooltip);
        m_button.SetEnabled(false);
        m_label.SetEnabled(false);
        break;
    case 1:
        m_button.SetPressed(false);
        m_button.SetEnabled(true);
        m_button.SetTooltipText(m_tooltip);
        m_label.SetEnabled(true);
        break;
    case 2:
        m_button.SetPressed(true);
        m_button.SetTooltipText(m_tooltip);
        break;
    default:
        break;
    }
    CCatControl::SetState(state);
}
