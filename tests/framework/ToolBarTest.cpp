// The tool bar's buttons and images as the control holds them: made from an
// id list and a bitmap made in code, changed one by one, looked up by
// command.
#include "ControlBarTestSupport.h"

#include "framework/ToolBar.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using kst::test::MakeImageStrip;
using kst::test::TestFrame;

// The values only have to differ from each other and from ID_SEPARATOR, since buttons are looked
// up by command id.
constexpr UINT kOpen = 0x7301;
constexpr UINT kSave = 0x7302;
constexpr UINT kPrint = 0x7303;
// Left out of kButtons on purpose: it is the id the bar does not know, until
// ButtonInfoChangesOneButton puts it in.
constexpr UINT kZoom = 0x7304;

// The separator stands before kPrint so that place and image number part ways: kPrint is button 3
// but takes image 2.
const UINT kButtons[] = {kOpen, kSave, ID_SEPARATOR, kPrint};

class ToolBarTest : public ::testing::Test
{
protected:
    // The order matters: CreateEx needs the frame as parent, and SetButtons needs the control that
    // CreateEx makes. A failed ASSERT here keeps the test body from running on a half-made bar.
    void SetUp() override
    {
        ASSERT_NE(frame.get(), nullptr);
        ASSERT_TRUE(bar.CreateEx(frame.get()));
        ASSERT_TRUE(bar.SetButtons(kButtons, static_cast<int>(std::size(kButtons))));
    }

    // Asks the control itself, past the bar's own GetItemID and GetButtonInfo, so that the two can
    // be held against each other. The structure starts zeroed, so a failed call gives zeros and
    // not stray memory.
    [[nodiscard]] TBBUTTON Button(int nIndex) const
    {
        TBBUTTON button{};
        bar.GetToolBarCtrl().GetButton(nIndex, &button);
        return button;
    }
    [[nodiscard]] int ItemWidth(int nIndex) const
    {
        CRect rect;
        bar.GetItemRect(nIndex, &rect);
        return rect.Width();
    }

    // The frame is declared before the bar, so the bar object is destroyed first, while its parent
    // still exists.
    TestFrame<> frame{400, 300};
    CToolBar bar;
};

TEST_F(ToolBarTest, IdListMakesButtonsTakingTheImagesInTurn)
{
    ASSERT_EQ(bar.GetCount(), 4);
    const struct
    {
        UINT nID;
        BYTE fsStyle;
        int iBitmap;
    } expected[] = {
        {kOpen, TBSTYLE_BUTTON, 0},
        {kSave, TBSTYLE_BUTTON, 1},
        {ID_SEPARATOR, TBSTYLE_SEP, 0},
        {kPrint, TBSTYLE_BUTTON, 2},
    };
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const TBBUTTON button = Button(i);
        EXPECT_EQ(static_cast<UINT>(button.idCommand), expected[i].nID);
        EXPECT_EQ(button.fsStyle, expected[i].fsStyle);
        // A separator has no image: the control reads iBitmap as its width there, so the 0 in the
        // table is a filler and is not compared.
        if (expected[i].fsStyle != TBSTYLE_SEP)
        {
            EXPECT_EQ(button.iBitmap, expected[i].iBitmap);
        }
        EXPECT_EQ(bar.GetItemID(i), expected[i].nID);
        EXPECT_EQ(button.fsState & TBSTATE_ENABLED, TBSTATE_ENABLED);
    }
    // The index counts separators too, hence 3 for the third command. An id that no button has
    // gives -1.
    EXPECT_EQ(bar.CommandToIndex(kPrint), 3);
    EXPECT_EQ(bar.CommandToIndex(kZoom), -1);

    // Setting new ids replaces the buttons; no list makes empty places.
    ASSERT_TRUE(bar.SetButtons(nullptr, 2));
    EXPECT_EQ(bar.GetCount(), 2);
    EXPECT_EQ(Button(0).fsStyle, TBSTYLE_SEP);
    EXPECT_EQ(Button(1).fsStyle, TBSTYLE_SEP);
    // The old ids must be gone as well, not merely hidden behind the new count.
    EXPECT_EQ(bar.CommandToIndex(kOpen), -1);
}

