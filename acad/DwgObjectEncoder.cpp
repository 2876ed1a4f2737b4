#include "acad/DwgObjectEncoder.h"

#include "acad/AcCmColor.h"
#include "acad/DwgBitWriter.h"
#include "acad/DwgLineWeights.h"
#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgObjectHeadOut.h"
#include "acad/DwgOutFiler.h"
#include "acad/DwgTypeWriters.h"

#include <stdexcept>

namespace
{
// Handle codes: a soft pointer, a hard owner, a hard pointer.
constexpr std::uint8_t kSoftPointer = 4;
constexpr std::uint8_t kHardOwner = 3;
constexpr std::uint8_t kHardPointer = 5;

// The index a file stores for an entity's line weight.
std::uint8_t LineWeightIndex(int weight)
{
    const int index = DwgLineWeightIndex(weight);
    if (index < 0)
        throw std::invalid_argument("DWG line weight " + std::to_string(weight) + " has no index");
    return static_cast<std::uint8_t>(index);
}

int LinetypeFlags(const DwgObjectHeadValues& head)
{
    if (head.linetypeFlags >= 0)
        return head.linetypeFlags;
    return head.linetype == 0 ? 0 : 3;
}

// R2004's entity colour: the index in the low bits of a bit short whose
// high bits flag a true colour, a colour book and a transparency, each
// behind it.
void WriteEntityColor(DwgBitWriter& w, const DwgObjectHeadValues& head)
{
    std::uint16_t word = static_cast<std::uint16_t>(head.color) & 0x1FF;
    if (head.trueColor >= 0 || head.colorBook != 0)
        word |= 0x8000;
    if (head.colorBook != 0)
        word |= 0x4000;
    if (head.transparency >= 0)
        word |= 0x2000;
    w.BS(static_cast<std::int16_t>(word));
    // A colour book's colour flags a true colour too, but its red, green and
    // blue stand in its colour object alone.
    if (head.trueColor >= 0 && head.colorBook == 0)
        w.BL(static_cast<std::int32_t>(0xC2000000u |
                                       (static_cast<std::uint32_t>(head.trueColor) & 0xFFFFFF)));
    if (head.transparency >= 0)
        w.BL(static_cast<std::int32_t>(static_cast<std::uint32_t>(head.transparency)));
}

std::uint8_t EntityMode(DwgObjectRecord::Space space) noexcept
{
    switch (space)
    {
    case DwgObjectRecord::Space::Paper:
        return 1;
    case DwgObjectRecord::Space::Model:
        return 2;
    default:
        return 0;
    }
}
} // namespace

