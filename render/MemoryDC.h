#pragma once
// XCMemDC: a flicker-free drawing surface. Over a window's DC it draws into an
// off-screen bitmap of the window DC's clip box, in the window DC's logical
// coordinates, and copies the picture to the window when it goes. Over any
// other DC (printer, metafile, memory) it draws straight through and copies
// nothing.

#include "framework/DC.h"
#include "framework/GdiObjects.h"
#include "framework/Handles.h"
#include "framework/Types.h"

#include <windows.h>

class XCMemDC : public CDC
{
public:
    // target stays the caller's and must outlive this object.
    explicit XCMemDC(CDC* target) noexcept;
    ~XCMemDC() override;
    XCMemDC(const XCMemDC&) = delete;
    XCMemDC& operator=(const XCMemDC&) = delete;

    [[nodiscard]] bool IsOffScreen() const noexcept { return m_offScreen; }
    // The target's clip box at construction (empty when drawing through).
    [[nodiscard]] const CRect& GetArea() const noexcept { return m_area; }

private:
    CBitmap m_bitmap;
    // Takes the bitmap out of the memory DC before either goes.
    kst::GdiSelection m_bitmapSelection;
    CDC* m_target = nullptr;
    CRect m_area;
    bool m_offScreen = false;
};
