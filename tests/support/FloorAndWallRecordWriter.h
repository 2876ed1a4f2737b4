#pragma once
// Writes the records of a floor-and-wall stream ("KestrinFloorAndWallItems":
// two leader bytes, then records of a two-character opcode and its operands,
// up to the end record "ZZ") in their stored form, for fixtures and the
// sample document. The format version of the document decides the width of
// the flags of "AT" and "CI" and the form of the vertex array of "LM".

#include "tests/support/ByteWriter.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kst::testdoc
{

class FloorAndWallRecordWriter
{
public:
    struct Point
    {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
    };
    struct Rgb
    {
        double r = 0.0;
        double g = 0.0;
        double b = 0.0;
    };

    explicit FloorAndWallRecordWriter(int formatVersion = 74);

    [[nodiscard]] int FormatVersion() const noexcept { return m_version; }

    // Section markers and the end record.
    FloorAndWallRecordWriter& Transparent() { return Op("XP"); }
    FloorAndWallRecordWriter& Solid() { return Op("SO"); }
    FloorAndWallRecordWriter& Flat() { return Op("IN"); }
    FloorAndWallRecordWriter& End() { return Op("ZZ"); }

    FloorAndWallRecordWriter& Op(std::string_view code);
    // One byte from version 6 on, four before.
    FloorAndWallRecordWriter& Flag(bool value);

    FloorAndWallRecordWriter& Alpha(bool on) { return Op("AT").Flag(on); }
    FloorAndWallRecordWriter& Color(float r, float g, float b, float a);
    FloorAndWallRecordWriter& Cylinder(const Point& p0, const Point& p1, double radius,
                                       std::int32_t slices, std::int32_t stacks);
    FloorAndWallRecordWriter& Circle(const Point& center, const Point& axisPoint, double radius,
                                     std::int32_t slices, bool filled);
    FloorAndWallRecordWriter& BeginSegments() { return Op("SS"); }
    FloorAndWallRecordWriter& Segment(const Point& p0, const Point& p1);
    FloorAndWallRecordWriter& EndSegments() { return Op("ES"); }
    FloorAndWallRecordWriter& BeginQuads() { return Op("SQ"); }
    FloorAndWallRecordWriter& Quad(const std::array<Point, 4>& corners);
    FloorAndWallRecordWriter& ColoredQuad(const std::array<Rgb, 4>& colors,
                                          const std::array<Point, 4>& corners);
    FloorAndWallRecordWriter& EndQuads() { return Op("EQ"); }
    // The vertex array, in the form of the version: doubles below 2, floats
    // with the count of vertices from 2 to 31, floats with the count of
    // floats from 32 on.
    FloorAndWallRecordWriter& Vertices(const std::vector<Point>& vertices);
    // Segments between consecutive pairs, and quads of consecutive fours,
    // of vertices of the last vertex array.
    FloorAndWallRecordWriter& IndexedSegments(const std::vector<std::int32_t>& indices);
    FloorAndWallRecordWriter& IndexedQuads(const std::vector<std::int32_t>& indices);
    // A material: "MA" and the material record's bytes as given.
    FloorAndWallRecordWriter& Material(const std::vector<std::uint8_t>& record);

    // The bytes of the version-1 record of a material without textures:
    // the Phong colours and the shininess.
    [[nodiscard]] static std::vector<std::uint8_t>
    PlainMaterialRecord(const Rgb& ambient, const Rgb& diffuse, const Rgb& emission,
                        double shininess, const Rgb& specular);

    FloorAndWallRecordWriter& Pt(const Point& point);
    [[nodiscard]] ByteWriter& Raw() noexcept { return m_bytes; }
    [[nodiscard]] const std::vector<std::uint8_t>& Data() const noexcept { return m_bytes.Data(); }
    [[nodiscard]] std::vector<std::uint8_t> Take() noexcept { return m_bytes.Take(); }

private:
    ByteWriter m_bytes;
    int m_version;
};

} // namespace kst::testdoc
