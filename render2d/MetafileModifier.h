#pragma once
// MetafileModifier: copies an enhanced metafile into a new recording while it
// is enumerated, selecting replacement pens and brushes in place of the
// source's. Replacements are made once per distinct description and live
// until DeleteCachedObjects or the modifier's end.

#include "framework/Handles.h"

#include <windows.h>

#include <map>
#include <tuple>

class MetafileModifier
{
public:
    // Opens the recording DC (screen reference, no file, no frame, no
    // description).
    MetafileModifier();
    virtual ~MetafileModifier();
    MetafileModifier(const MetafileModifier&) = delete;
    MetafileModifier& operator=(const MetafileModifier&) = delete;

    // Selects the cached replacement for the description into the output.
    virtual void SelectPen(const LOGPEN& pen);

    [[nodiscard]] HDC GetOutputDC() const noexcept { return m_outputDC.get(); }

    // Ends the recording; the metafile is null when GDI refuses it. The
    // cached objects are no longer selected anywhere afterwards.
    [[nodiscard]] kst::UniqueEnhMetaFile FinishOutput() noexcept;

    void DeleteCachedObjects() noexcept;

    [[nodiscard]] size_t CachedPenCount() const noexcept { return m_penCache.size(); }
    [[nodiscard]] size_t CachedBrushCount() const noexcept { return m_brushCache.size(); }

protected:
    // Selects the cached brush for the description into the output.
    void SelectCachedBrush(const LOGBRUSH& brush);

private:
    using PenKey = std::tuple<COLORREF, UINT, LONG, LONG>;
    using BrushKey = std::tuple<COLORREF, ULONG_PTR, UINT>;

    kst::UniqueEnhMetaFileDC m_outputDC;
    std::map<BrushKey, kst::UniqueGdiObject<HBRUSH>> m_brushCache;
    std::map<PenKey, kst::UniqueGdiObject<HPEN>> m_penCache;
};
