#pragma once
// Ordering of pick hits.

// Compares two records of three unsigned 32-bit values (name, minimum depth,
// maximum depth) by their second value, taken as unsigned: negative, zero or
// positive as the first record's value is smaller, equal or larger. Fits
// qsort, which is how pick hits are put nearest first.
[[nodiscard]] int CompareSortKeys(const void* first, const void* second) noexcept;
