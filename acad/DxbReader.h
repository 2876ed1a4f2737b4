#pragma once
// DXB, the binary drawing interchange format: a sentinel, then records of a
// type byte and their values (lines, points, circles, arcs, traces, solids,
// polylines and vertices, 3D lines and faces, and the records that set the
// layer, colour, number mode, scale, bulge, width and block base), ended by a
// zero byte. Its entities go into model space.

#include "acad/AcadStatus.h"

#include <string_view>

class AcDbDatabase;

inline constexpr std::string_view kDxbSentinel{"AutoCAD DXB 1.0\r\n\x1a\0", 19};

[[nodiscard]] inline bool IsDxbFile(std::string_view bytes) noexcept
{
    return bytes.substr(0, kDxbSentinel.size()) == kDxbSentinel;
}

// eBadDxfFile for an unknown record or a file that ends inside one; what was
// read before stays in the database.
[[nodiscard]] Acad::ErrorStatus ReadDxbIntoDatabase(AcDbDatabase& database, std::string_view bytes);
