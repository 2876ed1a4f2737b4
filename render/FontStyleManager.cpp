/*
 * Fills a fixed set of label styles once, from the system colours at construction, and hands them
 * out by reference, so a change made through one caller's reference shows for everyone using that
 * index.
 */
#include "render/FontStyleManager.h"

#include "framework/Exception.h"

CFontStyleManager::CFontStyleManager()
{
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    const COLORREF scrollBar = ::GetSysColor(COLOR_SCROLLBAR);

    m_styles[0].SetBrushColor(window);
    m_styles[0].SetHeight(11);

    // Without SetBrushColor this style keeps its button-face brush and HasBrushColor stays false.
    m_styles[1].SetHeight(11);

    m_styles[2].SetBrushColor(window);
    m_styles[2].SetHeight(14);
    m_styles[2].SetBold(true);

    m_styles[3].SetBrushColor(window);
    m_styles[3].SetHeight(15);
    m_styles[3].SetBold(true);

    m_styles[4].SetBrushColor(scrollBar);
    m_styles[4].SetHeight(12);
    m_styles[4].SetBold(true);

    m_styles[5].SetBrushColor(scrollBar);
    m_styles[5].SetHeight(11);
    m_styles[5].SetBold(false);

    m_styles[6].SetHeight(11);
}

CFontStyleManager::~CFontStyleManager() = default;

CFontStyle& CFontStyleManager::GetStyle(int index)
{
    if (index < 0 || index >= kStyleCount)
        AfxThrowInvalidArgException();
    return m_styles[static_cast<size_t>(index)];
}
