// Flyouts: the items a palette shows, rendered once from their pictures;
// the palette's grid, its shadow and the cell under a point; a press that
// unfolds it over its steps next to the button, and a choice, a click
// outside or a loss of focus that folds it; the timer that paces the
// unfolding going with the palette.
#include "catalog/Flyout.h"
#include "catalog/BitmapWithInformation.h"
#include "catalog/FlyoutWnd.h"
#include "framework/MessageMap.h"
#include "framework/Wnd.h"
#include "render/Image.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{

// Empties the queue and returns; it does not wait for messages that a timer has yet to post.
void Pump()
{
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
}

// Dispatches messages one at a time until the condition holds after one of
// them, or the time is up: a step of the unfolding is one message.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    // Uses the steady clock, so a change of the system time neither shortens nor lengthens the
    // wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end)
    {
        MSG message;
        if (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
        else
        {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        }
        // Checked after each single message or wait of about 1 ms, and not before the first. A
        // caller can thus record every size the palette takes, as the unfolding test does.
        if (condition())
            return true;
    }
    // The time is up: what is still queued is handled, and the condition gets one last chance.
    Pump();
    return condition();
}

// Lets messages run for the whole time given, for tests that must show that nothing more happens.
void PumpFor(int ms)
{
    (void)PumpUntil([] { return false; }, ms);
}

// A picture of one colour, of its size.
std::unique_ptr<XImage> Picture(int width, int height, COLORREF colour)
{
    auto image = std::make_unique<XImage>();
    // If the bitmap cannot be made, the image is returned empty instead of null, so callers can
    // still look at it.
    if (!image->CreateDIB(width, height, 24, BI_RGB, nullptr, 0))
        return image;
    // Declared after the image, so the drawing context is gone before the image is handed to the
    // caller.
    const XImageDC dc(*image);
    const kst::UniqueGdiObject<HBRUSH> brush(::CreateSolidBrush(colour));
    const RECT all{0, 0, width, height};
    ::FillRect(dc, &all, brush.get());
    ::GdiFlush();
    return image;
}

// Reads one pixel through a context of its own. The selection is declared after the context and so
// is undone first, which frees the bitmap to be selected elsewhere. A point outside the bitmap
// reads as white, because the mask cuts CLR_INVALID to 0xFFFFFF.
COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    const kst::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    const kst::GdiSelection selection(dc.get(), bitmap);
    return ::GetPixel(dc.get(), x, y) & 0xFFFFFF;
}

SIZE SizeOf(HBITMAP bitmap)
{
    // Zeroed first, so a handle that GetObjectA cannot read gives a size of 0 x 0.
    BITMAP info{};
    ::GetObjectA(bitmap, sizeof(info), &info);
    return {info.bmWidth, info.bmHeight};
}

CRect ScreenRect(HWND hWnd)
{
    CRect rect;
    ::GetWindowRect(hWnd, &rect);
    return rect;
}

