#pragma once
// Writes DWG objects of R13 to R2000 as the format lays them out, for the
// tests of their reading: the size, type, object size in bits, handle,
// extended data, the common object or entity data, the type's own data and
// the handle stream behind it.

#include "acad/DwgBitWriter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct DwgEntityCommon
{
    std::uint8_t entityMode = 2; // model space
    std::int16_t color = 256;
    std::uint64_t owner = 0; // written when the mode is 0
    std::uint64_t layer = 0x10;
    bool linksDefault = true; // no previous and next entity handles
    std::uint64_t previous = 0;
    std::uint64_t next = 0;
    // Proxy graphics, written when present, behind the size told (their
    // length unless a damaged file's is wanted).
    std::optional<std::string> graphics;
    std::optional<std::uint32_t> graphicsSize;
};

using DwgWrite = std::function<void(DwgBitWriter&)>;

// The object with its size in front and the CRC behind it.
[[nodiscard]] std::vector<std::uint8_t>
DwgEntityBytes(AcDb::AcDbDwgVersion version, int type, std::uint64_t handle,
               const DwgEntityCommon& common, const DwgWrite& data, const DwgWrite& handles = {});
// A non-graphical object; owner first in its handle stream.
[[nodiscard]] std::vector<std::uint8_t> DwgObjectBytes(AcDb::AcDbDwgVersion version, int type,
                                                       std::uint64_t handle, std::uint64_t owner,
                                                       const DwgWrite& data,
                                                       const DwgWrite& handles = {});
