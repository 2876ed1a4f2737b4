/*
 * Turns the bits of one DWG object into a record of DXF groups. The decoding paths meet in
 * decodeFields: decode takes the object's size and calls decodeAt, and both decodeAt and
 * decodeStreams read type, handle and head before handing over. There the type's layout reads the
 * fields, and head, fields and extended data are joined into one list. Names and layouts come from
 * a shared table for fixed types and from the file's classes for the rest. The const methods reuse
 * buffers kept in the decoder, so one decoder must not decode on two threads at once.
 */
#include "acad/DwgObjectDecoder.h"

#include "acad/AcDbObject.h"
#include "acad/DwgBitReader.h"
#include "acad/DwgGroupsFiler.h"
#include "acad/DwgInFiler.h"
#include "acad/DwgObjectFields.h"
#include "acad/DwgObjectHead.h"
#include "acad/DwgReadError.h"
#include "acad/DwgTypeLayouts.h"
#include "acad/DwgTypeWriters.h"

#include <algorithm>

namespace
{
// The fixed types without a layout of their own, by their DXF names, so
// that their objects keep at least their head and entities their common
// data.
struct FixedName
{
    int type;
    const char* name;
    // Decides whether the entity's or the object's head is read, so a wrong value would misread
    // the bits behind the handle.
    bool entity;
};
// Asked only for numbers FindDwgLayout knows no layout for. Names may repeat: 0x14 to 0x1A are all
// DIMENSION.
constexpr FixedName kFixedNames[] = {
    {0x14, "DIMENSION", true},
    {0x15, "DIMENSION", true},
    {0x16, "DIMENSION", true},
    {0x17, "DIMENSION", true},
    {0x18, "DIMENSION", true},
    {0x19, "DIMENSION", true},
    {0x1A, "DIMENSION", true},
    {0x22, "VIEWPORT", true},
    {0x25, "REGION", true},
    {0x26, "3DSOLID", true},
    {0x27, "BODY", true},
    {0x2B, "OLEFRAME", true},
    {0x2D, "LEADER", true},
    {0x2E, "TOLERANCE", true},
    {0x2F, "MLINE", true},
    {0x48, "GROUP", false},
    {0x49, "MLINESTYLE", false},
    {0x4A, "OLE2FRAME", true},
    {0x4E, "HATCH", true},
    {0x50, "ACDBPLACEHOLDER", false},
    {0x51, "VBA_PROJECT", false},
    {0x1F2, "ACAD_PROXY_ENTITY", true},
    {0x1F3, "ACAD_PROXY_OBJECT", false},
};

// Numbers below this are the fixed types; from it on the classes'.
constexpr int kFirstClassType = 500;

// Whether an object of the type keeps its bits beside its fields: no writer
// gives it back, or not all of it.
bool KeepsBits(std::string_view name)
{
    const DwgTypeWriter* writer = FindDwgWriter(name);
    return !writer || !writer->givesEveryField;
}

// One shared instance, so that typeInfo can return a reference for numbers it does not know too.
const DwgObjectDecoder::TypeInfo& NoType()
{
    static const DwgObjectDecoder::TypeInfo none;
    return none;
}

// The fixed types' names, layouts and kinds, by number.
const std::vector<DwgObjectDecoder::TypeInfo>& FixedTypes()
{
    // Built once, on first use, and shared by all decoders, since it depends on no file.
    static const std::vector<DwgObjectDecoder::TypeInfo> types = []
    {
        // Indexed by the type number itself; entry 0 stays blank, and typeInfo never asks for it.
        std::vector<DwgObjectDecoder::TypeInfo> all(kFirstClassType);
        for (int type = 1; type < kFirstClassType; ++type)
        {
            DwgObjectDecoder::TypeInfo& info = all[static_cast<std::size_t>(type)];
            info.layout = FindDwgLayout(type);
            // A layout's own name and kind go before kFixedNames. Types without a layout need no
            // keepsBits, as decodeFields keeps the bits of those anyway.
            if (info.layout)
            {
                info.name = std::string(info.layout->name);
                info.entity = info.layout->entity;
                info.keepsBits = KeepsBits(info.name);
                continue;
            }
            for (const FixedName& f : kFixedNames)
                if (f.type == type)
                {
                    info.name = f.name;
                    info.entity = f.entity;
                    break;
                }
        }
        return all;
    }();
    return types;
}

// The record's run among its groups, in its place.
void SpliceRun(DwgObjectRecord& record)
{
    // The record must have extras; decodeFields checks that before the call.
    DwgObjectRecord::Extras& extras = *record.extras.get();
    std::vector<DxfGroup> run = extras.run.groups();
    // A place behind the last group means the end.
    const std::size_t at = std::min(extras.runAt, record.groups.size());
    record.groups.insert(record.groups.begin() + static_cast<std::ptrdiff_t>(at),
                         std::make_move_iterator(run.begin()), std::make_move_iterator(run.end()));
    // The notes hold positions among the groups, and those at or behind the insertion move with
    // their groups. For a run of 4 put in at 10, a note on 9 stays, 10 becomes 14 and 12 becomes
    // 16.
    auto shift = [&](auto& noted)
    {
        for (auto& entry : noted)
            if (entry.first >= at)
                entry.first += run.size();
    };
    shift(extras.namesOf);
    shift(record.linetypesAt);
    shift(record.trueColorsOf);
    shift(extras.materialsOf);
    // Emptied so that the run is not taken a second time from the extras.
    extras.run = DxfGroupStore();
    extras.runAt = 0;
}

} // namespace

