#pragma once
// Every object of a DWG sample whose type has a writer, decoded, encoded
// again from the groups its reading gave, and decoded once more: the tests
// of the type writers compare the two readings.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct DwgRoundTrip
{
    // Objects of the asked types that were encoded and compared.
    std::size_t compared = 0;
    // One line per object whose second reading differs or whose encoding
    // failed: its handle, type and the first difference.
    std::vector<std::string> failures;
};

// types: the DXF names to encode; empty for every type with a writer. The
// file must read (a failed read is a failure line).
[[nodiscard]] DwgRoundTrip RoundTripSampleObjects(const std::string& path,
                                                  std::span<const std::string_view> types = {});
