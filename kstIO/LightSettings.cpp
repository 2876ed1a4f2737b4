#include "kstIO/LightSettings.h"

#include "framework/Archive.h"
#include "log/ErrorLog.h"

IMPLEMENT_SERIAL(XLightSettings, CObject, VERSIONABLE_SCHEMA | XLightSettings::kCurrentSchema)

namespace
{

// A triple cut short keeps its previous value: only a whole triple replaces
// it.
void SerializeTriple(CArchive& ar, CPoint3& color)
{
    if (ar.IsStoring())
    {
        ar << color.x << color.y << color.z;
        return;
    }
    CPoint3 read;
    ar >> read.x >> read.y >> read.z;
    color = read;
}

} // namespace

void XLightSettings::Serialize(CArchive& ar)
{
    try
    {
        SerializeTriple(ar, m_firstLight);
        SerializeTriple(ar, m_secondLight);
        SerializeTriple(ar, m_ambient);
    }
    catch (...)
    {
        CErrorLog::GetInstance().LogError("XLightSettings:  Serialize Exception.");
        throw;
    }
}