// The window's rectangle in its parent's client coordinates. Mapping both corners in one call,
// with a count of 2, lets the system treat them as a rectangle.
CRect RectInParent(HWND hWnd)
{
    CRect rect = ScreenRect(hWnd);
    ::MapWindowPoints(nullptr, ::GetParent(hWnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The window the flyout sits in: it keeps the notifications in order.
class ParentWindow : public CWnd
{
public:
    struct Notification
    {
        // The control's id comes from the low word of wParam and the notification code from the
        // high word.
        UINT id;
        WORD code;
    };
    std::vector<Notification> notifications;

    [[nodiscard]] std::vector<WORD> Codes() const
    {
        std::vector<WORD> codes;
        for (const Notification& n : notifications)
            codes.push_back(n.code);
        return codes;
    }
    // How often one code has come since the list was last cleared.
    [[nodiscard]] int Count(WORD code) const
    {
        int count = 0;
        for (const Notification& n : notifications)
            count += n.code == code ? 1 : 0;
        return count;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before the base class handles it, so the order stays that of arrival even if
        // handling one notification causes another.
        notifications.push_back({LOWORD(wParam), HIWORD(wParam)});
        return CWnd::OnCommand(wParam, lParam);
    }
};

// A flyout that remembers what it heard of its palette.
class RecordingFlyout : public CFlyout
{
public:
    RecordingFlyout() : CFlyout(true) {}
    // One entry for each change, in order: true for shown and false for hidden. A full round of
    // opening and folding gives {true, false}.
    std::vector<bool> visibility;
    void OnFlyoutVisibilityChanged(bool visible) override { visibility.push_back(visible); }
};

// Neighbouring items differ in colour, so a pixel of the button tells which item it shows. Make
// starts again at the first after the ninth.
const COLORREF kColours[] = {RGB(200, 0, 0),   RGB(0, 200, 0),   RGB(0, 0, 200),
                             RGB(200, 200, 0), RGB(0, 200, 200), RGB(200, 0, 200),
                             RGB(90, 90, 90),  RGB(150, 60, 20), RGB(20, 60, 150)};

// Owns a parent window and the flyout in it. A test calls Make, then Press and mostly WaitOpen,
// and after that sends mouse messages straight to the palette's window.
class FlyoutTest : public testing::Test
{
protected:
    // A parent at the given screen place with a flyout of count pictures of
    // size x size in it, at (10, 10) of 40 x 40.
    void Make(int count, int size = 40, CPoint at = CPoint(100, 100))
    {
        // ASSERT_TRUE leaves only this function when it fails, not the test that called it.
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "Flyout parent",
                                      WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, at.x, at.y, 200, 120,
                                      nullptr, nullptr));
        ::SetForegroundWindow(m_parent.GetSafeHwnd());
        ASSERT_TRUE(
            m_flyout->Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 50), &m_parent, 1234));
        for (int i = 0; i < count; ++i)
        {
            const COLORREF colour = kColours[i % std::size(kColours)];
            // Size and colour are captured by value because the picture is asked for only when the
            // item is rendered, after this loop has moved on.
            m_flyout->AddItem([size, colour] { return Picture(size, size, colour); },
                              [this](std::unique_ptr<XImage> image)
                              {
                                  // Counts the pictures given back, which tells whether any item
                                  // was rendered more than once.
                                  ++m_released;
                                  image.reset();
                              },
                              "", "", "", 0, 0, 0, true);
        }
        // Selecting the first item renders it and gives the palette its cell size. An empty flyout
        // has nothing to select.
        if (count > 0)
            m_flyout->Select(0);
        Pump();
        // The queue is emptied first and the list cleared after it, so tests see only
        // notifications that they cause.
        m_parent.notifications.clear();
    }
    void TearDown() override
    {
        // The palette holds the mouse capture while open, and a test may end in that state; the
        // next one must not start with it.
        if (::GetCapture() != nullptr)
            ::ReleaseCapture();
        // The flyout goes before the parent its window sits in. A test may already have destroyed
        // either one, so the parent's handle is checked.
        m_flyout.reset();
        if (m_parent.GetSafeHwnd() != nullptr)
            m_parent.DestroyWindow();
        Pump();
    }

    // Presses the flyout as the mouse does (the button itself, not the
    // palette, gets the press) and waits for the palette to be open.
    void Press()
    {
        // The display's word on which window is active comes after the
        // window changed: it arrives first, as it has long before a
        // person's press.
        (void)PumpUntil([&] { return ::GetActiveWindow() == m_parent.GetSafeHwnd(); });
        // Gives a late activation message time to arrive. One that came after the press could take
        // the focus from the palette and fold it.
        PumpFor(300);
        // Sent straight to the button, at a point inside its 40 x 40 area.
        m_flyout->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    }
    bool WaitOpen()
    {
        // True as soon as the palette reports itself open, false after the 5 seconds PumpUntil
        // allows.
        return PumpUntil([&] { return Palette().IsOpen(); });
    }
    CFlyoutWnd& Palette() { return m_flyout->GetPalette(); }
    HWND PaletteWindow() { return Palette().GetSafeHwnd(); }
    // A point of the palette's client area at the centre of an item.
    CPoint ItemPoint(int index)
    {
        // Item 4 with three columns and cells of 40 lies in column 4 % 3 = 1 and row 4 / 3 = 1.
        // With the margin of 10 that gives 10 + 40 + 20 = 70 both ways, the middle of its
        // rectangle (50, 50, 90, 90).
        const int cell = Palette().GetCell();
        const int columns = Palette().GetColumns();
        return {CFlyoutWnd::kMargin + (index % columns) * cell + cell / 2,
                CFlyoutWnd::kMargin + (index / columns) * cell + cell / 2};
    }
    void Mouse(UINT message, CPoint point)
    {
        // Only the press carries MK_LBUTTON; moves and releases are sent with no key flags.
        // Negative coordinates are packed into 16 bits, so the receiver has to read them as signed
        // to see a point left of the palette.
        Palette().SendMessage(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0,
                              MAKELPARAM(point.x, point.y));
    }

    ParentWindow m_parent;
    std::unique_ptr<RecordingFlyout> m_flyout = std::make_unique<RecordingFlyout>();
    int m_released = 0;
};

// An item asks for its picture when its bitmap is first wanted, copies it and hands the picture
// back. The two counters show that this happens once, however often the bitmap is asked for.
TEST(BitmapWithInformationTest, AnItemIsRenderedOnceAtItsOwnSizeAndItsPictureGoesBack)
{
    int supplied = 0;
    int released = 0;
    CBitmapWithInformation item(
        [&]
        {
            ++supplied;
            return Picture(30, 20, RGB(10, 200, 30));
        },
        [&](std::unique_ptr<XImage> image)
        {
            EXPECT_NE(image, nullptr);
            ++released;
        },
        "", "one", "two", 0);
    // A maximum of 0 x 0 sets no limit, so the item keeps the picture's own 30 x 20.
    const HBITMAP bitmap = item.GetBitmap(0, 0);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(item.GetWidth(), 30);
    EXPECT_EQ(item.GetHeight(), 20);
    EXPECT_EQ(SizeOf(bitmap).cx, 30);
    EXPECT_EQ(PixelOf(bitmap, 0, 0), RGB(10, 200, 30)) << "a plain copy, no frame";
    EXPECT_EQ(PixelOf(bitmap, 15, 10), RGB(10, 200, 30));
    // A larger maximum changes nothing; a later call renders nothing again.
    EXPECT_EQ(item.GetBitmap(64, 64), bitmap);
    // Even a smaller maximum gives the first bitmap: the limits count only for the call that
    // renders.
    EXPECT_EQ(item.GetBitmap(10, 10), bitmap);
    EXPECT_EQ(supplied, 1);
    EXPECT_EQ(released, 1);
    EXPECT_STREQ(item.GetText1(), "one");
    EXPECT_STREQ(item.GetText2(), "two");
}

