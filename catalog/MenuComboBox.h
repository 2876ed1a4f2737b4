#pragma once
// CMenuComboBox: a combo box of the catalog that keeps a text of its own
// beside its items; it behaves as any combo box.

#include "framework/Controls.h"
#include "framework/String.h"

class CMenuComboBox : public CComboBox
{
    DECLARE_DYNAMIC(CMenuComboBox)

public:
    CMenuComboBox() = default;

    void SetText(const CString& text) { m_text = text; }
    [[nodiscard]] const CString& GetText() const noexcept { return m_text; }

private:
    CString m_text;
};
