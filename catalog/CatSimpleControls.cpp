/*
 * Reads the text, gap, line break and group box elements of a catalog document and gives texts and
 * boxes their windows. ReadFromXml works out a control's size from its element and the current
 * FlowLayout, so it has to run before CreateWindows, which builds its rectangle from the stored
 * position and size. A box passes its child elements through a second FlowLayout, and the rows
 * flushed from that layout decide how large the box becomes.
 */
#include "catalog/CatSimpleControls.h"

#include "catalog/CatControlFactory.h"
#include "catalog/CatMenu.h"
#include "catalog/FlowLayout.h"
#include "catalog/XMLUtil.h"
#include "framework/Handles.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNCREATE(CCatTextControl, CCatControl)
IMPLEMENT_DYNCREATE(CCatTabControl, CCatControl)
IMPLEMENT_DYNCREATE(CCatNewlineControl, CCatControl)
IMPLEMENT_DYNCREATE(CCatBoxControl, CCatControl)

namespace
{

constexpr int kMaxFontSize = 720;
constexpr int kNarrowRow = 100;

} // namespace

// Text.

std::shared_ptr<CCatControl> CCatTextControl::Clone() const
{
    // A fresh control with default members: nothing of this one's text, font or colour is carried
    // over.
    return std::make_shared<CCatTextControl>();
}

bool CCatTextControl::ReadFromXml(const DOM_Element& element, FlowLayout& layout)
{
    // Just the first child node counts. Text that follows a comment or a nested element is not
    // picked up.
    const DOM_Node first = element.getFirstChild();
    if (!first.isNull() && first.getNodeType() == DOM_Node::TEXT_NODE)
        m_text = CXMLUtil::Transcode(first.getNodeValue());

    // A reference, so the face and height written below go straight into the label's own font
    // description.
    LOGFONT& font = m_label.GetLogFont();
    const CString face = CXMLUtil::GetAttribute(element, "font");
    if (!face.IsEmpty())
    {
        m_fontName = face;
        ::lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
    }
    else
    {
        ::lstrcpynA(font.lfFaceName, m_fontName, LF_FACESIZE);
    }
    const CString size = CXMLUtil::GetAttribute(element, "size");
    if (!size.IsEmpty())
        m_fontSize = std::min(std::atoi(size), kMaxFontSize);
    font.lfHeight = m_fontSize;
    const CString color = CXMLUtil::GetAttribute(element, "color");
    if (!color.IsEmpty())
    {
        ReadColor(color, m_color);
        m_label.SetTextColor(m_color);
    }
    const CString modal = CXMLUtil::GetAttribute(element, "modal");
    if (!modal.IsEmpty())
        m_maxWidth = std::atoi(modal);
    const CString align = CXMLUtil::GetAttribute(element, "align");
    // A present value other than "l" or "r" centres the text; a missing attribute keeps the left
    // default.
    if (!align.IsEmpty())
        m_align = align == "l" ? alignLeft : align == "r" ? alignRight : alignCentre;
    m_bottomLine = CXMLUtil::GetAttribute(element, "bottomline") == "true";
    // Comes after the face and height are filled in and before the measuring below, which selects
    // the label's font.
    m_label.ApplyFont();
    m_label.SetBkColor(kCatalogBackgroundColor);

    // As wide as the row leaves it, from the row's start when less than 100
    // pixels remain; as high as its words wrap to.
    const int rowEnd = layout.width - layout.right;
    // With a width of 256, left and right of 5 and the cursor at 160, the row ends at 251 and 91
    // pixels remain. That is under 100, so x0 is 5 and the width becomes 251 - 5 - 5 = 241.
    const int x0 = rowEnd - layout.cursorX < kNarrowRow ? layout.left : layout.cursorX;
    const int right = m_maxWidth != 0 ? std::min(x0 + m_maxWidth, rowEnd) : rowEnd;
    m_width = right - x0 - 5;
    // The 1000 is no limit on the height: DT_CALCRECT draws nothing and moves the bottom edge to
    // where the wrapped text ends.
    RECT box{x0, layout.y, right, layout.y + 1000};
    UINT format = DT_CALCRECT | DT_WORDBREAK;
    if (m_align == alignRight)
        format |= DT_RIGHT;
    else if (m_align == alignCentre)
        format |= DT_CENTER;
    {
        // The block ends the font selection and then the screen DC, in reverse order of their
        // making, as soon as the text is measured.
        const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
        const kst::GdiSelection font(screen.get(), m_label.GetFont().GetSafeHandle());
        ::DrawTextA(screen.get(), m_text, m_text.GetLength(), &box, format);
    }
    // Extra room below the text: 13 pixels for a font size of 10.
    if (m_bottomLine)
        box.bottom += m_fontSize + 3;
    m_height = box.bottom - box.top;
    return CCatControl::ReadFromXml(element, layout);
}

