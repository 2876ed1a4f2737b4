#pragma once
// The process-wide values of the application shell that static
// initialisation sets up: the registered window messages that no other module
// registers, the shell's resource descriptors, and the string that names the
// product. The shell's settings are the profile's own (foundation/
// ProgramSettings.h), and the splash and controller messages live with their
// users (app/SplashMessages.h, app/ControllerMessages.h).

#include "foundation/ResourceRef.h"

#include <windows.h>

// "WM_UPDATE_PAGES" and "WM_UPDATE_VIEW": the pagination dialog's requests
// to lay the pages out again and to redraw its preview.
extern const UINT WM_UPDATE_PAGES;
extern const UINT WM_UPDATE_VIEW;
// "WM_EXECUTE_COMMAND": posted by the catalog's flyout controls; no window of
// the program answers it.
extern const UINT WM_EXECUTE_COMMAND;
// "MORVIK_ARE_YOU_ME_KST": registered so that the id is reserved for the
// session; nothing sends or answers it.
extern const UINT WM_ARE_YOU_ME_KST;

// The string whose text before its first line break is the product name of
// the print header and footer: the framework's application title until
// start-up makes it the document template's string. UI thread only.
extern WORD ProductNameStringId;

// The shell's descriptor of a resource, shared by every user of the id so
// that the resource is looked up and its text loaded once; null for an id
// the shell does not reach through a descriptor.
[[nodiscard]] ResourceRef* FindShellResource(WORD id);
