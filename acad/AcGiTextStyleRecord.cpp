// A text style's font and settings read from its record: name, font file,
// big font, fixed height, width factor, obliquing angle, the vertical flag,
// the backward and upside-down generation flags, and the TrueType font the
// record names.

#include "acad/AcGiTextStyle.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/AcGiRecords.h"
#include "acad/AcGiTextStyleRecords.h"
#include "acad/DxfText.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace
{
struct RecordFont
{
    std::wstring typeface;
    bool bold = false;
    bool italic = false;
    int charset = 0;
    int pitchAndFamily = 0;
};

// The TrueType font the record names; an empty typeface when it names none.
RecordFont ReadRecordFont(const AcDbTextStyleTableRecord& record)
{
    RecordFont font;
    std::string typeface;
    static_cast<void>(
        record.font(typeface, font.bold, font.italic, font.charset, font.pitchAndFamily));
    font.typeface = Utf8ToWide(typeface);
    return font;
}

// A TrueType font file without extended data names its typeface by its own
// name ("arial.ttf"); GDI finds the font by it or substitutes one.
std::wstring TypefaceOfFile(const std::wstring& fileName)
{
    if (!acgiIsTrueTypeFontFile(fileName))
        return {};
    std::size_t slash = fileName.find_last_of(L"\\/");
    std::size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    return fileName.substr(start, fileName.rfind(L'.') - start);
}

AcDbTextStyleTableRecord* OpenStyleRecord(AcDbObjectId id)
{
    AcDbTextStyleTableRecord* record = nullptr;
    if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    return record;
}
} // namespace

namespace
{
// The fields loadStyleRec takes from the record of the name.
AcGiTextStyleRecords::Record ReadStyleRecord(AcDbDatabase* database, const std::wstring& styleName)
{
    AcGiTextStyleRecords::Record read;
    const AcDbTextStyleTableRecord* record = nullptr;
    if (database && !styleName.empty())
        record =
            OpenStyleRecord(acgiRecordByName(database->textStyleTableId(), WideToUtf8(styleName)));
    if (!record)
        return read;
    read.found = true;
    read.fileName = Utf8ToWide(record->fileName());
    read.bigFontFileName = Utf8ToWide(record->bigFontFileName());
    RecordFont font = ReadRecordFont(*record);
    read.typeface = std::move(font.typeface);
    read.bold = font.bold;
    read.italic = font.italic;
    read.charset = font.charset;
    read.pitchAndFamily = font.pitchAndFamily;
    return read;
}
} // namespace

int AcGiTextStyle::loadStyleRec(AcDbDatabase* database) const
{
    return loadRecord(ReadStyleRecord(database, m_styleName));
}

int AcGiTextStyle::loadStyleRec(AcDbDatabase* database, AcGiTextStyleRecords& kept) const
{
    const AcGiTextStyleRecords::Record* record = kept.find(m_styleName);
    return loadRecord(record ? *record
                             : kept.keep(m_styleName, ReadStyleRecord(database, m_styleName)));
}

int AcGiTextStyle::loadRecord(const AcGiTextStyleRecords::Record& record) const
{
    if (record.found)
    {
        m_fileName = record.fileName;
        m_bigFontFileName = record.bigFontFileName;
        m_typeface = record.typeface;
        m_bold = record.bold;
        m_italic = record.italic;
        m_charset = record.charset;
        m_pitchAndFamily = record.pitchAndFamily;
    }
    if (m_typeface.empty())
        m_typeface = TypefaceOfFile(m_fileName);
    return (m_fileName.empty() ? 0 : kFontLoaded) |
           (m_bigFontFileName.empty() ? 0 : kBigFontLoaded);
}

Acad::ErrorStatus fromAcDbTextStyle(AcGiTextStyle& style, AcDbObjectId styleId)
{
    if (styleId.isNull())
        return Acad::eNullObjectId;
    AcDbTextStyleTableRecord* record = OpenStyleRecord(styleId);
    if (record == nullptr)
        return Acad::eNotThatKindOfClass;
    style.setStyleName(Utf8ToWide(record->getName()).c_str());
    style.setFileName(Utf8ToWide(record->fileName()).c_str());
    style.setBigFontFileName(Utf8ToWide(record->bigFontFileName()).c_str());
    RecordFont font = ReadRecordFont(*record);
    if (font.typeface.empty())
        font.typeface = TypefaceOfFile(style.fileName());
    static_cast<void>(style.setFont(font.typeface.c_str(), font.bold, font.italic, font.charset,
                                    font.pitchAndFamily));
    double height = record->textSize();
    if (std::isfinite(height) && height > 0)
        style.setTextSize(height);
    double width = record->xScale();
    style.setXScale(std::isfinite(width) && width > 0 ? width : 1.0);
    double oblique = record->obliquingAngle();
    style.setObliquingAngle(std::isfinite(oblique) ? oblique : 0.0);
    style.setVertical(record->isVertical());
    style.setBackward(record->isBackward());
    style.setUpsideDown(record->isUpsideDown());
    return Acad::eOk;
}
