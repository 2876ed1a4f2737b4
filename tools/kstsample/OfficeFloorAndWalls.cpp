#include "tools/kstsample/OfficeFloorAndWalls.h"

#include "tools/kstsample/OfficeLayout.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kstsample
{

namespace
{

using kst::testdoc::FloorAndWallRecordWriter;
using Point = FloorAndWallRecordWriter::Point;
using Rgb = FloorAndWallRecordWriter::Rgb;

// Walls of nine feet and three inches thick, in layout units.
constexpr double kWallHeight = 108 * kPlacementScale;
constexpr double kWallThickness = 3 * kPlacementScale;

struct LayoutWall
{
    PlanPoint from;
    PlanPoint to;
};

std::vector<LayoutWall> Walls()
{
    std::vector<LayoutWall> walls;
    for (const WallLine& wall : kWalls)
        walls.push_back({ToLayout(wall.from), ToLayout(wall.to)});
    return walls;
}

// Solid: each wall as a box of its thickness and height, its two faces, its
// ends and its top as quads of one vertex array.
void Solid(FloorAndWallRecordWriter& records)
{
    records.Solid().Alpha(false);
    records.Material(FloorAndWallRecordWriter::PlainMaterialRecord(
        {0.21, 0.21, 0.2}, {0.85, 0.85, 0.82}, {0, 0, 0}, 30, {0.1, 0.1, 0.1}));
    records.Color(0.85f, 0.85f, 0.82f, 1.0f);
    std::vector<Point> vertices;
    std::vector<std::int32_t> quads;
    for (const LayoutWall& wall : Walls())
    {
        const double dx = wall.to.x - wall.from.x;
        const double dy = wall.to.y - wall.from.y;
        const double length = std::hypot(dx, dy);
        const double nx = -dy / length * kWallThickness / 2;
        const double ny = dx / length * kWallThickness / 2;
        const auto first = static_cast<std::int32_t>(vertices.size());
        // 0..3 at the floor, 4..7 at the top: from-left, to-left, to-right,
        // from-right.
        for (double z : {0.0, kWallHeight})
        {
            vertices.push_back({wall.from.x + nx, wall.from.y + ny, z});
            vertices.push_back({wall.to.x + nx, wall.to.y + ny, z});
            vertices.push_back({wall.to.x - nx, wall.to.y - ny, z});
            vertices.push_back({wall.from.x - nx, wall.from.y - ny, z});
        }
        // Counter-clockwise seen from outside: the left and right faces, the
        // ends at to and from, the top.
        const std::int32_t faces[5][4] = {
            {1, 0, 4, 5}, {3, 2, 6, 7}, {2, 1, 5, 6}, {0, 3, 7, 4}, {7, 6, 5, 4}};
        for (const auto& face : faces)
            for (std::int32_t corner : face)
                quads.push_back(first + corner);
    }
    records.Vertices(vertices).IndexedQuads(quads);
}

// Transparent: each wall as one see-through sheet on its centre line, with
// its foot and its top edge drawn as segments.
void Transparent(FloorAndWallRecordWriter& records)
{
    records.Transparent().Alpha(true).Color(0.8f, 0.85f, 0.9f, 0.35f);
    records.BeginQuads();
    for (const LayoutWall& wall : Walls())
        records.Quad({{{wall.from.x, wall.from.y, 0},
                       {wall.to.x, wall.to.y, 0},
                       {wall.to.x, wall.to.y, kWallHeight},
                       {wall.from.x, wall.from.y, kWallHeight}}});
    records.EndQuads();
    records.BeginSegments();
    for (const LayoutWall& wall : Walls())
        for (double z : {0.0, kWallHeight})
            records.Segment({wall.from.x, wall.from.y, z}, {wall.to.x, wall.to.y, z});
    records.EndSegments();
    records.Alpha(false);
}

// 2D: the walls' lines on the floor, in the plan's wall colour.
void Flat(FloorAndWallRecordWriter& records)
{
    records.Flat().Alpha(false).Color(0.25f, 0.25f, 0.25f, 1.0f);
    std::vector<Point> vertices;
    std::vector<std::int32_t> segments;
    for (const LayoutWall& wall : Walls())
    {
        segments.push_back(static_cast<std::int32_t>(vertices.size()));
        vertices.push_back({wall.from.x, wall.from.y, 0});
        segments.push_back(static_cast<std::int32_t>(vertices.size()));
        vertices.push_back({wall.to.x, wall.to.y, 0});
    }
    records.Vertices(vertices).IndexedSegments(segments);
}

} // namespace

FloorAndWallRecordWriter OfficeFloorAndWalls(int formatVersion)
{
    FloorAndWallRecordWriter records(formatVersion);
    Transparent(records);
    Solid(records);
    Flat(records);
    records.End();
    return records;
}

} // namespace kstsample