// Cutting 60 x 60 down to 20 x 40 takes 20 columns off each side and 10 rows off the top and
// bottom.
TEST(BitmapWithInformationTest, ALargerPictureIsCutToItsCentredPartWithAFrame)
{
    // Left half red, right half blue: the centred 20 columns hold both.
    CBitmapWithInformation item(
        []
        {
            auto image = Picture(60, 60, RGB(200, 0, 0));
            const XImageDC dc(*image);
            const kst::UniqueGdiObject<HBRUSH> blue(::CreateSolidBrush(RGB(0, 0, 200)));
            const RECT right{30, 0, 60, 60};
            ::FillRect(dc, &right, blue.get());
            ::GdiFlush();
            return image;
        },
        {}, "", "", "", 0);
    // Source columns 20 to 39 remain, and the colours meet at source column 30, which is column 10
    // here. Column 5 comes from 25 and is red, and column 15 comes from 35 and is blue.
    const HBITMAP bitmap = item.GetBitmap(20, 40);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(item.GetWidth(), 20);
    EXPECT_EQ(item.GetHeight(), 40);
    EXPECT_EQ(SizeOf(bitmap).cx, 20);
    EXPECT_EQ(SizeOf(bitmap).cy, 40);
    EXPECT_EQ(PixelOf(bitmap, 0, 20), RGB(0, 0, 0)) << "framed in black";
    EXPECT_EQ(PixelOf(bitmap, 19, 20), RGB(0, 0, 0));
    EXPECT_EQ(PixelOf(bitmap, 5, 20), RGB(200, 0, 0)) << "the centre's left is red";
    EXPECT_EQ(PixelOf(bitmap, 15, 20), RGB(0, 0, 200)) << "and its right blue";
}

// The picture is plain green, so any pure black or white pixel in the lower part can come only
// from the caption.
TEST(BitmapWithInformationTest, TheCaptionIsDrawnInBlackOnWhiteAtTheBottom)
{
    CBitmapWithInformation item([] { return Picture(60, 60, RGB(0, 120, 0)); }, {}, "MMM", "", "",
                                0);
    const HBITMAP bitmap = item.GetBitmap(0, 0);
    ASSERT_NE(bitmap, nullptr);
    int white = 0;
    int black = 0;
    // Looks only at the lowest 20 rows and away from the sides, and counts colours instead of
    // testing fixed points, because the shapes of the letters depend on the font.
    for (int y = 40; y < 60; ++y)
        for (int x = 10; x < 50; ++x)
        {
            const COLORREF pixel = PixelOf(bitmap, x, y);
            white += pixel == RGB(255, 255, 255) ? 1 : 0;
            black += pixel == RGB(0, 0, 0) ? 1 : 0;
        }
    EXPECT_GT(white, 0) << "the text's opaque ground";
    EXPECT_GT(black, 0) << "the text";
    EXPECT_EQ(PixelOf(bitmap, 30, 5), RGB(0, 120, 0)) << "the top is left as it was";
    EXPECT_EQ(PixelOf(bitmap, 30, 59), RGB(0, 120, 0)) << "the text ends 2 pixels above the bottom";
}

// An image without a bitmap is a normal result: the item has no bitmap and a width of 0, yet the
// picture is still given back, and the item counts as rendered.
TEST(BitmapWithInformationTest, AnEmptyPictureGivesNoBitmap)
{
    int released = 0;
    CBitmapWithInformation item([] { return std::make_unique<XImage>(); },
                                [&](std::unique_ptr<XImage>) { ++released; }, "x", "", "", 0);
    EXPECT_EQ(item.GetBitmap(0, 0), nullptr);
    EXPECT_EQ(item.GetWidth(), 0);
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(item.IsRendered());
}

// Seven items in three columns need three rows, so both sides measure 3 * 40 + 22 = 142. All
// places follow from the margin of 10 and the cell of 40.
TEST_F(FlyoutTest, SevenItemsOfFortyInThreeColumnsMakeAPaletteOf142Square)
{
    Make(7);
    Press();
    ASSERT_TRUE(WaitOpen());
    EXPECT_EQ(Palette().GetItemCount(), 7);
    EXPECT_EQ(Palette().GetFullWidth(), 142);
    EXPECT_EQ(Palette().GetFullHeight(), 142);
    EXPECT_EQ(ScreenRect(PaletteWindow()).Width(), 142);
    EXPECT_EQ(ScreenRect(PaletteWindow()).Height(), 142);
    // The shadow of the two full rows and of the last row's one item.
    EXPECT_EQ(RectInParent(Palette().GetShadow().GetSafeHwnd()), CRect(14, 14, 134, 94));
    EXPECT_TRUE(Palette().GetShadow().IsWindowVisible());
    // The last row has one item at (10, 90), so its shadow is one cell wide, moved by the same 4
    // pixels.
    EXPECT_EQ(RectInParent(Palette().GetShadowLast().GetSafeHwnd()), CRect(14, 94, 54, 134));
    EXPECT_TRUE(Palette().GetShadowLast().IsWindowVisible());
    // Item 4 in the middle of the second row; the last alone in the third.
    EXPECT_EQ(RectInParent(Palette().GetItem(4).GetSafeHwnd()), CRect(50, 50, 90, 90));
    EXPECT_EQ(RectInParent(Palette().GetItem(6).GetSafeHwnd()), CRect(10, 90, 50, 130));
    // An item's control id is its index in the flyout.
    EXPECT_EQ(Palette().GetItem(4).GetDlgCtrlID(), 4);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(Palette().GetItem(i).IsWindowEnabled()) << "open: item " << i;
}

