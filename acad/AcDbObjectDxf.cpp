// An object's DXF filing, driven by its class's declared parts and fields.

#include "acad/AcDbDatabase.h"
#include "acad/AcDbDxfFiler.h"
#include "acad/AcDbObject.h"
#include "acad/AcDbSymbolTable.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <numbers>

namespace
{
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

bool SameName(std::string_view a, std::string_view b) noexcept
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y)
                      {
                          auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
                          return up(x) == up(y);
                      });
}

bool Opens(const DxfGroup& g) noexcept
{
    return g.code == 102 && g.IsText() && !g.text.empty() && g.text.front() == '{';
}

bool Closes(const DxfGroup& g) noexcept
{
    return g.code == 102 && g.IsText() && !g.text.empty() && g.text.front() == '}';
}

// Exactly: a transform that differs in any entry is written.
bool IsIdentity(const AcGeMatrix3d& m) noexcept
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m.entry[i][j] != (i == j ? 1.0 : 0.0))
                return false;
    return true;
}
} // namespace

// Reads one object's groups into its fields. A group goes to the field of
// its part that declares its code; before the first marker and in files
// without markers, to the first part that declares it. A second group of a
// field's code is not the field's (it repeats inside the part: vertices,
// paths) and is offered to the class, else kept as residual. While the class
// reads a nested run of its own, its groups go to the class first.
class AcDbDxfFieldReader
{
public:
    AcDbDxfFieldReader(AcDbObject& object, AcDbDxfFiler& filer)
        : m_object(object), m_filer(filer), m_class(object.dxfClass()), m_parts(m_class.parts()),
          m_version(filer.dwgVersion())
    {
    }

    Acad::ErrorStatus Read();

private:
    enum class Mode
    {
        Fields,
        // Behind a marker the class does not know, or inside an embedded
        // object: every group is residual until a known marker.
        Unknown,
        Embedded,
    };

    // Copied, not taken: the filer's group keeps its text's room for the next.
    void Residual(std::uint8_t part, std::uint8_t after, const DxfGroup& group)
    {
        m_residuals.push(part, after, group);
    }
    // The residual groups gathered into the object's, in place order when
    // the read went to its end.
    void KeepResiduals(bool sort)
    {
        if (!m_residuals.empty())
            m_object.residue().groups.take(m_residuals, sort);
        else if (sort && m_object.m_residue)
            m_object.m_residue->groups.sortByPlace();
    }
    // The part's index of the marker; -1 when the class has no such part.
    [[nodiscard]] int PartNamed(const std::string& marker) const noexcept
    {
        for (std::size_t i = 0; i < m_parts.size(); ++i)
            if (m_parts[i]->isNamed(marker))
                return static_cast<int>(i);
        return -1;
    }
    // A group the class took stands where the part's next run of repeated
    // groups does: what follows it is written behind that run.
    void PassRepeated() noexcept
    {
        // A run of thousands of repeated groups (an xrecord's data, a mesh's
        // vertices) asks from one place over and over.
        if (m_part == m_passedPart && m_after == m_passedFrom)
        {
            m_after = m_passedTo;
            return;
        }
        m_passedPart = m_part;
        m_passedFrom = m_after;
        const auto fields = m_parts[m_part]->fields;
        for (std::size_t i = m_after; i < fields.size() && i < kMaxFields; ++i)
            if (fields[i].type == AcDbDxfFieldType::Repeated)
            {
                m_after = static_cast<std::uint8_t>(i + 1);
                break;
            }
        m_passedTo = m_after;
    }
    // Takes the group into a field of the part; false when none takes it.
    bool TakeIntoPart(int part, DxfGroup& group);
    void Store(const AcDbDxfField& field, DxfGroup& group);
    // One of a matrix field's sixteen values, counted row by row.
    void StoreEntry(const AcDbDxfField& field, const DxfGroup& group, int entry);
    // The groups from a "102 {NAME" up to its "102 }".
    Acad::ErrorStatus ReadApplicationGroups(DxfGroup&& first);

