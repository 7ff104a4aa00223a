/*
 * Checks how skin attributes place and size layout cells, and how the same properties are
 * published as parameters once something refers to them. The first tests call the binders directly
 * on cells and options held by the fixture: ids are declared with Refer, a binder runs, and the
 * published parameters are read and written. The later ones load whole skins and look at pixels,
 * so they also cover the layout and the drawing. Extreme numbers, NaN and malformed text are sent
 * through both attributes and parameters.
 */
#include "BinderTestKit.h"
#include "SkinUIFixture.h"

#include "Support/CountingNotify.h"

#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/Layout/GroupLayoutCell.h"
#include "Common/Pellit/Layout/LayoutOptions.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Pellit::Core::C2DPoint;
using Pellit::Core::C2DSize;
using Pellit::Core::C2DVector;
using Pellit::Core::Align::EHAlign;
using Pellit::Core::Align::EVAlign;
using Pellit::Layout::CGroupLayoutCell;
using Pellit::Layout::CLayoutOptions;
using Pellit::Layout::ELayoutType;
using ZMTest::Attributes;
namespace Binders = Pellit::AppEngine::Binders;

class LayoutAttributesTest : public ZMTest::BinderFixture
{
public:
    // The body runs before the members below are destroyed, so the published parameters, which
    // write to the cell and the options, go while these still exist.
    ~LayoutAttributesTest() override { model.Clear(); }

    // A group of 300 x 100 inner pixels, the cells' parent.
    CGroupLayoutCell parent{300, 100, 0, 0, 0, ELayoutType::Horizontal};
    // The margin of 3 and the spacing of 5 reappear in later tests as values that no attribute has
    // set.
    CGroupLayoutCell cell{20, 10, 3, 4, 5, ELayoutType::Horizontal};
    CLayoutOptions options;
};

TEST_F(LayoutAttributesTest, InternalAlignmentReadsExactWordsAndCentresOtherwise)
{
    struct Case
    {
        const char* h;
        const char* v;
        EHAlign horizontal;
        EVAlign vertical;
    };
    // One cell serves all cases, so the binder must write the centre and not leave the old value:
    // "Left" gives Center although the case before it set Left, and "middle" gives Center after
    // Top.
    const Case cases[] = {{"right", nullptr, EHAlign::Right, EVAlign::Center},
                          {"left", "bottom", EHAlign::Left, EVAlign::Bottom},
                          {"Left", "top", EHAlign::Center, EVAlign::Top},
                          {nullptr, "middle", EHAlign::Center, EVAlign::Center}};
    for (const Case& c : cases) {
        Pellit::Containers::CNamedAttributes attributes;
        // A null entry leaves the attribute out altogether, which is not the same as an empty
        // text.
        if (c.h != nullptr)
            attributes.SetValue("internal_h_align", c.h);
        if (c.v != nullptr)
            attributes.SetValue("internal_v_align", c.v);
        EXPECT_TRUE(Binders::BindCellAttributes(context, cell, attributes));
        EXPECT_EQ(cell.GetInternalHAlign(), c.horizontal) << (c.h ? c.h : "-");
        EXPECT_EQ(cell.GetInternalVAlign(), c.vertical) << (c.v ? c.v : "-");
    }
}

