#pragma once
// CDelta: one named set of stretch values of the 3D model. For a mesh with S
// stretch planes and C scalars, values 0 .. S-1 are the stretch amounts and
// values S .. S+C-1 the scalar values (kstIO/Mesh.h). Each value carries a
// second value and a tag that the suite writes and this program only keeps.

#include "framework/Array.h"
#include "framework/Object.h"
#include "framework/RuntimeClass.h"
#include "framework/String.h"

#include <span>

class CDelta : public CObject
{
    DECLARE_SERIAL(CDelta)

public:
    static constexpr UINT kCurrentSchema = 1;
    // One stored value: int32 tag, float64 value, float64 second value.
    static constexpr std::size_t kStoredValueBytes = 4 + 8 + 8;

    CDelta() = default;

    // Count, then tag, value and second value of each entry. A failure is
    // logged under the class name and goes on unchanged.
    void Serialize(CArchive& ar) override;
    // The form of documents of versions 0 and 1: two ignored bytes, the id,
    // the count and the entries. Returns the delta's name, the id as decimal
    // text. Failures as in Serialize.
    virtual CString ReadLegacy(CArchive& ar);

    [[nodiscard]] int GetCount() const noexcept { return static_cast<int>(m_values.GetSize()); }
    [[nodiscard]] std::span<const double> GetValues() const noexcept
    {
        return {m_values.GetData(), static_cast<std::size_t>(m_values.GetSize())};
    }
    // An index outside 0 .. count - 1 throws the invalid-argument exception.
    [[nodiscard]] double GetValue(int index) const { return m_values[index]; }
    [[nodiscard]] double GetSecondValue(int index) const { return m_secondValues[index]; }
    [[nodiscard]] int GetTag(int index) const { return m_tags[index]; }

    // Appends one entry.
    void Add(double value, double secondValue = 0.0, int tag = 0);
    void RemoveAll() noexcept;

private:
    void ReadEntries(CArchive& ar);

    CArray<double, double> m_values;
    CArray<double, double> m_secondValues;
    CArray<int, int> m_tags;
};
