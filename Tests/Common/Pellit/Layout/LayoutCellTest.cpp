#include <gtest/gtest.h>

#include <memory>

#include "LayoutTestCells.h"

namespace {

using namespace Pellit::Layout;
using Pellit::Core::C2DPoint;
using Pellit::Core::C2DSize;
using Pellit::Core::C2DVector;
using Testing::CCounter;
using Testing::CLeafCell;
using Testing::Options;

TEST(LayoutCell, NewCellIsDirtyDetachedVisibleWithUpdatesOff)
{
    CLeafCell cell;
    EXPECT_TRUE(cell.IsDirty());
    EXPECT_FALSE(cell.HasParent());
    EXPECT_TRUE(cell.IsVisible());
    EXPECT_TRUE(cell.IsShown());
    EXPECT_FALSE(cell.AreUpdatesEnabled());
    C2DSize s;
    EXPECT_EQ(cell.GetMaxSize(s), C2DSize(-1, -1));
    EXPECT_EQ(cell.GetMinSize(s), C2DSize(-1, -1));
}

struct SizeCase
{
    const char* name;
    C2DSize max;
    C2DSize min;
    C2DSize requested;
    C2DSize expected;
};

TEST(LayoutCell, SetSizeAppliesTheMaximumThenTheMinimum)
{
    const SizeCase cases[] = {
        {"no limits", {-1, -1}, {-1, -1}, {50, 50}, {50, 50}},
        {"max then min: min wins", {40, -1}, {45, 60}, {50, 50}, {45, 60}},
        {"max only", {40, 30}, {-1, -1}, {50, 50}, {40, 30}},
        {"min only", {-1, -1}, {60, 70}, {50, 50}, {60, 70}},
        {"zero max is a limit", {0, 0}, {-1, -1}, {50, 50}, {0, 0}},
        {"negative size without limits is kept", {-1, -1}, {-1, -1}, {-5, -7}, {-5, -7}},
        {"negative size raised to min", {-1, -1}, {0, 0}, {-5, -7}, {0, 0}},
    };
    for (const SizeCase& c : cases) {
        CLeafCell cell;
        cell.SetMaxSize(c.max);
        cell.SetMinSize(c.min);
        cell.SetSize(c.requested);
        EXPECT_EQ(cell.GetSize(), c.expected) << c.name;
    }
}

TEST(LayoutCell, FixedSidesIgnoreSetSize)
{
    CLeafCell cell;
    cell.SetFixedWidth(C2DSize(30, 99));
    cell.SetSize(C2DSize(50, 60));
    EXPECT_EQ(cell.GetSize(), C2DSize(30, 60));

    CLeafCell both;
    both.SetMaxSize(C2DSize(10, 10));
    both.SetFixedSize(C2DSize(20, 25)); // bypasses the limits
    EXPECT_EQ(both.GetSize(), C2DSize(20, 25));
}

TEST(LayoutCell, SetSizeNotifiesOnlyAChange)
{
    CLeafCell cell(10, 10);
    CCounter counter;
    cell.GetSizeEvents().AddNotify(&counter);
    cell.SetSize(C2DSize(10, 10));
    EXPECT_EQ(counter.count, 0);
    cell.SetMaxSize(C2DSize(5, 5));
    cell.SetSize(C2DSize(20, 20)); // limited to (5, 5)
    cell.SetSize(C2DSize(30, 30)); // limited to (5, 5) again: no change
    EXPECT_EQ(counter.count, 1);
}

TEST(LayoutCell, UpdateWithUpdatesDisabledOnlyMarksDirty)
{
    CLeafCell cell;
    cell.Update();
    EXPECT_EQ(cell.layouts, 0);
    EXPECT_TRUE(cell.IsDirty());
    cell.SetUpdatesEnabled(true);
    EXPECT_EQ(cell.layouts, 1);
    EXPECT_EQ(cell.updateSizes, 1);
}

TEST(LayoutCell, SetOffsetLaysOutEvenWithUpdatesDisabled)
{
    CLeafCell cell;
    cell.SetOffset(C2DVector(5, 0));
    EXPECT_EQ(cell.layouts, 1);
    cell.SetOffset(C2DVector(5, 0));
    EXPECT_EQ(cell.layouts, 1);
}

TEST(LayoutCell, FixedSizeChangeOfARootLaysItOutAtItsStoredPlace)
{
    CLeafCell cell;
    cell.Layout(C2DPoint(3, 4), C2DPoint(1, 2));
    cell.SetUpdatesEnabled(true);
    const int before = cell.layouts;
    CCounter counter;
    cell.GetSizeEvents().AddNotify(&counter);
    cell.SetFixedHeight(C2DSize(0, 40));
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(cell.layouts, before + 1);
    EXPECT_EQ(cell.Origin(), C2DPoint(3, 4));
    EXPECT_EQ(cell.Position(), C2DPoint(1, 2));
}

TEST(LayoutCell, SuspendedNotificationsAnnounceTheNetChangeOnce)
{
    CLeafCell cell(10, 10);
    CCounter sizes;
    CCounter positions;
    cell.GetSizeEvents().AddNotify(&sizes);
    cell.GetPositionEvents().AddNotify(&positions);

    EXPECT_TRUE(cell.EnableNotifications(false));
    cell.SetSize(C2DSize(20, 20));
    cell.SetSize(C2DSize(30, 30));
    cell.Layout(C2DPoint(), C2DPoint(4, 4));
    EXPECT_FALSE(cell.EnableNotifications(true));
    EXPECT_EQ(sizes.count, 1);
    EXPECT_EQ(positions.count, 1);

    cell.EnableNotifications(false);
    cell.SetSize(C2DSize(40, 40));
    cell.SetSize(C2DSize(30, 30));
    cell.EnableNotifications(true);
    EXPECT_EQ(sizes.count, 1);
}

TEST(LayoutCell, EnableNotificationsTwiceAnswersTheUnchangedState)
{
    CLeafCell cell;
    EXPECT_TRUE(cell.EnableNotifications(true));
    EXPECT_TRUE(cell.EnableNotifications(false));
    EXPECT_FALSE(cell.EnableNotifications(false));
}

// A row of requested size (100, 20) that fits nothing and centres its content, holding one leaf of
// natural size (10, 10); updates on everywhere.
struct RowFixture : ::testing::Test
{
    void SetUp() override
    {
        child.natural = C2DSize(10, 10);
        row.SetFit(false);
        row.SetInternalHAlign(Pellit::Core::Align::EHAlign::Center);
        options = row.AddChild(&child, Options(), 0);
        row.SetUpdatesEnabled(true);
    }

