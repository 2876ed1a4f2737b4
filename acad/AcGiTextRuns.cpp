#include "acad/AcGiTextRuns.h"

#include "acad/AcGiTextStyle.h"

#include <cstring>
#include <functional>

namespace
{
std::size_t Mix(std::size_t seed, std::size_t value) noexcept
{
    return seed ^ (value + 0x9e3779b97f4a7c15u + (seed << 6) + (seed >> 2));
}

template <typename Key>
std::size_t HashOf(const Key& key) noexcept
{
    const std::hash<std::wstring_view> text;
    std::size_t h = text(key.text);
    h = Mix(h, text(key.typeface));
    h = Mix(h, text(key.fileName));
    h = Mix(h, text(key.styleName));
    h = Mix(h, static_cast<std::size_t>(key.tracking));
    const unsigned flags = (key.bold ? 1u : 0u) | (key.italic ? 2u : 0u) |
                           (key.underlined ? 4u : 0u) | (key.overlined ? 8u : 0u) |
                           (key.struckThrough ? 16u : 0u) | (key.vertical ? 32u : 0u) |
                           (key.raw ? 64u : 0u);
    return Mix(h, flags ^ static_cast<std::size_t>(key.charset) << 8 ^
                      static_cast<std::size_t>(key.pitchAndFamily) << 16);
}
} // namespace

AcGiTextRuns::KeyView AcGiTextRuns::viewOf(const AcGiTextStyle& style, std::wstring_view text,
                                           bool raw)
{
    KeyView key;
    key.styleName = style.styleName();
    key.fileName = style.fileName();
    key.bigFontFileName = style.bigFontFileName();
    key.typeface = style.typeface();
    key.bold = style.isBold();
    key.italic = style.isItalic();
    key.charset = style.charset();
    key.pitchAndFamily = style.pitchAndFamily();
    key.underlined = style.isUnderlined();
    key.overlined = style.isOverlined();
    key.struckThrough = style.isStrikethrough();
    key.vertical = style.isVertical();
    key.raw = raw;
    const double tracking = style.trackingPercent();
    std::memcpy(&key.tracking, &tracking, sizeof tracking);
    key.text = text;
    return key;
}

AcGiTextRuns::Key AcGiTextRuns::owned(const KeyView& view)
{
    Key key;
    key.styleName = view.styleName;
    key.fileName = view.fileName;
    key.bigFontFileName = view.bigFontFileName;
    key.typeface = view.typeface;
    key.bold = view.bold;
    key.italic = view.italic;
    key.charset = view.charset;
    key.pitchAndFamily = view.pitchAndFamily;
    key.underlined = view.underlined;
    key.overlined = view.overlined;
    key.struckThrough = view.struckThrough;
    key.vertical = view.vertical;
    key.raw = view.raw;
    key.tracking = view.tracking;
    key.text = view.text;
    return key;
}

std::size_t AcGiTextRuns::Hash::operator()(const KeyView& key) const noexcept
{
    return HashOf(key);
}

std::size_t AcGiTextRuns::Hash::operator()(const Key& key) const noexcept
{
    return HashOf(key);
}

std::shared_ptr<const AcGiTextRuns::Run> AcGiTextRuns::find(const KeyView& key) const
{
    const auto found = m_runs.find(key);
    return found == m_runs.end() ? nullptr : found->second;
}

void AcGiTextRuns::keep(Key key, Run run)
{
    if (m_runs.size() >= kMaxRuns || m_characters + key.text.size() > kMaxCharacters)
        clear();
    m_characters += key.text.size();
    m_runs.insert_or_assign(std::move(key), std::make_shared<const Run>(std::move(run)));
}