TEST_F(LayoutAttributesTest, CellTakesDisplayOffsetAndSizeLimits)
{
    // "90px" is read as 90, so text after the number is ignored. The limits not given stay at -1,
    // which means no limit.
    EXPECT_TRUE(Binders::BindCellAttributes(context, cell,
                                            Attributes({{"display", "false"},
                                                        {"h_offset", "7"},
                                                        {"v_offset", "-2"},
                                                        {"min_width", "30"},
                                                        {"max_height", "90px"}})));
    C2DVector offset;
    C2DSize min;
    C2DSize max;
    EXPECT_FALSE(cell.IsVisible());
    // GetOffset fills its argument and also returns it, so this line must come before the one that
    // reads offset.y.
    EXPECT_EQ(cell.GetOffset(offset).x, 7);
    EXPECT_EQ(offset.y, -2);
    EXPECT_EQ(cell.GetMinSize(min).width, 30);
    EXPECT_EQ(min.height, -1);
    EXPECT_EQ(cell.GetMaxSize(max).width, -1);
    EXPECT_EQ(max.height, 90);

    // The cell is hidden at this point; "no" is not taken as false and shows it again.
    EXPECT_TRUE(Binders::BindCellAttributes(context, cell, Attributes({{"display", "no"}})));
    EXPECT_TRUE(cell.IsVisible());
}

TEST_F(LayoutAttributesTest, CellPublishesExactlyTheReferencedPropertiesWithTheirDescriptions)
{
    // The ids must be referred to before binding, because the binder publishes a property when it
    // finds its id referenced. The expected list below is in alphabetical order, not in the order
    // given here.
    Refer({"c.h_margin", "c.display", "c.h_position", "c.h_offset"});
    EXPECT_TRUE(Binders::BindCellAttributes(context, cell, Attributes({{"id", "c"}, {"h_offset", "5"}})));
    EXPECT_EQ(Published("c."), (std::vector<std::string>{"c.display", "c.h_margin", "c.h_offset", "c.h_position"}));

    ICaptureParam* margin = Writable("c.h_margin");
    ASSERT_NE(margin, nullptr);
    EXPECT_STREQ(margin->GetInfo().GetName(), "H Margin");
    EXPECT_EQ(margin->GetInfo().GetMin(), -100.0);
    EXPECT_EQ(margin->GetInfo().GetMax(), 100.0);
    // The default is the margin the cell had when it was bound, and a write goes straight through
    // to the cell.
    EXPECT_EQ(margin->GetInfo().GetDefault(), 3.0);
    EXPECT_EQ(margin->GetValue(), 3.0);
    margin->SetValue(12.0);
    EXPECT_EQ(cell.GetHMargin(), 12);

    ICaptureParam* offset = Writable("c.h_offset");
    ASSERT_NE(offset, nullptr);
    // The offset's default stays 0 although the attribute set 5, unlike the margin, whose default
    // follows the cell.
    EXPECT_EQ(offset->GetInfo().GetDefault(), 0.0);
    EXPECT_EQ(offset->GetValue(), 5.0);

    // The position is a result of the layout, so it can be read but offers no writable interface.
    EXPECT_EQ(Writable("c.h_position"), nullptr);
    ASSERT_NE(Readable("c.h_position"), nullptr);
    EXPECT_STREQ(Readable("c.h_position")->GetInfo().GetName(), "H Position");

    ICaptureParam* display = Writable("c.display");
    ASSERT_NE(display, nullptr);
    display->SetValue(0.0);
    EXPECT_FALSE(cell.IsVisible());
}

TEST_F(LayoutAttributesTest, MarginRangesComeFromTheirAttributes)
{
    Refer({"c.h_margin", "c.v_margin"});
    EXPECT_TRUE(Binders::BindCellAttributes(
        context, cell,
        Attributes({{"id", "c"}, {"min_h_margin", "0"}, {"max_h_margin", "40"}, {"max_v_margin", "8"}})));
    ASSERT_NE(Readable("c.h_margin"), nullptr);
    ASSERT_NE(Readable("c.v_margin"), nullptr);
    EXPECT_EQ(Readable("c.h_margin")->GetInfo().GetMin(), 0.0);
    EXPECT_EQ(Readable("c.h_margin")->GetInfo().GetMax(), 40.0);
    // A bound without an attribute keeps its usual value: just the upper end was given for
    // v_margin, so the lower stays at -100.
    EXPECT_EQ(Readable("c.v_margin")->GetInfo().GetMin(), -100.0);
    EXPECT_EQ(Readable("c.v_margin")->GetInfo().GetMax(), 8.0);
}

