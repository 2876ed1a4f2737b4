/*
 * Owns the four sections, options and totals of a bill, moves them through an archive and works
 * out what a chosen set of options selects. Reading accepts older schemas by skipping the fields
 * they lack and repairing old totals, while writing uses the one current layout. The display mask
 * and the currency index are shared by the whole process, so reading a bill changes both for other
 * code too. The constructor and the reading code keep every section non-null, which the accessors
 * and totals rely on when they dereference without a check.
 */
#include "bom/BOMData.h"

#include "bom/BOMDisplayMask.h"
#include "foundation/LocaleFormat.h"
#include "framework/Archive.h"
#include "framework/Exception.h"
#include "resources/BomIds.h"

#include <algorithm>
#include <cstdlib>

// VERSIONABLE_SCHEMA lets objects of older schemas reach Serialize, which then branches on the
// number itself.
IMPLEMENT_SERIAL(CBOMData, CObject, VERSIONABLE_SCHEMA | CBOMData::kCurrentSchema)

namespace
{

// The schemas that added a field.
constexpr int kSchemaInPlace = -1;
constexpr int kSchemaWithProps = 3;
constexpr int kSchemaWithOptionIds = 4;
constexpr int kSchemaWithCurrency = 5;
constexpr int kSchemaWithImported = 6;

// The money totals that schema 1 and older stored with a currency sign.
constexpr int kSignedMoneyTotals[] = {6, 8, 9, 11, 12, 13};

CString LoadText(UINT nID)
{
    CString text;
    (void)text.LoadString(nID);
    return text;
}

std::unique_ptr<CBOMSectionData> MakeSection(UINT captionId)
{
    auto section = std::make_unique<CBOMSectionData>();
    section->SetCaption(LoadText(captionId));
    return section;
}

} // namespace

CBOMData::CBOMData()
    : m_mainSection(MakeSection(IDS_BOM_MAIN_SECTION)),
      m_propSection(MakeSection(IDS_BOM_PROP_SECTION)),
      m_costs(std::make_unique<CAdditionalCosts>()),
      m_lindleSection(MakeSection(IDS_BOM_IMPORTED_SECTION)),
      m_pendraSection(MakeSection(IDS_BOM_PENDRA_SECTION))
{
}

// Left to the compiler, the members would go in reverse order of declaration, with the costs
// between the imported and the props section; the explicit resets move the costs to the front.
CBOMData::~CBOMData()
{
    // In the order Pendra, imported, props, main; the costs go first.
    m_costs.reset();
    m_pendraSection.reset();
    m_lindleSection.reset();
    m_propSection.reset();
    m_mainSection.reset();
}

// Captions come from the string resources after each read, so they do not depend on what was
// stored. Sections read in place get theirs nowhere else.
void CBOMData::GiveCaptions()
{
    m_mainSection->SetCaption(LoadText(IDS_BOM_MAIN_SECTION));
    m_pendraSection->SetCaption(LoadText(IDS_BOM_PENDRA_SECTION));
    m_propSection->SetCaption(LoadText(IDS_BOM_PROP_SECTION));
    m_lindleSection->SetCaption(LoadText(IDS_BOM_IMPORTED_SECTION));
}

