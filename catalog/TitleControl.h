#pragma once
// CTitleControl: the title strip of one menu in the catalog's title view: a
// label with the menu's name and, once the menu has submenus, a drop-down
// button in its right 30 pixels offering them.

#include "catalog/PopupMenuButton.h"
#include "catalog/StaticButton.h"
#include "render/FontStyle.h"

#include <memory>

class CTitleControl
{
public:
    static constexpr int kMenuButtonWidth = 30;

    explicit CTitleControl(int controlId);
    virtual ~CTitleControl();
    CTitleControl(const CTitleControl&) = delete;
    CTitleControl& operator=(const CTitleControl&) = delete;

    bool Create(const CString& text, const RECT& rect, CWnd* pParent);
    void AddMenuItem(const CString& text);
    void SetBkColor(COLORREF colour);
    void SetTextColor(COLORREF colour);

    [[nodiscard]] CStaticButton& GetLabel() noexcept { return *m_label; }
    [[nodiscard]] CPopupMenuButton& GetMenuButton() noexcept { return *m_menuButton; }
    [[nodiscard]] const RECT& GetRect() const noexcept { return m_rect; }

private:
    std::unique_ptr<CStaticButton> m_label;
    std::unique_ptr<CFontStyle> m_fontStyle;
    std::unique_ptr<CPopupMenuButton> m_menuButton;
    RECT m_rect{};
    int m_controlId = 0;
};
