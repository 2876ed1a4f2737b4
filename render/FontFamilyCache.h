#pragma once
// Point-size fonts of one face, made on first request and kept for the life
// of the process; the annotation editor takes its font from here.

#include "framework/Handles.h"
#include "framework/String.h"

#include <map>

class XFontFamilyCache
{
public:
    explicit XFontFamilyCache(LPCSTR faceName);
    XFontFamilyCache(const XFontFamilyCache&) = delete;
    XFontFamilyCache& operator=(const XFontFamilyCache&) = delete;
    virtual ~XFontFamilyCache();

    // The font of the face (case-sensitive) at the point size, from the
    // process-wide family table. The cache keeps ownership; null when GDI
    // cannot make the font, and the next call tries again.
    [[nodiscard]] static HFONT GetFont(int pointSize, LPCSTR faceName);

    [[nodiscard]] const CString& GetFaceName() const noexcept { return m_faceName; }
    // This family's font of the point size, made on first request.
    [[nodiscard]] HFONT GetFontOfSize(int pointSize);

private:
    CString m_faceName;
    std::map<int, kst::UniqueGdiObject<HFONT>> m_fonts;
};