bool CCatTextControl::CreateWindows(CWnd* pParent)
{
    const DWORD align = m_align == alignLeft    ? SS_LEFT
                        : m_align == alignRight ? SS_RIGHT
                                                : SS_CENTER;
    const CRect rect(m_x, m_y, m_x + m_width, m_y + m_height);
    return m_label.Create(m_text, WS_CHILD | WS_VISIBLE | align, rect, pParent, 0xFFFF) != FALSE;
}

void CCatTextControl::Show(bool show)
{
    // Show may be called before CreateWindows, when there is no window to act on.
    if (m_label.GetSafeHwnd() != nullptr)
        m_label.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

bool CCatTextControl::AddChild(std::shared_ptr<CCatControl>)
{
    // Reports success but keeps no reference, so the child lives on only if someone else holds it.
    return true;
}

// Gap.

std::shared_ptr<CCatControl> CCatTabControl::Clone() const
{
    return std::make_shared<CCatTabControl>();
}

bool CCatTabControl::ReadFromXml(const DOM_Element& element, FlowLayout&)
{
    const CString width = CXMLUtil::GetAttribute(element, "width");
    // Only a missing or empty attribute gives 10; a value that does not start with a number
    // becomes 0 through atoi.
    m_width = width.IsEmpty() ? 10 : std::atoi(width);
    ReadHeight(element);
    return true;
}

void CCatTabControl::ReadHeight(const DOM_Element& element)
{
    const CString height = CXMLUtil::GetAttribute(element, "height");
    m_height = height.IsEmpty() ? 10 : std::atoi(height);
}

// Line break.

std::shared_ptr<CCatControl> CCatNewlineControl::Clone() const
{
    return std::make_shared<CCatNewlineControl>();
}

// Group box.

std::shared_ptr<CCatControl> CCatBoxControl::Clone() const
{
    return std::make_shared<CCatBoxControl>();
}

// The margin of 8 is added only when the width grows. From 0, a row ending at 100 gives 108; a
// next row ending at 105 changes nothing, and one ending at 110 gives 118.
void CCatBoxControl::Widen(const FlowLayout::Extent& extent)
{
    if (extent.right > m_width)
        m_width = extent.right + 8;
}

bool CCatBoxControl::ReadFromXml(const DOM_Element& element, FlowLayout& outer)
{
    const CString caption = CXMLUtil::GetAttribute(element, "caption");
    if (!caption.IsEmpty())
        m_caption = caption;
    if (element.hasChildNodes())
    {
        // The box starts a row of its own.
        if (outer.cursorX != outer.left)
            (void)outer.Flush();
        const int boxTop = outer.y;
        FlowLayout nested;
        // Nested positions are offsets within the outer panel, not within the box, so the
        // children's windows can share the box's parent.
        nested.left = m_inset + outer.cursorX;
        nested.right = m_inset + outer.right;
        nested.top = outer.top + 18;
        nested.bottom = m_inset + outer.bottom;
        // Starts the rows below the frame's top edge, past the caption. With outer.top 5 and
        // outer.y 40, nested.top is 23 and the first row begins at 63.
        nested.y = nested.top + boxTop;
        nested.cursorX = nested.left;
        nested.width = 256;
        nested.hGap = 5;
        nested.rowGap = 0;
        for (DOM_Node child = element.getFirstChild(); !child.isNull();
             child = child.getNextSibling())
        {
            // Skips whitespace text and comments between the child elements.
            if (child.getNodeType() != DOM_Node::ELEMENT_NODE)
                continue;
            const DOM_Element childElement = child.AsElement();
            const std::shared_ptr<CCatControl> control =
                CCatControlFactory::GetInstance().CreateControl(
                    CXMLUtil::Transcode(childElement.getTagName()), m_pMenu);
            if (!control->ReadFromXml(childElement, nested))
                continue;
            // When Add returns true, the row collected so far has to be flushed first, and the
            // control is then offered again to the new row.
            if (nested.Add(control))
            {
                if (const auto extent = nested.Flush())
                {
                    Widen(*extent);
                    m_height = extent->bottom;
                }
                (void)nested.Add(control);
            }
            m_children.push_back(control);
        }
        // The last row is still open when the loop ends. Its bottom is counted from the panel's
        // top, hence the subtraction: a bottom of 120 with boxTop 40 makes a height of 80.
        if (const auto extent = nested.Flush())
        {
            Widen(*extent);
            m_height = extent->bottom - boxTop;
        }
    }
    // Also reached when the element has child elements but each of them was turned down by its
    // ReadFromXml.
    if (m_children.empty())
    {
        m_width = 100;
        m_height = 100;
    }
    return true;
}

bool CCatBoxControl::CreateWindows(CWnd* pParent)
{
    // Drawn slightly inside the laid-out area: at m_x 10 with a width of 100 the frame runs from
    // 11 to 108.
    const CRect rect(m_x + 1, m_y + 1, m_x + m_width - 2, m_y + m_height - 2);
    return m_box.Create(m_caption, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, rect, pParent, 0) != FALSE;
}

void CCatBoxControl::Show(bool show)
{
    if (m_box.GetSafeHwnd() != nullptr)
        m_box.ShowWindow(show ? SW_SHOW : SW_HIDE);
}
