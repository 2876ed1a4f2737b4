#pragma once
// Laid-out MTEXT kept for the regenerations of one drawing: the layout of a
// text depends only on its contents, its style, its first format and its
// layout settings, not on the view, the regeneration type or the layers
// shown, and reading and wrapping a long text costs more than drawing it.
// Kept by value, so that equal texts (a block's text in each of its
// references, an attribute's text made afresh for each draw) share one
// layout. Bounded: past kMaxLaidOut layouts or kMaxCharacters characters of
// contents, every layout kept goes first.

#include "acad/AcDbMTextLayout.h"
#include "acad/AcDbObjectId.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

struct AcDbMTextLayoutKey
{
    std::string contents; // with their inline codes
    AcDbObjectId style;
    AcDbMTextFormat initial;
    AcDbMTextLayoutSettings settings;

    [[nodiscard]] bool operator==(const AcDbMTextLayoutKey& other) const = default;
};

class AcDbMTextLayoutCache
{
public:
    static constexpr std::size_t kMaxLaidOut = 4096;
    static constexpr std::size_t kMaxCharacters = std::size_t{1} << 22;

    AcDbMTextLayoutCache() = default;
    AcDbMTextLayoutCache(const AcDbMTextLayoutCache&) = delete;
    AcDbMTextLayoutCache& operator=(const AcDbMTextLayoutCache&) = delete;

    // The layout kept for the key, made by layOut when none is.
    [[nodiscard]] std::shared_ptr<const AcDbMTextLaidOut>
    laidOut(const AcDbMTextLayoutKey& key, const std::function<AcDbMTextLaidOut()>& layOut);

    [[nodiscard]] std::size_t size() const noexcept { return m_laidOut.size(); }
    void clear() noexcept
    {
        m_laidOut.clear();
        m_characters = 0;
    }

private:
    struct KeyHash
    {
        [[nodiscard]] std::size_t operator()(const AcDbMTextLayoutKey& key) const noexcept;
    };
    std::unordered_map<AcDbMTextLayoutKey, std::shared_ptr<const AcDbMTextLaidOut>, KeyHash>
        m_laidOut;
    std::size_t m_characters = 0;
};
