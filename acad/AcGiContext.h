#pragma once
// The context of a regeneration: the database drawn and what the draw object
// can do, and how properties by block and by layer resolve for the entity
// being drawn, and the text engine the regeneration's texts are laid out
// with, and where its MTEXT keep their layouts. The program implements it
// over a database.

#include "acad/AcCmColor.h"
#include "acad/AcDbObjectId.h"

#include <memory>

class AcDbDatabase;
class AcDbHatchPatternFills;
class AcDbMTextLayoutCache;
class AcGiLinetypePatterns;
class AcGiTextEngine;
class AcGiTextRuns;
class AcGiTextStyleRecords;

class AcGiContext
{
public:
    AcGiContext() = default;
    AcGiContext(const AcGiContext&) = delete;
    AcGiContext& operator=(const AcGiContext&) = delete;
    virtual ~AcGiContext() = default;

    // Drawing for PostScript output.
    [[nodiscard]] virtual bool isPsOut() const = 0;
    // Drawing for a plot.
    [[nodiscard]] virtual bool isPlotGeneration() const = 0;
    [[nodiscard]] virtual AcDbDatabase* database() const = 0;
    // Whether pushed clip boundaries cut what is drawn.
    [[nodiscard]] virtual bool isBoundaryClipping() const = 0;

    virtual void disableFastMoveDrag() const {}
    // True while a drawable is drawn inside another (a block reference's).
    [[nodiscard]] virtual bool isNesting() const { return false; }
    // The colour the entity being drawn shows, by block and by layer resolved.
    [[nodiscard]] virtual AcCmColor effectiveColor() const { return {}; }
    // The line weight by block (hundredths of a millimetre).
    [[nodiscard]] virtual int byBlockLineWeight() const { return 0; }
    [[nodiscard]] virtual AcDbObjectId byBlockPlotStyleNameId() const { return {}; }
    [[nodiscard]] virtual AcDbObjectId byBlockMaterialId() const { return {}; }
    [[nodiscard]] virtual bool supportsTrueTypeText() { return false; }
    [[nodiscard]] virtual bool supportsOwnerDraw() const { return false; }
    [[nodiscard]] virtual bool supportsFillTrueTypeText() { return false; }

    // The engine every drawable of the regeneration lays out and measures
    // its text with, so that the fonts it reads serve each text after: the
    // context's own, made when first asked for, unless the context hands
    // out one that serves more than its regeneration.
    [[nodiscard]] virtual AcGiTextEngine& textEngine();
    // Where the regeneration's MTEXT keep their layouts for the
    // regenerations after it that share the context; none by default, and
    // each text is laid out again for each draw.
    [[nodiscard]] virtual AcDbMTextLayoutCache* mtextLayouts() { return nullptr; }
    // Where the regeneration's linetype patterns are kept for every line
    // after, and for the regenerations after it that share the context;
    // none by default, and each line reads its pattern again.
    [[nodiscard]] virtual AcGiLinetypePatterns* linetypePatterns() { return nullptr; }
    // Where the regeneration's hatch patterns keep their dashes for the
    // regenerations after it that share the context; none by default, and
    // each hatch lays out its pattern again for each draw.
    [[nodiscard]] virtual AcDbHatchPatternFills* hatchPatterns() { return nullptr; }
    // Where the regeneration's text styles keep their records for every
    // text after, and for the regenerations after it that share the
    // context; none by default, and each text reads its style's record again.
    [[nodiscard]] virtual AcGiTextStyleRecords* textStyleRecords() { return nullptr; }
    // Where the regeneration's texts keep what they handed on to be drawn,
    // for every equal text after and for the regenerations after it that
    // share the context; none by default, and each text is decoded again.
    [[nodiscard]] virtual AcGiTextRuns* textRuns() { return nullptr; }

private:
    std::shared_ptr<AcGiTextEngine> m_textEngine;
};
