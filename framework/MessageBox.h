#pragma once
// AfxMessageBox: a message to the user in the program's name. The box
// belongs to the calling thread's main window when there is one, so that it
// stays in front of the program and blocks its input while it is open; its
// title is the application's name.

#include <windows.h>

// Shows lpszText in a message box of style nType (MB_OK, MB_YESNO, ... with
// an icon; a box without an icon of its own gets the usual one for its
// buttons) and returns the button chosen, 0 when no box could be shown.
// nIDHelp is the help context that the box's help button reports (0: none).
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);

// The same with the text of string nIDPrompt of the string table. A help
// context of (UINT)-1 stands for nIDPrompt itself.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