// Six items fill two rows, so the height is 2 * 40 + 22 = 102 and one shadow covers them all. The
// second shadow is needed only when the last row is shorter than the rest.
TEST_F(FlyoutTest, AFullLastRowHasNoShadowOfItsOwn)
{
    Make(6);
    Press();
    ASSERT_TRUE(WaitOpen());
    EXPECT_EQ(Palette().GetFullWidth(), 142);
    EXPECT_EQ(Palette().GetFullHeight(), 102);
    EXPECT_FALSE(Palette().GetShadowLast().IsWindowVisible());
    EXPECT_EQ(RectInParent(Palette().GetShadow().GetSafeHwnd()), CRect(14, 14, 134, 94));
}

TEST_F(FlyoutTest, FewerItemsThanColumnsMakeARowAsWideAsThey)
{
    Make(2);
    Press();
    ASSERT_TRUE(WaitOpen());
    // The width counts the items when there are fewer of them than the three columns, here 102
    // instead of 142.
    EXPECT_EQ(Palette().GetFullWidth(), 2 * 40 + 22);
    EXPECT_EQ(Palette().GetFullHeight(), 40 + 22);
}

// A point turns into a column and a row by taking off the margin and dividing by the cell. What
// falls in the margin, or past the last item, gives -1.
TEST_F(FlyoutTest, ThePointGivesTheItemUnderIt)
{
    Make(7);
    Press();
    ASSERT_TRUE(WaitOpen());
    EXPECT_EQ(Palette().ItemAt(CPoint(11, 11)), 0);
    EXPECT_EQ(Palette().ItemAt(CPoint(10, 30)), -1) << "the margin";
    EXPECT_EQ(Palette().ItemAt(CPoint(30, 10)), -1);
    // The last pixel column of the third cell: (129 - 10) / 40 is 2.
    EXPECT_EQ(Palette().ItemAt(CPoint(129, 11)), 2);
    EXPECT_EQ(Palette().ItemAt(CPoint(60, 60)), 4);
    // Column 1 in row 2 would be item 2 * 3 + 1 = 7, and the last of seven items is 6.
    EXPECT_EQ(Palette().ItemAt(CPoint(60, 100)), -1) << "past the last item";
    // The right margin is not the next row's first item.
    EXPECT_EQ(Palette().ItemAt(CPoint(135, 30)), -1);
    // (135 - 10) / 40 is column 3, which does not exist. Without a check of the column, row 1
    // would give 1 * 3 + 3 = 6, a real item in another place.
    EXPECT_EQ(Palette().ItemAt(CPoint(135, 70)), -1);
}

TEST_F(FlyoutTest, MoreColumnsMoveTheItemsToTheWiderGrid)
{
    Make(7);
    Press();
    ASSERT_TRUE(WaitOpen());
    // Moves the items at once: with four columns, item 4 is the first of the second row. The
    // palette's size and shadows are checked only after Layout.
    Palette().SetColumns(4);
    EXPECT_EQ(RectInParent(Palette().GetItem(4).GetSafeHwnd()), CRect(10, 50, 50, 90));
    Palette().Layout();
    EXPECT_EQ(Palette().GetFullWidth(), 4 * 40 + 22);
    EXPECT_EQ(Palette().GetFullHeight(), 2 * 40 + 22);
    // Three items are left for the second row, so its shadow is 3 * 40 = 120 wide and starts one
    // row down, at 10 + 40 + 4 = 54.
    EXPECT_EQ(RectInParent(Palette().GetShadowLast().GetSafeHwnd()), CRect(14, 54, 134, 94));
}

// Follows what a selection changes on the button itself: its bitmaps for each state, its tooltip
// and the caption, all without opening the palette.
TEST_F(FlyoutTest, SelectingShowsTheItemOnTheButtonWithItsCaptionAsTooltip)
{
    // Builds its own window and items instead of calling Make, because it needs captions and
    // pictures of different sizes.
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "Flyout parent", WS_POPUP | WS_VISIBLE, 100, 100, 200,
                                  120, nullptr, nullptr));
    ASSERT_TRUE(m_flyout->Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 89, 89), &m_parent, 7));
    // No item is selected until Select is called; adding items does not choose one.
    EXPECT_EQ(m_flyout->GetCurrent(), -1);
    EXPECT_STREQ(m_flyout->GetSelectedCaption(), "");
    m_flyout->AddItem([] { return Picture(36, 30, RGB(200, 0, 0)); }, {}, "Red", "", "", 0, 0, 0,
                      true);
    m_flyout->AddItem([] { return Picture(50, 50, RGB(0, 0, 200)); }, {}, "Blue", "", "", 0, 0, 0,
                      false);
    EXPECT_EQ(m_flyout->GetItemCount(), 2);
    EXPECT_EQ(m_flyout->GetResetCount(), 1) << "one item asked to be reset";
    m_flyout->Select(0);
    EXPECT_EQ(m_flyout->GetCurrent(), 0);
    // The first item shown, before the palette has items, gives the cell.
    EXPECT_EQ(Palette().GetCellWidth(), 36);
    EXPECT_EQ(Palette().GetCellHeight(), 30);
    // The palette's cells are square, with the larger of the two sides, so 36 x 30 gives 36.
    EXPECT_EQ(Palette().GetCell(), 36);
    ASSERT_NE(m_flyout->GetNormalBitmap(), nullptr);
    EXPECT_NE(m_flyout->GetNormalBitmap(), m_flyout->GetItem(0).GetBitmap(0, 0))
        << "the button shows a copy of its own";
    EXPECT_EQ(PixelOf(m_flyout->GetNormalBitmap(), 5, 5), RGB(200, 0, 0));
    ASSERT_NE(m_flyout->GetDisabledBitmap(), nullptr);
    // Only compared for being different, so the test does not fix how the colour is faded.
    EXPECT_NE(PixelOf(m_flyout->GetDisabledBitmap(), 5, 5), RGB(200, 0, 0)) << "faded";
    ASSERT_NE(m_flyout->GetPressedBitmap(), nullptr) << "a framed selection";
    EXPECT_EQ(PixelOf(m_flyout->GetPressedBitmap(), 0, 0), RGB(0, 0, 0));
    EXPECT_STREQ(m_flyout->GetTooltipText(), "Red");
    EXPECT_STREQ(m_flyout->GetSelectedCaption(), "Red");

    // The second is cut to the cell's size.
    m_flyout->Select(1);
    EXPECT_EQ(m_flyout->GetCurrent(), 1);
    // The 50 x 50 picture is limited to the 36 x 30 that the first selection set, so the button's
    // image keeps its size from one choice to the next.
    EXPECT_EQ(SizeOf(m_flyout->GetNormalBitmap()).cx, 36);
    EXPECT_EQ(SizeOf(m_flyout->GetNormalBitmap()).cy, 30);
    EXPECT_STREQ(m_flyout->GetTooltipText(), "Blue");
    // An index the flyout does not have changes nothing.
    m_flyout->Select(5);
    m_flyout->Select(-1);
    EXPECT_EQ(m_flyout->GetCurrent(), 1);
    m_flyout->SetCaptionAsTooltip(false);
    m_flyout->Select(0);
    // Item 0 is selected now, but the tooltip keeps its last text: switching captions off stops
    // the updates and does not clear what is there.
    EXPECT_STREQ(m_flyout->GetTooltipText(), "Blue") << "captions are not tooltips any more";
}

