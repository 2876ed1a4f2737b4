#pragma once
// Temporary "XDWG-" files that drawing images pass through on their way into
// and out of a document: the program's temporary files (made unique, with
// the system's unique file behind the prefix, both registered for deletion
// at exit), deleted as soon as the image has passed, so that only a file a
// failure leaves behind waits for the exit.

#include "framework/String.h"

// A new empty file, its full path; empty when none could be made.
[[nodiscard]] CString CreateDwgTempPath();
// Deletes the file and the system's unique file behind its name now, when
// this process made them (failures ignored).
void DeleteDwgTempFile(const CString& path);
