#include "render2d/ReferenceDC.h"

CReferenceDC::CReferenceDC() noexcept
{
    m_ownsHandle = false;
}

CReferenceDC::~CReferenceDC()
{
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
}

void CReferenceDC::Borrow(const CDC* dc) noexcept
{
    m_hDC = dc ? dc->m_hDC : nullptr;
    m_hAttribDC = dc ? dc->m_hAttribDC : nullptr;
    m_bPrinting = dc ? dc->m_bPrinting : FALSE;
}
