/*
 * Records a page into an enhanced metafile and turns its records back into plain lists that a test
 * can search. A test draws through the DC of RecordingDC, ends the recording with Finish and gives
 * the metafile to ReadRecords, which collects texts, rectangles and clips in the order they were
 * drawn.
 */
#include "tests/support/PrintTestSupport.h"

namespace printtest
{

bool PageRecords::HasText(const std::string& text) const
{
    return FindText(text) != nullptr;
}

// Matches part of a text as well as the whole, and returns the first match in record order. The
// pointer leads into texts, so it holds only until that vector changes or goes.
const PlacedText* PageRecords::FindText(const std::string& text) const
{
    for (const PlacedText& placed : texts)
        if (placed.text.find(text) != std::string::npos)
            return &placed;
    return nullptr;
}

std::string PageRecords::AllText() const
{
    std::string all;
    // Each text is followed by a bar, the last one too: "a" and "b" give "a|b|".
    for (const PlacedText& placed : texts)
        all += placed.text + "|";
    return all;
}

namespace
{

int CALLBACK Collect(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data)
{
    auto* pages = reinterpret_cast<PageRecords*>(data);
    if (record->iType == EMR_EXTTEXTOUTW)
    {
        const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
        // offString counts bytes from the start of the record, so the address is worked out on a
        // BYTE pointer before the cast to characters.
        const auto* chars = reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(record) +
                                                             text->emrtext.offString);
        std::string narrow;
        // Each UTF-16 unit is cut down to one char, which keeps ASCII text intact.
        for (DWORD i = 0; i < text->emrtext.nChars; ++i)
            narrow += static_cast<char>(chars[i]);
        pages->texts.push_back(
            {narrow, {text->emrtext.ptlReference.x, text->emrtext.ptlReference.y}});
    }
    else if (record->iType == EMR_EXTTEXTOUTA)
    {
        const auto* text = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
        const auto* chars = reinterpret_cast<const char*>(reinterpret_cast<const BYTE*>(record) +
                                                          text->emrtext.offString);
        pages->texts.push_back({std::string(chars, text->emrtext.nChars),
                                {text->emrtext.ptlReference.x, text->emrtext.ptlReference.y}});
    }
    else if (record->iType == EMR_RECTANGLE)
    {
        const auto* rectangle = reinterpret_cast<const EMRRECTANGLE*>(record);
        pages->rectangles.push_back(RECT{rectangle->rclBox.left, rectangle->rclBox.top,
                                         rectangle->rclBox.right, rectangle->rclBox.bottom});
    }
    else if (record->iType == EMR_INTERSECTCLIPRECT)
    {
        const auto* clip = reinterpret_cast<const EMRINTERSECTCLIPRECT*>(record);
        pages->clips.push_back(
            RECT{clip->rclClip.left, clip->rclClip.top, clip->rclClip.right, clip->rclClip.bottom});
    }
    // A zero would stop the enumeration at this record.
    return 1;
}

} // namespace

PageRecords ReadRecords(HENHMETAFILE hMetaFile)
{
    PageRecords records;
    // A null metafile gives empty lists.
    if (hMetaFile != nullptr)
        (void)::EnumEnhMetaFile(nullptr, hMetaFile, &Collect, &records, nullptr);
    return records;
}

// Each initializer uses the member before it, so the declaration order in the class matters.
RecordingDC::RecordingDC(HDC hReference)
    : m_screen(kst::UniqueWindowDC::Screen()),
      m_hReference(hReference != nullptr ? hReference : m_screen.get()),
      m_recording(::CreateEnhMetaFileA(m_hReference, nullptr, nullptr, nullptr))
{
    m_dc.SetOutputDC(m_recording.get());
    m_dc.SetAttribDC(m_hReference);
    m_dc.m_bPrinting = TRUE;
}

RecordingDC::~RecordingDC()
{
    m_dc.ReleaseAttribDC();
    m_dc.ReleaseOutputDC();
}

kst::UniqueEnhMetaFile RecordingDC::Finish()
{
    // m_dc lets go of both handles before the recording it drew into is closed.
    m_dc.ReleaseAttribDC();
    m_dc.ReleaseOutputDC();
    return kst::FinishEnhMetaFile(m_recording);
}

} // namespace printtest
