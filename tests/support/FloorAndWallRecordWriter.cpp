#include "tests/support/FloorAndWallRecordWriter.h"

namespace kst::testdoc
{

FloorAndWallRecordWriter::FloorAndWallRecordWriter(int formatVersion) : m_version(formatVersion)
{
    // The reader skips the two leader bytes whatever they hold.
    m_bytes.U8(0x5A).U8(0xA5);
}

FloorAndWallRecordWriter& FloorAndWallRecordWriter::Op(std::string_view code)
{
    m_bytes.Chars(code.substr(0, 2));
    return *this;
}

FloorAndWallRecordWriter& FloorAndWallRecordWriter::Flag(bool value)
{
    if (m_version >= 6)
        m_bytes.U8(value ? 1 : 0);
    else
        m_bytes.I32(value ? 1 : 0);
    return *this;
}

FloorAndWallRecordWriter& FloorAndWallRecordWriter::Pt(const Point& point)
{
    m_bytes.F64(point.x).F64(point.y).F64(point.z);
    return *this;
}

FloorAndWallRecordWriter& FloorAndWallRecordWriter::Color(float r, float g, float b, float a)
{
    Op("CO");
    m_bytes.F32(r).F32(g).F32(b).F32(a);
    return *this;
}

FloorAndWallRecordWriter& FloorAndWallRecordWriter::Cylinder(const Point& p0, const Point& p1,
                                                             double radius, std::int32_t slices,
                                                             std::int32_t stacks)
{
    Op("CY").Pt(p0).Pt(p1);
    m_bytes.F64(radius).I32(slices).I32(stacks);
    return *this;
}

FloorAndWallRecordWriter& FloorAndWallRecordWriter::Circle(const Point& center,
                                                           const Point& axisPoint, double radius,
                                                           std::int32_t slices, bool filled)
{
    Op("CI").Pt(center).Pt(axisPoint);
    m_bytes.F64(radius).I32(slices);
    return Flag(filled);
}

FloorAndWallRecordWriter& FloorAndWallRecordWriter::Segment(const Point& p0, const Point& p1)
{
    return Op("SG").Pt(p0).Pt(p1);
}

FloorAndWallRecordWriter& FloorAndWallRecordWriter::Quad(const std::array<Point, 4>& corners)
{
    Op("QU");
    for (const Point& corner : corners)
        Pt(corner);
    return *this;
}

FloorAndWallRecordWriter& FloorAndWallRecordWriter::ColoredQuad(const std::array<Rgb, 4>& colors,
                                                                const std::array<Point, 4>& corners)
{
    Op("QR");
    for (std::size_t i = 0; i < 4; ++i)
    {
        m_bytes.F64(colors[i].r).F64(colors[i].g).F64(colors[i].b);
        Pt(corners[i]);
    }
    return *this;
}

FloorAndWallRecordWriter& FloorAndWallRecordWriter::Vertices(const std::vector<Point>& vertices)
{
    Op("LM");
    const auto count = static_cast<std::int32_t>(vertices.size());
    if (m_version < 2)
    {
        m_bytes.I32(count);
        for (const Point& v : vertices)
            Pt(v);
        return *this;
    }
    m_bytes.I32(m_version < 32 ? count : count * 3);
    for (const Point& v : vertices)
    {
        m_bytes.F32(static_cast<float>(v.x))
            .F32(static_cast<float>(v.y))
            .F32(static_cast<float>(v.z));
    }
    return *this;
}

FloorAndWallRecordWriter&
FloorAndWallRecordWriter::IndexedSegments(const std::vector<std::int32_t>& indices)
{
    Op("PL");
    m_bytes.I32(static_cast<std::int32_t>(indices.size()));
    for (std::int32_t index : indices)
        m_bytes.I32(index);
    return *this;
}

FloorAndWallRecordWriter&
FloorAndWallRecordWriter::IndexedQuads(const std::vector<std::int32_t>& indices)
{
    Op("PQ");
    m_bytes.I32(static_cast<std::int32_t>(indices.size()));
    for (std::int32_t index : indices)
        m_bytes.I32(index);
    return *this;
}

FloorAndWallRecordWriter&
FloorAndWallRecordWriter::Material(const std::vector<std::uint8_t>& record)
{
    Op("MA");
    m_bytes.Bytes(record);
    return *this;
}

std::vector<std::uint8_t> FloorAndWallRecordWriter::PlainMaterialRecord(const Rgb& ambient,
                                                                        const Rgb& diffuse,
                                                                        const Rgb& emission,
                                                                        double shininess,
                                                                        const Rgb& specular)
{
    // Version 1: the colours, the shininess, the bitmap flag as four bytes
    // and the name of the colour map, empty, so no texture file follows.
    ByteWriter w;
    w.I32(1);
    for (const Rgb& c : {ambient, diffuse, emission})
        w.F64(c.r).F64(c.g).F64(c.b);
    w.F64(shininess);
    w.F64(specular.r).F64(specular.g).F64(specular.b);
    w.I32(0);
    w.AnsiString("");
    return w.Take();
}

} // namespace kst::testdoc
