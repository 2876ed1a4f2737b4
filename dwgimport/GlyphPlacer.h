#pragma once
// Places the characters of one TrueType run one after the other: each
// glyph's triangles are filled under a running matrix that starts as the
// scaling that makes the font's ascent one unit, and moves on by the
// glyph's advance after it. A run starts again at the text's origin.
// A glyph of the glyph cache draws exactly as the character data it was
// made of.
//
// The running matrix and its placement under the top of the simplifier's
// transform stack are composed once per run: an advance changes only their
// translation columns, which are worked out entry by entry as the full
// products would, so every glyph is placed to the same bit.

#include "acad/AcGe.h"
#include "dwgimport/FontTessellator.h"

class GiGeometrySimplifier;
struct CachedGlyph;

class GlyphPlacer
{
public:
    explicit GlyphPlacer(GiGeometrySimplifier& simplifier) noexcept : m_simplifier(&simplifier) {}

    void operator()(const FontTessellator::CharacterData& character);
    void operator()(const CachedGlyph& glyph, const OUTLINETEXTMETRICA& outlineMetrics);

private:
    void Start(const OUTLINETEXTMETRICA& outlineMetrics);
    void Advance(const GLYPHMETRICS& glyphMetrics);
    // Fills the glyph under the top of the stack times the running matrix.
    template <typename Fill>
    void Place(Fill&& fill);

    AcGeMatrix3d m_running;
    // The top of the stack when the run started, and its product with the
    // running matrix.
    AcGeMatrix3d m_top;
    AcGeMatrix3d m_placed;
    bool m_started = false;
    GiGeometrySimplifier* m_simplifier;
};
