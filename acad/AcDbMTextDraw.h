#pragma once
// Drawing laid-out text (AcDbMTextLayout.h) through the drawing interfaces:
// each run as styled text in the style of its format, each bar as a
// polyline, in the colours the format gives, in a frame of world
// coordinates; and the text engine's measure of formatted text, for the
// layout.

#include "acad/AcDbMTextLayout.h"
#include "acad/AcDbMTextLayoutCache.h"
#include "acad/AcGiTextStyle.h"

#include <memory>
#include <string>
#include <unordered_map>

class AcGiTextEngine;
class AcGiWorldDraw;

// The style a piece draws in: the base style with the piece's size, width,
// obliquing, tracking and lines, and its own font when the codes gave one
// (then without the style's name, whose record would give the style's font
// back).
[[nodiscard]] AcGiTextStyle MTextPieceStyle(const AcGiTextStyle& base,
                                            const AcDbMTextFormat& format);

class AcDbMTextEngineMeasure final : public AcDbMTextMeasure
{
public:
    AcDbMTextEngineMeasure(AcGiTextEngine& engine, const AcGiTextStyle& base)
        : m_engine(engine), m_base(base)
    {
    }

    // The box of the pen's travel and what is drawn, to its right end.
    double advance(const AcDbMTextFormat& format, std::wstring_view text) override;
    // How deep a "g" of the format's font reaches.
    double descent(const AcDbMTextFormat& format) override;

private:
    // A measure kept with the format it was taken in: a paragraph's spaces,
    // lines and repeated words mostly share their format, and each measure
    // lays text out through the engine.
    struct Kept
    {
        bool taken = false;
        AcDbMTextFormat format;
        double value = 0;
    };
    // The measure of the format, from kept while it is the one kept there.
    template <typename Measure>
    double KeptOrTaken(Kept& kept, const AcDbMTextFormat& format, Measure measure);

    AcGiTextEngine& m_engine;
    const AcGiTextStyle& m_base;
    // By text, for its last format.
    std::unordered_map<std::wstring, Kept> m_advances;
    Kept m_descent;
};

// The key's contents read and laid out in the base style, measured with the
// draw's text engine; kept in its context's cache when it has one, for every
// later draw of an equal text.
[[nodiscard]] std::shared_ptr<const AcDbMTextLaidOut>
LaidOutMText(AcGiWorldDraw& worldDraw, const AcDbMTextLayoutKey& key, const AcGiTextStyle& base);

// The frame: where the layout's origin lands, and its x and y axes and
// normal (unit vectors). The traits' true colour is the text's own before
// and after. False when nothing was drawn.
struct AcDbMTextFrame
{
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis, normal;
};
bool DrawMTextLaidOut(AcGiWorldDraw& worldDraw, const AcDbMTextLaidOut& laidOut,
                      const AcGiTextStyle& base, const AcDbMTextFrame& frame);