TEST_F(ToolBarTest, ButtonInfoChangesOneButton)
{
    // Taken before the change, so that the former separator can be shown to grow to the full width
    // of a button.
    const int buttonWidth = bar.GetToolBarCtrl().GetButtonSize().cx;
    // The separator becomes a button with image 3.
    bar.SetButtonInfo(2, kZoom, TBBS_BUTTON, 3);
    EXPECT_EQ(bar.CommandToIndex(kZoom), 2);
    EXPECT_EQ(Button(2).fsStyle, TBSTYLE_BUTTON);
    EXPECT_EQ(Button(2).iBitmap, 3);
    EXPECT_EQ(ItemWidth(2), buttonWidth);

    // A button becomes a separator of width 12 (its iImage).
    bar.SetButtonInfo(1, ID_SEPARATOR, TBBS_SEPARATOR, 12);
    EXPECT_EQ(Button(1).fsStyle, TBSTYLE_SEP);
    EXPECT_EQ(ItemWidth(1), 12);

    // The id and image start at 0, so reading back kZoom and 3 proves that GetButtonInfo filled
    // them in.
    UINT nID = 0;
    UINT nStyle = 0;
    int iImage = 0;
    bar.GetButtonInfo(2, nID, nStyle, iImage);
    EXPECT_EQ(nID, kZoom);
    EXPECT_EQ(nStyle, TBBS_BUTTON);
    EXPECT_EQ(iImage, 3);
}

TEST_F(ToolBarTest, ButtonStyleIsTheControlsStyleAndState)
{
    // The cases run on the same button without a reset between them, so each style must also undo
    // the one before: the check box case follows the disabled one and has to come out enabled.
    const struct
    {
        const char* what;
        UINT nStyle;
        bool bEnabled;
        bool bChecked;
        bool bHidden;
    } cases[] = {
        {"plain", TBBS_BUTTON, true, false, false},
        {"disabled", TBBS_DISABLED, false, false, false},
        {"checked check box", TBBS_CHECKBOX | TBBS_CHECKED, true, true, false},
        {"hidden", TBBS_HIDDEN, true, false, true},
    };
    const CToolBarCtrl& ctrl = bar.GetToolBarCtrl();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        bar.SetButtonStyle(1, c.nStyle);
        // The style reads back as it was set, while the next three checks ask the control for the
        // state that the style stands for.
        EXPECT_EQ(bar.GetButtonStyle(1), c.nStyle);
        EXPECT_EQ(ctrl.IsButtonEnabled(kSave) != FALSE, c.bEnabled);
        EXPECT_EQ(ctrl.IsButtonChecked(kSave) != FALSE, c.bChecked);
        EXPECT_EQ(ctrl.IsButtonHidden(kSave) != FALSE, c.bHidden);
        CRect rect;
        bar.GetItemRect(1, &rect);
        // A hidden button takes no room, so its rectangle is empty; the other cases must leave it
        // some area.
        EXPECT_EQ(rect.IsRectEmpty() != FALSE, c.bHidden);
    }

    // What the control changes itself shows in the style.
    bar.SetButtonStyle(1, TBBS_CHECKBOX);
    // These two calls go to the control and not through the bar, so GetButtonStyle can give the
    // right answer only by asking the control, not by remembering the last SetButtonStyle.
    bar.GetToolBarCtrl().CheckButton(kSave, TRUE);
    bar.GetToolBarCtrl().EnableButton(kSave, FALSE);
    EXPECT_EQ(bar.GetButtonStyle(1), TBBS_CHECKBOX | TBBS_CHECKED | TBBS_DISABLED);
}

