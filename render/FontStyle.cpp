#include "render/FontStyle.h"

#include <cstring>

CFontStyle::CFontStyle()
    : m_textColor(::GetSysColor(COLOR_WINDOWTEXT)),
      m_backgroundBrush(static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH))),
      m_fillBrush(::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE)))
{
    // Start from the system's own dialog font so sizes and charset match the
    // rest of the UI; only the face is ours.
    if (::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(m_logFont), &m_logFont) !=
        sizeof(m_logFont))
        m_logFont = LOGFONTA{};
    RecreateFont();
    SetFaceName("Arial");
}

CFontStyle::~CFontStyle() = default;

void CFontStyle::SetBrushColor(COLORREF color)
{
    m_fillBrush.reset();
    m_fillBrush.reset(::CreateSolidBrush(color));
    m_hasBrushColor = true;
}

void CFontStyle::SetBold(bool bold)
{
    m_logFont.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    RecreateFont();
}

void CFontStyle::SetItalic(bool italic)
{
    m_logFont.lfItalic = italic ? TRUE : FALSE;
    RecreateFont();
}

void CFontStyle::SetFaceName(LPCSTR faceName)
{
    // The face field is fixed-size: a longer name would run past it, so it is
    // cut and always terminated.
    const size_t length = faceName ? ::strnlen(faceName, kMaxFaceLength) : 0;
    std::memcpy(m_logFont.lfFaceName, faceName ? faceName : "", length);
    m_logFont.lfFaceName[length] = '\0';
    RecreateFont();
}

void CFontStyle::SetHeight(int height)
{
    m_logFont.lfHeight = -height;
    RecreateFont();
}

void CFontStyle::RecreateFont()
{
    m_font.reset();
    m_font.reset(::CreateFontIndirectA(&m_logFont));
}
