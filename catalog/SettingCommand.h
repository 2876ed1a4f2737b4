#pragma once
// CSettingCommand: a command that reports a setting as a number: a flyout
// control runs its setting handler through it to learn which item to show.

#include "app/Command.h"

#include <cstdint>

class CSettingCommand : public CCommand
{
    DECLARE_DYNAMIC(CSettingCommand)

public:
    // Stores the setting into value; 0 on success.
    [[nodiscard]] virtual int ReadSetting(const CString& displayName, std::int32_t& value) = 0;

    // Running it reads the setting and lets the value go.
    [[nodiscard]] int Execute() override;

protected:
    CSettingCommand() = default;
};