    AcDbObject& m_object;
    AcDbDxfFiler& m_filer;
    const AcDbDxfClass& m_class;
    std::span<const AcDbDxfSubclass* const> m_parts;
    // The file's release, asked of the filer once rather than for every
    // field a group may go to.
    AcDb::AcDbDwgVersion m_version;
    // The fields of each part that took their first group; a part declares
    // at most kMaxFields (the places of residual groups count up to 254).
    static constexpr std::size_t kMaxFields = 254;
    std::bitset<kMaxFields> m_seen[AcDbDxfClass::kMaxParts];
    int m_part = -1;
    std::uint8_t m_after = 0;
    // The point field whose further coordinates may come next, or the
    // matrix field whose further entries may.
    const AcDbDxfField* m_filling = nullptr;
    int m_entries = 0; // of the matrix being filled
    Mode m_mode = Mode::Fields;
    // The last PassRepeated: from the place in the part to the place.
    int m_passedPart = -1;
    std::uint8_t m_passedFrom = 0;
    std::uint8_t m_passedTo = 0;
    // Packed into the object's residue once the read ends: most objects
    // leave a few groups, which then take one block.
    AcDbResidualGroups::Gathering m_residuals;
};

void AcDbDxfFieldReader::Store(const AcDbDxfField& field, DxfGroup& g)
{
    void* at = field.member(m_object);
    switch (field.type)
    {
    case AcDbDxfFieldType::Int16:
        *static_cast<std::int16_t*>(at) = static_cast<std::int16_t>(g.AsInt());
        break;
    case AcDbDxfFieldType::Int32:
        *static_cast<std::int32_t*>(at) = static_cast<std::int32_t>(g.AsInt());
        break;
    case AcDbDxfFieldType::Bool:
        *static_cast<bool*>(at) = g.AsInt() != 0;
        break;
    case AcDbDxfFieldType::Real:
        *static_cast<double*>(at) = g.AsReal();
        break;
    case AcDbDxfFieldType::Angle:
        *static_cast<double*>(at) = g.AsReal() * kRadiansPerDegree;
        break;
    case AcDbDxfFieldType::Point3d:
    case AcDbDxfFieldType::Point2d:
    {
        auto* p = static_cast<AcGePoint3d*>(at);
        (g.code == field.code ? p->x : g.code == field.code + 10 ? p->y : p->z) = g.AsReal();
        break;
    }
    case AcDbDxfFieldType::Normal:
    {
        auto* v = static_cast<AcGeVector3d*>(at);
        (g.code == field.code ? v->x : g.code == field.code + 10 ? v->y : v->z) = g.AsReal();
        break;
    }
    case AcDbDxfFieldType::String:
        *static_cast<std::string*>(at) = g.IsText() ? std::move(g.text) : std::to_string(g.AsInt());
        break;
    case AcDbDxfFieldType::HandleRef:
        if (g.IsText())
            m_filer.readObjectIdByHandle(m_object, *static_cast<AcDbObjectId*>(at), g.code,
                                         ParseDxfHandle(g.text));
        break;
    case AcDbDxfFieldType::NameRef:
    {
        auto* slot = static_cast<AcDbObjectId*>(at);
        // An empty name is the field's default; so is the default's name
        // when no record has it ("BYLAYER" in a release 12 drawing).
        if (!g.IsText() || g.text.empty())
            break;
        if (field.text && SameName(g.text, field.text))
            *slot = FindSymbolRecord(m_filer.database(), field.table, g.text);
        else
            m_filer.readObjectIdByName(m_object, *slot, g.code, field.table, g.text);
        break;
    }
    case AcDbDxfFieldType::Matrix:
    case AcDbDxfFieldType::Marker:
    case AcDbDxfFieldType::Repeated:
        break;
    }
}