DwgObjectRecord DwgObjectDecoder::decodeAt(const std::uint8_t* base, std::size_t size,
                                           std::uint64_t startBit, std::size_t readableSize) const
{
    DwgObjectRecord record;
    decodeAt(base, size, startBit, readableSize, record);
    return record;
}

// Reads an object whose data and handles lie in one stretch of bytes: the data from startBit, the
// handles right behind its sizeBits. The size bounds what belongs to the object, readableSize what
// may be loaded.
void DwgObjectDecoder::decodeAt(const std::uint8_t* base, std::size_t size, std::uint64_t startBit,
                                std::size_t readableSize, DwgObjectRecord& record) const
{
    const AcDb::AcDbDwgVersion version = m_version;
    DwgBitReader data(base, size, version, readableSize);
    data.setCodePage(m_codePage);
    data.setBitPosition(startBit);
    record.type = static_cast<std::uint16_t>(data.BS());
    // From R2000 on the size in bits stands right behind the type. For earlier files it is 0 here
    // and handed to the head's reading, which comes before its first use below.
    std::uint64_t sizeBits = 0;
    if (version >= AcDb::kDHL_1015)
        sizeBits = static_cast<std::uint32_t>(data.RL());
    record.handle = data.H().value;
    // Looked up before the head is read, because an entity's head is laid out differently from an
    // object's.
    const TypeInfo& info = typeInfo(record.type);
    record.dxfName = info.name;
    record.entity = info.entity;
    DwgObjectHead head(record, &m_headRoom);
    if (record.entity)
        head.readEntityData(data, sizeBits);
    else
        head.readObjectData(data, sizeBits);
    // The size counts from the type's first bit, not from the end of the head. With startBit 0 and
    // a size of 600, the handles begin at bit 600.
    const std::uint64_t handlesAt = startBit + sizeBits;
    // Refuses a size that ends within what has been read already or beyond the object; in an
    // object of 80 bytes, handles may begin at bit 640 at the latest.
    if (handlesAt < data.bitPosition() || handlesAt > std::uint64_t(size) * 8)
        throw DwgReadError("an object whose data size lies outside it");
    data.setBitLimit(handlesAt);
    // A second reader over the same bytes, so that fields and handles can be read in turn, each
    // keeping its own position.
    DwgBitReader handles(base, size, version, readableSize);
    handles.setBitPosition(handlesAt);
    // Data is given twice because strings stand among the fields here.
    DwgInFiler in(data, data, handles);
    decodeFields(record, head, in, info, base, static_cast<std::size_t>(startBit / 8), size);
}

