#pragma once
// The program's environment switches and its own folder. Each variable is
// read once per run, on the first call of its accessor, and never refreshed;
// the texts stay valid until the process ends.

#include "qtngdata/qOldDb/legacy/QtngVar.h"
#include "qtngdata/qOldDb/legacy/RuntimeDirVar.h"

// "QTNGEXPORT": the base folder of the runtime folders (up to 254 characters).
[[nodiscard]] const char* GetQtngExport();
// "QTNGLOCALE" and "QTNGAPPTYPE" (up to 3 characters each).
[[nodiscard]] const char* GetQtngLocale();
[[nodiscard]] const char* GetQtngAppType();
// The runtime folder formed from the three above (see QRuntimeDirVar).
[[nodiscard]] const char* GetRuntimeDirText();

// The process's variable objects behind the accessors above.
[[nodiscard]] QtngEnvVarT<255>& GetQtngExportVar();
[[nodiscard]] QtngEnvVarT<4>& GetQtngLocaleVar();
[[nodiscard]] QtngEnvVarT<4>& GetQtngAppTypeVar();
[[nodiscard]] QRuntimeDirVar& GetRuntimeDirVar();

// The program's own folder with "/" separators and no final one
// (C:/Programs/Viewer); empty while the module's file name cannot be had, and
// asked again on the next call then.
[[nodiscard]] const char* GetAppPath();

// True when "QTNG_BACKDOOR" is not set; only its existence counts.
[[nodiscard]] bool IsDeveloperSwitchAbsent();

// Turns a module's full file name, in place, into its folder as GetAppPath
// gives it: every "\" becomes "/" and the text ends before the last of them;
// a name without "\" becomes empty.
void ModuleFileNameToFolder(char* text) noexcept;