TEST_F(LayoutAttributesTest, PublishedPositionFollowsTheLayoutAndHostileWritesStayInRange)
{
    Refer({"c.h_position", "c.width", "c.min_width"});
    ASSERT_TRUE(Binders::BindCellAttributes(context, cell, Attributes({{"id", "c"}})));
    parent.AddChild(&cell, CLayoutOptions(), 0);
    // Updates are enabled before the layout is asked for, so that the position compared below is
    // one the layout has worked out.
    parent.SetUpdatesEnabled(true);
    parent.LayoutAt(C2DPoint(0, 0));
    C2DPoint position;
    EXPECT_EQ(Readable("c.h_position")->GetValue(), static_cast<double>(cell.GetPosition(position).x));

    Writable("c.width")->SetValue(1.0e300);
    EXPECT_EQ(cell.GetSize().width, Binders::MaxCoordinate);
    // NaN converts to 0, as for every integer binding; below -1 means no limit.
    Writable("c.min_width")->SetValue(std::numeric_limits<double>::quiet_NaN());
    C2DSize min;
    EXPECT_EQ(cell.GetMinSize(min).width, 0);
    Writable("c.min_width")->SetValue(-50.0);
    EXPECT_EQ(cell.GetMinSize(min).width, -1);
    // The cell is declared after its parent and so destroyed before it; taken out here, it leaves
    // no dangling child behind.
    parent.RemoveChild(&cell, false);
}

TEST_F(LayoutAttributesTest, ElementWithoutIdOrReferencePublishesNothing)
{
    Refer({"c.width"});
    // The first call has no id to publish under, and the second has an id that nobody refers to.
    // Neither counts as an error.
    EXPECT_TRUE(Binders::BindCellAttributes(context, cell, Attributes({{"width", "10"}})));
    EXPECT_TRUE(Binders::BindCellAttributes(context, cell, Attributes({{"id", "d"}})));
    EXPECT_TRUE(Published("c.").empty());
    EXPECT_TRUE(Published("d.").empty());
}

TEST_F(LayoutAttributesTest, FailedRegistrationStopsPublishingAndTheGroupBinderAfterIt)
{
    // An object of the same id makes the cell's registration of c.display fail.
    ASSERT_TRUE(model.AddCaptureParam("c.display", new Pellit::DataModel::Objects::CCaptureParam(), nullptr, 1));
    Refer({"c.h_margin", "c.display", "c.width", "c.reflow"});
    // The cell's properties are registered in order: h_margin is published before c.display fails
    // and stays published, while width comes after it and is not reached. The group's part is
    // skipped as a whole, so even the reflow attribute has no effect.
    EXPECT_FALSE(Binders::BindGroupAttributes(context, cell, Attributes({{"id", "c"}, {"reflow", "true"}})));
    EXPECT_NE(Writable("c.h_margin"), nullptr);
    EXPECT_FALSE(Has("c.width"));
    EXPECT_FALSE(Has("c.reflow"));
    EXPECT_FALSE(cell.GetReflow());
}

TEST_F(LayoutAttributesTest, GroupPublishesLayoutTypeSpacingAndReflow)
{
    Refer({"g.layout_type", "g.spacing", "g.reflow"});
    EXPECT_TRUE(Binders::BindGroupAttributes(context, cell,
                                             Attributes({{"id", "g"}, {"reflow", "true"}, {"max_spacing", "30"}})));
    EXPECT_TRUE(cell.GetReflow());
    ICaptureParam* type = Writable("g.layout_type");
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(type->GetInfo().GetName(), "Layout");
    type->SetValue(2.0);
    EXPECT_EQ(cell.GetLayoutType(), ELayoutType::Stack);
    // 9 stands for no layout type, and the cell must still be a Stack after it.
    type->SetValue(9.0);
    EXPECT_EQ(cell.GetLayoutType(), ELayoutType::Stack);
    ICaptureParam* spacing = Writable("g.spacing");
    ASSERT_NE(spacing, nullptr);
    EXPECT_EQ(spacing->GetInfo().GetMax(), 30.0);
    // The spacing comes from the cell's constructor, as max_spacing changes the range and not the
    // value.
    EXPECT_EQ(spacing->GetValue(), 5.0);
    Writable("g.reflow")->SetValue(0.0);
    EXPECT_FALSE(cell.GetReflow());
}