bool AcDbDxfFieldReader::TakeIntoPart(int part, DxfGroup& g)
{
    if (!m_class.codesOf(part).mayHave(g.code))
        return false;
    const AcDbDxfSubclass& subclass = *m_parts[part];
    const auto fields = subclass.fields;
    // A code several fields of an ordered part share goes to the first of
    // them from the field read last on (a point or matrix being filled is
    // that field itself); a code of one field goes to it wherever it comes,
    // so that a group out of its place moves no other.
    std::size_t from = 0;
    const bool shared = m_class.sharedCodesOf(part).mayHave(g.code);
    if (subclass.ordered && part == m_part && m_after > 0 && shared &&
        std::count_if(fields.begin(), fields.end(),
                      [&g](const AcDbDxfField& f) { return f.takes(g.code); }) > 1)
        from = m_filling ? m_after - 1u : m_after;
    else if (!shared && part == m_part)
    {
        // Groups mostly come in their fields' order: when the field behind
        // the last one read (or the point being filled) takes a code no
        // other field takes, the search starts there.
        const std::size_t next = m_filling ? m_after - 1u : m_after;
        if (next < fields.size() && next < kMaxFields && fields[next].takes(g.code))
            from = next;
    }
    // Whatever the start, the fields before the first that may take the code
    // are passed over at once.
    from = std::max(from, m_class.firstFieldFor(static_cast<std::size_t>(part), g.code));
    for (std::size_t i = from; i < fields.size() && i < kMaxFields; ++i)
    {
        const AcDbDxfField& f = fields[i];
        // A field newer than the file is not in it: its code is another's.
        if (!f.takes(g.code) || f.since > m_version)
            continue;
        const auto after = static_cast<std::uint8_t>(i + 1);
        if (f.type == AcDbDxfFieldType::Matrix)
        {
            // Sixteen groups of the code in a row; a second run of the code
            // is the next field's.
            const bool more = m_filling == &f && m_entries < 16;
            if (!more && m_seen[part][i])
                continue;
            StoreEntry(f, g, more ? m_entries : 0);
            m_entries = more ? m_entries + 1 : 1;
            m_seen[part][i] = true;
            m_filling = m_entries < 16 ? &f : nullptr;
            m_after = after;
            return true;
        }
        const bool first = g.code == f.code;
        // A field's first group once; a point's further coordinates only
        // right behind its first.
        if (first ? m_seen[part][i] : m_filling != &f)
            continue;
        Store(f, g);
        m_seen[part][i] = true;
        m_filling = f.type == AcDbDxfFieldType::Point3d || f.type == AcDbDxfFieldType::Point2d ||
                            f.type == AcDbDxfFieldType::Normal
                        ? &f
                        : nullptr;
        m_after = after;
        return true;
    }
    return false;
}

void AcDbDxfFieldReader::StoreEntry(const AcDbDxfField& field, const DxfGroup& g, int entry)
{
    auto* m = static_cast<AcGeMatrix3d*>(field.member(m_object));
    m->entry[entry / 4][entry % 4] = g.AsReal();
}

Acad::ErrorStatus AcDbDxfFieldReader::ReadApplicationGroups(DxfGroup&& first)
{
    const bool head = m_part < 0;
    AcDbObjectResidue& residue = m_object.residue();
    const bool reactors = first.text == "{ACAD_REACTORS";
    // A second reactors block (a damaged file) is kept as groups: making room
    // for its ids would move the first block's ids while their reads are
    // still pending.
    const bool references =
        head && (reactors ? residue.reactors.empty() : first.text == "{ACAD_XDICTIONARY");
    const auto part = static_cast<std::uint8_t>(m_part + 1);
    const std::uint8_t after = m_mode == Mode::Fields ? m_after : AcDbResidualGroup::kBehindFields;
    auto keep = [&](const DxfGroup& g)
    {
        if (head)
            residue.applicationGroups.push_back(g);
        else
            Residual(part, after, g);
    };
    // The references' codes and handles up to the block's end, when the ids
    // get their room at once; a block mostly names one or two.
    std::array<std::pair<int, std::uint64_t>, 4> few;
    std::vector<std::pair<int, std::uint64_t>> more;
    std::size_t count = 0;
    if (!references)
        keep(first);
    DxfGroup* g = nullptr;
    Acad::ErrorStatus es;
    while ((es = m_filer.readItem(g)) == Acad::eOk)
    {
        const bool end = Closes(*g);
        if (!references)
            keep(*g);
        else if (g->code >= 330 && g->code <= 369 && g->IsText())
        {
            const std::pair<int, std::uint64_t> reference{g->code, ParseDxfHandle(g->text)};
            if (count < few.size())
                few[count] = reference;
            else
                more.push_back(reference);
            ++count;
        }
        if (end)
            break;
    }
    if (references)
    {
        if (!reactors && residue.reactors.empty())
            residue.dictionaryFirst = true;
        if (reactors)
            residue.reactors.assign(count, AcDbObjectId());
        for (std::size_t i = 0; i < count; ++i)
        {
            const auto [code, handle] = i < few.size() ? few[i] : more[i - few.size()];
            AcDbObjectId& slot = reactors ? residue.reactors[i] : residue.extensionDictionary;
            m_filer.readObjectIdByHandle(m_object, slot, code, handle);
        }
    }
    return es == Acad::eEndOfObject ? Acad::eOk : es;
}