DwgObjectRecord DwgObjectDecoder::decodeStreams(DwgBitReader& data, DwgBitReader& strings,
                                                DwgBitReader& handles) const
{
    DwgObjectRecord record;
    decodeStreams(data, strings, handles, record);
    return record;
}

// For callers that have the three streams placed already; unlike decodeAt it works out no position
// for the handles.
void DwgObjectDecoder::decodeStreams(DwgBitReader& data, DwgBitReader& strings,
                                     DwgBitReader& handles, DwgObjectRecord& record) const
{
    const AcDb::AcDbDwgVersion version = data.version();
    // Taken before the type is read, so that bits kept in the record begin with the type.
    const std::uint64_t startBit = data.bitPosition();
    if (version >= AcDb::kDHL_1024)
    {
        // A bit pair, then one byte, one byte above 0x1F0 or two.
        switch (data.BB())
        {
        case 0:
            record.type = data.RC();
            break;
        case 1:
            // 0x1F0 is 496, so a byte of 5 gives 501, a class's number.
            record.type = 0x1F0 + data.RC();
            break;
        default:
            record.type = static_cast<std::uint16_t>(data.RS());
            break;
        }
    }
    else
    {
        record.type = static_cast<std::uint16_t>(data.BS());
        // The data's size, which the file's bounds have taken in already.
        (void)data.RL();
    }
    record.handle = data.H().value;
    const TypeInfo& info = typeInfo(record.type);
    record.dxfName = info.name;
    record.entity = info.entity;
    DwgObjectHead head(record, &m_headRoom);
    // Only the head's reading needs it; the handles' reader stands in its place already.
    std::uint64_t sizeBits = 0;
    if (record.entity)
        head.readEntityData(data, sizeBits);
    else
        head.readObjectData(data, sizeBits);
    // From R2007 on strings have a stream of their own; before that they stand among the data.
    DwgInFiler in(data, version >= AcDb::kDHL_1021 ? strings : data, handles);
    decodeFields(record, head, in, info, data.data(), static_cast<std::size_t>(startBit / 8),
                 data.byteSize());
}