TEST_F(ToolBarTest, BitmapGivesTheButtonsTheirImagesAndAReplacementTakesTheirPlace)
{
    // The first size is the button's and the second the image's. The button is 10 larger each way,
    // which leaves room for the border around the image.
    bar.SetSizes(CSize(30, 28), CSize(20, 18));
    EXPECT_EQ(bar.GetToolBarCtrl().GetButtonSize(), CSize(30, 28));
    EXPECT_EQ(ItemWidth(0), 30);

    // The strip is made with the image size set above, so its width of 60 divides into three
    // images of 20.
    ASSERT_TRUE(bar.SetBitmap(MakeImageStrip(3, 20, 18)));
    HIMAGELIST hImages = bar.GetToolBarCtrl().GetImageList();
    ASSERT_NE(hImages, nullptr);
    EXPECT_EQ(::ImageList_GetImageCount(hImages), 3);
    int cx = 0;
    int cy = 0;
    ASSERT_TRUE(::ImageList_GetIconSize(hImages, &cx, &cy));
    EXPECT_EQ(CSize(cx, cy), CSize(20, 18));

    // A new bitmap replaces the images rather than adding to them.
    ASSERT_TRUE(bar.SetBitmap(MakeImageStrip(3, 20, 18)));
    // Adding to the old list would give 6 here.
    EXPECT_EQ(::ImageList_GetImageCount(bar.GetToolBarCtrl().GetImageList()), 3);

    EXPECT_FALSE(bar.SetBitmap(nullptr));
}

TEST_F(ToolBarTest, MissingResourcesFailTheLoad)
{
    // No resource has this id, so both loads must fail, and before they touch the buttons: the
    // count of 4 below is the one from SetUp.
    EXPECT_FALSE(bar.LoadToolBar(0x7FF0));
    EXPECT_FALSE(bar.LoadBitmap(0x7FF0));
    // The bar keeps what it had.
    EXPECT_EQ(bar.GetCount(), 4);
}

// Needs no window: the parser is handed plain bytes, so both layouts can be tried whichever
// resource compiler built the program.
TEST(ToolBarResourceTest, BothStoredFormsGiveImageSizeAndIds)
{
    using Bytes = std::vector<BYTE>;
    // What every valid case must yield. The bytes are little-endian, so 0x01, 0x7D is 0x7D01, and
    // the zero id between the two commands is the separator.
    const std::vector<UINT> ids = {0x7D01, ID_SEPARATOR, 0x7D02};
    // The 16-bit form has an 8-byte header and 2 bytes for each id, so three ids need 8 + 6 = 14
    // bytes. The padded case has 16 and is still valid, as spare bytes at the end are allowed; the
    // cut one has 12, room for two ids where the count says three.
    const struct
    {
        const char* what;
        Bytes bytes;
        bool bValid;
    } cases[] = {
        // GNU windres: width, height, count and the ids, 32 bits each.
        {"32-bit fields",
         {16, 0, 0, 0, 15, 0, 0, 0, 3, 0, 0, 0, 0x01, 0x7D, 0, 0, 0, 0, 0, 0, 0x02, 0x7D, 0, 0},
         true},
        // Microsoft rc: version 1, width, height, count and the ids, 16 bits each.
        {"16-bit fields", {1, 0, 16, 0, 15, 0, 3, 0, 0x01, 0x7D, 0, 0, 0x02, 0x7D}, true},
        {"16-bit fields, padded",
         {1, 0, 16, 0, 15, 0, 3, 0, 0x01, 0x7D, 0, 0, 0x02, 0x7D, 0, 0},
         true},
        {"ids cut short", {1, 0, 16, 0, 15, 0, 3, 0, 0x01, 0x7D, 0, 0}, false},
        {"unknown version", {2, 0, 16, 0, 15, 0, 3, 0, 0x01, 0x7D, 0, 0, 0x02, 0x7D}, false},
        {"no image width", {1, 0, 0, 0, 15, 0, 3, 0, 0x01, 0x7D, 0, 0, 0x02, 0x7D}, false},
        {"no header", {1, 0, 16, 0}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        kst::detail::ToolBarResource resource;
        const bool bParsed = kst::detail::ParseToolBarResource(
            c.bytes.data(), static_cast<DWORD>(c.bytes.size()), resource);
        EXPECT_EQ(bParsed, c.bValid);
        // After a refusal only the return value counts; what the resource then holds is not laid
        // down.
        if (c.bValid)
        {
            EXPECT_EQ(resource.sizeImage, CSize(16, 15));
            EXPECT_EQ(resource.ids, ids);
        }
    }
}

} // namespace
