#pragma once
// IFileStepHook: where a save of a compound file can be watched step by step.
// The file object asks the hook before each step of its own and lets the
// storage that receives the written streams pass through it; the program
// installs none, and a test uses it to make any one step fail as the system
// would.

#include "framework/Handles.h"

#include <objidl.h>
#include <windows.h>

// The steps of a save that are the file object's own, in their order. The
// writes into the staged copy (stream creation, each write, the removal of a
// stream, the commit) are calls on the storage that Writing hands back.
enum class FileStep
{
    createCopy,        // the new file beside the target
    copyStorage,       // everything the open storage holds, into the copy
    setClass,          // the format version's class id, onto the copy
    closeFile,         // interfaces besides the root storage let go
    setTargetAside,    // an existing target moved to a temporary name
    moveCopyIntoPlace, // the finished copy renamed to the target
    openSaved,         // the target opened as the document's storage
    removeSetAside,    // the set-aside file deleted
    // Going back after a failure:
    restoreSetAside, // the set-aside file moved back under its name
    reopenOriginal,  // the document's own file opened again
};

class IFileStepHook
{
public:
    // S_OK lets the step run; a failure status makes it fail with that status
    // without running.
    [[nodiscard]] virtual HRESULT BeforeStep(FileStep step, LPCWSTR lpszPath) = 0;
    // The staged copy that a save writes its streams into; the result takes
    // its place for those writes and the commit.
    [[nodiscard]] virtual kst::ComRef<IStorage> Writing(kst::ComRef<IStorage> copy) = 0;

protected:
    ~IFileStepHook() = default;
};
