/*
 * Keeps layer records in a map by name, writes and reads them through an archive, and orders whole
 * maps for use as cache keys. AddLayer and the map reader both place records through Set, which
 * files a record under its own name field. The map is stored as a count and the records without
 * their keys, so reading rebuilds the keys from the names. The shared run-time data is neither
 * written nor copied between maps.
 */
#include "kstIO/LayerInformation.h"

#include "framework/Archive.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace
{
// The only record version written; readers take any.
constexpr std::int32_t kLayerRecordVersion = 1;
constexpr int kFlagCountOfMap = 5;
static_assert(kFlagCountOfMap == LayerInformation::kFlagCount);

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
    // Indexing adds an empty slot for an unknown name, which is filled before the reference is
    // returned.
    auto& entry = m_entries[name];
    if (!entry)
        entry = std::make_unique<LayerInformation>(name);
    return *entry;
}

LayerInformation& LayerInformationMap::Set(std::unique_ptr<LayerInformation> info)
{
    // Takes the key from the record before it is moved in; info must not be null.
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
    // A record being reused may still hold run-time data for the layer it described before.
    info.shared.reset();
}

void LayerInformationMap::AddLayer(const CString& name, int colorValue, bool on, bool frozen,
                                   bool frozenInNewViewports, bool locked, bool dependent)
{
    auto info = std::make_unique<LayerInformation>();
    info->name = name;
    info->colorValue = colorValue;
    // The order fixes the indexes: on is kFirstFlag (0) and frozen is kHiddenFlag (1).
    const bool flags[kFlagCountOfMap] = {on, frozen, frozenInNewViewports, locked, dependent};
    for (int i = 0; i < LayerInformation::kFlagCount; ++i)
        info->flags[i] = flags[i];
    Set(std::move(info));
}

void LayerInformationMap::CopyFrom(const LayerInformationMap& other)
{
    // Clearing first would empty the source when a map is copied onto itself.
    if (&other == this)
        return;
    m_entries.clear();
    for (const auto& [key, info] : other.m_entries)
    {
        auto copy = std::make_unique<LayerInformation>(*info);
        copy->shared.reset();
        m_entries.emplace(key, std::move(copy));
    }
}

bool LayerInformationMap::Less(const LayerInformationMap& a, const LayerInformationMap& b)
{
    auto ia = a.m_entries.begin(), ib = b.m_entries.begin();
    for (; ia != a.m_entries.end() && ib != b.m_entries.end(); ++ia, ++ib)
    {
        int byKey = std::strcmp(ia->first.GetString(), ib->first.GetString());
        if (byKey != 0)
            return byKey < 0;
        const LayerInformation& x = *ia->second;
        const LayerInformation& y = *ib->second;
        if (x.flags[0] != y.flags[0])
            return !x.flags[0];
        if (x.flags[1] != y.flags[1])
            return !x.flags[1];
        // Compared unsigned, so a colour of -1 orders after 5, not before it.
        auto cx = static_cast<unsigned>(x.colorValue), cy = static_cast<unsigned>(y.colorValue);
        if (cx != cy)
            return cx < cy;
        // The name field can differ from the key, since it is public and can change after the
        // record is filed.
        int byName = std::strcmp(x.name.GetString(), y.name.GetString());
        if (byName != 0)
            return byName < 0;
    }
    return ia == a.m_entries.end() && ib != b.m_entries.end();
}

void WriteLayerInformationMap(CArchive& ar, const LayerInformationMap& map)
{
    RequireArchiveMode(ar, true);
    ar << static_cast<int>(map.GetCount());
    for (const auto& [key, info] : map)
        WriteLayerInformation(ar, *info);
}

void ReadLayerInformationMap(CArchive& ar, LayerInformationMap& map)
{
    RequireArchiveMode(ar, false);
    int count = 0;
    // A zero or negative count reads no records.
    ar >> count;
    // The count comes from the file: records are read one by one until it is
    // reached or the archive ends, never allocated ahead.
    for (int i = 0; i < count; ++i)
    {
        auto info = std::make_unique<LayerInformation>();
        ReadLayerInformation(ar, *info);
        // With repeated names the last record wins; records placed before a failure stay in the
        // map.
        map.Set(std::move(info));
    }
}