void CBOMData::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The order here has to match the reading branch below field by field. A new field needs a
        // higher kCurrentSchema and a schema test when it is read.
        ar << headerText1 << headerText2;
        WriteOptions(ar, fabricOptions);
        WriteOptions(ar, finishOptions);
        WriteBomTexts(ar, m_columnTotals);
        ar << displayMask;
        ar.WriteObject(m_mainSection.get());
        ar.WriteObject(m_pendraSection.get());
        ar.WriteObject(m_propSection.get());
        ar.WriteObject(m_lindleSection.get());
        // The currency index is not a member: the process-wide value at the time of writing is
        // stored.
        ar << GetCurrencyIndex();
        return;
    }

    const int schema = GetSchemaVersion(ar);
    // A bill of a newer schema is refused before its first field is read, as its layout is unknown
    // here.
    if (schema > static_cast<int>(kCurrentSchema))
        AfxThrowArchiveException(CArchiveException::badSchema);
    ar >> headerText1 >> headerText2;
    ReadOptions(ar, fabricOptions, schema);
    ReadOptions(ar, finishOptions, schema);
    ReadBomTexts(ar, m_columnTotals);
    RepairOldTotals(schema);
    ar >> displayMask;
    SetBomDisplayMask(displayMask);

    // Schemas before 5 carry no index, so they set the currency to 0 rather than keep that of the
    // bill read before.
    int currencyIndex = 0;
    if (schema == kSchemaInPlace)
    {
        auto main = std::make_unique<CBOMSectionData>();
        main->Serialize(ar);
        auto pendra = std::make_unique<CBOMSectionData>();
        pendra->Serialize(ar);
        // Both sections are swapped in only after both have been read, so an exception in the
        // second leaves the held pair in place.
        m_mainSection = std::move(main);
        m_pendraSection = std::move(pendra);
    }
    else
    {
        ReadSectionObject(ar, m_mainSection, IDS_BOM_MAIN_SECTION);
        ReadSectionObject(ar, m_pendraSection, IDS_BOM_PENDRA_SECTION);
        // A section the schema lacks is not touched: a bill of schema 4 reads its props but keeps
        // the imported section it was constructed with.
        if (schema >= kSchemaWithProps)
            ReadSectionObject(ar, m_propSection, IDS_BOM_PROP_SECTION);
        if (schema >= kSchemaWithImported)
            ReadSectionObject(ar, m_lindleSection, IDS_BOM_IMPORTED_SECTION);
        if (schema >= kSchemaWithCurrency)
            ar >> currencyIndex;
    }
    SetCurrencyIndex(currencyIndex);
    GiveCaptions();
}

// Takes ownership of the object the archive creates; the assignment deletes the section held until
// then. The comparison with the held sections has to come before it, while the other owners can
// still be told apart.
void CBOMData::ReadSectionObject(CArchive& ar, std::unique_ptr<CBOMSectionData>& section,
                                 UINT captionId)
{
    CBOMSectionData* pRead = nullptr;
    ar >> pRead;
    // A reference to a section this bill already holds would be owned twice.
    for (const CBOMSectionData* pHeld :
         {m_mainSection.get(), m_pendraSection.get(), m_propSection.get(), m_lindleSection.get()})
    {
        if (pRead != nullptr && pRead == pHeld)
            AfxThrowArchiveException(CArchiveException::badIndex);
    }
    // A null section leaves an empty one, so that every section is there.
    section = pRead != nullptr ? std::unique_ptr<CBOMSectionData>(pRead)
                               : std::make_unique<CBOMSectionData>();
    section->SetCaption(LoadText(captionId));
}

void CBOMData::ReadOptions(CArchive& ar, std::vector<CBOMOption>& options, int schema)
{
    int count = 0;
    ar >> count;
    if (count < 0)
        AfxThrowInvalidArgException();
    // A name takes its length byte, and from schema 4 an id count follows.
    const ULONGLONG nMinBytes = schema >= kSchemaWithOptionIds ? 5 : 1;
    // Checked before the vector is allocated, so a damaged count cannot ask for a huge block. From
    // schema 4 an option takes at least 1 length byte and a 4-byte id count, so 100 options need
    // 500 bytes left.
    if (count > 0)
        ar.RequireBytesLeft(static_cast<ULONGLONG>(count) * nMinBytes);
    std::vector<CBOMOption> read(static_cast<size_t>(count));
    for (CBOMOption& option : read)
    {
        ar >> option.name;
        if (schema >= kSchemaWithOptionIds)
        {
            const int nIds = ReadBomCount(ar, 4);
            option.ids.resize(static_cast<size_t>(nIds));
            for (UINT& id : option.ids)
                ar >> id;
        }
    }
    // The options are built in a local vector, so a read that throws leaves the caller's list as
    // it was.
    options = std::move(read);
}

// The selected flag is not stored; it comes from SelectAllOptions or SelectOptions.
void CBOMData::WriteOptions(CArchive& ar, const std::vector<CBOMOption>& options) const
{
    ar << static_cast<int>(options.size());
    for (const CBOMOption& option : options)
    {
        ar << option.name;
        ar << static_cast<int>(option.ids.size());
        for (UINT id : option.ids)
            ar << id;
    }
}