// Runs in a fixed order: fields, common handles, head's groups, then the join. Positions noted
// while reading count from the type's first group and are moved once the number of head groups is
// known.
void DwgObjectDecoder::decodeFields(DwgObjectRecord& record, DwgObjectHead& head, DwgInFiler& in,
                                    const TypeInfo& info, const std::uint8_t* base,
                                    std::size_t begin, std::size_t end) const
{
    in.setObjectHandle(record.handle);
    // Borrows the room of the last object's groups to spare allocations; it is given back after
    // the join.
    record.groups = std::move(m_ownGroups);
    record.groups.clear();
    DwgObjectFields fields(in, record, head);
    bool keepBits = info.layout == nullptr;
    if (info.layout)
        try
        {
            // Only unknown fields are caught here; a DwgReadError goes on to the caller.
            info.layout->read(fields);
        }
        catch (const DwgUnknownFieldsError&)
        {
            // What the layout gave so far is dropped with it; its reading
            // stops ahead of the handles.
            record.groups.clear();
            if (DwgObjectRecord::Extras* extras = record.extras.get())
            {
                // The notes go with the groups, as their positions would otherwise point at groups
                // that are no longer there.
                extras->run = DxfGroupStore();
                extras->runAt = 0;
                extras->namesOf.clear();
                extras->extentsOf.clear();
            }
            record.handleNames.clear();
            record.linetypesAt.clear();
            keepBits = true;
        }
    // Where no layout ran to its end the common handles are still unread; they are taken here,
    // before the head's groups are made.
    if (keepBits)
        fields.commonHandles();
    // The raw bytes are kept where the fields alone could not give the object back. The larger of
    // begin and end keeps the range from running backwards.
    if (keepBits || info.keepsBits)
        record.data.assign(base + begin, base + std::max(begin, end));

    // The head's groups come first: made in a room kept from one object to
    // the next, so that the record's groups take their exact room once.
    std::vector<DxfGroup>& headGroups = m_headGroups;
    headGroups.clear();
    head.appendHeadGroups(headGroups);
    std::vector<std::pair<std::size_t, std::uint64_t>> trueColorsOf;
    if (record.entity)
    {
        // The searches below start here, so that a 420 or 347 among the object's head groups ahead
        // of the entity's is not noted.
        const std::size_t commonAt = headGroups.size();
        head.appendEntityGroups(headGroups);
        if (head.colorObject() != 0)
            for (std::size_t i = commonAt; i < headGroups.size(); ++i)
                if (headGroups[i].code == 420)
                    trueColorsOf.emplace_back(i, head.colorObject());
        if (const char* material = head.materialByFlags())
            for (std::size_t i = commonAt; i < headGroups.size(); ++i)
                if (headGroups[i].code == 347)
                    record.addExtras().materialsOf.emplace_back(i, material);
        record.handleNames.push_back(8);
        if (head.linetypeByHandle())
            record.handleNames.push_back(6);
    }
    // The places the type's reading noted count from its own groups.
    for (auto& noted : record.linetypesAt)
        noted.first += headGroups.size();
    // Materials and true colors need no such shift: they were noted by their place in headGroups,
    // which opens the joined list. A name noted at 3 behind 12 head groups moves to 15.
    if (DwgObjectRecord::Extras* extras = record.extras.get())
    {
        for (auto& noted : extras->namesOf)
            noted.first += headGroups.size();
        for (auto& noted : extras->extentsOf)
            noted.first += headGroups.size();
        extras->runAt += headGroups.size();
    }
    record.trueColorsOf = std::move(trueColorsOf);
    std::vector<DxfGroup> groups;
    // Reserved in full, so the three parts are joined with a single allocation.
    groups.reserve(headGroups.size() + record.groups.size() + head.xdata().size());
    groups.insert(groups.end(), std::make_move_iterator(headGroups.begin()),
                  std::make_move_iterator(headGroups.end()));
    groups.insert(groups.end(), std::make_move_iterator(record.groups.begin()),
                  std::make_move_iterator(record.groups.end()));
    std::vector<DxfGroup>& xdata = head.xdata();
    groups.insert(groups.end(), std::make_move_iterator(xdata.begin()),
                  std::make_move_iterator(xdata.end()));
    // Has to come before the next line, which would otherwise replace the room to be kept. The
    // groups in it are moved from, and the next object clears them.
    m_ownGroups = std::move(record.groups);
    record.groups = std::move(groups);
    // Done only after the join, since the run's place now counts from the first head group. With
    // compact runs the run stays in the extras for the caller.
    if (!m_compactRuns && record.extras && !record.extras->run.empty())
        SpliceRun(record);
    // Noted while the groups are at hand, so that the assembly passes over
    // the records without one.
    record.namesApplications = std::any_of(record.groups.begin(), record.groups.end(),
                                           [](const DxfGroup& g) { return g.code == 1001; });
}