DwgEncodedObject DwgObjectEncoder::encode(int type, std::uint64_t handle, bool entity,
                                          const DwgObjectHeadValues& head, const Body& body) const
{
    if (m_version != AcDb::kDHL_1012 && m_version != AcDb::kDHL_1014 &&
        m_version != AcDb::kDHL_1015 && m_version != AcDb::kDHL_1018)
        throw std::invalid_argument("DWG objects are encoded for R13, R14, R2000 and R2004 only");
    const bool r14 = m_version < AcDb::kDHL_1015;
    const bool r2004 = m_version >= AcDb::kDHL_1018;
    // The data's size in bits stands in front of the head from R2000 on and
    // inside it before; what precedes the size and what follows it are
    // written apart, so that the size is known when it is written.
    DwgBitWriter before(m_version), after(m_version), handles(m_version);
    for (DwgBitWriter* w : {&before, &after, &handles})
        w->setCodePage(m_codePage);
    before.BS(static_cast<std::int16_t>(type));
    DwgBitWriter& head1 = r14 ? before : after;
    head1.H(0, handle);
    for (const DwgExtendedData& x : head.xdata)
    {
        head1.BS(static_cast<std::int16_t>(x.bytes.size()));
        head1.H(5, x.application);
        head1.bytes(x.bytes.data(), x.bytes.size());
    }
    head1.BS(0); // the end of the extended data
    if (entity)
    {
        head1.B(head.hasGraphics);
        if (head.hasGraphics)
        {
            if (head.graphics.size() > 0x7FFFFFFF)
                throw std::invalid_argument("proxy graphics too large for their size");
            head1.RL(static_cast<std::int32_t>(head.graphics.size()));
            head1.bytes(reinterpret_cast<const std::uint8_t*>(head.graphics.data()),
                        head.graphics.size());
        }
    }
    // From here on, whatever the release, the rest of the data.
    DwgBitWriter& w = after;
    const std::uint8_t mode = entity ? EntityMode(head.space) : 0;
    if (entity)
        w.BB(mode);
    w.BL(static_cast<std::int32_t>(head.reactors.size()));
    if (r2004)
        w.B(head.xdictionary == 0);
    if (entity)
    {
        if (r14)
            w.B(head.linetype == 0);
        if (r2004)
            WriteEntityColor(w, head);
        else
        {
            w.B(head.linksDefault);
            AcCmColor color;
            color.setColorIndex(head.color);
            w.CMC(color);
        }
        w.BD(head.linetypeScale);
        if (!r14)
        {
            w.BB(static_cast<std::uint8_t>(LinetypeFlags(head)));
            w.BB(head.plotStyle == 0 ? 0 : 3);
        }
        w.BS(head.invisible ? 1 : 0);
        if (!r14)
            w.RC(LineWeightIndex(head.lineWeight));
    }

    if (!entity || mode == 0)
        handles.H(kSoftPointer, head.owner);
    for (std::uint64_t reactor : head.reactors)
        handles.H(kSoftPointer, reactor);
    if (!r2004 || head.xdictionary != 0)
        handles.H(kHardOwner, head.xdictionary);
    if (entity)
    {
        if (r14)
        {
            handles.H(kHardPointer, head.layer);
            if (head.linetype != 0)
                handles.H(kHardPointer, head.linetype);
        }
        if (!r2004 && !head.linksDefault)
        {
            handles.H(kSoftPointer, head.previous);
            handles.H(kSoftPointer, head.next);
        }
        if (r2004 && head.colorBook != 0)
            handles.H(kHardPointer, head.colorBook);
        if (!r14)
        {
            handles.H(kHardPointer, head.layer);
            if (LinetypeFlags(head) == 3)
                handles.H(kHardPointer, head.linetype);
            if (head.plotStyle != 0)
                handles.H(kHardPointer, head.plotStyle);
        }
    }

    DwgOutFiler out(after, handles);
    if (body)
        body(out);
    if (out.filerStatus() != Acad::eOk)
        throw std::invalid_argument("a DWG object's field the format cannot hold");

    const std::uint64_t sizeBits = before.bitPosition() + 32 + after.bitPosition();
    if (sizeBits > 0x7FFFFFFF)
        throw std::invalid_argument("a DWG object too large for its size");
    DwgBitWriter all(m_version);
    all.append(before);
    all.RL(static_cast<std::int32_t>(sizeBits));
    all.append(after);
    all.append(handles);
    return DwgEncodedObject{handle, all.bytes()};
}

DwgEncodedObject DwgObjectEncoder::encodeRecord(const DwgObjectRecord& record,
                                                const AcDbDatabase* database, int classNumber) const
{
    const DwgTypeWriter* writer = FindDwgWriter(record.dxfName);
    if (!writer)
        throw std::invalid_argument("no DWG writer for " + record.dxfName);
    const DwgObjectGroupsOut split = DwgSplitObjectGroups(record, database, m_version, m_codePage);
    const std::span<const DxfGroup> own =
        std::span(record.groups).subspan(split.ownBegin, split.ownEnd - split.ownBegin);
    // A type the file's classes number (an xrecord of R2000) takes their
    // number over its fixed one.
    int type = classNumber != 0 ? classNumber : writer->type;
    if (writer->typeOf)
    {
        DwgBitWriter none(m_version), noHandles(m_version);
        DwgOutFiler scratch(none, noHandles);
        DwgObjectFieldsOut probe(scratch, own, record, database);
        type = writer->typeOf(probe);
    }
    if (type == 0)
        throw std::invalid_argument("no type number for " + record.dxfName);
    return encode(type, record.handle, writer->entity, split.head,
                  [&](DwgOutFiler& out)
                  {
                      DwgObjectFieldsOut fields(out, own, record, database);
                      writer->write(fields);
                  });
}
