#pragma once
// CPopupMenuButton: a button that drops down a menu of texts; the chosen
// entry's id (2000 for the first) reaches the main window as a command.

#include "framework/Array.h"
#include "framework/Controls.h"
#include "framework/String.h"

class CPopupMenuButton : public CButton
{
    DECLARE_DYNAMIC(CPopupMenuButton)

public:
    static constexpr UINT kFirstItemId = 2000;
    static constexpr UINT kLastItemId = 2500;

    void AddItem(const CString& text);
    // The text of the entry with that command id; another id fails with the
    // invalid-argument exception.
    [[nodiscard]] CString GetItemText(UINT id) const;
    [[nodiscard]] int GetItemCount() const noexcept { return m_itemCount; }
    void SetTitle(const CString& title) { m_title = title; }
    [[nodiscard]] const CString& GetTitle() const noexcept { return m_title; }

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;
    BOOL OnClicked();

private:
    CStringArray m_items;
    int m_itemCount = 0;
    CString m_title;
};
