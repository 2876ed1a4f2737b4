#pragma once
// Reading drawings into kit databases without letting a kit failure escape,
// and writing a database as a file or a file image in memory.

#include "acad/AcDb.h"
#include "acad/AcDbDatabase.h"
#include "framework/String.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

using DatabasePtr = std::shared_ptr<AcDbDatabase>;

// The file kinds: by the path's extension, without regard to case.
enum DwgFileKind : int
{
    kDwgKind = 0,
    kDxfKind = 1,
    kDxbKind = 2,
    kUnknownKind = 255,
};
[[nodiscard]] int GetDwgFileKind(const CString& path);

// Reads the file of the kind into a new database and resolves its external
// references. A read the kit answers with a failure throws CDWGException; a
// kind of no drawing reads nothing.
[[nodiscard]] DatabasePtr ReadDwgDatabase(int kind, const CString& path, int openMode,
                                          bool allowCodePageConversion, const wchar_t* password);

// Runs the read. Any failure is logged as "DWG Read Error: %s" (no message
// box) and gives a new empty database; the caller always gets a database, and
// learns from failed whether the read failed.
[[nodiscard]] DatabasePtr ReadDwgDatabaseGuarded(const std::function<void(DatabasePtr&)>& read,
                                                 bool* failed = nullptr);

// The kit's status of the write.
[[nodiscard]] int WriteDwgDatabase(AcDbDatabase& database, const CString& path, int kind,
                                   AcDb::AcDbDwgVersion version, bool thumbnail, int precision);
// The file image of the database through a temporary "XDWG-" file; false
// (and an empty buffer) when it could not be written.
[[nodiscard]] bool WriteDwgToMemory(AcDbDatabase& database, std::vector<BYTE>& buffer, int kind,
                                    AcDb::AcDbDwgVersion version, bool thumbnail, int precision);
// Reads a file image through a temporary "XDWG-" file as a file of the kind
// given (the kind of the drawing's own path, not of the temporary name).
[[nodiscard]] DatabasePtr ReadDwgFromMemory(const std::vector<BYTE>& buffer, int kind, int openMode,
                                            bool allowCodePageConversion, const wchar_t* password);
