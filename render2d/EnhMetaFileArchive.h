#pragma once
// An enhanced metafile in an archive: a signed 32-bit byte count (0 for no
// metafile) followed by the metafile's file image.

#include "framework/Archive.h"

#include <windows.h>

// Storing writes metafile (null writes the count 0). Loading replaces
// metafile, deleting the one it held, unless the count is 0, which leaves it
// as it was. A negative count or bytes that make no metafile are a
// CArchiveException* (generic), a count beyond the data is endOfFile; the
// handle is unchanged then.
void SerializeEnhMetaFile(CArchive& ar, HENHMETAFILE& metafile);
