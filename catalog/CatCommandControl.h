#pragma once
// CCatCommandControl: a catalog button that runs a command of the command
// table when clicked; a modal one stays selected afterwards, a temporarily
// modal one flashes.

#include "catalog/CatButtonControl.h"

class CCatCommandControl : public CCatButtonControl
{
    DECLARE_DYNCREATE(CCatCommandControl)

public:
    [[nodiscard]] std::shared_ptr<CCatControl> Clone() const override;
    [[nodiscard]] bool ReadFromXml(const DOM_Element& element, FlowLayout& layout) override;
    void Show(bool show) override;
    // Disabled while the command is not available.
    void UpdateState() override;
    [[nodiscard]] bool IsModal() const override { return m_modal; }
    [[nodiscard]] bool IsTempModal() const override { return m_tempModal; }
    void Execute() override;

    [[nodiscard]] const CString& GetCommand() const noexcept { return m_command; }
    [[nodiscard]] const CString& GetArgs() const noexcept { return m_args; }
    [[nodiscard]] const CString& GetDisplayName() const noexcept { return m_displayName; }

private:
    CString m_command;
    bool m_modal = false;
    bool m_tempModal = false;
    CString m_args;
    CString m_displayName;
};
