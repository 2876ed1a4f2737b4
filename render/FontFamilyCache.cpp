#include "render/FontFamilyCache.h"

#include "framework/ScreenDpi.h"

#include <cstring>
#include <memory>

namespace
{

using FamilyTable = std::map<CString, std::unique_ptr<XFontFamilyCache>>;

// Lives to the end of the process; each family deletes its fonts as it goes.
FamilyTable& Families()
{
    static FamilyTable table;
    return table;
}

// A font of the point size against the screen's vertical resolution.
HFONT CreatePointFont(int pointSize, LPCSTR faceName)
{
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    const size_t length = ::strnlen(faceName, LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, faceName, length);

    // Tenths of a point to pixels: 720 tenths to the inch.
    lf.lfHeight = -::MulDiv(pointSize * 10, kst::ScreenPixelsPerInchY(), 720);
    return ::CreateFontIndirectA(&lf);
}

} // namespace

XFontFamilyCache::XFontFamilyCache(LPCSTR faceName) : m_faceName(faceName ? faceName : "") {}

XFontFamilyCache::~XFontFamilyCache() = default;

HFONT XFontFamilyCache::GetFontOfSize(int pointSize)
{
    if (auto it = m_fonts.find(pointSize); it != m_fonts.end())
        return it->second.get();
    kst::UniqueGdiObject<HFONT> font(CreatePointFont(pointSize, m_faceName.GetString()));
    if (!font)
        return nullptr;
    HFONT result = font.get();
    m_fonts.emplace(pointSize, std::move(font));
    return result;
}

HFONT XFontFamilyCache::GetFont(int pointSize, LPCSTR faceName)
{
    const CString face(faceName ? faceName : "");
    FamilyTable& families = Families();
    if (auto it = families.find(face); it != families.end())
        return it->second->GetFontOfSize(pointSize);

    // A face that gives no font is not remembered, so it is tried again.
    auto family = std::make_unique<XFontFamilyCache>(face.GetString());
    HFONT font = family->GetFontOfSize(pointSize);
    if (font)
        families.emplace(face, std::move(family));
    return font;
}
