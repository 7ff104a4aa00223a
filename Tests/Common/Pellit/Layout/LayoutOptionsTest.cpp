#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Common/Pellit/Layout/LayoutOptions.h"
#include "LayoutTestCells.h"

namespace {

using namespace Pellit::Layout;
using Pellit::Core::Align::EHAlign;
using Pellit::Core::Align::EVAlign;
using Testing::CCounter;

TEST(LayoutOptions, DefaultsCenterTheChildAtItsNaturalSize)
{
    const CLayoutOptions o;
    EXPECT_EQ(o.GetHAlign(), EHAlign::Center);
    EXPECT_EQ(o.GetVAlign(), EVAlign::Center);
    EXPECT_FALSE(o.IsHPositionSet());
    EXPECT_FALSE(o.IsVPositionSet());
    EXPECT_EQ(o.GetWidth(), -1.0f);
    EXPECT_EQ(o.GetHeight(), -1.0f);
    EXPECT_EQ(o.GetFlex(), 0.0f);
}

struct SetterCase
{
    const char* name;
    std::function<void(CLayoutOptions&)> set;
    int notifications;
};

TEST(LayoutOptions, SettersNotifyOnlyOnAChange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const SetterCase cases[] = {
        {"h align changed", [](CLayoutOptions& o) { o.SetHAlign(EHAlign::Right); }, 1},
        {"h align same", [](CLayoutOptions& o) { o.SetHAlign(EHAlign::Center); }, 0},
        {"v align changed", [](CLayoutOptions& o) { o.SetVAlign(EVAlign::Top); }, 1},
        {"v align out of range is stored", [](CLayoutOptions& o) { o.SetVAlign(static_cast<EVAlign>(7)); }, 1},
        {"width changed", [](CLayoutOptions& o) { o.SetWidth(0.5f); }, 1},
        {"width same", [](CLayoutOptions& o) { o.SetWidth(-1.0f); }, 0},
        {"width NaN", [nan](CLayoutOptions& o) { o.SetWidth(nan); }, 0},
        {"height NaN", [nan](CLayoutOptions& o) { o.SetHeight(nan); }, 0},
        {"flex NaN", [nan](CLayoutOptions& o) { o.SetFlex(nan); }, 0},
        {"flex twice",
         [](CLayoutOptions& o) {
             o.SetFlex(2.0f);
             o.SetFlex(2.0f);
         },
         1},
        {"flex minus zero equals zero", [](CLayoutOptions& o) { o.SetFlex(-0.0f); }, 0},
        // The first explicit position notifies even when the value was already 0.
        {"h position 0 on new options", [](CLayoutOptions& o) { o.SetHPosition(0); }, 1},
        {"h position same twice",
         [](CLayoutOptions& o) {
             o.SetHPosition(4);
             o.SetHPosition(4);
         },
         1},
        {"v position 0 on new options", [](CLayoutOptions& o) { o.SetVPosition(0); }, 1},
    };
    for (const SetterCase& c : cases) {
        CLayoutOptions o;
        CCounter counter;
        o.GetChangeEvents().AddNotify(&counter);
        c.set(o);
        EXPECT_EQ(counter.count, c.notifications) << c.name;
    }
}

TEST(LayoutOptions, NaNKeepsTheStoredFraction)
{
    CLayoutOptions o;
    o.SetWidth(0.25f);
    o.SetWidth(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(o.GetWidth(), 0.25f);
}

TEST(LayoutOptions, PositionSetMarksItExplicit)
{
    CLayoutOptions o;
    o.SetHPosition(0);
    o.SetVPosition(-3);
    EXPECT_TRUE(o.IsHPositionSet());
    EXPECT_TRUE(o.IsVPositionSet());
    EXPECT_EQ(o.GetVPosition(), -3);
}

TEST(LayoutOptions, CopyTakesTheValuesButNotTheListeners)
{
    CLayoutOptions o;
    o.SetHAlign(EHAlign::Left);
    o.SetHPosition(12);
    o.SetWidth(0.5f);
    o.SetFlex(3.0f);
    CCounter counter;
    o.GetChangeEvents().AddNotify(&counter);

    CLayoutOptions copy(o);
    copy.SetFlex(4.0f);
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(copy.GetHAlign(), EHAlign::Left);
    EXPECT_TRUE(copy.IsHPositionSet());
    EXPECT_EQ(copy.GetHPosition(), 12);
    EXPECT_EQ(copy.GetWidth(), 0.5f);
}

} // namespace
