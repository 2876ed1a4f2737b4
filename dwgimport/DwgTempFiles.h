#pragma once
// Temporary "XDWG-" files that drawing images pass through on their way into
// and out of a document. Each is made unique in the temporary folder and
// registered, under the name actually made, for deletion at process exit, so
// that a file a failure leaves behind does not stay.

#include "framework/String.h"

#include <cstddef>

// A new empty file, its full path; empty when none could be made.
[[nodiscard]] CString CreateDwgTempPath();
// Deletes the file now (failures ignored) and forgets it once it is gone.
void DeleteDwgTempFile(const CString& path);
// The files still registered, for tests.
[[nodiscard]] std::size_t CountRegisteredDwgTempFiles();
