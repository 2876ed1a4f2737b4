#pragma once
// A text style as text is drawn with it: the font (a font file, its big font,
// and for a TrueType font its typeface, weight, slant, character set and
// pitch and family), the text size, width factor, obliquing angle and
// tracking, and the vertical, upside-down, backward, underlined, overlined
// and struck-through flags. Entities fill one in from their text style record
// and their own overrides; loadStyleRec completes the font from the record
// of the style's name.

#include "acad/AcDbObjectId.h"
#include "acad/AcGe.h"
#include "acad/AcGiTextStyleRecords.h"
#include "acad/AcadStatus.h"

#include <string>

class AcDbDatabase;
class AcGiTextEngine;

class AcGiTextStyle
{
public:
    // What loadStyleRec answers: which fonts the style has after it.
    enum LoadedFonts
    {
        kFontLoaded = 1,
        kBigFontLoaded = 2,
    };

    AcGiTextStyle() = default;
    AcGiTextStyle(const wchar_t* fontName, const wchar_t* bigFontName, double textSize,
                  double xScale, double obliqueAngle, double trackingPercent, bool isBackward,
                  bool isUpsideDown, bool isVertical, bool isOverlined, bool isUnderlined,
                  bool isStrikethrough = false, const wchar_t* styleName = nullptr);

    // Takes the font of the style's record (found by the style's name in the
    // database) into the style: the font files and, for a TrueType font, its
    // typeface and flags. The size, width factor, angle and flags stay, as
    // the entity gives them. A style without a name or record keeps its
    // font files and derives its typeface from them. Answers LoadedFonts.
    [[nodiscard]] int loadStyleRec(AcDbDatabase* database = nullptr) const;
    // As loadStyleRec, with the record of the style's name read from the
    // database once into kept, and taken from kept after.
    [[nodiscard]] int loadStyleRec(AcDbDatabase* database, AcGiTextStyleRecords& kept) const;

    [[nodiscard]] double textSize() const noexcept { return m_textSize; }
    void setTextSize(double size) noexcept;
    // The width factor.
    [[nodiscard]] double xScale() const noexcept { return m_xScale; }
    void setXScale(double scale) noexcept;
    // Radians from the vertical, positive leaning right.
    [[nodiscard]] double obliquingAngle() const noexcept { return m_obliquingAngle; }
    void setObliquingAngle(double angle) noexcept;
    // The spacing of characters: 1.0 as the font spaces them, 2.0 twice as far.
    [[nodiscard]] double trackingPercent() const noexcept { return m_trackingPercent; }
    void setTrackingPercent(double tracking) noexcept;
    [[nodiscard]] bool isBackward() const noexcept { return m_backward; }
    void setBackward(bool backward) noexcept;
    [[nodiscard]] bool isUpsideDown() const noexcept { return m_upsideDown; }
    void setUpsideDown(bool upsideDown) noexcept;
    [[nodiscard]] bool isVertical() const noexcept { return m_vertical; }
    void setVertical(bool vertical) noexcept;
    [[nodiscard]] bool isUnderlined() const noexcept { return m_underlined; }
    void setUnderlined(bool underlined) noexcept;
    [[nodiscard]] bool isOverlined() const noexcept { return m_overlined; }
    void setOverlined(bool overlined) noexcept;
    [[nodiscard]] bool isStrikethrough() const noexcept { return m_strikethrough; }
    void setStrikethrough(bool strikethrough) noexcept;

    // The primary font file ("arial.ttf", "txt.shx").
    [[nodiscard]] const std::wstring& fileName() const noexcept { return m_fileName; }
    void setFileName(const wchar_t* fileName);
    [[nodiscard]] const std::wstring& bigFontFileName() const noexcept { return m_bigFontFileName; }
    void setBigFontFileName(const wchar_t* fileName);
    [[nodiscard]] const std::wstring& styleName() const noexcept { return m_styleName; }
    void setStyleName(const wchar_t* styleName);

    // The TrueType font: an empty typeface for a shape (SHX) font.
    [[nodiscard]] Acad::ErrorStatus setFont(const wchar_t* typeface, bool bold, bool italic,
                                            int charset, int pitchAndFamily);
    [[nodiscard]] Acad::ErrorStatus font(std::wstring& typeface, bool& bold, bool& italic,
                                         int& charset, int& pitchAndFamily) const;
    // The parts of the TrueType font, as font gives them.
    [[nodiscard]] const std::wstring& typeface() const noexcept { return m_typeface; }
    [[nodiscard]] bool isBold() const noexcept { return m_bold; }
    [[nodiscard]] bool isItalic() const noexcept { return m_italic; }
    [[nodiscard]] int charset() const noexcept { return m_charset; }
    [[nodiscard]] int pitchAndFamily() const noexcept { return m_pitchAndFamily; }
    // The primary font is a shape font: its file is not a TrueType one.
    [[nodiscard]] bool isShxFont() const;

    // The box of the text in the style's size, width factor and obliquing, in
    // the text's own frame (the base line along x from the origin, before the
    // backward and upside-down mirroring the caller applies). With penups the
    // box reaches along every character's advance, so that it covers spaces;
    // without, it is the box of what is drawn. A text that draws nothing has
    // both corners at the origin. The engine given keeps its fonts for the
    // next call; without one, one is made for the call.
    [[nodiscard]] Acad::ErrorStatus extents(const wchar_t* text, bool penups, int length, bool raw,
                                            AcGePoint3d& minPoint, AcGePoint3d& maxPoint,
                                            AcGiTextEngine* engine = nullptr) const;

private:
    // Takes the record's font into the style, as loadStyleRec does.
    [[nodiscard]] int loadRecord(const AcGiTextStyleRecords::Record& record) const;

    double m_textSize = 1.0;
    double m_xScale = 1.0;
    double m_obliquingAngle = 0.0;
    double m_trackingPercent = 1.0;
    bool m_backward = false;
    bool m_upsideDown = false;
    bool m_vertical = false;
    bool m_underlined = false;
    bool m_overlined = false;
    bool m_strikethrough = false;
    std::wstring m_styleName;
    // The font is completed by loadStyleRec, which the drawing code calls on
    // the style it is given to draw with.
    mutable std::wstring m_fileName;
    mutable std::wstring m_bigFontFileName;
    mutable std::wstring m_typeface;
    mutable bool m_bold = false;
    mutable bool m_italic = false;
    mutable int m_charset = 0;
    mutable int m_pitchAndFamily = 0;
};

// Whether a font file is a TrueType one (.ttf, .ttc or .otf), whatever the
// case of its name.
[[nodiscard]] bool acgiIsTrueTypeFontFile(const std::wstring& fileName);

// The style as its text style record says: name, fonts, fixed height (as the
// text size, when it is not 0), width factor, obliquing angle and the
// vertical, backward and upside-down flags.
[[nodiscard]] Acad::ErrorStatus fromAcDbTextStyle(AcGiTextStyle& style, AcDbObjectId styleId);
