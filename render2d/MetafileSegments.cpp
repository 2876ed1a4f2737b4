#include "render2d/MetafileSegments.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace
{

// The pass that counts line ends and takes the box of every point moved or
// drawn to.
struct SegmentCount
{
    int points = 0;
    bool hasBounds = false;
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;

    void Extend(const POINTL& p) noexcept
    {
        const double x = p.x;
        const double y = p.y;
        if (!hasBounds)
        {
            minX = maxX = x;
            minY = maxY = y;
            hasBounds = true;
            return;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

// Both records hold one point after the record header.
const POINTL& RecordPoint(const ENHMETARECORD* record) noexcept
{
    return reinterpret_cast<const EMRLINETO*>(record)->ptl;
}

int CALLBACK CountRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data)
{
    auto& count = *reinterpret_cast<SegmentCount*>(data);
    if (record == nullptr || record->nSize < sizeof(EMRLINETO))
        return 1;
    if (record->iType == EMR_LINETO)
    {
        if (count.points > std::numeric_limits<int>::max() - 2)
            return 0;
        count.points += 2;
        count.Extend(RecordPoint(record));
    }
    else if (record->iType == EMR_MOVETOEX)
    {
        count.Extend(RecordPoint(record));
    }
    return 1;
}

struct SegmentWriter
{
    int limit = 0;
    int written = 0;
    bool afterLine = true;
    double* out = nullptr;
    double offsetX = 0.0;
    double offsetY = 0.0;

    void AddPoint(const POINTL& p) noexcept
    {
        if (written >= limit)
            return;
        double* slot = out + static_cast<std::ptrdiff_t>(written) * 3;
        slot[0] = p.x + offsetX;
        slot[1] = -(p.y + offsetY);
        slot[2] = 1.0;
        ++written;
    }
};

int CALLBACK WriteRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data)
{
    auto& writer = *reinterpret_cast<SegmentWriter*>(data);
    if (record == nullptr || record->nSize < sizeof(EMRLINETO))
        return 1;
    if (record->iType == EMR_MOVETOEX)
    {
        // A move after a move keeps the first as the start of the pair.
        if (writer.afterLine)
        {
            writer.AddPoint(RecordPoint(record));
            writer.afterLine = false;
        }
    }
    else if (record->iType == EMR_LINETO)
    {
        // A line after a line has no start of its own: its end stands in.
        if (writer.afterLine)
            writer.AddPoint(RecordPoint(record));
        writer.AddPoint(RecordPoint(record));
        writer.afterLine = true;
        if (writer.written >= writer.limit)
            return 0;
    }
    return 1;
}

SegmentCount CountSegments(HENHMETAFILE metafile)
{
    SegmentCount count;
    if (metafile == nullptr || !::EnumEnhMetaFile(nullptr, metafile, &CountRecord, &count, nullptr))
        return {};
    return count;
}

} // namespace

int CountMetafileSegments(HENHMETAFILE metafile)
{
    return CountSegments(metafile).points;
}

void ExtractMetafileSegments(HENHMETAFILE metafile, const CPoint2& a, const CPoint2& b, int& count,
                             double* points)
{
    const SegmentCount found = CountSegments(metafile);
    if (count < 1 || points == nullptr || found.points == 0)
    {
        count = 0;
        return;
    }
    const double w = found.maxX - found.minX;
    const double h = found.maxY - found.minY;

    SegmentWriter writer;
    writer.limit = std::min(count, found.points);
    writer.out = points;
    writer.offsetX = -(found.minX + w / 2);
    writer.offsetY = -(found.minY + h / 2);
    // The enumeration reports failure when the writer stops it early.
    (void)::EnumEnhMetaFile(nullptr, metafile, &WriteRecord, &writer, nullptr);
    count = writer.written;

    const double wantedW = b.x - a.x;
    const double wantedH = a.y - b.y;
    if (std::fabs(w - wantedW) < 1e-9 && std::fabs(h - wantedH) < 1e-9)
        return;
    // An extent of 0 leaves that coordinate at 0 after centring, whatever the
    // scale.
    const double scaleX = w != 0.0 ? wantedW / w : 1.0;
    const double scaleY = h != 0.0 ? wantedH / h : 1.0;
    for (int i = 0; i < count; ++i)
    {
        points[i * 3] *= scaleX;
        points[i * 3 + 1] *= scaleY;
    }
}

void ExtractMetafileSegmentsForward(HENHMETAFILE metafile, const CPoint2& a, const CPoint2& b,
                                    int& count, CPoint3* points)
{
    static_assert(std::is_standard_layout_v<CPoint3> && sizeof(CPoint3) == 3 * sizeof(double));
    ExtractMetafileSegments(metafile, a, b, count, reinterpret_cast<double*>(points));
}
