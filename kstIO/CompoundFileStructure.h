#pragma once
// The structure of a compound file on disk, checked before the system's
// storage opens it: the storage follows the file's sector chains and the
// directory's trees of stream names wherever they lead, so a document whose
// chain or tree loops back on itself would keep it walking for ever, and one
// whose links point outside the file would take it into sectors that are not
// there. A document arrives from outside, so such links are looked for
// first: the sector chains of the allocation table, the directory, the mini
// allocation table and every stream, and the directory's trees.

#include <windows.h>

// S_OK when the file's chains and trees end, each within the file; also for
// a file that is no compound file or cannot be read, which the storage then
// refuses by itself. STG_E_DOCFILECORRUPT when a chain or a tree loops or
// points outside the file, or when the header gives a sector or mini sector
// size that the format does not have.
[[nodiscard]] HRESULT CheckCompoundFileStructure(LPCWSTR lpszPath);
