#pragma once
// The parts a DWG file of R13 to R2004 frames alike, written: a section
// between its sentinels with its size and CRC, the objects each with its
// size and CRC, the object map of runs of at most 2032 bytes, and the
// classes' entries. DwgFileR13Writer puts them into the linear file,
// DwgFileR18Writer into the paged container's named sections.

#include "acad/AcDb.h"
#include "acad/AcadStatus.h"
#include "acad/DwgFileR13.h"
#include "acad/DwgHeaderR13.h"
#include "acad/DwgSentinels.h"

#include <cstdint>
#include <vector>

class DwgBitWriter;
struct DwgEncodedObject;

// The objects in handle order, or eInvalidInput for two of one handle, a
// handle 0, an empty object or one too large for its size code.
[[nodiscard]] Acad::ErrorStatus DwgSortObjects(const std::vector<DwgEncodedObject>& objects,
                                               std::vector<const DwgEncodedObject*>& sorted);

// The header as written around the sorted objects: $HANDSEED raised past
// the largest handle when it is not already.
[[nodiscard]] DwgHeaderR13 DwgHeaderToWrite(DwgHeaderR13 header,
                                            const std::vector<const DwgEncodedObject*>& sorted);

// An integer variable of the header, or def where it is missing.
[[nodiscard]] std::int64_t DwgHeaderInteger(const DwgHeaderR13& header, const char* name,
                                            std::int64_t def);

// The code page number $DWGCODEPAGE names.
[[nodiscard]] int DwgHeaderCodePageNumber(const DwgHeaderR13& header);

// A class's entry as every release from R13 on opens it: its number, proxy
// flags, names, zombie bit and item class id.
void DwgWriteClassEntry(DwgBitWriter& w, const DwgClass& c, int number);

// Sentinel, RL size, the data, RS CRC from the size on, sentinel.
void DwgAppendFramed(std::vector<std::uint8_t>& out, const DwgSentinel& begin,
                     const std::vector<std::uint8_t>& data, const DwgSentinel& end);

// Each object as MS size, data and CRC, at its offset into out (given
// back, one per object, in their order).
[[nodiscard]] std::vector<std::uint64_t>
DwgAppendObjects(std::vector<std::uint8_t>& out,
                 const std::vector<const DwgEncodedObject*>& objects, AcDb::AcDbDwgVersion version);

// The auxiliary header of R2000 on, mostly a repeat of the file's release,
// its dates (Julian days) and handle seed, for one save.
[[nodiscard]] std::vector<std::uint8_t> DwgAuxHeader(AcDb::AcDbDwgVersion version, double created,
                                                     double updated, std::uint64_t handSeed);

// The map of the objects (sorted by handle) at their offsets.
void DwgAppendObjectMap(std::vector<std::uint8_t>& out,
                        const std::vector<const DwgEncodedObject*>& objects,
                        const std::vector<std::uint64_t>& offsets, AcDb::AcDbDwgVersion version);