void CBOMData::RepairOldTotals(int schema)
{
    CString& leadTime = m_columnTotals[BomColumn::leadTime];
    // This applies to schema 1 alone, whereas the money repair below also covers schemas 0 and -1.
    if (schema == 1 && leadTime.CompareNoCase("(5)") == 0)
        leadTime = "(10)";
    if (schema > 1)
        return;
    for (int column : kSignedMoneyTotals)
    {
        CString& total = m_columnTotals[static_cast<size_t>(column)];
        // The first character is the currency sign: "$1200" becomes "1200" before it is formatted
        // anew. An empty total has no sign to drop.
        const CString unsigned_ = total.IsEmpty() ? total : total.Mid(1);
        total = FormatCurrencyString(unsigned_.GetString());
    }
}

// The Pendra section is not recalculated here or in SelectOptions.
void CBOMData::SelectAllOptions()
{
    for (CBOMSectionData* section :
         {m_mainSection.get(), m_lindleSection.get(), m_propSection.get()})
        section->RecalculateAll();
    for (CBOMOption& option : fabricOptions)
        option.selected = true;
    for (CBOMOption& option : finishOptions)
        option.selected = true;
}

// Works in three steps: clear quantities and flags, add up id by id, then recalculate. An id
// listed twice adds its quantity twice, and an empty list leaves no option selected.
void CBOMData::SelectOptions(const std::vector<UINT>& ids)
{
    CBOMSectionData* const sections[] = {m_mainSection.get(), m_lindleSection.get(),
                                         m_propSection.get()};
    for (CBOMSectionData* section : sections)
        section->ClearSelectedQuantities();
    for (CBOMOption& option : fabricOptions)
        option.selected = false;
    for (CBOMOption& option : finishOptions)
        option.selected = false;
    for (UINT id : ids)
    {
        for (CBOMSectionData* section : sections)
            section->AddOptionQuantity(static_cast<int>(id));
        for (std::vector<CBOMOption>* options : {&fabricOptions, &finishOptions})
        {
            for (CBOMOption& option : *options)
            {
                if (option.selected)
                    continue;
                // An option without ids, as schemas before 4 give, cannot be matched, so the first
                // id of the list selects it. Otherwise id 12 selects an option that holds 5 and
                // 12.
                if (option.ids.empty() ||
                    std::find(option.ids.begin(), option.ids.end(), id) != option.ids.end())
                    option.selected = true;
            }
        }
    }
    // Has to wait until every id has added its quantities, as the results are worked out from the
    // sums.
    for (CBOMSectionData* section : sections)
        section->RecalculateSelected();
}

double CBOMData::GetProductTotal() const
{
    double total = m_lindleSection->GetSectionTotal() + m_mainSection->GetSectionTotal();
    // This tests the process-wide mask, not the displayMask member, so a bit merged in after
    // reading counts.
    if (!TestBomDisplayMask(BomDisplay::partialOffice))
        total += m_pendraSection->GetSectionTotal();
    return total;
}

// Sorts the held section itself, so the new order also shows through MainSection and in what is
// stored later.
CBOMSectionData& CBOMData::GetMainSection(int sortType)
{
    m_mainSection->SortLines(sortType);
    return *m_mainSection;
}

CBOMSectionData& CBOMData::GetLindleSection(int sortType)
{
    m_lindleSection->SortLines(sortType);
    return *m_lindleSection;
}

CBOMSectionData& CBOMData::GetPendraSection(int sortType)
{
    m_pendraSection->SortLines(sortType);
    return *m_pendraSection;
}

CBOMSectionData& CBOMData::GetPropSection(int sortType)
{
    m_propSection->SortLines(sortType);
    return *m_propSection;
}

int CBOMData::CountSelectedFabrics() const noexcept
{
    return static_cast<int>(std::count_if(fabricOptions.begin(), fabricOptions.end(),
                                          [](const CBOMOption& o) { return o.selected; }));
}

int CBOMData::CountSelectedFinishes() const noexcept
{
    return static_cast<int>(std::count_if(finishOptions.begin(), finishOptions.end(),
                                          [](const CBOMOption& o) { return o.selected; }));
}

bool CBOMData::HasItems() const noexcept
{
    // Props count here although GetProductTotal leaves them out, so a bill with items can still
    // have a product total of zero.
    return m_mainSection->GetItemCount() > 0 || m_pendraSection->GetItemCount() > 0 ||
           m_propSection->GetItemCount() > 0 || m_lindleSection->GetItemCount() > 0;
}

void RegisterBOMClasses()
{
    CRuntimeClass::Register(
        {RUNTIME_CLASS(CBOMData), RUNTIME_CLASS(CBOMSectionData), RUNTIME_CLASS(CAdditionalCosts)});
}
