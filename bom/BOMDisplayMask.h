#pragma once
// The process-wide display mask of the bill of materials: which columns,
// sections, banners and lines the report shows. Reading a bill of materials
// replaces it with the stored mask; the product-order view sets the logo and
// partial-office bits.

namespace BomDisplay
{
inline constexpr int optionLines = 0x1;         // option lines, "(description N/A)"
inline constexpr int customerPricing = 0x2;     // customer layouts, total on column 12
inline constexpr int leaseLine = 0x4;           // the lease line of the product totals
inline constexpr int dealerLayout = 0x8;        // all pricing columns; wins over 0x2
inline constexpr int logos = 0x10;              // the header shows the logos
inline constexpr int partialOffice = 0x20;      // no Pendra section, no product totals
inline constexpr int suppressTotal = 0x40;      // stored mask: no reported product total
inline constexpr int listPrice = 0x400;         // list price column, "(List Price = %s)"
inline constexpr int props = 0x800;             // the props section is shown
inline constexpr int additionalCosts = 0x1000;  // with 0x2: additional order costs
inline constexpr int customerDiscount = 0x2000; // customer discount column
inline constexpr int quotingBanner = 0x4000;    // "PRICING REQUIRES QUOTING"
inline constexpr int defaultMask = 0x1817;
} // namespace BomDisplay

[[nodiscard]] int GetBomDisplayMask() noexcept;
void SetBomDisplayMask(int mask) noexcept;
// Replaces the given bits by those of values; returns bits AND values.
int MergeBomDisplayMask(int bits, int values) noexcept;
// True when every given bit is set.
[[nodiscard]] bool TestBomDisplayMask(int bits) noexcept;
