#pragma once
// The text of a Windows or COM error code.

#include "framework/String.h"

#include <windows.h>

// Looks the code up in the system's messages, then in the message tables of
// the process's loaded modules, then (for facility 10) in the data-access
// libraries' string tables; trailing line breaks are removed. A code that no
// source knows gets the COM error class's generic text ("Unknown error 0x...").
[[nodiscard]] CString GetSystemErrorText(DWORD code);
