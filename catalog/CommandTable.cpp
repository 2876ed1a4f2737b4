/*
 * Finds a command by class name, makes it on the first request and keeps the outcome for later
 * ones. Execute, ExecuteWithArguments and IsAvailable settle an empty name themselves, then go
 * through GetCommand and turn a null command into their own default answer.
 */
#include "catalog/CommandTable.h"

#include "app/Command.h"
#include "framework/CreateObjectAs.h"
#include "log/ErrorLog.h"

CCommandTable::CCommandTable() = default;

CCommandTable::~CCommandTable() = default;

std::size_t CCommandTable::NameHash::operator()(const std::string& name) const noexcept
{
    // "A" gives 5381 * 33 + 65 = 177638. A byte above 127 counts as negative, and the unsigned sum
    // wraps.
    std::size_t hash = 5381;
    for (const char c : name)
        hash = hash * 33 + static_cast<std::size_t>(static_cast<signed char>(c));
    return hash;
}

CCommand* CCommandTable::GetCommand(const CString& name)
{
    const std::string key(static_cast<LPCSTR>(name), name.GetLength());
    if (const auto found = m_commands.find(key); found != m_commands.end())
        return found->second.get();
    // Only a command class makes a command: a name from a menu document may
    // name any registered class.
    std::unique_ptr<CCommand> command = CreateObjectAs<CCommand>(CRuntimeClass::FromName(name));
    if (!command)
    {
        CString message;
        message.Format("CCommandTable::GetCommand - Unable to create command: '%s'",
                       static_cast<LPCSTR>(name));
        (void)CErrorLog::GetInstance().LogError(message);
    }
    // Read before the move below empties the unique_ptr. The table owns the command, and a rehash
    // does not move it.
    CCommand* const pCommand = command.get();
    // A null goes in too, so the next request for that name ends at the find above, with no second
    // attempt or log entry.
    m_commands.emplace(key, std::move(command));
    return pCommand;
}

int CCommandTable::ExecuteWithArguments(const CString& name, const CString& arguments,
                                        const CString& displayName)
{
    if (name.IsEmpty())
        return -1;
    CCommand* const pCommand = GetCommand(name);
    return pCommand != nullptr ? pCommand->ExecuteWithArguments(arguments, displayName) : -1;
}

int CCommandTable::Execute(const CString& name)
{
    if (name.IsEmpty())
        return -1;
    CCommand* const pCommand = GetCommand(name);
    return pCommand != nullptr ? pCommand->Execute() : -1;
}

bool CCommandTable::IsAvailable(const CString& name)
{
    if (name.IsEmpty())
        return true;
    const CCommand* const pCommand = GetCommand(name);
    // Asking may itself make the command, since GetCommand does so on first use.
    return pCommand == nullptr || pCommand->IsAvailable();
}
