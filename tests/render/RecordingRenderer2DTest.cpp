#include "tests/support/RecordingRenderer2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(RecordingRenderer2D, TextOfEveryStringTypeIsLoggedAlike)
{
    RecordingRenderer2D renderer;
    const CPoint2 at(1, 2);
    renderer.DrawOutlinedText("Plan", at, 1);
    renderer.DrawOutlinedText(CString("Plan"), at, 1);
    renderer.DrawOutlinedText(L"Plan", at, 1);
    renderer.DrawOutlinedText(CStringW(L"Plan"), at, 1);
    EXPECT_EQ(renderer.calls, std::vector<std::string>(4, "DrawOutlinedText(\"Plan\", (1 2), 1)"));
}

TEST(RecordingRenderer2D, MeasuringAnEmptyTextLeavesTheExtent)
{
    RecordingRenderer2D renderer;
    const CRegion2 before{{5, 1}, {6, 2}};
    CRegion2 extent = before;
    // The result is a reference to the caller's own region, hence the comparison of addresses.
    EXPECT_EQ(&renderer.MeasureText("", extent, 0), &extent);
    EXPECT_EQ(extent, before);
    renderer.MeasureText("x", extent, 0);
    EXPECT_EQ(extent, (CRegion2{{renderer.textWidth, 0}, {renderer.textHeight, 0}}));
}

TEST(RecordingRenderer2D, KeepsStateLikeARenderer)
{
    RecordingRenderer2D renderer;
    EXPECT_EQ(renderer.SetFillStyle(FillStyle::HatchCross), FillStyle::Solid);
    EXPECT_EQ(renderer.SetFillStyle(FillStyle::Current), FillStyle::HatchCross);
    EXPECT_EQ(renderer.fillStyle, FillStyle::HatchCross);

    renderer.pixelsPerInch = 96;
    renderer.SetLineWidthInInches(0.01);
    // 0.01 inch at 96 pixels per inch is 0.96, which becomes a whole width of 1.
    EXPECT_EQ(renderer.lineWidth, 1);
    EXPECT_EQ(renderer.calls.back(), "SetLineWidth(1)");

    EXPECT_EQ(renderer.SetColor(RGB(1, 2, 3)), 0u);
    EXPECT_EQ(renderer.penColor, RGB(1, 2, 3));
    EXPECT_EQ(renderer.fillColor, RGB(1, 2, 3));

    CMatrix shift;
    shift.SetIdentity();
    // Element 12 is the x translation.
    shift[12] = 3;
    renderer.PushMatrix();
    renderer.MultiplyTransform(shift, true);
    EXPECT_EQ(renderer.GetTransform()[12], 3);
    renderer.PopMatrix();
    // One pop more than was pushed: the last matrix must remain, so that GetTransform still has
    // one to return.
    renderer.PopMatrix();
    EXPECT_EQ(renderer.transforms.size(), 1u);
    EXPECT_EQ(renderer.GetTransform()[12], 0);
}
