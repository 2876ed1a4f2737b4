#pragma once
// CCommand: an action of the program as an object, so that it can be made by
// class name (the catalog's command buttons do) and run later.

#include "framework/Object.h"
#include "framework/String.h"

class CCommand : public CObject
{
    DECLARE_DYNAMIC(CCommand)

public:
    // Results of running a command: 0 is success, anything else a failure.
    enum Result : int
    {
        resultSuccess = 0,
        resultArgumentsNotSupported = 6,
    };

    // Runs the command.
    [[nodiscard]] virtual int Execute() = 0;
    // Runs the command with arguments given as text. The base takes none: it
    // runs Execute when the text is empty and fails otherwise. The display
    // name is for commands that show one.
    [[nodiscard]] virtual int ExecuteWithArguments(const CString& arguments,
                                                   const CString& displayName);
    // Whether the command can run now.
    [[nodiscard]] virtual bool IsAvailable() const;

protected:
    CCommand() = default;
};
