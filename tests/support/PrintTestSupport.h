#pragma once
// What the printing tests share: a page recorded as an enhanced metafile
// the way print preview records it (drawn into the metafile, measured on a
// reference device), and the texts and rectangles read back from it.

#include "framework/DC.h"
#include "framework/Handles.h"

#include <windows.h>

#include <string>
#include <vector>

namespace printtest
{

struct PlacedText
{
    std::string text;
    POINT origin{};
};

// Text, rectangle and clip records of a metafile, in its logical units.
struct PageRecords
{
    std::vector<PlacedText> texts;
    std::vector<RECT> rectangles;
    // The rectangles of the clip intersections the page set.
    std::vector<RECT> clips;
    [[nodiscard]] bool HasText(const std::string& text) const;
    [[nodiscard]] const PlacedText* FindText(const std::string& text) const;
    [[nodiscard]] std::string AllText() const;
};

[[nodiscard]] PageRecords ReadRecords(HENHMETAFILE hMetaFile);

// A DC that draws into a metafile and measures on the reference device
// (the screen when none is given).
class RecordingDC
{
public:
    explicit RecordingDC(HDC hReference = nullptr);
    ~RecordingDC();
    RecordingDC(const RecordingDC&) = delete;
    RecordingDC& operator=(const RecordingDC&) = delete;

    [[nodiscard]] CDC* Get() noexcept { return &m_dc; }
    // Ends the recording.
    [[nodiscard]] kst::UniqueEnhMetaFile Finish();

private:
    kst::UniqueWindowDC m_screen;
    HDC m_hReference;
    kst::UniqueEnhMetaFileDC m_recording;
    CDC m_dc;
};

} // namespace printtest
