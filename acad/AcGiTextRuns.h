#pragma once
// What drawing a text handed on, kept for the later draws of the same text
// in the same style: the font the style loaded and each call the text
// engine made in order (a run of TrueType characters, or polylines in the
// text's frame). That depends only on the style's font, its line, tracking
// and vertical flags and the text, not on where, how large or how slanted
// the text is drawn, and every regeneration of a drawing draws each of its
// texts again; kept, a text's codes are decoded and its font looked up once.
// Bounded: past kMaxRuns runs or kMaxCharacters characters of text, every
// run kept goes first.

#include "acad/AcGe.h"
#include "acad/AcGiGlyphFont.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class AcGiTextStyle;

class AcGiTextRuns
{
public:
    static constexpr std::size_t kMaxRuns = 8192;
    static constexpr std::size_t kMaxCharacters = std::size_t{1} << 20;

    // One call of the engine: TrueType characters, or polylines of
    // counts[k] points each, one after the other in points.
    struct Call
    {
        bool trueType = false;
        std::wstring characters;
        std::vector<int> counts;
        std::vector<AcGePoint3d> points;
    };
    struct Run
    {
        // The font the loaded style gave; an empty typeface for outlines.
        AcGiFontDescription font;
        std::vector<Call> calls;
    };

    // What a run is kept by: the style's font and flags as they were before
    // it loaded its record (which changes its font), and the text.
    template <typename Text>
    struct KeyOf
    {
        Text styleName, fileName, bigFontFileName, typeface;
        bool bold = false, italic = false;
        int charset = 0, pitchAndFamily = 0;
        bool underlined = false, overlined = false, struckThrough = false, vertical = false;
        bool raw = false;
        std::uint64_t tracking = 0; // its bits: a NaN finds its own run
        Text text;
    };
    using Key = KeyOf<std::wstring>;
    using KeyView = KeyOf<std::wstring_view>;

    // The key of the text in the style, viewing both: valid while they are.
    [[nodiscard]] static KeyView viewOf(const AcGiTextStyle& style, std::wstring_view text,
                                        bool raw);
    [[nodiscard]] static Key owned(const KeyView& view);

    // The run kept for the key; null when none is. Shared: a later keep may
    // drop it from here.
    [[nodiscard]] std::shared_ptr<const Run> find(const KeyView& key) const;
    void keep(Key key, Run run);

    [[nodiscard]] std::size_t size() const noexcept { return m_runs.size(); }
    void clear() noexcept
    {
        m_runs.clear();
        m_characters = 0;
    }

private:
    struct Hash
    {
        using is_transparent = void;
        [[nodiscard]] std::size_t operator()(const KeyView& key) const noexcept;
        [[nodiscard]] std::size_t operator()(const Key& key) const noexcept;
    };
    struct Equal
    {
        using is_transparent = void;
        template <typename A, typename B>
        [[nodiscard]] bool operator()(const KeyOf<A>& a, const KeyOf<B>& b) const noexcept
        {
            return a.bold == b.bold && a.italic == b.italic && a.charset == b.charset &&
                   a.pitchAndFamily == b.pitchAndFamily && a.underlined == b.underlined &&
                   a.overlined == b.overlined && a.struckThrough == b.struckThrough &&
                   a.vertical == b.vertical && a.raw == b.raw && a.tracking == b.tracking &&
                   std::wstring_view(a.text) == std::wstring_view(b.text) &&
                   std::wstring_view(a.typeface) == std::wstring_view(b.typeface) &&
                   std::wstring_view(a.fileName) == std::wstring_view(b.fileName) &&
                   std::wstring_view(a.styleName) == std::wstring_view(b.styleName) &&
                   std::wstring_view(a.bigFontFileName) == std::wstring_view(b.bigFontFileName);
        }
    };

    std::unordered_map<Key, std::shared_ptr<const Run>, Hash, Equal> m_runs;
    std::size_t m_characters = 0;
};