// Fills m_classTypes in ascending order of the numbers, which the binary search in typeInfo
// depends on.
DwgObjectDecoder::DwgObjectDecoder(AcDb::AcDbDwgVersion version, std::vector<DwgClassEntry> classes,
                                   unsigned codePage)
    : m_version(version), m_classes(std::move(classes)), m_codePage(codePage)
{
    // A number the section gives twice takes its first class's name and
    // layout and its last class's kind.
    for (const DwgClassEntry& c : m_classes)
    {
        // Numbers below 500 belong to the fixed types, and typeInfo would never look for them
        // among the classes.
        if (c.number < kFirstClassType)
            continue;
        auto at = std::lower_bound(m_classTypes.begin(), m_classTypes.end(), c.number,
                                   [](const auto& entry, int n) { return entry.first < n; });
        if (at == m_classTypes.end() || at->first != c.number)
        {
            TypeInfo info;
            info.name = c.dxfName;
            info.layout = FindDwgLayout(std::string_view(info.name));
            // A layout ends at the release whose objects of its type are
            // laid out otherwise, and starts at the first it reads; the
            // others keep their bits.
            if (info.layout &&
                ((info.layout->until != AcDb::kDHL_Unknown && m_version >= info.layout->until) ||
                 m_version < info.layout->from))
                info.layout = nullptr;
            // False without a layout, which is enough: decodeFields keeps the bits of such objects
            // by itself.
            info.keepsBits = info.layout && KeepsBits(info.name);
            // The insertion makes the old iterator invalid, so the returned one is used for the
            // line below.
            at = m_classTypes.insert(at, {c.number, std::move(info)});
        }
        at->second.entity = c.entity;
    }
}

std::string DwgObjectDecoder::typeName(int type) const
{
    return typeInfo(type).name;
}

const DwgObjectDecoder::TypeInfo& DwgObjectDecoder::typeInfo(int type) const
{
    if (type >= kFirstClassType)
    {
        auto at = std::lower_bound(m_classTypes.begin(), m_classTypes.end(), type,
                                   [](const auto& entry, int n) { return entry.first < n; });
        // The search gives the first number not below the type, so it must be compared: with
        // classes 500 and 503, asking for 501 lands on 503 and gives NoType.
        return at != m_classTypes.end() && at->first == type ? at->second : NoType();
    }
    if (type <= 0)
        return NoType();
    return FixedTypes()[static_cast<std::size_t>(type)];
}

DwgObjectRecord DwgObjectDecoder::decode(const std::uint8_t* bytes, std::size_t size) const
{
    DwgObjectRecord record;
    decode(bytes, size, record);
    return record;
}

// Reads an object from its leading size on; that size covers neither itself nor the CRC.
void DwgObjectDecoder::decode(const std::uint8_t* bytes, std::size_t size,
                              DwgObjectRecord& into) const
{
    DwgBitReader whole(bytes, size, m_version);
    const std::uint32_t objectSize = whole.MS();
    const std::uint64_t start = whole.bitPosition() / 8;
    // Compared with what is left rather than by adding to start: with 100 bytes and a start of 2,
    // a size of 98 fits and 99 throws.
    if (objectSize > size - start)
        throw DwgReadError("an object larger than the file holds");
    // The object's CRC and the objects behind it may be loaded, not read.
    decodeAt(bytes + start, objectSize, 0, static_cast<std::size_t>(size - start), into);
}

// Fills an object by way of groups: the bits at the filer's position are decoded into a record,
// whose groups the object then reads as it would from DXF.
Acad::ErrorStatus ReadDwgFieldsInto(AcDbObject& object, DwgInFiler& filer)
{
    DwgBitReader& data = filer.data();
    try
    {
        // No classes are handed over, so only the fixed types have names here.
        const DwgObjectDecoder decoder(data.version(), {}, data.codePage());
        DwgObjectRecord record =
            decoder.decodeAt(data.data(), data.byteSize(), data.bitPosition(), data.readableSize());
        // Checked before the handle is set, so an object of another kind is left unchanged.
        if (record.dxfName != object.dxfName())
            return Acad::eNotThatKindOfClass;
        object.setHandle(record.handle);
        DwgGroupsFiler groups(std::move(record.groups), std::move(record.handleNames),
                              data.version(), nullptr, filer.database());
        // A run kept apart is handed over with its place; one already spliced in is empty by now.
        if (record.extras)
            groups.setRun(std::move(record.extras->run), record.extras->runAt);
        return object.dxfInFields(&groups);
    }
    catch (const DwgReadError&)
    {
        // Data that ends early or contradicts itself becomes a status, both returned and left on
        // the filer, instead of an exception reaching the caller.
        filer.setFilerStatus(Acad::eEndOfFile);
        return Acad::eEndOfFile;
    }
}
