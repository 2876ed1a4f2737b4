#pragma once
// One hit of a pick pass: the name that was drawn and its window depths.

#include <cstdint>

struct XHitTestRecord
{
    std::uint32_t name = 0;
    std::uint32_t minDepth = 0;
    std::uint32_t maxDepth = 0;

    constexpr bool operator==(const XHitTestRecord&) const noexcept = default;
};
