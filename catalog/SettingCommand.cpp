/*
 * Makes ReadSetting's return code the command's own result when it is run.
 */
#include "catalog/SettingCommand.h"

IMPLEMENT_DYNAMIC(CSettingCommand, CCommand)

int CSettingCommand::Execute()
{
    std::int32_t value = 0;
    return ReadSetting(CString(), value);
}
