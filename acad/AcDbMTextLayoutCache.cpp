#include "acad/AcDbMTextLayoutCache.h"

std::size_t AcDbMTextLayoutCache::KeyHash::operator()(const AcDbMTextLayoutKey& key) const noexcept
{
    const std::size_t text = std::hash<std::string>{}(key.contents);
    const std::size_t style = std::hash<const void*>{}(key.style.object());
    return text ^ (style + 0x9e3779b97f4a7c15u + (text << 6) + (text >> 2));
}

std::shared_ptr<const AcDbMTextLaidOut>
AcDbMTextLayoutCache::laidOut(const AcDbMTextLayoutKey& key,
                              const std::function<AcDbMTextLaidOut()>& layOut)
{
    if (const auto found = m_laidOut.find(key); found != m_laidOut.end())
        return found->second;
    auto made = std::make_shared<const AcDbMTextLaidOut>(layOut());
    if (m_laidOut.size() >= kMaxLaidOut || m_characters + key.contents.size() > kMaxCharacters)
        clear();
    m_characters += key.contents.size();
    m_laidOut.emplace(key, made);
    return made;
}
