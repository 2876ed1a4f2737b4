#include "kstIO/LayerInformation.h"

#include "framework/Archive.h"

#include <cstdint>
#include <utility>

namespace
{
// The only record version written; readers take any.
constexpr std::int32_t kLayerRecordVersion = 1;

void RequireArchiveMode(CArchive& ar, bool storing)
{
    if (storing && !ar.IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly);
    if (!storing && !ar.IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly);
}
} // namespace

LayerInformation* LayerInformationMap::Find(const CString& name) const
{
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : it->second.get();
}

LayerInformation& LayerInformationMap::GetOrAdd(const CString& name)
{
    auto& entry = m_entries[name];
    if (!entry)
        entry = std::make_unique<LayerInformation>(name);
    return *entry;
}

LayerInformation& LayerInformationMap::Set(std::unique_ptr<LayerInformation> info)
{
    auto& entry = m_entries[info->name];
    entry = std::move(info);
    return *entry;
}

void WriteLayerInformation(CArchive& ar, const LayerInformation& info)
{
    RequireArchiveMode(ar, true);
    ar << static_cast<int>(kLayerRecordVersion);
    ar << info.name;
    ar << static_cast<int>(info.colorValue);
    for (bool flag : info.flags)
        ar << static_cast<BYTE>(flag ? 1 : 0);
}

void ReadLayerInformation(CArchive& ar, LayerInformation& info)
{
    RequireArchiveMode(ar, false);
    int version = 0;
    ar >> version;
    ar >> info.name;
    ar >> info.colorValue;
    for (bool& flag : info.flags)
    {
        BYTE value = 0;
        ar >> value;
        flag = value != 0;
    }
    info.shared.reset();
}
