/*
 * The constructor chooses between two modes by asking whether a window stands behind the target
 * DC, and the destructor reads the same flag to decide whether to copy the bitmap back or to let
 * go of borrowed handles.
 */
#include "render/MemoryDC.h"

XCMemDC::XCMemDC(CDC* target) noexcept : m_target(target)
{
    m_offScreen = target && target->m_hDC && ::WindowFromDC(target->m_hDC) != nullptr;
    if (!m_offScreen)
    {
        if (target)
        {
            m_bPrinting = target->m_bPrinting;
            m_hDC = target->m_hDC;
            m_hAttribDC = target->m_hAttribDC;
        }
        m_ownsHandle = false;
        return;
    }

    target->GetClipBox(&m_area);
    Attach(::CreateCompatibleDC(target->m_hDC));
    m_bitmap.Attach(::CreateCompatibleBitmap(target->m_hDC, m_area.Width(), m_area.Height()));
    if (m_bitmap.m_hObject)
        m_bitmapSelection = kst::GdiSelection(m_hDC, m_bitmap);
    // Logical coordinates stay the window's: the bitmap's first pixel is the
    // clip box's top-left corner.
    SetWindowOrg(m_area.left, m_area.top);
    FillSolidRect(&m_area, target->GetBkColor());
}

XCMemDC::~XCMemDC()
{
    if (m_offScreen)
    {
        ::BitBlt(m_target->m_hDC, m_area.left, m_area.top, m_area.Width(), m_area.Height(), m_hDC,
                 m_area.left, m_area.top, SRCCOPY);
        return;
    }
    // These handles belong to the target, so they are cleared before the CDC base destructor runs
    // and finds them.
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
}