Acad::ErrorStatus AcDbDxfFieldReader::Read()
{
    const bool release12 = m_filer.isRelease12();
    const int handleCode = m_object.handleCode();
    bool haveHandle = false, haveOwner = release12, inXData = false;
    // Files without markers give every group as if before the first one.
    const auto lastPart = static_cast<std::uint8_t>(m_parts.size());
    DxfGroup* g = nullptr;
    Acad::ErrorStatus es;
    while ((es = m_filer.readItem(g)) == Acad::eOk)
    {
        const int code = g->code;
        if (!inXData && code != 1001 && m_part >= 0 && m_mode == Mode::Fields &&
            m_parts[m_part]->everyGroup)
        {
            if (TakeIntoPart(m_part, *g))
                continue;
            m_filling = nullptr;
            if (m_object.dxfInRepeatedGroup(*m_parts[m_part], *g, m_filer))
                PassRepeated();
            else
                Residual(static_cast<std::uint8_t>(m_part + 1), m_after, *g);
            continue;
        }
        if (inXData || code >= 1000)
        {
            std::vector<DxfGroup>& xdata = m_object.residue().xdata;
            if (!inXData && xdata.empty())
            {
                // The rest of the object is its extended data: room for all
                // of it at once, where growing by doubling took an
                // allocation for each step and one more to give the room
                // back. The group is moved out first: looking ahead reads
                // over it.
                DxfGroup first = std::move(*g);
                xdata.reserve(1 + m_filer.peekObject().size());
                xdata.push_back(std::move(first));
            }
            else
                xdata.push_back(std::move(*g));
            inXData = true;
            continue;
        }
        if (Opens(*g) && m_mode != Mode::Embedded)
        {
            if ((es = ReadApplicationGroups(std::move(*g))) != Acad::eOk)
            {
                KeepResiduals(false);
                return es;
            }
            continue;
        }
        const auto part = static_cast<std::uint8_t>(m_part + 1);
        if (code == 100 && g->IsText() && m_mode != Mode::Embedded)
        {
            m_filling = nullptr;
            if (m_part >= 0 && m_mode == Mode::Fields)
            {
                const auto fields = m_parts[m_part]->fields;
                auto marker =
                    std::find_if(fields.begin(), fields.end(),
                                 [&](const AcDbDxfField& f) {
                                     return f.type == AcDbDxfFieldType::Marker && g->text == f.text;
                                 });
                if (marker != fields.end())
                {
                    m_after = static_cast<std::uint8_t>(marker - fields.begin() + 1);
                    continue;
                }
            }
            if (int known = PartNamed(g->text); known >= 0)
            {
                m_part = known;
                m_after = 0;
                m_mode = Mode::Fields;
                continue;
            }
            m_mode = Mode::Unknown;
            Residual(part, AcDbResidualGroup::kBehindFields, *g);
            continue;
        }
        if (code == 101 && !release12)
        {
            m_filling = nullptr;
            DxfGroup marker = std::move(*g);
            Acad::ErrorStatus after = Acad::eOk;
            if (m_mode != Mode::Embedded && m_object.dxfInEmbeddedObject(m_filer, marker, after))
            {
                if (after == Acad::eOk)
                    continue;
                es = after;
                break;
            }
            m_mode = Mode::Embedded;
            Residual(part, AcDbResidualGroup::kBehindFields, marker);
            continue;
        }
        if (m_mode != Mode::Fields)
        {
            Residual(part, AcDbResidualGroup::kBehindFields, *g);
            continue;
        }
        if (m_part < 0)
        {
            // A release 12 dimension style's 5 is its arrow block's name.
            if (!haveHandle && g->IsText() &&
                (code == handleCode || (code == 5 && handleCode == 105 && !release12)))
            {
                m_object.setHandle(ParseDxfHandle(g->text));
                haveHandle = true;
                continue;
            }
            if (!haveOwner && code == 330 && g->IsText())
            {
                m_filer.readOwnerHandle(m_object, ParseDxfHandle(g->text));
                haveOwner = true;
                continue;
            }
            if (!m_parts.empty() && m_object.dxfInNestedRun(*m_parts.back()) &&
                m_object.dxfInRepeatedGroup(*m_parts.back(), *g, m_filer))
            {
                m_filling = nullptr;
                continue;
            }
            bool taken = false;
            for (std::size_t p = 0; p < m_parts.size() && !taken; ++p)
                taken = TakeIntoPart(static_cast<int>(p), *g);
            if (taken)
                continue;
            m_filling = nullptr;
            if (!m_parts.empty() && m_object.dxfInRepeatedGroup(*m_parts.back(), *g, m_filer))
                continue;
            Residual(lastPart, AcDbResidualGroup::kBehindFields, *g);
            continue;
        }
        if (m_object.dxfInNestedRun(*m_parts[m_part]) &&
            m_object.dxfInRepeatedGroup(*m_parts[m_part], *g, m_filer))
        {
            m_filling = nullptr;
            PassRepeated();
            continue;
        }
        if (TakeIntoPart(m_part, *g))
            continue;
        m_filling = nullptr;
        if (m_object.dxfInRepeatedGroup(*m_parts[m_part], *g, m_filer))
        {
            PassRepeated();
            continue;
        }
        Residual(part, m_after, *g);
    }
    // Optional fields at their defaults are left out of files, unless the
    // file gave them: gathered first and kept with one allocation. Groups
    // that give every field chose none of them.
    std::array<std::uint32_t, 64> given;
    std::size_t count = 0;
    std::vector<std::uint32_t> more;
    const std::size_t gathered = m_filer.givesEveryField() ? 0 : m_parts.size();
    for (std::size_t p = 0; p < gathered; ++p)
    {
        const auto fields = m_parts[p]->fields;
        for (std::size_t i = 0; m_seen[p].any() && i < fields.size() && i < kMaxFields; ++i)
            if (m_seen[p][i] && fields[i].omitDefault && m_object.dxfAtDefault(fields[i]))
            {
                const auto place = static_cast<std::uint32_t>(p << 16 | i);
                if (count < given.size())
                    given[count++] = place;
                else
                    more.push_back(place);
            }
    }
    if (count > 0)
    {
        std::vector<std::uint32_t>& kept = m_object.residue().givenDefaults;
        kept.reserve(kept.size() + count + more.size());
        kept.insert(kept.end(), given.begin(), given.begin() + count);
        kept.insert(kept.end(), more.begin(), more.end());
    }
    KeepResiduals(true);
    if (AcDbObjectResidue* residue = m_object.m_residue.get())
    {
        // The residue stays as long as the drawing: no room for more.
        residue->applicationGroups.shrink_to_fit();
        residue->xdata.shrink_to_fit();
    }
    return es == Acad::eEndOfObject ? Acad::eOk : es;
}

