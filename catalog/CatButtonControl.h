#pragma once
// CCatButtonControl: an image button of a catalog menu with an optional
// caption below, above or right of the image; what a click does is the
// derived control's.

#include "catalog/CatControl.h"
#include "catalog/SimpleLabel.h"
#include "catalog/StaticButton.h"

#include <memory>

class XImage;

class CCatButtonControl : public CCatControl
{
    DECLARE_DYNAMIC(CCatButtonControl)

public:
    enum CaptionLocation
    {
        captionBelow = 0,
        captionAbove = 1,
        captionRight = 2,
    };

    ~CCatButtonControl() override;

    void OnCommand(int code, CWnd* pSender) override;
    void OnClicked(int code, CWnd* pSender) override;
    [[nodiscard]] bool CreateWindows(CWnd* pParent) override;
    void Show(bool show) override;
    void SetPosition(int x, int y) override;
    void SetState(int state) override;
    // A caption at the right makes the button start a row of its own.
    [[nodiscard]] LineBreak GetLineBreak() const override;

    virtual void Execute() {}
    [[nodiscard]] virtual bool ReadImage(const DOM_Element& element);
    virtual void ReadCaption(const DOM_Element& element);
    virtual void ReadCaptionLocation(const DOM_Element& element);
    virtual void ReadFontAttributes(const DOM_Element& element);
    virtual void ReadSelectable(const DOM_Element& element);
    virtual void ReadImageHeight(const DOM_Element& element);
    virtual void ReadImageWidth(const DOM_Element& element);
    virtual void ReadImageGap(const DOM_Element& element);
    virtual void ReadTooltip(const DOM_Element& element);
    virtual void ReadDisabledTooltip(const DOM_Element& element);
    [[nodiscard]] virtual HBITMAP GetImageBitmap() const;
    // Takes the image; the button gets its own bitmaps made from it: the
    // picture, with selectable a copy framed in black for the selected
    // state, with makeDisabled a faded copy.
    virtual void SetImage(std::unique_ptr<XImage> image, bool selectable, bool makeDisabled);

    // Places the button and caption windows at the control's position.
    void Arrange();

    [[nodiscard]] CStaticButton& GetButton() noexcept { return m_button; }
    [[nodiscard]] CSimpleLabel& GetLabel() noexcept { return m_label; }
    [[nodiscard]] int GetCaptionLocation() const noexcept { return m_captionLocation; }
    [[nodiscard]] const CString& GetCaption() const noexcept { return m_caption; }
    [[nodiscard]] const CString& GetTooltip() const noexcept { return m_tooltip; }
    [[nodiscard]] const CString& GetDisabledTooltip() const noexcept { return m_disabledTooltip; }
    [[nodiscard]] const CString& GetImagePath() const noexcept { return m_imagePath; }
    [[nodiscard]] bool IsSelectable() const noexcept { return m_selectable; }
    [[nodiscard]] bool HasImage() const noexcept { return m_image != nullptr; }
    [[nodiscard]] COLORREF GetBgColor() const noexcept { return m_bgColor; }
    [[nodiscard]] int GetImageGap() const noexcept { return m_imageGap; }

protected:
    CCatButtonControl();

    // The reading shared by the command and submenu controls.
    [[nodiscard]] bool ReadButton(const DOM_Element& element, FlowLayout& layout);

    CStaticButton m_button;
    CSimpleLabel m_label;
    int m_captionLocation = captionBelow;
    CString m_caption;
    CString m_tooltip;
    CString m_disabledTooltip;
    CString m_imagePath;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_imageGap = 0;
    bool m_selectable = false;
    std::unique_ptr<XImage> m_image;
    COLORREF m_bgColor = kCatalogBackgroundColor;
    bool m_windowsCreated = false;
};