TEST_F(LayoutAttributesTest, LayoutOptionsReadAlignmentPositionRelativeSizeAndFlex)
{
    struct Case
    {
        const char* name;
        const char* value;
        float width;
        int32_t hPosition;
        bool hSet;
        EHAlign hAlign;
    };
    // A width of -1 means no relative width. "50 %" is accepted with its space, but "50%x" has
    // text after the sign, "%" has no number and "120" is no percentage, so all three leave -1. An
    // unreadable h_position still counts as set, at 0.
    const Case cases[] = {
        {"width", "50%", 0.5f, 0, false, EHAlign::Center},      {"width", "50 %", 0.5f, 0, false, EHAlign::Center},
        {"width", "50%x", -1.0f, 0, false, EHAlign::Center},    {"width", "120", -1.0f, 0, false, EHAlign::Center},
        {"width", "%", -1.0f, 0, false, EHAlign::Center},       {"h_position", "abc", -1.0f, 0, true, EHAlign::Center},
        {"h_position", "40", -1.0f, 40, true, EHAlign::Center}, {"h_align", "center", -1.0f, 0, false, EHAlign::Center},
        {"h_align", "right", -1.0f, 0, false, EHAlign::Right},
    };
    for (const Case& c : cases) {
        // New options for each case keep a value read in one from passing for the default in the
        // next.
        CLayoutOptions fresh;
        EXPECT_TRUE(Binders::BindLayoutOptions(context, &fresh, Attributes({{c.name, c.value}})));
        EXPECT_FLOAT_EQ(fresh.GetWidth(), c.width) << c.name << "=" << c.value;
        EXPECT_EQ(fresh.GetHPosition(), c.hPosition) << c.name << "=" << c.value;
        EXPECT_EQ(fresh.IsHPositionSet(), c.hSet) << c.name << "=" << c.value;
        EXPECT_EQ(fresh.GetHAlign(), c.hAlign) << c.name << "=" << c.value;
        EXPECT_FALSE(fresh.IsVPositionSet());
    }
    CLayoutOptions fresh;
    EXPECT_TRUE(Binders::BindLayoutOptions(context, &fresh,
                                           Attributes({{"height", "25%"}, {"flex", "2.5"}, {"v_align", "top"}})));
    EXPECT_FLOAT_EQ(fresh.GetHeight(), 0.25f);
    EXPECT_FLOAT_EQ(fresh.GetFlex(), 2.5f);
    EXPECT_EQ(fresh.GetVAlign(), EVAlign::Top);
    // Null options are accepted and count as success.
    EXPECT_TRUE(Binders::BindLayoutOptions(context, nullptr, Attributes({{"id", "x"}})));
}

TEST_F(LayoutAttributesTest, RelativeWidthTakesItsShareOfTheGroup)
{
    CGroupLayoutCell child{20, 10, 0, 0, 0, ELayoutType::Horizontal};
    // The options passed in are a temporary, so the width has to be bound to the stored ones that
    // AddChild returns.
    Pellit::Layout::ILayoutOptions* stored = parent.AddChild(&child, CLayoutOptions(), 0);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(Binders::BindLayoutOptions(context, stored, Attributes({{"width", "50%"}})));
    parent.SetFit(false);
    parent.SetUpdatesEnabled(true);
    parent.LayoutAt(C2DPoint(0, 0));
    // Half of the parent's 300 inner pixels is 150, which replaces the 20 the child was built
    // with.
    EXPECT_EQ(child.GetSize().width, 150);
    // The child is local to this test while the parent lives as long as the fixture, so it must
    // leave the parent before the test ends.
    parent.RemoveChild(&child, false);
}

