#pragma once
// Lays an MTEXT's paragraphs out as the drawing program does: words wrap at
// the reference width (a width of 0 keeps each paragraph on one line; a word
// longer than the width stands alone on its line), lines follow each other
// at the line spacing (5/3 of the text height times the spacing factor, the
// height being the nominal one for exact spacing and the tallest of the two
// lines' at least the nominal one otherwise), columns take the lines that
// pass their height, and the attachment point places the whole box: its top,
// middle or bottom and its left, centre or right at the insertion point.
// Lines align in the box as their paragraph says, by default as the
// attachment's column.
//
// Everything is in the MTEXT's own frame: x along its direction, y up, the
// insertion point at the origin. The measure is the caller's: the advance
// of a text in a format, and the depth of the format's font below its base
// line. At most kMaxMTextLines lines are laid out.

#include "acad/AcDbMTextFormat.h"
#include "acad/AcGe.h"

#include <string>
#include <vector>

inline constexpr std::size_t kMaxMTextLines = 10000;

class AcDbMTextMeasure
{
public:
    virtual ~AcDbMTextMeasure() = default;
    // How far the pen travels over the text in the format.
    [[nodiscard]] virtual double advance(const AcDbMTextFormat& format, std::wstring_view text) = 0;
    // How far the format's font reaches below its base line (positive).
    [[nodiscard]] virtual double descent(const AcDbMTextFormat& format) = 0;
};

struct AcDbMTextLayoutSettings
{
    double height = 1.0;         // the nominal text height
    double referenceWidth = 0.0; // 0: no wrapping
    int attachment = 1;          // 1 top left ... 9 bottom right
    bool exactSpacing = false;   // spacing style 2
    double spacingFactor = 1.0;
    // Columns when count > 1: each width wide, gutter apart, height high
    // (0: one column of every line).
    int columnCount = 1;
    double columnWidth = 0.0;
    double columnGutter = 0.0;
    double columnHeight = 0.0;

    [[nodiscard]] bool operator==(const AcDbMTextLayoutSettings& other) const = default;
};

struct AcDbMTextLaidOut
{
    // A run of text in one format, its base line starting at position.
    struct Run
    {
        std::wstring text;
        AcDbMTextFormat format;
        AcGePoint3d position;
    };
    // A stack's bar or slash.
    struct Bar
    {
        AcGePoint3d from, to;
        AcDbMTextFormat format;
    };

    std::vector<Run> runs;
    std::vector<Bar> bars;
    // The box the attachment placed: its left top corner, its width and
    // height.
    AcGePoint3d topLeft;
    double width = 0;
    double height = 0;
    std::size_t lineCount = 0;
};

[[nodiscard]] AcDbMTextLaidOut LayOutMText(const std::vector<AcDbMTextParagraph>& paragraphs,
                                           const AcDbMTextLayoutSettings& settings,
                                           AcDbMTextMeasure& measure);