// Checks the whole course of opening: what is true right after the press, which sizes the window
// passes through, and the state once it is open.
TEST_F(FlyoutTest, APressUnfoldsThePaletteOverItsStepsNextToTheButton)
{
    Make(7);
    const CRect button = ScreenRect(m_flyout->GetSafeHwnd());
    const auto started = std::chrono::steady_clock::now();
    Press();
    // Told first, by a sent message, and then, posted, when the press was
    // handled.
    ASSERT_FALSE(m_parent.notifications.empty());
    EXPECT_EQ(m_parent.notifications.front().code, CFlyout::kPressedCode);
    EXPECT_EQ(m_parent.notifications.front().id, 1234u);
    // This one is posted, so it cannot have arrived before the queue is run.
    EXPECT_EQ(m_parent.Count(CFlyout::kPressHandledCode), 0);
    // The palette takes the capture at the press itself, before it is open, so it also hears mouse
    // messages from outside its window.
    EXPECT_EQ(::GetCapture(), PaletteWindow());
    EXPECT_TRUE(Palette().IsUnfolding());
    EXPECT_FALSE(Palette().IsOpen());
    // The items stay disabled until the last step, so a half-open palette offers nothing to
    // choose.
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(Palette().GetItem(i).IsWindowEnabled()) << "not yet open: item " << i;
    std::vector<CSize> sizes;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            if (::IsWindowVisible(PaletteWindow()))
            {
                const CSize size = ScreenRect(PaletteWindow()).Size();
                // Several messages may pass between two steps, so a size is noted only when it
                // differs from the last one.
                if (sizes.empty() || sizes.back() != size)
                    sizes.push_back(size);
            }
            return Palette().IsOpen();
        }));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(m_parent.Codes(),
              (std::vector<WORD>{CFlyout::kPressedCode, CFlyout::kPressHandledCode}));
    // It grew: sizes between nothing and the whole, never shrinking.
    ASSERT_GE(sizes.size(), 2u);
    EXPECT_LT(sizes.front().cx, 142);
    for (std::size_t i = 1; i < sizes.size(); ++i)
    {
        EXPECT_GE(sizes[i].cx, sizes[i - 1].cx);
        EXPECT_GE(sizes[i].cy, sizes[i - 1].cy);
    }
    EXPECT_EQ(sizes.back(), CSize(142, 142));
    EXPECT_GE(took, std::chrono::milliseconds(40)) << "not at once";
    // At the button's right, 11 pixels above its top.
    const CRect palette = ScreenRect(PaletteWindow());
    EXPECT_EQ(palette.left, button.right);
    EXPECT_EQ(palette.top, button.top - CFlyout::kPaletteOverlap);
    // No direction flag is set when the palette unfolds to the right and downwards.
    EXPECT_EQ(Palette().GetDirection(), 0u);
    EXPECT_FALSE(Palette().IsUnfolding()) << "the timer stops at the last step";
    // The step count is back at its starting value, ready for the next opening.
    EXPECT_EQ(Palette().GetStep(), 1);
    EXPECT_EQ(::GetCapture(), PaletteWindow()) << "open while it holds the capture";
    // The flyout may hear of the change after the palette is already open, so the queue runs until
    // the entry is there.
    ASSERT_TRUE(PumpUntil([&] { return !m_flyout->visibility.empty(); }));
    EXPECT_EQ(m_flyout->visibility, std::vector<bool>{true});
}

