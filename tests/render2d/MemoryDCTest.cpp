// XCMemDC over window and memory DCs, and CReferenceDC's borrowing.

#include "render/MemoryDC.h"
#include "framework/Handles.h"
#include "framework/Wnd.h"
#include "render2d/ReferenceDC.h"
#include "tests/support/DibCanvas.h"

#include <gtest/gtest.h>

namespace
{

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST(XCMemDCTest, OverAMemoryDCItDrawsStraightThrough)
{
    kst::testdoc::DibCanvas canvas(20, 20);
    canvas.dc.m_bPrinting = TRUE; // a printer's flag comes along
    {
        XCMemDC dc(&canvas.dc);
        EXPECT_FALSE(dc.IsOffScreen());
        EXPECT_EQ(canvas.dc.m_hDC, dc.m_hDC);
        EXPECT_EQ(canvas.dc.m_hAttribDC, dc.m_hAttribDC);
        EXPECT_TRUE(dc.IsPrinting());
        dc.FillSolidRect(0, 0, 5, 5, kRed);
        EXPECT_EQ(kRed, canvas.At(2, 2));
    }
    // The caller's DC lives on, and nothing was copied over it.
    EXPECT_EQ(static_cast<DWORD>(OBJ_MEMDC), ::GetObjectType(canvas.dc));
    EXPECT_EQ(kRed, canvas.At(2, 2));
    EXPECT_EQ(kWhite, canvas.At(10, 10));
}

TEST(XCMemDCTest, OverAMetafileDCItRecordsStraightIntoIt)
{
    CMetaFileDC recorder;
    ASSERT_TRUE(recorder.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    {
        XCMemDC dc(&recorder);
        EXPECT_FALSE(dc.IsOffScreen());
        EXPECT_EQ(recorder.m_hDC, dc.m_hDC);
    }
    EXPECT_EQ(static_cast<DWORD>(OBJ_ENHMETADC), ::GetObjectType(recorder.m_hDC));
    const kst::UniqueEnhMetaFile metafile(recorder.CloseEnhanced());
    EXPECT_NE(nullptr, metafile.get());
}

class XCMemDCWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "KstMemDCTestWindow";
        ::RegisterClassA(&wc);
        m_window.reset(::CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE,
                                         0, 0, 200, 100, nullptr, nullptr, wc.hInstance, nullptr));
        m_hwnd = m_window.get();
        ASSERT_NE(nullptr, m_hwnd);
        ::UpdateWindow(m_hwnd);
        m_wnd.m_hWnd = m_hwnd;
    }
    void TearDown() override
    {
        m_wnd.m_hWnd = nullptr;
        m_window.reset();
    }

    kst::UniqueWindow m_window;
    HWND m_hwnd = nullptr;
    CWnd m_wnd;
};

TEST_F(XCMemDCWindowTest, OverAWindowItDrawsOffScreenAndCopiesBack)
{
    CClientDC window(&m_wnd);
    window.FillSolidRect(0, 0, 200, 100, kBlue);
    window.IntersectClipRect(10, 20, 110, 70);
    window.SetBkColor(kGreen);
    {
        XCMemDC dc(&window);
        ASSERT_TRUE(dc.IsOffScreen());
        EXPECT_NE(window.m_hDC, dc.m_hDC);
        EXPECT_EQ(CRect(10, 20, 110, 70), dc.GetArea());

        // A bitmap of the clip box, filled with the window DC's background.
        BITMAP bitmap{};
        ::GetObjectA(::GetCurrentObject(dc, OBJ_BITMAP), sizeof(bitmap), &bitmap);
        EXPECT_EQ(100, bitmap.bmWidth);
        EXPECT_EQ(50, bitmap.bmHeight);
        EXPECT_EQ(kGreen, dc.GetPixel(60, 45));

        // Logical coordinates are the window's: (10, 20) is the first pixel.
        dc.SetPixel(10, 20, kRed);
        ::SetWindowOrgEx(dc, 0, 0, nullptr);
        EXPECT_EQ(kRed, ::GetPixel(dc, 0, 0));
        ::SetWindowOrgEx(dc, 10, 20, nullptr);

        // Nothing reaches the window before the end.
        EXPECT_EQ(kBlue, window.GetPixel(60, 45));
    }
    EXPECT_EQ(kRed, window.GetPixel(10, 20));
    EXPECT_EQ(kGreen, window.GetPixel(60, 45));
    window.SelectClipRgn(nullptr);
    EXPECT_EQ(kBlue, window.GetPixel(5, 5));
    EXPECT_EQ(kBlue, window.GetPixel(150, 80));
}

TEST(CReferenceDCTest, BorrowsHandlesAndFlagWithoutOwningThem)
{
    kst::testdoc::DibCanvas canvas(4, 4);
    canvas.dc.m_bPrinting = TRUE;
    {
        CReferenceDC reference;
        reference.Borrow(&canvas.dc);
        EXPECT_EQ(canvas.dc.m_hDC, reference.m_hDC);
        EXPECT_EQ(canvas.dc.m_hAttribDC, reference.m_hAttribDC);
        EXPECT_TRUE(reference.IsPrinting());
        reference.Borrow(nullptr);
        EXPECT_EQ(nullptr, reference.m_hDC);
        EXPECT_FALSE(reference.IsPrinting());
        reference.Borrow(&canvas.dc);
    }
    EXPECT_EQ(static_cast<DWORD>(OBJ_MEMDC), ::GetObjectType(canvas.dc));
}

} // namespace