    CGroupLayoutCell row{100, 20, 0, 0, 0, ELayoutType::Horizontal};
    CLeafCell child{10, 10};
    ILayoutOptions* options = nullptr;
};

TEST_F(RowFixture, HidingAChildUpdatesTheParentEvenAtTheSameSize)
{
    EXPECT_EQ(child.Origin(), C2DPoint(45, 5));
    const int childLayouts = child.layouts;
    child.SetVisible(false);
    // The parent laid the hidden child out at (0, 0) itself.
    EXPECT_EQ(child.layouts, childLayouts + 1);
    EXPECT_EQ(child.Origin(), C2DPoint(0, 0));
    child.SetVisible(true);
    EXPECT_EQ(child.Origin(), C2DPoint(45, 5));
}

TEST_F(RowFixture, RelativeWidthWithoutFlexSurvivesTheChildsOwnUpdate)
{
    options->SetWidth(0.5f);
    EXPECT_EQ(child.GetSize().width, 50);
    child.Update();
    EXPECT_EQ(child.GetSize().width, 50);
}

TEST_F(RowFixture, RelativeWidthWithFlexTakesTheNaturalWidthOnItsOwnUpdate)
{
    options->SetWidth(0.5f);
    row.SetUpdatesEnabled(false);
    options->SetFlex(1.0f);
    child.SetUpdatesEnabled(true);
    EXPECT_EQ(child.GetSize().width, 10);
}

TEST_F(RowFixture, IsShownFollowsTheAncestors)
{
    row.SetVisible(false);
    EXPECT_TRUE(child.IsVisible());
    EXPECT_FALSE(child.IsShown());
}

TEST_F(RowFixture, DetachForgetsParentAndOptions)
{
    child.Detach();
    EXPECT_FALSE(child.HasParent());
    EXPECT_EQ(child.GetLayoutOptions(), nullptr);
    EXPECT_EQ(row.GetChildCount(), 0u);
}

} // namespace