// A choice is made when the button goes down on an item, and the release after it only gives the
// mouse back.
TEST_F(FlyoutTest, AClickOnAnItemChoosesItAndFoldsThePalette)
{
    Make(7);
    Press();
    ASSERT_TRUE(WaitOpen());
    m_parent.notifications.clear();
    Mouse(WM_LBUTTONDOWN, ItemPoint(4));
    EXPECT_EQ(m_flyout->GetCurrent(), 4);
    EXPECT_FALSE(Palette().IsOpen());
    EXPECT_FALSE(::IsWindowVisible(PaletteWindow()));
    EXPECT_FALSE(Palette().GetItem(4).IsWindowEnabled());
    // The window is already hidden here. Keeping the capture brings the matching button-up to the
    // palette too, instead of to whatever lies below.
    EXPECT_EQ(::GetCapture(), PaletteWindow()) << "kept until the button comes up";
    Mouse(WM_LBUTTONUP, ItemPoint(4));
    EXPECT_NE(::GetCapture(), PaletteWindow());
    // The notification of the choice is looked for only after the queue has run.
    Pump();
    EXPECT_EQ(m_parent.Count(CFlyout::kChosenCode), 1);
    EXPECT_EQ(PixelOf(m_flyout->GetNormalBitmap(), 5, 5), kColours[4]) << "the choice's picture";
    ASSERT_TRUE(PumpUntil([&] { return m_flyout->visibility.size() == 2; }));
    EXPECT_EQ(m_flyout->visibility, (std::vector<bool>{true, false}));
}

// The second way to choose: the button stays down from the press on the flyout, so the palette
// gets moves and a release but no press of its own.
TEST_F(FlyoutTest, ADragFromTheButtonToAnItemChoosesItOnRelease)
{
    Make(7);
    Press();
    ASSERT_TRUE(WaitOpen());
    m_parent.notifications.clear();
    Mouse(WM_MOUSEMOVE, ItemPoint(2));
    // The border marks the item that a release would choose, and it must leave the old item when
    // the pointer reaches the next.
    EXPECT_NE(Palette().GetItem(2).GetStyle() & WS_BORDER, 0u) << "the item under the pointer";
    Mouse(WM_MOUSEMOVE, ItemPoint(5));
    EXPECT_EQ(Palette().GetItem(2).GetStyle() & WS_BORDER, 0u);
    EXPECT_NE(Palette().GetItem(5).GetStyle() & WS_BORDER, 0u);
    // Here the release both chooses the item and gives up the capture, since no later button-up
    // will follow.
    Mouse(WM_LBUTTONUP, ItemPoint(5));
    EXPECT_EQ(m_flyout->GetCurrent(), 5);
    EXPECT_FALSE(::IsWindowVisible(PaletteWindow()));
    EXPECT_NE(::GetCapture(), PaletteWindow());
    EXPECT_EQ(Palette().GetItem(5).GetStyle() & WS_BORDER, 0u) << "no border left behind";
    Pump();
    EXPECT_EQ(m_parent.Count(CFlyout::kChosenCode), 1);
}

TEST_F(FlyoutTest, AClickOutsideFoldsThePaletteWithoutAChoice)
{
    Make(7);
    Press();
    ASSERT_TRUE(WaitOpen());
    m_parent.notifications.clear();
    // A point left of the palette's client area. Such clicks reach its window because it holds the
    // capture.
    Mouse(WM_LBUTTONDOWN, CPoint(-30, 40));
    EXPECT_FALSE(::IsWindowVisible(PaletteWindow()));
    Mouse(WM_LBUTTONUP, CPoint(-30, 40));
    EXPECT_NE(::GetCapture(), PaletteWindow());
    Pump();
    EXPECT_EQ(m_parent.Count(CFlyout::kChosenCode), 0);
    // Still the item that Make selected.
    EXPECT_EQ(m_flyout->GetCurrent(), 0);
}

// Inside the palette but not on an item, a click neither chooses nor folds. Both kinds of such a
// place are tried: the margin and the empty cells of the last row.
TEST_F(FlyoutTest, AClickBetweenTheItemsLeavesThePaletteOpen)
{
    Make(7);
    Press();
    ASSERT_TRUE(WaitOpen());
    Mouse(WM_LBUTTONDOWN, CPoint(5, 5));
    Mouse(WM_LBUTTONUP, CPoint(5, 5));
    EXPECT_TRUE(Palette().IsOpen());
    EXPECT_TRUE(::IsWindowVisible(PaletteWindow()));
    // The centre of item 6 is (30, 110), so this is (70, 110), in the cell where an item 7 would
    // be.
    Mouse(WM_LBUTTONDOWN, ItemPoint(6) + CPoint(40, 0));
    EXPECT_TRUE(Palette().IsOpen()) << "past the last item";
    Mouse(WM_LBUTTONUP, ItemPoint(6) + CPoint(40, 0));
    EXPECT_TRUE(Palette().IsOpen());
    EXPECT_EQ(m_flyout->GetCurrent(), 0);
}

// Unlike the left button, the right one gives up the capture as soon as it folds the palette; no
// release is sent here.
TEST_F(FlyoutTest, ARightClickOutsideFoldsThePalette)
{
    Make(3);
    Press();
    ASSERT_TRUE(WaitOpen());
    Mouse(WM_RBUTTONDOWN, ItemPoint(1));
    EXPECT_TRUE(Palette().IsOpen()) << "inside: nothing";
    // The palette for three items is 142 wide, so 500 lies well to its right.
    Mouse(WM_RBUTTONDOWN, CPoint(500, 5));
    EXPECT_FALSE(Palette().IsOpen());
    EXPECT_NE(::GetCapture(), PaletteWindow());
}