TEST_F(LayoutAttributesTest, LayoutOptionsPublishAlignmentAndFlexNotifiedOnEveryWriteOfTheirOwn)
{
    Refer({"c.h_align", "c.flex"});
    EXPECT_TRUE(Binders::BindLayoutOptions(context, &options, Attributes({{"id", "c"}, {"h_align", "left"}})));
    ICaptureParam* align = Writable("c.h_align");
    ASSERT_NE(align, nullptr);
    EXPECT_EQ(align->GetValue(), 0.0);
    ZMTest::CCountingNotify listener;
    align->GetValueChangedEventProvider().AddNotify(&listener);
    // A change made to the options by other means reaches no observer; each write of the binding does.
    options.SetHAlign(EHAlign::Right);
    EXPECT_EQ(listener.Take(), 0);
    EXPECT_EQ(align->GetValue(), 2.0);
    // Both writes repeat the value already held and still count as two notifications: the binding
    // does not compare old and new.
    align->SetValue(2.0);
    align->SetValue(2.0);
    EXPECT_EQ(listener.Take(), 2);
    // The listener is a local object and the parameter outlives it, so it has to be removed here.
    align->GetValueChangedEventProvider().RemoveNotify(&listener);

    ICaptureParam* flex = Writable("c.flex");
    ASSERT_NE(flex, nullptr);
    EXPECT_EQ(flex->GetInfo().GetType(), Pellit::DataModel::Objects::ParamTypeReal);
    // The flex is held at 100, so a write of 1000 does not reach the options as it is.
    flex->SetValue(1000.0);
    EXPECT_FLOAT_EQ(options.GetFlex(), 100.0f);
    EXPECT_FALSE(Has("c.v_align"));
}

} // namespace

namespace {

using SkinUITest::SkinUIFixture;

// A red box at a fixed place of a black skin's column, stretched down by its flex; its position, width
// and flex are referenced, its v_position is not.
constexpr const char* kPlacedBox = R"(<SKIN width="100" height="40" background_color="#000000">
  <EXPOSED_OBJECTS object_ids="b.h_position;b.width;b.flex"/>
  <BOX id="b" color="#FF0000" width="20" height="10" h_position="30" v_position="5" flex="2"/>
</SKIN>)";

TEST_F(SkinUIFixture, AFixedPositionPlacesTheCellAndItsPublishedPositionIsTheLayoutsOne)
{
    ASSERT_TRUE(Open(kPlacedBox));
    // The box covers columns 30 to 49 from row 5 down. Its own height would end it at row 14, so
    // red at row 38 shows the stretch by flex; the black pixels lie to the left, above and to the
    // right of it.
    EXPECT_EQ(Pixel(35, 8), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(35, 38), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(10, 8), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(35, 2), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(55, 8), RGB(0, 0, 0));

    Pellit::Runtime::IDynamicObject* position = Find("b.h_position");
    ASSERT_NE(position, nullptr);
    auto* readable = Pellit::Runtime::GetDynamicInterface<Pellit::DataModel::Objects::IConstCaptureParam>(position);
    ASSERT_NE(readable, nullptr);
    EXPECT_EQ(readable->GetValue(), 30.0);
    // The published position exists but is read-only, so the writable lookup gives null.
    EXPECT_EQ(Param("b.h_position"), nullptr);
    ASSERT_NE(Param("b.width"), nullptr);
    EXPECT_EQ(Param("b.width")->GetValue(), 20.0);
    ASSERT_NE(Param("b.flex"), nullptr);
    EXPECT_EQ(Param("b.flex")->GetValue(), 2.0);
    EXPECT_EQ(Find("b.v_position"), nullptr);
}

} // namespace

