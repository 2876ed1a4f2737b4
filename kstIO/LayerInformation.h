#pragma once
// The layers of an imported drawing: what each layer is called, its colour
// and its display flags, kept in a map by name. Drawings hand the map out
// through IManageLayers; documents store the records one by one.

#include "framework/String.h"

#include <map>
#include <memory>

class CArchive;

class LayerInformation
{
public:
    static constexpr int kFlagCount = 5;
    // Set in a new layer.
    static constexpr int kFirstFlag = 0;
    // Set by hiding the layer, cleared by showing it.
    static constexpr int kHiddenFlag = 1;

    // Every flag clear: the state a stored record is read into.
    LayerInformation() = default;
    // A new layer of the drawing, such as the layer "0" every drawing has.
    explicit LayerInformation(const CString& layerName) : name(layerName)
    {
        flags[kFirstFlag] = true;
    }

    [[nodiscard]] bool IsHidden() const noexcept { return flags[kHiddenFlag]; }
    void SetHidden(bool hidden) noexcept { flags[kHiddenFlag] = hidden; }

    CString name;
    int colorValue = 0;
    bool flags[kFlagCount] = {};
    // Run-time data of whoever draws the layer; never stored, empty in new and
    // read records.
    std::shared_ptr<void> shared;
};

// What a drawing's layers are added to: the name, colour and the five flags
// (on, frozen, frozen in new viewports, locked, dependent) of one layer.
class ILayerCollection
{
public:
    virtual void AddLayer(const CString& name, int colorValue, bool on, bool frozen,
                          bool frozenInNewViewports, bool locked, bool dependent) = 0;

protected:
    ~ILayerCollection() = default;
};

// Layers by name, in case-sensitive order; the map owns its records.
class LayerInformationMap : public ILayerCollection
{
public:
    using Entries = std::map<CString, std::unique_ptr<LayerInformation>>;

    LayerInformationMap() = default;
    LayerInformationMap(const LayerInformationMap&) = delete;
    LayerInformationMap& operator=(const LayerInformationMap&) = delete;
    ~LayerInformationMap() = default;

    // The record of the layer, or null.
    [[nodiscard]] LayerInformation* Find(const CString& name) const;
    // The record of the layer, made as a new layer when there is none.
    LayerInformation& GetOrAdd(const CString& name);
    // Takes the record over under its own name, replacing (and freeing) any
    // record of that name.
    LayerInformation& Set(std::unique_ptr<LayerInformation> info);
    void RemoveAll() noexcept { m_entries.clear(); }
    // Creates or overwrites the record of the name with exactly these values.
    void AddLayer(const CString& name, int colorValue, bool on, bool frozen,
                  bool frozenInNewViewports, bool locked, bool dependent) override;
    // Every record copied, the map's own records replaced.
    void CopyFrom(const LayerInformationMap& other);
    // The order of cache keys: entries in key order, each by name, then on,
    // frozen, colour (unsigned) and the name field; the other flags take no
    // part. A map that is a leading part of another orders first.
    [[nodiscard]] static bool Less(const LayerInformationMap& a, const LayerInformationMap& b);

    [[nodiscard]] bool IsEmpty() const noexcept { return m_entries.empty(); }
    [[nodiscard]] std::size_t GetCount() const noexcept { return m_entries.size(); }
    [[nodiscard]] Entries::const_iterator begin() const noexcept { return m_entries.begin(); }
    [[nodiscard]] Entries::const_iterator end() const noexcept { return m_entries.end(); }

private:
    Entries m_entries;
};

// Record version 1: the version, the name, the colour value and the five
// flags as bytes. Writing into a loading archive, or reading from a storing
// one, is the archive's exception; a short archive is its end of file.
void WriteLayerInformation(CArchive& ar, const LayerInformation& info);
void ReadLayerInformation(CArchive& ar, LayerInformation& info);

// The map: a signed 32-bit count, then the records in key order. Reading adds
// to the map, each record under its own name (replacing one of that name).
void WriteLayerInformationMap(CArchive& ar, const LayerInformationMap& map);
void ReadLayerInformationMap(CArchive& ar, LayerInformationMap& map);
