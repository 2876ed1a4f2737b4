/*
 * Builds a plan-view stream by appending to one byte buffer. Opcodes, numbers, points and texts
 * return the writer, so a record is a chain of its opcode and then its operands. Nothing here
 * matches operands to the opcode: the order of the calls is the layout.
 */
#include "tests/support/PlanRecordWriter.h"

namespace kst::testdoc
{

PlanRecordWriter::PlanRecordWriter()
{
    // The reader skips the two leader bytes whatever they hold.
    m_bytes.U8(0xAB).U8(0xCD);
}

PlanRecordWriter& PlanRecordWriter::Op(std::string_view code)
{
    // A longer code is cut to two characters; a shorter one is not padded.
    m_bytes.Chars(code.substr(0, 2));
    return *this;
}

PlanRecordWriter& PlanRecordWriter::Int(std::int32_t value)
{
    m_bytes.I32(value);
    return *this;
}

void PlanRecordWriter::SetPlacement(double scale, double dx, double dy) noexcept
{
    m_scale = scale;
    m_dx = dx;
    m_dy = dy;
}

PlanRecordWriter& PlanRecordWriter::Pt(double x, double y)
{
    // With scale 2 and dx 10, an x of 3 is stored as 16.
    m_bytes.F64(x * m_scale + m_dx).F64(y * m_scale + m_dy);
    return *this;
}

PlanRecordWriter& PlanRecordWriter::Text(std::string_view text)
{
    m_bytes.AnsiString(text);
    return *this;
}

PlanRecordWriter& PlanRecordWriter::Line(double x0, double y0, double x1, double y1)
{
    return Op("LI").Pt(x0, y0).Pt(x1, y1);
}

PlanRecordWriter& PlanRecordWriter::Rect(double x0, double y0, double x1, double y1)
{
    return Op("RE").Pt(x0, y0).Pt(x1, y1);
}

PlanRecordWriter& PlanRecordWriter::RectPolygon(double x0, double y0, double x1, double y1)
{
    return Op("PO").Int(4).Pt(x0, y0).Pt(x1, y0).Pt(x1, y1).Pt(x0, y1);
}

PlanRecordWriter& PlanRecordWriter::Label(double x, double y, std::string_view text)
{
    return Op("TT").Pt(x, y).Text(text);
}

} // namespace kst::testdoc
