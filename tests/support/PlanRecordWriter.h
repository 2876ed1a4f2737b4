#pragma once
// Writes the records of a plan-view stream (two leader bytes, then records of
// a two-character opcode and its operands, up to the end record) in their
// stored form, for fixtures and the sample document.

#include "tests/support/ByteWriter.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kst::testdoc
{

class PlanRecordWriter
{
public:
    PlanRecordWriter();

    PlanRecordWriter& Op(std::string_view code);
    PlanRecordWriter& Int(std::int32_t value);
    // Points pass through x * scale + dx, y * scale + dy on their way out
    // (identity by default), so a drawing can be placed as a whole.
    void SetPlacement(double scale, double dx, double dy) noexcept;
    PlanRecordWriter& Pt(double x, double y);
    PlanRecordWriter& Text(std::string_view text);

    // Common record groups.
    PlanRecordWriter& Cluster(std::int32_t id) { return Op("VC").Int(id); }
    PlanRecordWriter& Color(std::uint32_t bgr)
    {
        return Op("CO").Int(static_cast<std::int32_t>(bgr));
    }
    PlanRecordWriter& Line(double x0, double y0, double x1, double y1);
    PlanRecordWriter& Rect(double x0, double y0, double x1, double y1);
    // The same rectangle as a polygon, which hit tests take.
    PlanRecordWriter& RectPolygon(double x0, double y0, double x1, double y1);
    PlanRecordWriter& Label(double x, double y, std::string_view text);

    // The end record; nothing after it is read.
    PlanRecordWriter& End() { return Op("EF"); }
    [[nodiscard]] ByteWriter& Raw() noexcept { return m_bytes; }
    [[nodiscard]] std::vector<std::uint8_t> Take() noexcept { return m_bytes.Take(); }

private:
    ByteWriter m_bytes;
    double m_scale = 1.0;
    double m_dx = 0.0;
    double m_dy = 0.0;
};

} // namespace kst::testdoc