TEST_F(FlyoutTest, LosingTheFocusFoldsThePalette)
{
    Make(7);
    Press();
    ASSERT_TRUE(WaitOpen());
    EXPECT_EQ(::GetFocus(), PaletteWindow()) << "the open palette has the focus";
    // A second top-level window, placed away from the parent, takes the activation and with it the
    // focus.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "Other", WS_POPUP | WS_VISIBLE, 400, 400, 50, 50,
                               nullptr, nullptr));
    ::SetActiveWindow(other.GetSafeHwnd());
    ::SetFocus(other.GetSafeHwnd());
    Pump();
    EXPECT_FALSE(Palette().IsOpen());
    EXPECT_FALSE(::IsWindowVisible(PaletteWindow()));
    EXPECT_NE(::GetCapture(), PaletteWindow());
    EXPECT_EQ(m_flyout->GetCurrent(), 0);
    other.DestroyWindow();
}

// The palette may not drop the capture while the button is down, or the release would go to
// another window. Folding and releasing are therefore two separate steps here.
TEST_F(FlyoutTest, LosingTheFocusWithTheButtonDownFoldsAndReleasesOnTheButtonsRelease)
{
    Make(7);
    Press();
    ASSERT_TRUE(WaitOpen());
    // A press in the margin leaves the palette open and only marks the button as down.
    Mouse(WM_LBUTTONDOWN, CPoint(5, 5));
    // Sent directly, so the loss of focus comes exactly between the press and the release.
    Palette().SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(::IsWindowVisible(PaletteWindow()));
    EXPECT_EQ(::GetCapture(), PaletteWindow());
    Mouse(WM_LBUTTONUP, CPoint(5, 5));
    EXPECT_NE(::GetCapture(), PaletteWindow());
}

// Without the capture the palette could not notice a click outside, so it must not go on to open.
// The unfolding stops, and the window keeps the size it had.
TEST_F(FlyoutTest, ALostCaptureStopsTheUnfoldingAtItsPartialSize)
{
    Make(7);
    Press();
    // Waits for the first visible step, so that there is a partial size to stop at.
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(PaletteWindow()); }));
    ::ReleaseCapture();
    ASSERT_TRUE(PumpUntil([&] { return !Palette().IsUnfolding(); }, 1000));
    // Taken after the unfolding has ended, so a last step on its way cannot change it between the
    // two measurements.
    const CSize partial = ScreenRect(PaletteWindow()).Size();
    PumpFor(300);
    EXPECT_FALSE(Palette().IsOpen());
    EXPECT_EQ(ScreenRect(PaletteWindow()).Size(), partial) << "it stays where it was";
    EXPECT_LT(partial.cx, 142);
    EXPECT_EQ(Palette().GetStep(), 1);
}

TEST_F(FlyoutTest, AFlyoutFoldedWhileUnfoldingDoesNotComeBack)
{
    Make(7);
    Press();
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(PaletteWindow()); }));
    // Folded by the program, not by the mouse, while steps may already wait in the queue.
    Palette().Show(false);
    EXPECT_FALSE(Palette().IsUnfolding());
    // Long enough for any waiting step to be handled; none of them may show the window again.
    PumpFor(300);
    EXPECT_FALSE(::IsWindowVisible(PaletteWindow()));
    EXPECT_FALSE(Palette().IsOpen());
}

// The timer runs apart from the window, so it must be stopped before its palette goes. Both orders
// are tried: the object destroyed first, and then the window alone.
TEST_F(FlyoutTest, ThePaletteCanGoWhileItUnfolds)
{
    Make(7);
    Press();
    ASSERT_TRUE(Palette().IsUnfolding());
    const HWND palette = PaletteWindow();
    // Read now, because after the reset there is no palette left to ask.
    const UINT timer = Palette().GetTimerId();
    ASSERT_NE(timer, 0u);
    // Ticks are on their way; the flyout and its palette go in between.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    m_flyout.reset();
    EXPECT_FALSE(::IsWindow(palette));
    // timeKillEvent succeeds only for a timer that still exists, so any other answer shows that it
    // had been stopped already.
    EXPECT_NE(::timeKillEvent(timer), static_cast<MMRESULT>(TIMERR_NOERROR))
        << "the timer went before its palette";
    // Steps posted before the end are handled now, when their palette no longer exists, and must
    // do no harm.
    PumpFor(200);
    // And its window may go first, with the objects still there.
    m_flyout = std::make_unique<RecordingFlyout>();
    // Make creates the parent's window anew, so the old one has to go first.
    m_parent.DestroyWindow();
    Make(3);
    Press();
    ASSERT_TRUE(Palette().IsUnfolding());
    const UINT second = Palette().GetTimerId();
    ::DestroyWindow(PaletteWindow());
    EXPECT_FALSE(Palette().IsUnfolding()) << "the timer went with the window";
    EXPECT_NE(::timeKillEvent(second), static_cast<MMRESULT>(TIMERR_NOERROR));
    PumpFor(100);
}

// The parent hears of the press in both cases, with the same two notifications as for a normal
// one, but no timer starts and no capture is taken.
TEST_F(FlyoutTest, ADisabledOrEmptyFlyoutOnlyTellsOfThePress)
{
    Make(3);
    m_flyout->SetEnabled(false);
    Press();
    Pump();
    EXPECT_FALSE(Palette().IsUnfolding());
    // The palette's items are made at the first opening, not by AddItem, so a disabled flyout has
    // none.
    EXPECT_EQ(Palette().GetItemCount(), 0) << "no items made";
    EXPECT_NE(::GetCapture(), PaletteWindow());
    EXPECT_EQ(m_parent.Codes(),
              (std::vector<WORD>{CFlyout::kPressedCode, CFlyout::kPressHandledCode}));

    // The second case needs a fresh flyout, and the old one is replaced before its parent's window
    // is destroyed.
    m_flyout = std::make_unique<RecordingFlyout>();
    m_parent.DestroyWindow();
    Make(0);
    Press();
    Pump();
    EXPECT_FALSE(Palette().IsUnfolding());
    EXPECT_EQ(m_parent.Codes(),
              (std::vector<WORD>{CFlyout::kPressedCode, CFlyout::kPressHandledCode}));
}

