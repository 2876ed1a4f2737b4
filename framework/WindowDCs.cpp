#include "framework/WindowDCs.h"

#include "framework/Wnd.h"

namespace
{

HWND WindowOf(const CWnd* wnd) noexcept
{
    return wnd ? wnd->m_hWnd : nullptr;
}

} // namespace

// Each class lends its owner's handle to the CDC, which must not delete it,
// and takes it back before the owner gives it to the window manager.

CPaintDC::CPaintDC(CWnd* wnd) noexcept : m_hWnd(WindowOf(wnd)), m_paint(m_hWnd)
{
    m_ps = m_paint.paint();
    m_ownsHandle = false;
    m_hDC = m_hAttribDC = m_paint.get();
}

CPaintDC::~CPaintDC()
{
    (void)Detach();
}

CClientDC::CClientDC(CWnd* wnd) noexcept : m_hWnd(WindowOf(wnd)), m_windowDC(m_hWnd)
{
    m_ownsHandle = false;
    m_hDC = m_hAttribDC = m_windowDC.get();
}

CClientDC::~CClientDC()
{
    (void)Detach();
}

CWindowDC::CWindowDC(CWnd* wnd) noexcept
    : m_hWnd(WindowOf(wnd)), m_windowDC(kst::UniqueWindowDC::WholeWindow(m_hWnd))
{
    m_ownsHandle = false;
    m_hDC = m_hAttribDC = m_windowDC.get();
}

CWindowDC::~CWindowDC()
{
    (void)Detach();
}
