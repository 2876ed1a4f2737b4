#include "app/TempFolderPromptDialog.h"

#include "app/TaskDialog.h"

int ShowTempFolderPrompt(const TempFolderPrompt& prompt)
{
    CTaskDialog dialog(prompt.content, prompt.instruction, prompt.caption, prompt.footer);
    for (const TempFolderPrompt::Button& button : prompt.buttons)
        dialog.AddCommandButton(button.id, button.text);
    const INT_PTR result = dialog.DoModal();
    // A dialog that could not be shown cannot be answered: the user gives up.
    return result <= 0 ? IDCANCEL : static_cast<int>(result);
}

void InstallTempFolderPrompt()
{
    static_cast<void>(SetTempFolderPromptHandler(&ShowTempFolderPrompt));
}