namespace {

// Boxes down the skin's column aligned left, right and centred, and a half-opaque one at a fixed place.
constexpr const char* kAlignedBoxes = R"(<SKIN width="120" height="60" background_color="#000000">
  <BOX color="#FF0000" width="20" height="10" h_align="left"/>
  <BOX color="#00FF00" width="20" height="10" h_align="right"/>
  <BOX color="#0000FF" width="20" height="10" h_align="middle"/>
  <BOX color="#FFFFFF" width="10" height="10" h_position="100" v_position="45" opacity="50%"/>
</SKIN>)";

TEST_F(SkinUIFixture, AlignmentAndFixedPositionPlaceTheBoxesAsTheReferenceShows)
{
    ASSERT_TRUE(Open(kAlignedBoxes));
    // The picture as a whole is compared, which takes in the blending of the half-opaque box as
    // well as the places of all four.
    EXPECT_EQ(MatchReference("AlignedBoxes"), 0);
}

} // namespace

namespace {

// Extreme numbers a skin may hold, in every attribute that places or sizes a cell.
constexpr const char* kHostileBoxes = R"(<SKIN width="40" height="40" background_color="#000000">
  <EXPOSED_OBJECTS object_ids="b.h_offset;b.min_width;b.h_margin"/>
  <BOX id="b" color="#FF0000" width="10" height="10" h_offset="-2147483648" v_offset="99999999999"
       min_width="2147483647" max_height="-7" h_position="-2147483648" v_position="2147483647" flex="1e30"/>
  <BOX color="#00FF00" width="10" height="10" h_position="-2147483648"/>
</SKIN>)";

TEST_F(SkinUIFixture, ExtremePositionsAndSizesAreBoundedBeforeTheLayoutAndTheDrawingUseThem)
{
    ASSERT_TRUE(Open(kHostileBoxes));
    ASSERT_NE(Param("b.h_offset"), nullptr);
    // Attributes are bounded while loading: the lowest 32-bit number ends at -MaxCoordinate, and
    // the highest, given as min_width, at +MaxCoordinate.
    EXPECT_EQ(Param("b.h_offset")->GetValue(), -static_cast<double>(Binders::MaxCoordinate));
    EXPECT_EQ(Param("b.min_width")->GetValue(), static_cast<double>(Binders::MaxCoordinate));
    // The same bounds must hold for later writes, tried with a huge finite number, infinity and
    // NaN. The margin stops at MaxCoordinate and not at the 100 its parameter information states
    // by default, so that range does not limit writes.
    Param("b.h_offset")->SetValue(-1.0e300);
    Param("b.h_margin")->SetValue(std::numeric_limits<double>::infinity());
    Param("b.min_width")->SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(Param("b.h_offset")->GetValue(), -static_cast<double>(Binders::MaxCoordinate));
    EXPECT_EQ(Param("b.h_margin")->GetValue(), static_cast<double>(Binders::MaxCoordinate));
    EXPECT_EQ(Param("b.min_width")->GetValue(), 0.0) << "NaN writes 0";
    // Nothing lands inside the skin; drawing it must not overflow either.
    EXPECT_EQ(Pixel(20, 20), RGB(0, 0, 0));
}

} // namespace

namespace {

// Three boxes in a row, the middle one's size and visibility published.
constexpr const char* kBoxRow = R"(<SKIN width="100" height="20" background_color="#000000">
  <EXPOSED_OBJECTS object_ids="g.width;g.height;g.visible;g.display;row.spacing"/>
  <ROW id="row" h_align="left" v_align="top">
    <BOX color="#FF0000" width="10" height="10"/>
    <BOX id="g" color="#00FF00" width="10" height="10" visible="$HIDDEN$"/>
    <BOX color="#0000FF" width="10" height="10"/>
  </ROW>
</SKIN>)";