// Writes an object's fields part by part, each residual group in its place.
class AcDbDxfFieldWriter
{
public:
    AcDbDxfFieldWriter(const AcDbObject& object, AcDbDxfFiler& filer)
        : m_object(object), m_filer(filer), m_residue(object.m_residue.get())
    {
    }

    Acad::ErrorStatus Write();

private:
    // The residual groups of the part up to and with the place.
    void ResidualUpTo(std::uint8_t part, std::uint8_t after)
    {
        if (!m_residue)
            return;
        const AcDbResidualGroups& groups = m_residue->groups;
        bool kept = false;
        while (m_next < groups.size() &&
               (groups.part(m_next) < part ||
                (groups.part(m_next) == part && groups.after(m_next) <= after)))
        {
            if (!kept)
                m_filer.writingField(nullptr, nullptr);
            kept = true;
            groups.get(m_next++, m_group);
            Put(m_group);
        }
    }
    void Put(const DxfGroup& g)
    {
        if (m_status == Acad::eOk)
            m_status = m_filer.writeItem(g);
    }
    void Keep(Acad::ErrorStatus es)
    {
        if (m_status == Acad::eOk)
            m_status = es;
    }
    void Field(const AcDbDxfSubclass& part, const AcDbDxfField& field, std::uint32_t place);
    // Whether the file gave the field at its place at its default, and the
    // object goes back into a file of the release it came in (another
    // release gets the groups it would have written).
    [[nodiscard]] bool GivenAtDefault(std::uint32_t place) const
    {
        if (!m_residue || m_residue->givenDefaults.empty())
            return false;
        const AcDbDatabase* db = m_object.database();
        if (db && db->originalFileVersion() != m_filer.dwgVersion())
            return false;
        return std::find(m_residue->givenDefaults.begin(), m_residue->givenDefaults.end(), place) !=
               m_residue->givenDefaults.end();
    }

