#include <gtest/gtest.h>

#include <memory>

#include "../GUI/GUIStubs.h"
#include "../GUI/LightWidgetDoubles.h"
#include "Common/Pellit/Layout/WidgetLayoutCells.h"

namespace {

using namespace Pellit;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Core::C2DVector;
using GUI::CLightWidgetLayoutCell;
using GUI::CWidgetLayoutCell;
using Layout::CLayoutOptions;
using Layout::ELayoutType;

// A native widget whose client area may be smaller than its rectangle.
class CTestWidget : public GUITest::CStubWidget
{
public:
    CTestWidget(int32_t width, int32_t height)
    {
        size = C2DSize(width, height);
        visible = true;
    }
    Core::C2DRectangle& GetClientArea(Core::C2DRectangle& out) override
    {
        out = C2DRectangle(clientOrigin, C2DSize(size.width - clientOrigin.x - border.width,
                                                 size.height - clientOrigin.y - border.height));
        return out;
    }

    C2DPoint clientOrigin;
    // What the frame takes right and below the client area.
    C2DSize border;
};

C2DPoint PositionOf(GUI::IObject& object)
{
    C2DPoint p;
    return object.GetPosition(p);
}

TEST(WidgetLayoutCell, TakesTheWidgetSizeOnceAndNeverGivesANegativeSize)
{
    CTestWidget widget(30, 20);
    CWidgetLayoutCell cell(&widget, 0, 0, 0, ELayoutType::Horizontal);
    cell.UpdateSize();
    EXPECT_EQ(cell.GetSize(), C2DSize(30, 20));
    widget.size = C2DSize(99, 99);
    cell.UpdateSize();
    cell.Layout(C2DPoint(4, 5), C2DPoint(4, 5));
    EXPECT_EQ(widget.size, C2DSize(30, 20));
    EXPECT_EQ(widget.position, C2DPoint(4, 5));

    cell.SetRequestedSize(C2DSize(-10, 8));
    cell.UpdateSize();
    cell.Layout(C2DPoint(), C2DPoint());
    EXPECT_EQ(widget.size, C2DSize(0, 8));
}

TEST(WidgetLayoutCell, AFittingCellIncludesTheFrameOfItsWidget)
{
    CTestWidget widget(100, 100);
    // The client area is 2 pixels narrower and 20 lower than the widget.
    widget.border = C2DSize(2, 20);
    CWidgetLayoutCell cell(&widget, 0, 0, 0, ELayoutType::Horizontal);
    Layout::CGroupLayoutCell content(C2DSize(40, 30), 0, 0, 0, ELayoutType::Horizontal);
    content.SetFit(false);
    cell.AddChild(&content, CLayoutOptions(), 0);
    cell.SetFit(true);
    // Repeated measures add the frame to the content once.
    for (int i = 0; i < 3; ++i) {
        cell.UpdateSize();
        EXPECT_EQ(cell.GetSize(), C2DSize(42, 50)) << i;
    }
    cell.Layout(C2DPoint(), C2DPoint());
    EXPECT_EQ(widget.size, C2DSize(42, 50));
}

TEST(WidgetLayoutCell, AHiddenCellHidesItsWidget)
{
    CTestWidget outer(100, 100);
    CTestWidget inner(10, 10);
    CWidgetLayoutCell root(&outer, 0, 0, 0, ELayoutType::Horizontal);
    auto* cell = new CWidgetLayoutCell(&inner, 0, 0, 0, ELayoutType::Horizontal);
    root.AddChild(cell, CLayoutOptions(), 1);

    root.SetVisible(false);
    root.UpdateSize();
    root.Layout(C2DPoint(), C2DPoint());
    cell->Layout(C2DPoint(), C2DPoint());
    EXPECT_FALSE(inner.visible);
    cell->SetWidgetVisible(true);
    EXPECT_FALSE(inner.visible);
    EXPECT_TRUE(cell->IsWidgetVisible());

    root.SetVisible(true);
    root.Layout(C2DPoint(), C2DPoint());
    EXPECT_TRUE(inner.visible);
    cell->SetWidgetVisible(false);
    EXPECT_FALSE(inner.visible);
}

TEST(WidgetLayoutCell, OffsetsMoveTheWidgetAndParentsShiftByTheirClientOrigin)
{
    CTestWidget parent(100, 100);
    parent.clientOrigin = C2DPoint(3, 3);
    CTestWidget child(10, 10);
    child.parent = &parent;
    CTestWidget grandchild(4, 4);
    CWidgetLayoutCell cell(&child, 0, 0, 0, ELayoutType::Horizontal);
    CWidgetLayoutCell inner(&grandchild, 0, 0, 0, ELayoutType::Horizontal);
    cell.AddChild(&inner, CLayoutOptions(), 0);
    cell.UpdateSize();

    cell.Layout(C2DPoint(20, 20), C2DPoint(20, 20));
    EXPECT_EQ(child.position, C2DPoint(17, 17));
    // Centred in the child's client area.
    EXPECT_EQ(grandchild.position, C2DPoint(0, 3));

    cell.SetOffset(C2DVector(5, 0));
    cell.Layout(C2DPoint(20, 20), C2DPoint(20, 20));
    EXPECT_EQ(child.position, C2DPoint(22, 17));
    EXPECT_EQ(grandchild.position, C2DPoint(0, 3));
    C2DPoint origin;
    EXPECT_EQ(cell.GetOrigin(origin), C2DPoint(20, 20));

    // The container counts once the window exists.
    CTestWidget container(50, 50);
    container.position = C2DPoint(100, 200);
    cell.SetContainerWidget(&container);
    cell.Layout(C2DPoint(20, 20), C2DPoint(20, 20));
    EXPECT_EQ(child.position, C2DPoint(22, 17));
    child.handle = reinterpret_cast<HWND>(0x10);
    cell.Layout(C2DPoint(20, 20), C2DPoint(20, 20));
    EXPECT_EQ(child.position, C2DPoint(122, 217));
}

TEST(LightWidgetLayoutCell, PlacesLightWidgetsRelativeToTheirParentWidget)
{
    GUITest::CTestLight panel(C2DRectangle(0, 0, 60, 40));
    GUITest::CTestLight knob(C2DRectangle(0, 0, 12, 8));
    panel.AddChild(&knob, false);
    CLightWidgetLayoutCell root(&panel, 5, 5, 0, ELayoutType::Horizontal);
    auto* cell = new CLightWidgetLayoutCell(&knob, 0, 0, 0, ELayoutType::Horizontal);
    root.AddChild(cell, CLayoutOptions(), 1);

    root.UpdateSize();
    EXPECT_EQ(root.GetSize(), C2DSize(60, 40));
    root.SetOffset(C2DVector(2, 3));
    root.Layout(C2DPoint(10, 10), C2DPoint(10, 10));
    EXPECT_EQ(PositionOf(panel), C2DPoint(12, 13));
    // Inside the panel, past its margin and centred; the panel's offset does not reach it.
    EXPECT_EQ(PositionOf(knob), C2DPoint(5, 16));
    EXPECT_EQ(knob.GetSize(), C2DSize(12, 8));

    knob.graphics.SetSize(C2DSize(30, 30));
    cell->SetRequestedSize(C2DSize(-4, 6));
    cell->UpdateSize();
    root.Layout(C2DPoint(10, 10), C2DPoint(10, 10));
    EXPECT_EQ(knob.GetSize(), C2DSize(0, 6));

    cell->SetVisible(false);
    root.Layout(C2DPoint(10, 10), C2DPoint(10, 10));
    cell->Layout(C2DPoint(), C2DPoint());
    EXPECT_FALSE(knob.IsVisible());
    cell->SetWidgetVisible(true);
    EXPECT_FALSE(knob.IsVisible());
}

} // namespace
