/*
 * Replays a metafile into an output DC while shifting its colours towards a target. Copy starts
 * the system's enumeration with the fader as callback data, and EnumRecord sorts the records:
 * object selections and text or background colours are replaced, the rest are played unchanged.
 * Creation records are among those played, which fills the handle table that SelectReplacement
 * later reads. CreateFadedMetafile wraps the sequence and hands the result to the caller.
 */
#include "render2d/MetaFader.h"

#include <vector>

MetaFader::MetaFader(COLORREF target, double factor, bool pensOnly) noexcept
    : m_targetRed(GetRValue(target)), m_targetGreen(GetGValue(target)),
      m_targetBlue(GetBValue(target)), m_factor(factor), m_pensOnly(pensOnly)
{
}

void MetaFader::FadeColour(COLORREF& colour) const noexcept
{
    // With factor 0.25 a channel of 100 and a target of 200 give 125. Fractions are cut off, and a
    // factor from 0 to 1 keeps the result between the two values.
    const auto fade = [this](int c, int t) { return static_cast<int>(c + (t - c) * m_factor); };
    const int red = fade(GetRValue(colour), m_targetRed);
    const int green = fade(GetGValue(colour), m_targetGreen);
    const int blue = fade(GetBValue(colour), m_targetBlue);
    colour = RGB(red, green, blue);
}

void MetaFader::SelectPen(const LOGPEN& pen)
{
    LOGPEN faded = pen;
    FadeColour(faded.lopnColor);
    MetafileModifier::SelectPen(faded);
}

void MetaFader::SelectBrush(const LOGBRUSH& brush)
{
    LOGBRUSH faded = brush;
    if (!m_pensOnly)
        FadeColour(faded.lbColor);
    // The brush goes through the cache even when its colour is kept, so the selection has one
    // path.
    SelectCachedBrush(faded);
}

bool MetaFader::SelectReplacement(int index, const HANDLETABLE* table, int count)
{
    if (index < 0 || index >= count || table == nullptr)
        return false;
    HGDIOBJ object = table->objectHandle[index];
    switch (::GetObjectType(object))
    {
    case OBJ_PEN:
    {
        LOGPEN pen{};
        if (::GetObjectA(object, sizeof(pen), &pen) == 0)
            return false;
        SelectPen(pen);
        return true;
    }
    case OBJ_EXTPEN:
    {
        // The style array makes the description longer than EXTLOGPEN.
        const int size = ::GetObjectA(object, 0, nullptr);
        // A failed query returns 0 and ends here too; past this test the style, width and colour
        // fields are present.
        if (size < static_cast<int>(offsetof(EXTLOGPEN, elpNumEntries)))
            return false;
        // The extra, zeroed EXTLOGPEN keeps reads through the cast pointer inside the buffer even
        // for a short description.
        std::vector<BYTE> bytes(static_cast<size_t>(size) + sizeof(EXTLOGPEN));
        if (::GetObjectA(object, size, bytes.data()) == 0)
            return false;
        const auto* ext = reinterpret_cast<const EXTLOGPEN*>(bytes.data());
        LOGPEN pen{};
        pen.lopnStyle = ext->elpPenStyle;
        pen.lopnWidth.x = static_cast<LONG>(ext->elpWidth);
        pen.lopnColor = ext->elpColor;
        SelectPen(pen);
        return true;
    }
    case OBJ_BRUSH:
    {
        LOGBRUSH brush{};
        if (::GetObjectA(object, sizeof(brush), &brush) == 0)
            return false;
        SelectBrush(brush);
        return true;
    }
    default:
        return false;
    }
}

int CALLBACK MetaFader::EnumRecord(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record,
                                   int handleCount, LPARAM self)
{
    auto& fader = *reinterpret_cast<MetaFader*>(self);
    if (record == nullptr || table == nullptr)
        return 1;
    switch (record->iType)
    {
    case EMR_SELECTOBJECT:
    {
        const auto* select = reinterpret_cast<const EMRSELECTOBJECT*>(record);
        // Stock objects have the top bit set, which makes the index negative, so SelectReplacement
        // declines them and the record is played.
        const int index = static_cast<int>(select->ihObject);
        if (!fader.SelectReplacement(index, table, handleCount))
            ::PlayEnhMetaFileRecord(dc, table, record, static_cast<UINT>(handleCount));
        break;
    }
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    {
        // Both record types share one layout, a header followed by crColor, so a single cast
        // serves them.
        COLORREF colour = reinterpret_cast<const EMRSETTEXTCOLOR*>(record)->crColor;
        if (!fader.m_pensOnly)
            fader.FadeColour(colour);
        if (record->iType == EMR_SETTEXTCOLOR)
            ::SetTextColor(dc, colour);
        else
            ::SetBkColor(dc, colour);
        break;
    }
    default:
        ::PlayEnhMetaFileRecord(dc, table, record, static_cast<UINT>(handleCount));
        break;
    }
    // Nonzero lets the enumeration go on to the next record.
    return 1;
}

bool MetaFader::Copy(HENHMETAFILE source)
{
    ENHMETAHEADER header{};
    if (GetOutputDC() == nullptr || ::GetEnhMetaFileHeader(source, sizeof(header), &header) == 0)
        return false;
    const RECT bounds{header.rclBounds.left, header.rclBounds.top, header.rclBounds.right,
                      header.rclBounds.bottom};
    return ::EnumEnhMetaFile(GetOutputDC(), source, &MetaFader::EnumRecord,
                             reinterpret_cast<LPVOID>(this), &bounds) != FALSE;
}

bool CreateFadedMetafile(HENHMETAFILE source, HENHMETAFILE& out, COLORREF target, double factor,
                         bool pensOnly)
{
    MetaFader fader(target, factor, pensOnly);
    if (!fader.Copy(source))
    {
        out = nullptr;
        return false;
    }
    // The cached objects go only after the output is finished, since a GDI pen or brush must not
    // be deleted while selected into a DC.
    kst::UniqueEnhMetaFile copy = fader.FinishOutput();
    fader.DeleteCachedObjects();
    out = copy.release();
    return out != nullptr;
}
