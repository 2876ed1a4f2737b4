#pragma once
// The question the temporary-file service asks when no temporary file can be
// made, shown in the program's task dialog. The application installs it as
// the service's prompt at start-up.

#include "foundation/TempFiles.h"

// Runs a CTaskDialog with the prompt's texts and buttons; answers the id of
// the button pressed, IDCANCEL when the user closed the dialog.
int ShowTempFolderPrompt(const TempFolderPrompt& prompt);

// Makes ShowTempFolderPrompt the temporary-file service's prompt.
void InstallTempFolderPrompt();
