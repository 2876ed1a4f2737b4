/*
 * Replays a stream of two-letter records against a small state: current cluster, current bucket,
 * section, mark flag and pen. Read resets that state and feeds opcodes to ReadRecord until the end
 * record. Cluster records choose where drawings go, section and colour records choose the bucket,
 * and shape and text records become primitives that Append puts there. Operands are read before a
 * record is dropped, because an unread operand would be taken for the next opcode.
 */
#include "kstIO/PlanViewReader.h"

#include "framework/Archive.h"
#include "kstIO/ColorBucket.h"
#include "kstIO/Drawing.h"
#include "kstIO/ShapePrim2d.h"
#include "kstIO/StatePrim2d.h"
#include "kstIO/ViewCluster.h"
#include "kstIO/Wksurf.h"

#include <utility>

namespace
{

// The array of 3 is two letters plus the terminator, so a literal of another length does not
// compile. "VC" gives 0x4356: 'V' (0x56) in the low byte, 'C' (0x43) in the high one.
constexpr WORD Op(const char (&code)[3]) noexcept
{
    return PlanViewOpcode(code[0], code[1]);
}

} // namespace

void CPlanViewReader::Read(CArchive& ar)
{
    CPlanViewRecordSource source(ar);
    // An earlier Read that threw may have left its state behind, so all of it is reset. The model
    // is not cleared; new records add to what it holds.
    m_section = Section::none;
    m_pCluster = nullptr;
    m_pBucket = nullptr;
    m_bMark = false;
    m_pen = CPoint2();

    source.SkipLeader();
    while (ReadRecord(source, source.ReadOpcode()))
    {
    }
}

CViewCluster& CPlanViewReader::RequireCluster() const
{
    if (m_pCluster == nullptr)
        CPlanViewRecordSource::ThrowCorrupt();
    return *m_pCluster;
}

void CPlanViewReader::SetColor(COLORREF color)
{
    // The marking sections keep the one bucket they draw into.
    if (InMarkingSection())
        return;
    // A colour change starts again at line style 0. Outside the marking sections it needs a
    // cluster, so a colour record after EV throws.
    m_pBucket = RequireCluster().GetBucket(color, 0);
}

void CPlanViewReader::SetLineStyle(int style)
{
    // Called before the bucket test, so that a missing cluster throws while a missing bucket only
    // drops the record.
    CViewCluster& cluster = RequireCluster();
    if (m_pBucket == nullptr)
        return;
    // A style belongs to the whole bucket. An empty one can be restyled in place, but a filled one
    // would restyle its earlier primitives, so an outline moves on to the bucket of the same
    // colour and the new style. In other sections a filled bucket keeps its style.
    if (m_pBucket->IsEmpty())
        m_pBucket->SetLineStyle(style);
    else if (m_section == Section::outline)
        m_pBucket = cluster.GetBucket(m_pBucket->GetColor(), style);
}

void CPlanViewReader::Append(std::unique_ptr<CPrim2d> primitive)
{
    if (m_pBucket != nullptr)
        m_pBucket->AddTail(std::move(primitive));
}

