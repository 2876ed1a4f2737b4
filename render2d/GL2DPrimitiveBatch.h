#pragma once
// GL2DPrimitiveBatch: the lines and solid rectangles that the OpenGL 2D
// renderer has been asked to draw in one colour and not yet handed to GL.
// A plan is thousands of short runs of one colour; a GL call per vertex or
// per state change costs far more than the pixels, so the runs are drawn as
// two client vertex arrays (lines, then rectangles as quads) instead.
//
// The two arrays may be drawn in either order only because every primitive
// of a batch has the same opaque colour: where they overlap, the pixel ends
// the same. The vertices are the single-precision values GL itself takes
// from glVertex2d and glRectd, in glRectd's corner order, so that the
// rasterised pixels are those of the immediate calls.

#include "foundation/Point2.h"

#include <GL/glew.h>

#include <windows.h>

#include <cstddef>
#include <vector>

class GL2DPrimitiveBatch
{
public:
    // Past this many vertices the owner draws the batch before adding more.
    static constexpr std::size_t kVertexLimit = 1u << 16;

    [[nodiscard]] bool IsEmpty() const noexcept { return m_lines.empty() && m_quads.empty(); }
    [[nodiscard]] COLORREF GetColor() const noexcept { return m_color; }
    // Whether a primitive of the colour may join: the batch is empty, or of
    // that colour and not full.
    [[nodiscard]] bool Accepts(COLORREF color) const noexcept;

    void AddLine(COLORREF color, const CPoint2& a, const CPoint2& b);
    // The rectangle glRectd(a.x, a.y, b.x, b.y) fills.
    void AddRect(COLORREF color, const CPoint2& a, const CPoint2& b);

    // Draws the lines and then the quads from client arrays in GL's current
    // colour and state, leaving the vertex array switched off, and empties
    // the batch (its storage stays for the next one).
    void Draw();
    // Forgets the batch without drawing it.
    void Clear() noexcept;

private:
    void Add(std::vector<GLfloat>& to, COLORREF color, const CPoint2& point);

    COLORREF m_color = RGB(0, 0, 0);
    // x, y pairs.
    std::vector<GLfloat> m_lines;
    std::vector<GLfloat> m_quads;
};
