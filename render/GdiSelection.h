#pragma once
// Selects a GDI object into a DC and puts the previous one back when it goes.

#include <windows.h>

class GdiSelection
{
public:
    GdiSelection(HDC dc, HGDIOBJ object) noexcept : m_dc(dc), m_previous(::SelectObject(dc, object))
    {
    }
    ~GdiSelection()
    {
        if (m_previous)
            ::SelectObject(m_dc, m_previous);
    }
    GdiSelection(const GdiSelection&) = delete;
    GdiSelection& operator=(const GdiSelection&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};
