#pragma once
// The simple controls of a catalog menu: a static text, a gap, a line break
// and a group box holding further controls.

#include "app/Label.h"
#include "catalog/CatControl.h"
#include "catalog/FlowLayout.h"
#include "catalog/TGroupBox.h"

#include <memory>
#include <vector>

class CCatTextControl : public CCatControl
{
    DECLARE_DYNCREATE(CCatTextControl)

public:
    enum Align
    {
        alignLeft = 0,
        alignRight = 1,
        alignCentre = 2,
    };

    [[nodiscard]] std::shared_ptr<CCatControl> Clone() const override;
    [[nodiscard]] bool ReadFromXml(const DOM_Element& element, FlowLayout& layout) override;
    [[nodiscard]] bool CreateWindows(CWnd* pParent) override;
    void Show(bool show) override;
    bool AddChild(std::shared_ptr<CCatControl> child) override;

    [[nodiscard]] const CString& GetText() const noexcept { return m_text; }
    [[nodiscard]] int GetFontSize() const noexcept { return m_fontSize; }
    [[nodiscard]] int GetAlign() const noexcept { return m_align; }
    [[nodiscard]] CLabel& GetLabel() noexcept { return m_label; }

private:
    CLabel m_label;
    CString m_text;
    CString m_fontName = "Arial";
    int m_fontSize = 10;
    int m_maxWidth = 0;
    COLORREF m_color = 0;
    int m_align = alignLeft;
    bool m_bottomLine = false;
};

// A gap of its width and height; no window.
class CCatTabControl : public CCatControl
{
    DECLARE_DYNCREATE(CCatTabControl)

public:
    [[nodiscard]] std::shared_ptr<CCatControl> Clone() const override;
    [[nodiscard]] bool ReadFromXml(const DOM_Element& element, FlowLayout& layout) override;
    void ReadHeight(const DOM_Element& element) override;
    void Show(bool) override {}
};

// A line break: the next control starts a new row.
class CCatNewlineControl : public CCatControl
{
    DECLARE_DYNCREATE(CCatNewlineControl)

public:
    [[nodiscard]] std::shared_ptr<CCatControl> Clone() const override;
    void Show(bool) override {}
    [[nodiscard]] LineBreak GetLineBreak() const override { return LineBreak::skip; }
};

// A framed group of controls laid out in rows of their own inside the
// frame; the menu gives them their windows beside the box's.
class CCatBoxControl : public CCatControl
{
    DECLARE_DYNCREATE(CCatBoxControl)

public:
    [[nodiscard]] std::shared_ptr<CCatControl> Clone() const override;
    [[nodiscard]] bool ReadFromXml(const DOM_Element& element, FlowLayout& layout) override;
    [[nodiscard]] bool CreateWindows(CWnd* pParent) override;
    void Show(bool show) override;
    [[nodiscard]] std::vector<std::shared_ptr<CCatControl>> GetChildren() const override
    {
        return m_children;
    }

    [[nodiscard]] const CString& GetCaption() const noexcept { return m_caption; }

private:
    void Widen(const FlowLayout::Extent& extent);

    CTGroupBox m_box;
    CString m_caption;
    std::vector<std::shared_ptr<CCatControl>> m_children;
    int m_inset = 3;
};
