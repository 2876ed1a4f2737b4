#include "render/GLGlyphSet.h"

#include "render/GLTexture.h"

XGLGlyphSet::~XGLGlyphSet()
{
    if (m_listBase != 0 && glIsList(m_listBase))
        glDeleteLists(m_listBase, kBlockSize);
    for (auto& [code, glyph] : m_wideGlyphs)
    {
        if (glyph.displayList != 0 && glIsList(glyph.displayList))
            glDeleteLists(glyph.displayList, 1);
    }
}

XGLGlyph& XGLGlyphSet::GetGlyph(std::uint32_t code)
{
    if (code < kBlockSize)
    {
        // A block that could not be had is asked for again next time rather
        // than handing out lists that belong to nobody.
        if (m_listBase == 0)
            m_listBase = glGenLists(kBlockSize);
        XGLGlyph& glyph = m_glyphs[code];
        glyph.displayList = m_listBase != 0 ? m_listBase + code : 0;
        return glyph;
    }
    auto [entry, added] = m_wideGlyphs.try_emplace(code);
    if (added)
        entry->second.displayList = glGenLists(1);
    return entry->second;
}

const XGLGlyph* XGLGlyphSet::FindGlyph(std::uint32_t code) const
{
    if (code < kBlockSize)
        return m_listBase != 0 ? &m_glyphs[code] : nullptr;
    const auto entry = m_wideGlyphs.find(code);
    return entry != m_wideGlyphs.end() ? &entry->second : nullptr;
}
