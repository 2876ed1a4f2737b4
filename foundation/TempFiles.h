#pragma once
// Temporary files: unique names in the user's temporary folder, each file
// this process created registered for deletion at exit (TempFileRegistry),
// and the recovery when no name can be had: the user is asked whether to
// clean the folder, which is done with a cancellable progress dialog.
//
// The question is asked through a handler that the application installs
// (its task dialog); without one, a name that cannot be had is given up at
// once.

#include "foundation/FilePath.h"
#include "framework/String.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

// What the user is asked when no temporary file can be made.
struct TempFolderPrompt
{
    struct Button
    {
        int id;
        // The caption, a line break, then the explanation.
        CString text;
    };

    CString caption;
    CString instruction;
    CString content;
    CString footer;
    std::vector<Button> buttons;
};

// The command ids of the prompt's buttons.
namespace TempFolderChoice
{
inline constexpr int DeleteTmpFiles = 100;
inline constexpr int DeleteAllFiles = 150;
inline constexpr int Retry = 200;
// How often the retry button is offered.
inline constexpr int RetryOffers = 3;
} // namespace TempFolderChoice

// Answers the id of the button chosen, or IDCANCEL when the user gave up.
using TempFolderPromptHandler = std::function<int(const TempFolderPrompt&)>;

// Installs the handler and answers the one it replaces.
TempFolderPromptHandler SetTempFolderPromptHandler(TempFolderPromptHandler handler);

// The user's temporary folder, with its final separator.
[[nodiscard]] CString GetTempFolder();

// A unique temporary file in the temporary folder. A prefix of at most
// three characters goes into the system's name (ab4F2.tmp); a longer one is
// put before the system's name (XDWG-4F2.tmp), and that file is created too,
// never over an existing one. With unique number 0 the files are created
// empty; with another number the name is created only when no file has it.
// Every file created is registered for deletion at exit. Empty when no
// name could be had (the user gave up).
[[nodiscard]] CFilePath CreateTempFilePath(const char* prefix, UINT unique);

// GetTempFileNameA with the empty prefix, asking the user what to do while
// it fails; 0 when the user gave up.
[[nodiscard]] UINT GetTempFileNameWithRetry(const CString& folder, UINT unique, char* name);

// Deletes the files of the temporary folder that match the pattern and are
// no larger than the limit (all ones: any size), with a progress dialog the
// user may cancel. Answers how many were deleted.
int CleanTempFolder(const char* pattern, std::uint64_t sizeLimit);

// The prompt shown while no name can be had, with the retry button when
// retries are left.
[[nodiscard]] TempFolderPrompt MakeTempFolderPrompt(const CString& folder, int triesLeft);
