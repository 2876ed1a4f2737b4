#include "render2d/MetafileModifier.h"

MetafileModifier::MetafileModifier()
    : m_outputDC(::CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr))
{
}

MetafileModifier::~MetafileModifier()
{
    // The recording goes first: a GDI object still selected into a DC cannot
    // be deleted.
    m_outputDC.reset();
}

void MetafileModifier::SelectPen(const LOGPEN& pen)
{
    const PenKey key{pen.lopnColor, pen.lopnStyle, pen.lopnWidth.x, pen.lopnWidth.y};
    auto it = m_penCache.find(key);
    if (it == m_penCache.end())
    {
        kst::UniqueGdiObject<HPEN> created(::CreatePenIndirect(&pen));
        if (!created)
            return;
        it = m_penCache.emplace(key, std::move(created)).first;
    }
    ::SelectObject(m_outputDC.get(), it->second.get());
}

void MetafileModifier::SelectCachedBrush(const LOGBRUSH& brush)
{
    const BrushKey key{brush.lbColor, brush.lbHatch, brush.lbStyle};
    auto it = m_brushCache.find(key);
    if (it == m_brushCache.end())
    {
        kst::UniqueGdiObject<HBRUSH> created(::CreateBrushIndirect(&brush));
        if (!created)
            return;
        it = m_brushCache.emplace(key, std::move(created)).first;
    }
    ::SelectObject(m_outputDC.get(), it->second.get());
}

kst::UniqueEnhMetaFile MetafileModifier::FinishOutput() noexcept
{
    return kst::FinishEnhMetaFile(m_outputDC);
}

void MetafileModifier::DeleteCachedObjects() noexcept
{
    m_brushCache.clear();
    m_penCache.clear();
}
