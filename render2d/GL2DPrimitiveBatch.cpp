/*
 * Gathers vertices in two float arrays, which Draw sends to GL and then empties. The owner must
 * ask Accepts before adding, because Add overwrites the batch's colour without comparing it. Draw
 * sets no colour, so the owner must make GetColor's current first.
 */
#include "render2d/GL2DPrimitiveBatch.h"

bool GL2DPrimitiveBatch::Accepts(COLORREF color) const noexcept
{
    if (IsEmpty())
        return true;
    // Two floats make a vertex, and the 4 reserves room for a whole rectangle: 65532 stored
    // vertices still accept, 65533 do not.
    return color == m_color && (m_lines.size() + m_quads.size()) / 2 + 4 <= kVertexLimit;
}

void GL2DPrimitiveBatch::Add(std::vector<GLfloat>& to, COLORREF color, const CPoint2& point)
{
    m_color = color;
    to.push_back(static_cast<GLfloat>(point.x));
    to.push_back(static_cast<GLfloat>(point.y));
}

void GL2DPrimitiveBatch::AddLine(COLORREF color, const CPoint2& a, const CPoint2& b)
{
    Add(m_lines, color, a);
    Add(m_lines, color, b);
}

void GL2DPrimitiveBatch::AddRect(COLORREF color, const CPoint2& a, const CPoint2& b)
{
    Add(m_quads, color, a);
    Add(m_quads, color, CPoint2(b.x, a.y));
    Add(m_quads, color, b);
    Add(m_quads, color, CPoint2(a.x, b.y));
}

void GL2DPrimitiveBatch::Draw()
{
    if (IsEmpty())
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    if (!m_lines.empty())
    {
        glVertexPointer(2, GL_FLOAT, 0, m_lines.data());
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(m_lines.size() / 2));
    }
    if (!m_quads.empty())
    {
        glVertexPointer(2, GL_FLOAT, 0, m_quads.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(m_quads.size() / 2));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    Clear();
}

void GL2DPrimitiveBatch::Clear() noexcept
{
    m_lines.clear();
    m_quads.clear();
}