// Opens the palette twice and compares the windows and pictures of both times.
TEST_F(FlyoutTest, ItemsAreMadeOnceAndReopenedWithoutHighlight)
{
    Make(3);
    Press();
    ASSERT_TRUE(WaitOpen());
    (void)Palette().GetItem(2).SetHighlight(true);
    // Outside by 5 pixels on both axes, so the palette folds without a choice and can be opened
    // again.
    Mouse(WM_LBUTTONDOWN, CPoint(-5, -5));
    Mouse(WM_LBUTTONUP, CPoint(-5, -5));
    ASSERT_FALSE(Palette().IsOpen());
    const HWND first = Palette().GetItem(0).GetSafeHwnd();
    Press();
    ASSERT_TRUE(WaitOpen());
    EXPECT_EQ(Palette().GetItemCount(), 3);
    // The same window handle means that the item was kept, not destroyed and made again.
    EXPECT_EQ(Palette().GetItem(0).GetSafeHwnd(), first);
    // The highlight set before folding must be gone, so the item shows its normal bitmap again.
    EXPECT_EQ(Palette().GetItem(2).GetShownBitmap(), Palette().GetItem(2).GetNormalBitmap());
    // Item 0 was rendered for the button as well as for two openings, and still each of the three
    // pictures came back just once.
    EXPECT_EQ(m_released, 3) << "each picture rendered once";
}

TEST_F(FlyoutTest, NearTheRightEdgeThePaletteUnfoldsToTheLeft)
{
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // The button's right edge ends up 30 pixels from the edge of the work area: -80 for the
    // parent, +10 for the button's place and +40 for its width. The palette needs 142, so it has
    // to go left.
    Make(7, 40, CPoint(work.right - 80, 100));
    const CRect button = ScreenRect(m_flyout->GetSafeHwnd());
    Press();
    ASSERT_TRUE(WaitOpen());
    EXPECT_EQ(Palette().GetDirection(), static_cast<unsigned>(CFlyoutWnd::unfoldLeft));
    const CRect palette = ScreenRect(PaletteWindow());
    EXPECT_EQ(palette.right, button.left) << "its right edge stays at the button's left";
    EXPECT_EQ(palette.Width(), 142);
    EXPECT_EQ(palette.top, button.top - CFlyout::kPaletteOverlap);
}

TEST_F(FlyoutTest, NearTheBottomThePaletteUnfoldsUpwards)
{
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // The button's top lies 90 pixels above the bottom of the work area. Opening downwards would
    // start 11 higher, at 101, and the palette needs 142.
    Make(7, 40, CPoint(100, work.bottom - 100));
    const CRect button = ScreenRect(m_flyout->GetSafeHwnd());
    Press();
    ASSERT_TRUE(WaitOpen());
    EXPECT_EQ(Palette().GetDirection(), static_cast<unsigned>(CFlyoutWnd::unfoldUp));
    const CRect palette = ScreenRect(PaletteWindow());
    // Upwards, the overlap of 11 pixels is counted from the button's top the other way, so the
    // palette's bottom lies below that top.
    EXPECT_EQ(palette.bottom, button.top + CFlyout::kPaletteOverlap);
    EXPECT_EQ(palette.Height(), 142);
}

TEST_F(FlyoutTest, APaletteTooTallForTheWorkAreaGetsMoreColumns)
{
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int workHeight = work.bottom - work.top;
    // Seven cells of a little more than a third of the work area: three rows
    // do not fit above or below the button, two do.
    const int size = workHeight / 3 + 10;
    ASSERT_LT(3 * size + 22, work.right - work.left) << "a screen too narrow for the case";
    // Puts the button near the middle of the height, so neither side of it has room for even two
    // rows.
    Make(7, size, CPoint(20, work.top + workHeight / 2 - 60));
    Press();
    ASSERT_TRUE(WaitOpen());
    // Four columns are the first number that brings seven items down to two rows.
    EXPECT_EQ(Palette().GetColumns(), 4);
    EXPECT_EQ(Palette().GetFullHeight(), 2 * size + 22);
    // The palette does not start at its usual place next to the button: it is moved up until its
    // lower edge meets that of the work area.
    EXPECT_EQ(ScreenRect(PaletteWindow()).bottom, work.bottom) << "at the work area's bottom";
    EXPECT_EQ(Palette().GetDirection() & CFlyoutWnd::unfoldUp, 0u);
}

TEST_F(FlyoutTest, APaletteOfOneRowTallerThanTheWorkAreaStopsAddingColumns)
{
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // One cell alone is taller than the work area, so no number of columns can make the palette
    // fit. A search that only asked whether it fits would never end.
    const int size = work.bottom - work.top + 10;
    ASSERT_LT(size + 22, work.right - work.left) << "a screen too narrow for the case";
    Make(1, size, CPoint(20, 100));
    Press();
    Pump();
    EXPECT_EQ(Palette().GetColumns(), 3) << "more columns do not make one item shorter";
    // Either state will do, as the test is about the search for columns coming to an end and not
    // about how far the steps have got.
    EXPECT_TRUE(Palette().IsUnfolding() || Palette().IsOpen());
}

} // namespace
