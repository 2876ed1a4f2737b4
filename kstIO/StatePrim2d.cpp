#include "kstIO/StatePrim2d.h"

#include "framework/Exception.h"
#include "render/I2DRenderer.h"

CText2d::CText2d(const CString& text, const CPoint2& position) : m_text(text), m_position(position)
{
}

void CText2d::Draw(I2DRenderer& renderer, bool fill) const
{
    renderer.SetBkMode(TRANSPARENT);
    renderer.DrawRotatedText(m_text, m_position, 0.0, 0);
}

CFont2d::CFont2d(const CString& faceName, int size) : m_faceName(faceName), m_size(size) {}

void CFont2d::Draw(I2DRenderer& renderer, bool fill) const
{
    LOGFONTA previous{};
    renderer.SetFontByName(previous, m_faceName.GetString(), m_size, 0);
}

void CFontBold2d::Draw(I2DRenderer& renderer, bool fill) const
{
    LOGFONTA font{};
    renderer.GetFont(font);
    font.lfWeight = m_weight;
    LOGFONTA previous{};
    renderer.SetFont(previous, font);
}

void CTextAngle2d::Draw(I2DRenderer& renderer, bool fill) const
{
    renderer.SetTextAngle(static_cast<double>(m_degrees));
}

void CTextColor2d::Draw(I2DRenderer& renderer, bool fill) const
{
    renderer.SetTextColor(renderer.IsPrinting() ? RGB(0, 0, 0) : m_color);
}

CLineWidth2d::CLineWidth2d(int width)
{
    // A width out of range is a damaged record: a corrupt file.
    if (!IsValidWidth(width))
        AfxThrowArchiveException(CArchiveException::badSchema);
    m_value = width;
}

void CLineWidth2d::Draw(I2DRenderer& renderer, bool fill) const
{
    renderer.SetLineWidth(m_value);
}