bool CPlanViewReader::ReadRecord(CPlanViewRecordSource& source, WORD opcode)
{
    switch (opcode)
    {
    case Op("VC"):
        m_pCluster = m_model.GetOrCreateCluster(source.ReadInt());
        // The old bucket belongs to the previous cluster. m_section is left as it is, so shapes
        // are dropped until a section or colour record sets a bucket.
        m_pBucket = nullptr;
        // The mark reaches only clusters opened between SW and EW; opening one again later does
        // not take its mark away.
        if (m_bMark)
            m_pCluster->SetMarked(true);
        break;
    case Op("VD"):
    {
        // Checked before the operand is read, so no drawing is built when there is no cluster to
        // own it.
        CViewCluster& cluster = RequireCluster();
        cluster.SetDrawing(source.ReadDrawing());
        break;
    }
    case Op("V3"):
    {
        CViewCluster& cluster = RequireCluster();
        cluster.Set3DDrawing(source.ReadDrawing());
        break;
    }
    case Op("EV"):
        m_pCluster = nullptr;
        m_pBucket = nullptr;
        break;
    case Op("SO"):
        // An outline begins in the bucket for colour 0 and style 0, until a CO or LS record
        // changes it.
        m_pBucket = RequireCluster().GetBucket(0, 0);
        m_section = Section::outline;
        break;
    case Op("SI"):
        m_pBucket = RequireCluster().GetSelectionBucket();
        m_section = Section::selection;
        break;
    case Op("SC"):
        m_pBucket = RequireCluster().GetHighlightBucket();
        m_section = Section::highlight;
        break;
    case Op("EO"):
    case Op("EI"):
    case Op("EC"):
        m_section = Section::none;
        m_pBucket = nullptr;
        break;
    case Op("E2"):
    case Op("S2"):
        m_pBucket = nullptr;
        break;
    case Op("SW"):
        m_bMark = true;
        break;
    case Op("EW"):
        m_bMark = false;
        break;
    case Op("CO"):
        SetColor(static_cast<COLORREF>(source.ReadInt()));
        break;
    case Op("LS"):
        SetLineStyle(source.ReadInt());
        break;
    case Op("LW"):
    {
        const int width = source.ReadInt();
        // Tested before the width is validated: a bad width that would be dropped anyway does not
        // fail the stream.
        if (InMarkingSection() || m_pBucket == nullptr)
            break;
        if (!CLineWidth2d::IsValidWidth(width))
            CPlanViewRecordSource::ThrowCorrupt();
        Append(std::make_unique<CLineWidth2d>(width));
        break;
    }
    case Op("LI"):
    {
        // Points are read in separate statements because C++ leaves the evaluation order of
        // function arguments open, and the stream order must hold.
        const CPoint2 from = source.ReadPoint();
        const CPoint2 to = source.ReadPoint();
        // Marking sections drop lines from LI and DR, but still take rectangles, polygons and the
        // other shapes.
        if (!InMarkingSection())
            Append(std::make_unique<CLine2d>(from, to));
        break;
    }
    case Op("MV"):
        m_pen = source.ReadPoint();
        break;
    case Op("DR"):
    {
        const CPoint2 to = source.ReadPoint();
        if (InMarkingSection())
            break;
        Append(std::make_unique<CLine2d>(m_pen, to));
        // The pen follows each drawn line: MV (0,0), DR (5,0), DR (5,5) gives (0,0)-(5,0) and
        // (5,0)-(5,5). It moves even when Append drops the line for want of a bucket, but not in a
        // marking section, where only MV moves it.
        m_pen = to;
        break;
    }
    case Op("RE"):
    {
        const CPoint2 corner = source.ReadPoint();
        const CPoint2 opposite = source.ReadPoint();
        Append(std::make_unique<CRect2d>(corner, opposite));
        break;
    }
    case Op("RL"):
    {
        const int width = source.ReadInt();
        const CPoint2 from = source.ReadPoint();
        const CPoint2 to = source.ReadPoint();
        Append(std::make_unique<CRectLine>(from, to, width));
        break;
    }
    case Op("AR"):
    {
        const CPoint2 corner = source.ReadPoint();
        const CPoint2 opposite = source.ReadPoint();
        const CPoint2 start = source.ReadPoint();
        const CPoint2 end = source.ReadPoint();
        Append(std::make_unique<CArc2d>(corner, opposite, start, end));
        break;
    }
    case Op("TR"):
    case Op("QU"):
    {
        const CPoint2 a = source.ReadPoint();
        const CPoint2 b = source.ReadPoint();
        const CPoint2 c = source.ReadPoint();
        // A quad is drawn as the triangle of its first three corners.
        if (opcode == Op("QU"))
            (void)source.ReadPoint();
        Append(std::make_unique<CTri2d>(a, b, c));
        break;
    }
    case Op("PO"):
    {
        const int count = source.ReadInt();
        // Refuses a negative or oversized count before allocating; the test below then applies the
        // polygon's own limits, even if no bucket would take it.
        std::vector<CPoint2> points = source.ReadPoints(count);
        if (!CPoly2d::IsValidPointCount(count))
            CPlanViewRecordSource::ThrowCorrupt();
        Append(std::make_unique<CPoly2d>(std::move(points)));
        break;
    }
    case Op("TT"):
    {
        const CPoint2 position = source.ReadPoint();
        const CString text = source.ReadString();
        Append(std::make_unique<CText2d>(text, position));
        break;
    }
    case Op("TA"):
        Append(std::make_unique<CTextAngle2d>(source.ReadInt()));
        break;
    case Op("TC"):
        Append(std::make_unique<CTextColor2d>(static_cast<COLORREF>(source.ReadInt())));
        break;
    case Op("FO"):
    {
        const CString face = source.ReadString();
        const int size = source.ReadInt();
        Append(std::make_unique<CFont2d>(face, size));
        break;
    }
    case Op("FB"):
        Append(std::make_unique<CFontBold2d>(source.ReadInt()));
        break;
    case Op("EF"):
        EndOfStream();
        return false;
    default:
        // Unknown records carry no operands that could be skipped, so only
        // their opcode is consumed.
        break;
    }
    return true;
}

void CPlanViewReader::EndOfStream()
{
    // A plan without clusters has no extents to make.
    if (m_model.GetClusterCount() == 0)
        return;
    // Left until the end record, when every cluster has its primitives. A stream that throws
    // earlier never gets here.
    m_model.MakeClusterExtents();
}
