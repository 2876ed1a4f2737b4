#include "acad/AcDbDxfFields.h"

#include <algorithm>

namespace
{
// As the reader's most fields of a part.
constexpr std::size_t kNoField = 254;
} // namespace

bool AcDbDxfSubclass::isNamed(const std::string& marker) const noexcept
{
    if (marker == name)
        return true;
    if (aliases)
        for (const char* const* alias = aliases; *alias; ++alias)
            if (marker == *alias)
                return true;
    return false;
}

AcDbDxfClass::AcDbDxfClass(const AcDbDxfSubclass& first) noexcept
{
    add(first);
}

AcDbDxfClass::AcDbDxfClass(const AcDbDxfClass& base, const AcDbDxfSubclass& own) noexcept
{
    for (const AcDbDxfSubclass* part : base.parts())
        add(*part);
    add(own);
}

void AcDbDxfClass::add(const AcDbDxfSubclass& part) noexcept
{
    if (m_count >= kMaxParts)
        return;
    AcDbDxfCodeSet& codes = m_codes[m_count];
    AcDbDxfCodeSet& shared = m_shared[m_count];
    std::uint8_t* first = m_first[m_count];
    std::fill(first, first + 128, kNoField);
    for (std::size_t i = 0; i < part.fields.size(); ++i)
    {
        const AcDbDxfField& f = part.fields[i];
        for (int c : {int(f.code), f.code + 10, f.code + 20})
            if (f.takes(c))
            {
                if (codes.mayHave(c))
                    shared.add(c);
                codes.add(c);
                std::uint8_t& at = first[AcDbDxfCodeSet::bitOf(c)];
                at = std::min<std::uint8_t>(at, static_cast<std::uint8_t>(std::min(i, kNoField)));
            }
    }
    m_parts[m_count++] = &part;
}