    const AcDbObject& m_object;
    AcDbDxfFiler& m_filer;
    const AcDbObjectResidue* m_residue;
    std::size_t m_next = 0;
    // The residual group being written, its text's room reused.
    DxfGroup m_group;
    Acad::ErrorStatus m_status = Acad::eOk;
};

void AcDbDxfFieldWriter::Field(const AcDbDxfSubclass& part, const AcDbDxfField& f,
                               std::uint32_t place)
{
    m_filer.writingField(&part, &f);
    if (f.type == AcDbDxfFieldType::Marker)
    {
        Keep(m_filer.writeSubclassMarker(f.text));
        return;
    }
    if (f.type == AcDbDxfFieldType::Repeated)
    {
        Keep(m_object.dxfOutRepeatedGroups(part, f.code, m_filer));
        return;
    }
    if (!m_object.dxfWrites(f, m_filer) &&
        !(f.since <= m_filer.dwgVersion() && GivenAtDefault(place)))
        return;
    void* at = f.member(const_cast<AcDbObject&>(m_object));
    switch (f.type)
    {
    case AcDbDxfFieldType::Int16:
        Keep(m_filer.writeInt16(f.code, *static_cast<const std::int16_t*>(at)));
        break;
    case AcDbDxfFieldType::Int32:
        Keep(m_filer.writeInt32(f.code, *static_cast<const std::int32_t*>(at)));
        break;
    case AcDbDxfFieldType::Bool:
        Keep(m_filer.writeBool(f.code, *static_cast<const bool*>(at)));
        break;
    case AcDbDxfFieldType::Real:
        Keep(m_filer.writeDouble(f.code, *static_cast<const double*>(at)));
        break;
    case AcDbDxfFieldType::Angle:
        Keep(m_filer.writeAngle(f.code, *static_cast<const double*>(at)));
        break;
    case AcDbDxfFieldType::Point3d:
        Keep(m_filer.writePoint3d(f.code, *static_cast<const AcGePoint3d*>(at)));
        break;
    case AcDbDxfFieldType::Point2d:
        Keep(m_filer.writePoint2d(f.code, *static_cast<const AcGePoint3d*>(at)));
        break;
    case AcDbDxfFieldType::Normal:
        Keep(m_filer.writeVector3d(f.code, *static_cast<const AcGeVector3d*>(at)));
        break;
    case AcDbDxfFieldType::Matrix:
        for (int k = 0; k < 16; ++k)
            Keep(m_filer.writeDouble(f.code,
                                     static_cast<const AcGeMatrix3d*>(at)->entry[k / 4][k % 4]));
        break;
    case AcDbDxfFieldType::String:
        Keep(m_filer.writeString(f.code, *static_cast<const std::string*>(at)));
        break;
    case AcDbDxfFieldType::HandleRef:
    {
        const AcDbObjectId id = *static_cast<const AcDbObjectId*>(at);
        if (const std::string* dangling = m_object.danglingReference(f.code);
            dangling && id.isNull())
            Keep(m_filer.writeString(f.code, *dangling));
        else
            Keep(m_filer.writeObjectId(f.code, id));
        break;
    }
    case AcDbDxfFieldType::NameRef:
        Keep(m_filer.writeString(f.code, m_object.referenceName(f)));
        break;
    case AcDbDxfFieldType::Marker:
    case AcDbDxfFieldType::Repeated:
        break;
    }
}

