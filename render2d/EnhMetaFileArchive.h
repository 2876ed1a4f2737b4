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

// A metafile made from the bytes of a metafile file; null when they make
// none. The record chain is checked before the system sees it: the system
// walks the records by their sizes, so a record of size 0 would keep it
// walking on the spot and one that runs past the bytes would take it beyond
// them. A header must come first, and every record up to the end record
// must fit whole in the size the header gives, which fits in the bytes.
[[nodiscard]] HENHMETAFILE EnhMetaFileFromBytes(const BYTE* bytes, UINT size);
