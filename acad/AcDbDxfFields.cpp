#include "acad/AcDbDxfFields.h"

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
    for (const AcDbDxfField& f : part.fields)
        for (int c : {int(f.code), f.code + 10, f.code + 20})
            if (f.takes(c))
            {
                if (codes.mayHave(c))
                    shared.add(c);
                codes.add(c);
            }
    m_parts[m_count++] = &part;
}