Acad::ErrorStatus AcDbDxfFieldWriter::Write()
{
    m_filer.writingField(nullptr, nullptr);
    Keep(m_object.dxfOutHead(m_filer));
    ResidualUpTo(0, AcDbResidualGroup::kBehindFields);
    const auto parts = m_object.dxfClass().parts();
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        const auto part = static_cast<std::uint8_t>(i + 1);
        m_filer.writingField(parts[i], nullptr);
        if (const char* marker = m_object.dxfMarkerOf(*parts[i]))
            Keep(m_filer.writeSubclassMarker(marker));
        ResidualUpTo(part, 0);
        const auto fields = parts[i]->fields;
        for (std::size_t k = 0; k < fields.size(); ++k)
        {
            Field(*parts[i], fields[k], static_cast<std::uint32_t>(i << 16 | k));
            ResidualUpTo(part, static_cast<std::uint8_t>(std::min<std::size_t>(k + 1, 254)));
        }
        ResidualUpTo(part, AcDbResidualGroup::kBehindFields);
    }
    ResidualUpTo(AcDbResidualGroup::kBehindFields, AcDbResidualGroup::kBehindFields);
    m_filer.writingField(nullptr, nullptr);
    Keep(m_object.dxfOutEmbeddedObject(m_filer));
    if (m_residue)
        for (const DxfGroup& g : m_residue->xdata)
            Put(g);
    return m_status;
}

const AcDbDxfClass& AcDbObject::dxfClass() const noexcept
{
    static const AcDbDxfClass kNoParts;
    return kNoParts;
}

Acad::ErrorStatus AcDbObject::dxfInFields(AcDbDxfFiler* filer)
{
    if (!filer)
        return Acad::eInvalidInput;
    return AcDbDxfFieldReader(*this, *filer).Read();
}

Acad::ErrorStatus AcDbObject::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (!filer)
        return Acad::eInvalidInput;
    return AcDbDxfFieldWriter(*this, *filer).Write();
}

Acad::ErrorStatus AcDbObject::dxfOut(AcDbDxfFiler* filer) const
{
    if (!filer)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus es = filer->writeString(0, m_dxfName); es != Acad::eOk)
        return es;
    return dxfOutFields(filer);
}

Acad::ErrorStatus AcDbObject::dxfOutHead(AcDbDxfFiler& filer) const
{
    Acad::ErrorStatus es =
        filer.writesHandles() ? filer.writeHandle(handleCode(), m_handle) : Acad::eOk;
    auto keep = [&es](Acad::ErrorStatus next)
    {
        if (es == Acad::eOk)
            es = next;
    };
    if (m_residue)
    {
        for (const DxfGroup& g : m_residue->applicationGroups)
            keep(filer.writeItem(g));
        auto reactors = [&]
        {
            if (m_residue->reactors.empty())
                return;
            keep(filer.writeString(102, "{ACAD_REACTORS"));
            for (AcDbObjectId id : m_residue->reactors)
                keep(filer.writeObjectId(330, id));
            keep(filer.writeString(102, "}"));
        };
        auto dictionary = [&]
        {
            if (m_residue->extensionDictionary.isNull())
                return;
            keep(filer.writeString(102, "{ACAD_XDICTIONARY"));
            keep(filer.writeObjectId(360, m_residue->extensionDictionary));
            keep(filer.writeString(102, "}"));
        };
        if (m_residue->dictionaryFirst)
            dictionary();
        reactors();
        if (!m_residue->dictionaryFirst)
            dictionary();
    }
    if (!m_owner.isNull())
        keep(filer.writeObjectId(330, m_owner));
    return es;
}

bool AcDbObject::dxfInRepeatedGroup(const AcDbDxfSubclass&, DxfGroup&)
{
    return false;
}

bool AcDbObject::dxfInRepeatedGroup(const AcDbDxfSubclass& part, DxfGroup& group, AcDbDxfFiler&)
{
    return dxfInRepeatedGroup(part, group);
}

bool AcDbObject::dxfInNestedRun(const AcDbDxfSubclass&) const noexcept
{
    return false;
}

bool AcDbObject::dxfInEmbeddedObject(AcDbDxfFiler&, const DxfGroup&, Acad::ErrorStatus&)
{
    return false;
}

