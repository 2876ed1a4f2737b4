#pragma once
// CCommandTable: the process-wide table of the commands the catalog's
// buttons name. A command is made by class name the first time a button
// names it and then serves every button that names it; a name that makes no
// command is remembered as such, so that it is logged once.

#include "framework/Singleton.h"
#include "framework/String.h"

#include <memory>
#include <string>
#include <unordered_map>

class CCommand;

class CCommandTable : public Singleton<CCommandTable>
{
public:
    // The command of the name, made on first use; null when no registered
    // command class has that name.
    [[nodiscard]] CCommand* GetCommand(const CString& name);
    // -1 when the name is empty or gives no command, else the command's
    // result.
    [[nodiscard]] int ExecuteWithArguments(const CString& name, const CString& arguments,
                                           const CString& displayName);
    [[nodiscard]] int Execute(const CString& name);
    // True when the name is empty or gives no command.
    [[nodiscard]] bool IsAvailable(const CString& name);

private:
    friend class Singleton<CCommandTable>;
    CCommandTable();
    ~CCommandTable() override;

    // The djb2 hash of the name's bytes, each taken as a signed char.
    struct NameHash
    {
        [[nodiscard]] std::size_t operator()(const std::string& name) const noexcept;
    };

    std::unordered_map<std::string, std::unique_ptr<CCommand>, NameHash> m_commands;
};
