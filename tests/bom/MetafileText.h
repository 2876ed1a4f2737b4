/*
 * Turns a recorded enhanced metafile into a list of texts and a list of pictures, both in drawing
 * order. ReadMetafile has Windows walk through the records and call CollectRecord for each one,
 * which adds to the MetafileContent passed along as context. A colour record adds nothing itself
 * but sets the colour noted with the texts after it. Coordinates are taken from the records as
 * they stand, with no mapping applied.
 */
#pragma once
// The texts and pictures a recorded enhanced metafile holds, read record by
// record, for tests that check what a report drew and where.

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bomtest
{

struct TextRecord
{
    std::string text;
    // The reference point (the text's top-left for the default alignment).
    POINT origin{};
    // The text colour in force when it was drawn.
    COLORREF color = 0;
};

struct PictureRecord
{
    RECT destination{};
};

struct MetafileContent
{
    std::vector<TextRecord> texts;
    std::vector<PictureRecord> pictures;

    // The first text equal to text; null when none.
    [[nodiscard]] const TextRecord* Find(const std::string& text) const
    {
        for (const TextRecord& record : texts)
        {
            if (record.text == text)
                return &record;
        }
        return nullptr;
    }
    [[nodiscard]] int Count(const std::string& text) const
    {
        int count = 0;
        for (const TextRecord& record : texts)
            count += record.text == text ? 1 : 0;
        return count;
    }
};

inline int CALLBACK CollectRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int,
                                  LPARAM context)
{
    auto& content = *reinterpret_cast<MetafileContent*>(context);
    // Has to outlast a single call, since colour and text come in separate records. The header
    // record is the first of every metafile and sets it back to black, so no colour carries over
    // from the one read before.
    static thread_local COLORREF s_color = 0;
    switch (record->iType)
    {
    case EMR_HEADER:
        s_color = 0;
        break;
    case EMR_SETTEXTCOLOR:
        s_color = reinterpret_cast<const EMRSETTEXTCOLOR*>(record)->crColor;
        break;
    case EMR_EXTTEXTOUTW:
    {
        const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
        // The offset counts bytes from the start of the record, hence the step through a byte
        // pointer.
        const auto* chars = reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(record) +
                                                             text->emrtext.offString);
        const int count = static_cast<int>(text->emrtext.nChars);
        // Room for two bytes a character, cut to the real length below. A failed conversion
        // returns 0 and gives an empty text.
        std::string ansi(static_cast<size_t>(count) * 2 + 1, '\0');
        const int n = ::WideCharToMultiByte(CP_ACP, 0, chars, count, ansi.data(),
                                            static_cast<int>(ansi.size()), nullptr, nullptr);
        ansi.resize(static_cast<size_t>(std::max(0, n)));
        content.texts.push_back(
            {ansi, {text->emrtext.ptlReference.x, text->emrtext.ptlReference.y}, s_color});
        break;
    }
    case EMR_EXTTEXTOUTA:
    {
        const auto* text = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
        const auto* chars = reinterpret_cast<const char*>(record) + text->emrtext.offString;
        content.texts.push_back({std::string(chars, text->emrtext.nChars),
                                 {text->emrtext.ptlReference.x, text->emrtext.ptlReference.y},
                                 s_color});
        break;
    }
    case EMR_STRETCHBLT:
    {
        const auto* blt = reinterpret_cast<const EMRSTRETCHBLT*>(record);
        content.pictures.push_back(
            {{blt->xDest, blt->yDest, blt->xDest + blt->cxDest, blt->yDest + blt->cyDest}});
        break;
    }
    default:
        break;
    }
    // Any value but 0 lets the enumeration go on.
    return 1;
}

inline MetafileContent ReadMetafile(HENHMETAFILE metafile)
{
    MetafileContent content;
    (void)::EnumEnhMetaFile(nullptr, metafile, &CollectRecord, &content, nullptr);
    return content;
}

} // namespace bomtest