Acad::ErrorStatus AcDbObject::dxfOutEmbeddedObject(AcDbDxfFiler&) const
{
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::dxfOutRepeatedGroups(const AcDbDxfSubclass&, int, AcDbDxfFiler&) const
{
    return Acad::eOk;
}

const char* AcDbObject::dxfMarkerOf(const AcDbDxfSubclass& part) const noexcept
{
    return part.name;
}

bool AcDbObject::dxfWrites(const AcDbDxfField& f, AcDbDxfFiler& filer) const
{
    if (f.since > filer.dwgVersion())
        return false;
    return !f.omitDefault || filer.writesDefaults() || !dxfAtDefault(f);
}

bool AcDbObject::dxfAtDefault(const AcDbDxfField& f) const
{
    const void* at = f.member(const_cast<AcDbObject&>(*this));
    switch (f.type)
    {
    case AcDbDxfFieldType::Int16:
        return *static_cast<const std::int16_t*>(at) == f.integer;
    case AcDbDxfFieldType::Int32:
        return *static_cast<const std::int32_t*>(at) == f.integer;
    case AcDbDxfFieldType::Bool:
        return *static_cast<const bool*>(at) == (f.integer != 0);
    case AcDbDxfFieldType::Real:
    case AcDbDxfFieldType::Angle:
        return *static_cast<const double*>(at) == f.real;
    case AcDbDxfFieldType::Point3d:
    case AcDbDxfFieldType::Point2d:
        return *static_cast<const AcGePoint3d*>(at) == AcGePoint3d(f.real, f.y, f.z);
    case AcDbDxfFieldType::Normal:
    {
        const auto* v = static_cast<const AcGeVector3d*>(at);
        return v->x == f.real && v->y == f.y && v->z == f.z;
    }
    case AcDbDxfFieldType::Matrix:
        return IsIdentity(*static_cast<const AcGeMatrix3d*>(at));
    case AcDbDxfFieldType::String:
        return *static_cast<const std::string*>(at) == f.text;
    case AcDbDxfFieldType::HandleRef:
        return static_cast<const AcDbObjectId*>(at)->isNull() && !danglingReference(f.code);
    case AcDbDxfFieldType::NameRef:
        return SameName(referenceName(f), f.text ? f.text : "");
    case AcDbDxfFieldType::Marker:
    case AcDbDxfFieldType::Repeated:
        return false;
    }
    return false;
}

std::string AcDbObject::referenceName(const AcDbDxfField& f) const
{
    const AcDbObjectId id =
        *static_cast<const AcDbObjectId*>(f.member(const_cast<AcDbObject&>(*this)));
    if (auto* record = AcDbSymbolTableRecord::cast(id.object()))
        return record->getName();
    if (const std::string* dangling = danglingReference(f.code))
        return *dangling;
    return f.text ? f.text : "";
}

void AcDbObject::applyDxfDefaults(std::size_t firstPart)
{
    const auto parts = dxfClass().parts();
    for (std::size_t i = firstPart; i < parts.size(); ++i)
        for (const AcDbDxfField& f : parts[i]->fields)
        {
            if (!f.member)
                continue;
            void* at = f.member(*this);
            switch (f.type)
            {
            case AcDbDxfFieldType::Int16:
                *static_cast<std::int16_t*>(at) = static_cast<std::int16_t>(f.integer);
                break;
            case AcDbDxfFieldType::Int32:
                *static_cast<std::int32_t*>(at) = static_cast<std::int32_t>(f.integer);
                break;
            case AcDbDxfFieldType::Bool:
                *static_cast<bool*>(at) = f.integer != 0;
                break;
            case AcDbDxfFieldType::Real:
            case AcDbDxfFieldType::Angle:
                *static_cast<double*>(at) = f.real;
                break;
            case AcDbDxfFieldType::Point3d:
            case AcDbDxfFieldType::Point2d:
                *static_cast<AcGePoint3d*>(at) = {f.real, f.y, f.z};
                break;
            case AcDbDxfFieldType::Normal:
                *static_cast<AcGeVector3d*>(at) = {f.real, f.y, f.z};
                break;
            case AcDbDxfFieldType::Matrix:
                *static_cast<AcGeMatrix3d*>(at) = AcGeMatrix3d();
                break;
            case AcDbDxfFieldType::String:
                *static_cast<std::string*>(at) = f.text ? f.text : "";
                break;
            case AcDbDxfFieldType::HandleRef:
            case AcDbDxfFieldType::NameRef:
                *static_cast<AcDbObjectId*>(at) = {};
                break;
            case AcDbDxfFieldType::Marker:
            case AcDbDxfFieldType::Repeated:
                break;
            }
        }
}