class BoxRowTest : public SkinUITest::SkinUIFixture
{
protected:
    bool OpenRow(const char* greenVisible)
    {
        // Works on a copy, as the skin text is a constant. The 8 is the length of the marker; if
        // the marker were gone from the text, replace would throw.
        std::string text = kBoxRow;
        text.replace(text.find("$HIDDEN$"), 8, greenVisible);
        return Open(text);
    }
    // The first column of the colour along the boxes' line, -1 without one.
    int LeftOf(COLORREF colour)
    {
        // The row's boxes are 10 high and aligned to the top, so row 5 crosses all of them. The
        // scan runs over the skin's full width of 100.
        for (int x = 0; x < 100; ++x)
            if (Pixel(x, 5) == colour)
                return x;
        return -1;
    }
    static constexpr COLORREF kGreen = RGB(0, 255, 0);
    static constexpr COLORREF kBlue = RGB(0, 0, 255);
};

TEST_F(BoxRowTest, AWrittenWidthIsKeptByLaterLayoutsAndMovesTheNeighbours)
{
    ASSERT_TRUE(OpenRow("true"));
    // Two boxes of 10 without spacing put the blue one at 20. The written 30.7 is cut to 30, not
    // rounded, which moves blue to 10 + 30 = 40.
    ASSERT_EQ(LeftOf(kBlue), 20);
    Param("g.width")->SetValue(30.7);
    EXPECT_EQ(Param("g.width")->GetValue(), 30.0);
    EXPECT_EQ(LeftOf(kBlue), 40);
    // Another layout of the row keeps the written width.
    Param("row.spacing")->SetValue(2.0);
    EXPECT_EQ(Param("g.width")->GetValue(), 30.0);
    // Two gaps of 2 are added: 10 + 2 + 30 + 2 = 44.
    EXPECT_EQ(LeftOf(kBlue), 44);
    // A negative size becomes 0, and writing the height must leave the width written earlier
    // alone.
    Param("g.height")->SetValue(-5.0);
    EXPECT_EQ(Param("g.height")->GetValue(), 0.0);
    EXPECT_EQ(Param("g.width")->GetValue(), 30.0);
}

TEST_F(BoxRowTest, VisibleHidesTheWidgetInItsRoomAndDisplayGivesTheRoomUp)
{
    ASSERT_TRUE(OpenRow("true"));
    Param("g.visible")->SetValue(0.0);
    EXPECT_EQ(LeftOf(kGreen), -1);
    // Blue stays at 20 because a box that is not visible keeps its room; with display off, below,
    // it moves up to 10.
    EXPECT_EQ(LeftOf(kBlue), 20);
    Param("g.visible")->SetValue(1.0);
    EXPECT_EQ(LeftOf(kGreen), 10);
    Param("g.display")->SetValue(0.0);
    EXPECT_EQ(LeftOf(kGreen), -1);
    EXPECT_EQ(LeftOf(kBlue), 10);
    // Shown by "visible" while not displayed: still hidden.
    Param("g.visible")->SetValue(1.0);
    // Both switches must be on for the box to be drawn, so "visible" alone does not bring it back.
    EXPECT_EQ(LeftOf(kGreen), -1);
}

TEST_F(BoxRowTest, AWidgetHiddenByItsAttributeComesBackThroughItsVisibleBinding)
{
    ASSERT_TRUE(OpenRow("false"));
    // The published value starts from the attribute, and the room is kept just as when the box is
    // hidden by a write.
    EXPECT_EQ(Param("g.visible")->GetValue(), 0.0);
    EXPECT_EQ(LeftOf(kGreen), -1);
    EXPECT_EQ(LeftOf(kBlue), 20);
    Param("g.visible")->SetValue(1.0);
    EXPECT_EQ(LeftOf(kGreen), 10);
}

} // namespace
