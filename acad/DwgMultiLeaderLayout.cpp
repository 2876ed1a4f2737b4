// The multileader in DWG, read into the groups a DXF file gives the same
// multileader: its context (leader roots with their lines, the text or
// block content) as the nested CONTEXT_DATA groups, then the leader's own
// properties with their overrides of its style.

#include "acad/DwgObjectFields.h"
#include "acad/DwgPackedColor.h"
#include "acad/DwgTypeLayouts.h"

#include <algorithm>
#include <vector>

namespace
{
using F = DwgObjectFields;

// A place a handle from the handle stream goes to once it is read; code 0
// for a handle read and left out.
struct HandleAt
{
    std::size_t at;
    int code;
};

void LeaderLine(F& f, bool r2010, std::vector<HandleAt>& handles)
{
    DwgBitReader& r = f.r();
    f.string(304, "LEADER_LINE{");
    const std::int32_t points = f.count(r.BL(), 6);
    for (std::int32_t i = 0; i < points; ++i)
        f.point(10, r.BD3());
    const std::int32_t breaks = f.count(r.BL(), 4);
    for (std::int32_t i = 0; i < breaks; ++i)
    {
        f.integer(90, r.BL());
        const std::int32_t pairs = f.count(r.BL(), 12);
        for (std::int32_t j = 0; j < pairs; ++j)
        {
            f.point(11, r.BD3());
            f.point(12, r.BD3());
        }
    }
    f.integer(91, r.BL());
    if (r2010)
    {
        // A line's own properties, which a DXF file gives only where the
        // line overrides its multileader's.
        const std::size_t from = f.mark();
        f.integer(170, r.BS());
        f.integer(92, PackedDwgColor(f.color()));
        handles.push_back({f.mark(), 340});
        f.integer(171, r.BL());
        f.real(40, r.BD());
        handles.push_back({f.mark(), 341});
        const std::int32_t overrides = r.BL();
        f.integer(93, overrides);
        if (overrides == 0)
        {
            f.record().groups.resize(from);
            handles.back().code = 0;
            handles[handles.size() - 2].code = 0;
        }
    }
    f.string(305, "}");
}

void LeaderRoot(F& f, bool r2010, std::vector<HandleAt>& handles)
{
    DwgBitReader& r = f.r();
    f.string(302, "LEADER{");
    f.integer(290, r.B());
    f.integer(291, r.B());
    f.point(10, r.BD3());
    f.point(11, r.BD3());
    const std::int32_t breaks = f.count(r.BL(), 12);
    for (std::int32_t i = 0; i < breaks; ++i)
    {
        f.point(12, r.BD3());
        f.point(13, r.BD3());
    }
    f.integer(90, r.BL());
    f.real(40, r.BD());
    const std::int32_t lines = f.count(r.BL(), 8);
    for (std::int32_t i = 0; i < lines; ++i)
        LeaderLine(f, r2010, handles);
    if (r2010)
        f.integer(271, r.BS());
    f.string(303, "}");
}

void TextContent(F& f, std::vector<HandleAt>& handles)
{
    DwgBitReader& r = f.r();
    f.string(304, f.text());
    f.point(11, r.BD3());
    handles.push_back({f.mark(), 340});
    f.point(12, r.BD3());
    f.point(13, r.BD3());
    f.real(42, r.BD());
    f.real(43, r.BD());
    f.real(44, r.BD());
    f.real(45, r.BD());
    f.integer(170, r.BS());
    f.integer(90, PackedDwgColor(f.color()));
    f.integer(171, r.BS());
    f.integer(172, r.BS());
    f.integer(91, PackedDwgColor(f.color()));
    f.real(141, r.BD());
    f.integer(92, r.BL());
    f.integer(291, r.B());
    f.integer(292, r.B());
    f.integer(173, r.BS());
    f.integer(293, r.B());
    f.real(142, r.BD());
    f.real(143, r.BD());
    f.integer(294, r.B());
    const std::int32_t columns = f.count(r.BL(), 2);
    for (std::int32_t i = 0; i < columns; ++i)
        f.real(144, r.BD());
    f.integer(295, r.B());
    // Whether a block is the content too, which it is not beside a text.
    f.integer(296, r.B());
}

void BlockContent(F& f, std::vector<HandleAt>& handles)
{
    DwgBitReader& r = f.r();
    handles.push_back({f.mark(), 341});
    const AcGePoint3d n = r.BD3();
    f.vector(14, AcGeVector3d(n.x, n.y, n.z));
    f.point(15, r.BD3());
    f.point(16, r.BD3());
    f.real(46, r.BD());
    f.integer(93, PackedDwgColor(f.color()));
    for (int i = 0; i < 16; ++i)
        f.real(47, r.BD());
}

// The context as a DXF file nests it: its own fields, the content, the
// base, then the leader roots the DWG gives first.
void Context(F& f, bool r2010, std::vector<HandleAt>& handles)
{
    DwgBitReader& r = f.r();
    f.string(300, "CONTEXT_DATA{");
    const std::size_t rootsAt = f.mark();
    const std::int32_t roots = f.count(r.BL(), 16);
    for (std::int32_t i = 0; i < roots; ++i)
        LeaderRoot(f, r2010, handles);
    const std::size_t rootsEnd = f.mark();
    f.real(40, r.BD());
    f.point(10, r.BD3());
    f.real(41, r.BD());
    f.real(140, r.BD());
    f.real(145, r.BD());
    f.integer(174, r.BS());
    f.integer(175, r.BS());
    f.integer(176, r.BS());
    f.integer(177, r.BS());
    const bool text = r.B();
    f.integer(290, text);
    if (text)
        TextContent(f, handles);
    else
    {
        const bool block = r.B();
        f.integer(296, block);
        if (block)
            BlockContent(f, handles);
    }
    f.point(110, r.BD3());
    f.point(111, r.BD3());
    f.point(112, r.BD3());
    f.integer(297, r.B());
    std::int16_t top = 0;
    std::int16_t bottom = 0;
    if (r2010)
    {
        top = r.BS();
        bottom = r.BS();
    }
    // The roots go behind the context's own fields; the places noted
    // within either move with them.
    auto& groups = f.record().groups;
    const std::size_t rootCount = rootsEnd - rootsAt;
    const std::size_t ownCount = groups.size() - rootsEnd;
    std::rotate(groups.begin() + static_cast<std::ptrdiff_t>(rootsAt),
                groups.begin() + static_cast<std::ptrdiff_t>(rootsEnd), groups.end());
    for (HandleAt& h : handles)
    {
        if (h.at >= rootsEnd)
            h.at -= rootCount;
        else if (h.at >= rootsAt)
            h.at += ownCount;
    }
    if (r2010)
    {
        f.integer(272, bottom);
        f.integer(273, top);
    }
    f.string(301, "}");
}

// The handles come in the order of their fields; each goes to its place,
// the later places first so that the earlier stay true, and of two at one
// place the later first. A DXF file leaves out those that name nothing.
void PlaceHandles(F& f, const std::vector<HandleAt>& handles)
{
    struct Read
    {
        HandleAt place;
        std::size_t order;
        std::uint64_t handle;
    };
    std::vector<Read> read;
    (void)f.handleCount(static_cast<std::int32_t>(handles.size()));
    for (const HandleAt& h : handles)
        read.push_back({h, read.size(), f.handle()});
    std::sort(read.begin(), read.end(),
              [](const Read& a, const Read& b)
              { return a.place.at != b.place.at ? a.place.at > b.place.at : a.order > b.order; });
    for (const Read& h : read)
        if (h.place.code != 0 && h.handle != 0)
            f.insert(h.place.at, DxfGroup::Text(h.place.code, FormatDxfHandle(h.handle)));
}

void MultiLeader(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbMLeader");
    const bool r2010 = !f.in().before(AcDb::kDHL_1024);
    if (r2010)
        f.integer(270, r.BS());
    std::vector<HandleAt> handles;
    Context(f, r2010, handles);
    handles.push_back({f.mark(), 340});
    f.integer(90, r.BL());
    f.integer(170, r.BS());
    f.integer(91, PackedDwgColor(f.color()));
    handles.push_back({f.mark(), 341});
    f.integer(171, r.BL());
    f.integer(290, r.B());
    f.integer(291, r.B());
    f.real(41, r.BD());
    handles.push_back({f.mark(), 342});
    f.real(42, r.BD());
    f.integer(172, r.BS());
    handles.push_back({f.mark(), 343});
    f.integer(173, r.BS());
    f.integer(95, r.BS());
    f.integer(174, r.BS());
    f.integer(175, r.BS());
    f.integer(92, PackedDwgColor(f.color()));
    f.integer(292, r.B());
    handles.push_back({f.mark(), 344});
    f.integer(93, PackedDwgColor(f.color()));
    f.point(10, r.BD3());
    f.real(43, r.BD());
    f.integer(176, r.BS());
    f.integer(293, r.B());
    // The arrow heads of the leaders stand here up to R2007 only.
    if (!r2010)
    {
        const std::int32_t arrows = f.count(r.BL(), 1);
        for (std::int32_t i = 0; i < arrows; ++i)
        {
            f.integer(94, r.B());
            handles.push_back({f.mark(), 345});
        }
    }
    const std::int32_t labels = f.count(r.BL(), 6);
    for (std::int32_t i = 0; i < labels; ++i)
    {
        handles.push_back({f.mark(), 330});
        f.string(302, f.text());
        f.integer(177, r.BS());
        f.real(44, r.BD());
    }
    f.integer(294, r.B());
    f.integer(178, r.BS());
    f.integer(179, r.BS());
    f.real(45, r.BD());
    if (r2010)
    {
        f.integer(271, r.BS());
        const std::int16_t top = r.BS();
        f.integer(272, r.BS());
        f.integer(273, top);
    }
    if (!f.in().before(AcDb::kDHL_1027))
        f.integer(295, r.B());
    f.commonHandles();
    PlaceHandles(f, handles);
}

constexpr DwgTypeLayout kLayouts[] = {
    {0, "MULTILEADER", true, &MultiLeader},
};
} // namespace

std::span<const DwgTypeLayout> DwgMultiLeaderLayouts() noexcept
{
    return kLayouts;
}
