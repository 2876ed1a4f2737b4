#pragma once
// CCatGenericFlyoutControl: a catalog control that shows a flyout built from
// lists of images, captions, commands and arguments in its element, with
// its name as a caption above or below; the command of the chosen item goes
// to the application's main window to be run.

#include "catalog/CatControl.h"
#include "framework/Array.h"

#include <memory>

class CFlyout;
class CSimpleLabel;
class XImage;

class CCatGenericFlyoutControl : public CCatControl
{
    DECLARE_DYNCREATE(CCatGenericFlyoutControl)

public:
    static constexpr int kButtonSize = 79;
    static constexpr int kCaptionHeight = 15;
    // The id of the caption's window: it sends nothing a control answers.
    static constexpr UINT kLabelId = 0xFFFF;

    enum CaptionLocation
    {
        captionAbove = 0,
        captionBelow = 1,
    };

    CCatGenericFlyoutControl();
    ~CCatGenericFlyoutControl() override;

    [[nodiscard]] std::shared_ptr<CCatControl> Clone() const override;
    void OnCommand(int code, CWnd* pSender) override;
    [[nodiscard]] bool ReadFromXml(const DOM_Element& element, FlowLayout& layout) override;
    [[nodiscard]] bool CreateWindows(CWnd* pParent) override;
    void Show(bool show) override;
    void UpdateState() override;

    virtual void ReadCaptionLocation(const DOM_Element& element);
    virtual void ReadLists(const DOM_Element& element);
    virtual void ReadTooltip(const DOM_Element& element);
    virtual void ReadDisabledTooltip(const DOM_Element& element);
    virtual void ReadImages(const DOM_Element& element);
    virtual void ReadCaptions(const DOM_Element& element);
    virtual void ReadCommands(const DOM_Element& element);
    virtual void ReadArgs(const DOM_Element& element);
    virtual void ReadSettingHandler(const DOM_Element& element);

    [[nodiscard]] int GetCaptionLocation() const noexcept { return m_captionLocation; }
    [[nodiscard]] const CString& GetTooltip() const noexcept { return m_tooltip; }
    [[nodiscard]] const CString& GetDisabledTooltip() const noexcept { return m_disabledTooltip; }
    [[nodiscard]] const CString& GetSettingHandler() const noexcept { return m_settingHandler; }
    [[nodiscard]] const CStringArray& GetImages() const noexcept { return m_images; }
    [[nodiscard]] const CStringArray& GetCaptions() const noexcept { return m_captions; }
    [[nodiscard]] const CStringArray& GetCommands() const noexcept { return m_commands; }
    [[nodiscard]] const CStringArray& GetArgs() const noexcept { return m_args; }
    [[nodiscard]] CFlyout& GetFlyout() const noexcept { return *m_flyout; }
    [[nodiscard]] CSimpleLabel& GetLabel() const noexcept { return *m_label; }

private:
    // The picture of item i, or an empty one when there is none to load.
    [[nodiscard]] std::unique_ptr<XImage> LoadItemImage(int index) const;

    std::unique_ptr<CSimpleLabel> m_label;
    std::unique_ptr<CFlyout> m_flyout;
    int m_captionLocation = captionBelow;
    CString m_tooltip;
    CString m_disabledTooltip;
    CString m_settingHandler;
    CStringArray m_images;
    CStringArray m_captions;
    CStringArray m_commands;
    CStringArray m_args;
    bool m_windowsCreated = false;
};
