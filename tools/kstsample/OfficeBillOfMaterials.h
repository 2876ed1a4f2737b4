#pragma once
// The sample office's priced bill of materials: the furniture the plan and
// the 3D model show, with fabric and finish options, as the stream
// "KestrinBillOfMaterials" holds it for format version 11 and later (the
// bill as an object record, then the product order's header text), and the
// dealer logo that "KestrinDealerLogo" holds.

#include <cstdint>
#include <vector>

namespace kstsample
{

[[nodiscard]] std::vector<std::uint8_t> OfficeBillOfMaterials();
// A small bitmap file after its byte count.
[[nodiscard]] std::vector<std::uint8_t> OfficeDealerLogo();

} // namespace kstsample
