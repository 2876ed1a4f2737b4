#pragma once
// MetaFader: a metafile copy whose pen colours (and, unless told to keep them,
// brush, text and background colours) move a fraction of the way towards a
// target colour. CreateFadedMetafile is the entry point the drawings use.

#include "render2d/MetafileModifier.h"

#include <windows.h>

class MetaFader : public MetafileModifier
{
public:
    MetaFader(COLORREF target, double factor, bool pensOnly) noexcept;

    void SelectPen(const LOGPEN& pen) override;
    void SelectBrush(const LOGBRUSH& brush);

    // Selects the replacement for the object at index of the enumeration's
    // handle table. False for stock objects (negative index), indices past
    // the table and objects that are neither pens nor brushes: the caller
    // plays those records as they are.
    [[nodiscard]] bool SelectReplacement(int index, const HANDLETABLE* table, int count);

    void FadeColour(COLORREF& colour) const noexcept;

    // Copies source record by record into the output DC; false when the
    // enumeration fails.
    [[nodiscard]] bool Copy(HENHMETAFILE source);

private:
    static int CALLBACK EnumRecord(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record,
                                   int handleCount, LPARAM self);

    int m_targetRed;
    int m_targetGreen;
    int m_targetBlue;
    double m_factor;
    bool m_pensOnly;
};

// Makes a faded copy of source into out (the caller's to delete). False, and
// out null, when the copy cannot be made.
[[nodiscard]] bool CreateFadedMetafile(HENHMETAFILE source, HENHMETAFILE& out, COLORREF target,
                                       double factor, bool pensOnly);
