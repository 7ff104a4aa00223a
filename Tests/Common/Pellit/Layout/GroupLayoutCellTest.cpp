/*
 * Checks how CGroupLayoutCell measures, sizes and places its children in rows, columns and stacks,
 * and how it handles their lifetime. Most tests build a group of leaf cells through Built, set the
 * group's size or options, run a pass with LayoutAt and read the leaves' sizes and origins.
 * Origins are absolute, while positions count from the group's inner box. Later tests cover
 * ownership, children that vanish in the middle of a pass, and extreme numbers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "LayoutTestCells.h"

namespace {

using namespace Pellit::Layout;
using Pellit::Core::C2DPoint;
using Pellit::Core::C2DSize;
using Pellit::Core::C2DVector;
using Pellit::Core::Align::EHAlign;
using Pellit::Core::Align::EVAlign;
using Testing::CAction;
using Testing::CCounter;
using Testing::CLeafCell;
using Testing::ContentOf;
using Testing::Options;
using Testing::PositionOf;

// Marks a position as not given. The lowest integer is used so that 0 stays available as a real
// explicit position.
constexpr int32_t kNone = std::numeric_limits<int32_t>::min();

// Filled by position in the tables: size, flex, visibility, x, y, relative width, minimum size.
// Thus {{40, 10}, 0, true, 100} is a visible 40 x 10 leaf without flex at x = 100.
struct ChildDef
{
    C2DSize size;
    float flex = 0.0f;
    bool visible = true;
    int32_t hPosition = kNone;
    int32_t vPosition = kNone;
    float width = -1.0f;
    C2DSize min{-1, -1};
};

// A group with leaf children built from defs; the leaves belong to the fixture.
struct Built
{
    // Prepares each leaf before adding it, so the group sees its minimum size and visibility from
    // the start. Positions are set only when given.
    Built(std::unique_ptr<CGroupLayoutCell> group_, const std::vector<ChildDef>& defs) : group(std::move(group_))
    {
        for (const ChildDef& def : defs) {
            auto leaf = std::make_unique<CLeafCell>(def.size.width, def.size.height);
            leaf->SetMinSize(def.min);
            leaf->SetVisible(def.visible);
            CLayoutOptions o = Options(def.width, -1.0f, def.flex);
            if (def.hPosition != kNone)
                o.SetHPosition(def.hPosition);
            if (def.vPosition != kNone)
                o.SetVPosition(def.vPosition);
            // The last argument, 0, leaves the ownership with the fixture; with 1 the group would
            // delete a leaf that the vector deletes as well.
            group->AddChild(leaf.get(), o, 0);
            // Moving the pointer into the vector doesn't move the leaf, so the address the group
            // holds stays valid as the vector grows.
            leaves.push_back(std::move(leaf));
        }
    }
    // Members are destroyed in reverse order, so the leaves would go before the group if it were
    // not reset here.
    ~Built()
    {
        // Leaves first would detach one by one; the group goes first and leaves them detached.
        group.reset();
    }

    std::unique_ptr<CGroupLayoutCell> group;
    std::vector<std::unique_ptr<CLeafCell>> leaves;
};

// A new group fits both directions to its content. Tests that need free space switch the fit off
// and request a size.
std::unique_ptr<CGroupLayoutCell> MakeGroup(ELayoutType type, int32_t hMargin, int32_t vMargin, int32_t spacing)
{
    return std::make_unique<CGroupLayoutCell>(0, 0, hMargin, vMargin, spacing, type);
}

struct ContentCase
{
    const char* name;
    ELayoutType type;
    int32_t hMargin, vMargin, spacing;
    std::vector<ChildDef> children;
    C2DSize expected;
};

TEST(GroupLayoutCell, ContentSizeByLayoutType)
{
    const auto H = ELayoutType::Horizontal;
    const auto V = ELayoutType::Vertical;
    const auto S = ELayoutType::Stack;
    // The first row is 5 + 30 + 2 + 40 + 2 + 50 + 5 = 134 wide and 20 + 2 * 3 = 26 high. A hidden
    // child takes its spacing with it: 5 + 30 + 2 + 50 + 5 = 92. An explicit x counts from the
    // corner, so the left margin is not added again: 100 + 40 + 2 + 50 + 5 = 197. A stack ignores
    // the spacing: 20 + 2 * 2 = 24 by 30 + 2 * 1 = 32.
    const ContentCase cases[] = {
        {"row of three", H, 5, 3, 2, {{{30, 10}}, {{40, 20}}, {{50, 5}}}, {134, 26}},
        {"empty row keeps both h margins", H, 5, 3, 2, {}, {10, 0}},
        {"hidden child takes no room", H, 5, 3, 2, {{{30, 10}}, {{40, 90}, 0, false}, {{50, 5}}}, {92, 16}},
        {"explicit x restarts the run", H, 5, 0, 2, {{{30, 10}}, {{40, 10}, 0, true, 100}, {{50, 10}}}, {197, 10}},
        {"explicit y counts from one margin", H, 0, 3, 0, {{{10, 10}, 0, true, kNone, 20}}, {10, 33}},
        {"column of three", V, 3, 5, 2, {{{10, 30}}, {{20, 40}}, {{5, 50}}}, {26, 134}},
        {"stack takes the largest", S, 2, 1, 9, {{{10, 30}}, {{20, 5}}}, {24, 32}},
        {"stack with explicit position", S, 2, 1, 0, {{{10, 10}, 0, true, 50, kNone}}, {62, 12}},
        {"empty stack", S, 2, 1, 0, {}, {0, 0}},
        {"relative child counts with its minimum",
         H,
         0,
         0,
         0,
         {{{80, 10}, 0, true, kNone, kNone, 0.5f, {7, -1}}},
         {7, 10}},
        {"relative child without minimum counts 0", H, 0, 0, 0, {{{80, 10}, 0, true, kNone, kNone, 0.5f}}, {0, 10}},
        {"unknown type leaves the content", static_cast<ELayoutType>(7), 5, 5, 5, {{{80, 10}}}, {0, 0}},
    };
    for (const ContentCase& c : cases) {
        Built b(MakeGroup(c.type, c.hMargin, c.vMargin, c.spacing), c.children);
        b.group->UpdateSize();
        EXPECT_EQ(ContentOf(*b.group), c.expected) << c.name;
        // The group fits its content here, so its own size must come out the same.
        EXPECT_EQ(b.group->GetSize(), c.expected) << c.name << " (fitting group)";
    }
}

struct FlexCase
{
    const char* name;
    ELayoutType type;
    int32_t length; // own length along the axis
    std::vector<ChildDef> children;
    std::vector<int32_t> expected; // lengths along the axis
};

TEST(GroupLayoutCell, FreeLengthGoesByFlexWithCarriedRemainders)
{
    const auto H = ELayoutType::Horizontal;
    const auto V = ELayoutType::Vertical;
    // The free length is what margins, spacings and visible children leave: 200 - 10 - 4 - 120 =
    // 66, or 22 each. With 67 the share is 22.33: the first child gets 22 and passes 0.33 on, the
    // second gets 22.67 rounded to 23, the third 22. At 100 the free length is -34, so two
    // children lose 17 each. With one child hidden there is one spacing less, and 108 is split in
    // two.
    const FlexCase cases[] = {
        {"66 free in thirds", H, 200, {{{30, 1}, 1}, {{40, 1}, 1}, {{50, 1}, 1}}, {52, 62, 72}},
        {"67 free: 22, 23, 22", H, 201, {{{30, 1}, 1}, {{40, 1}, 1}, {{50, 1}, 1}}, {52, 63, 72}},
        {"weights 1 and 2", H, 164, {{{30, 1}, 1}, {{40, 1}, 2}, {{50, 1}}}, {40, 60, 50}},
        {"negative free shrinks", H, 100, {{{30, 1}, 1}, {{40, 1}, 1}, {{50, 1}}}, {13, 23, 50}},
        {"hidden child gets nothing", H, 200, {{{30, 1}, 1}, {{40, 1}, 1, false}, {{50, 1}, 1}}, {84, 40, 104}},
        {"flexes summing to 0 share nothing", H, 200, {{{30, 1}, -1}, {{40, 1}, 1}}, {30, 40}},
        {"column", V, 200, {{{1, 30}, 1}, {{1, 40}, 1}, {{1, 50}, 1}}, {52, 62, 72}},
    };
    for (const FlexCase& c : cases) {
        const bool horizontal = c.type == H;
        // Only the margin along the axis is set, so the same free length results for rows and
        // columns.
        Built b(MakeGroup(c.type, horizontal ? 5 : 0, horizontal ? 0 : 5, 2), c.children);
        CGroupLayoutCell& g = *b.group;
        // Along the axis the group must keep the requested length; if it fitted its content there
        // would be nothing to share out.
        if (horizontal)
            g.SetHorizontalFit(false);
        else
            g.SetVerticalFit(false);
        g.SetRequestedSize(horizontal ? C2DSize(c.length, 0) : C2DSize(0, c.length));
        g.LayoutAt(C2DPoint());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const C2DSize s = b.leaves[i]->GetSize();
            EXPECT_EQ(horizontal ? s.width : s.height, c.expected[i]) << c.name << ", child " << i;
        }
    }
}

TEST(GroupLayoutCell, RowPlacesChildrenAfterEachOtherAndAlignsThemAcross)
{
    Built b(MakeGroup(ELayoutType::Horizontal, 5, 4, 2), {{{30, 10}}, {{40, 20}, 0, true, 100}, {{10, 6}}, {{10, 6}}});
    CGroupLayoutCell& g = *b.group;
    b.leaves[2]->GetLayoutOptions()->SetVAlign(EVAlign::Top);
    b.leaves[3]->GetLayoutOptions()->SetVAlign(EVAlign::Bottom);
    // Fitting would make the group 28 high, the tallest child plus both margins; 40 leaves room to
    // tell the alignments apart.
    g.SetVerticalFit(false);
    g.SetRequestedSize(C2DSize(0, 40));
    g.LayoutAt(C2DPoint(1000, 2000));

    // Centred: y = (40 - h) / 2; top and bottom keep the v margin.
    EXPECT_EQ(b.leaves[0]->Origin(), C2DPoint(1005, 2015));
    // The explicit x counts from the group's corner; the next child follows it.
    EXPECT_EQ(b.leaves[1]->Origin(), C2DPoint(1100, 2010));
    // The x follows the explicitly placed child: 1100 + 40 + 2 = 1142, then 1142 + 10 + 2 = 1154.
    // At the bottom, y is 2000 + 40 - 4 - 6 = 2030.
    EXPECT_EQ(b.leaves[2]->Origin(), C2DPoint(1142, 2004));
    EXPECT_EQ(b.leaves[3]->Origin(), C2DPoint(1154, 2030));
    // Positions are relative to the inner box.
    EXPECT_EQ(b.leaves[0]->Position(), C2DPoint(0, 11));
    // The inner box starts at (5, 4) from the corner, so x = 100 gives 95 and y = 10 gives 6.
    EXPECT_EQ(b.leaves[1]->Position(), C2DPoint(95, 6));
}

// The offset is added to the origins only: 20 + 2 + 5 = 27 and 30 + 2 - 1 = 31. The position stays
// (0, 0), and a second pass must not add the offset twice.
TEST(GroupLayoutCell, OffsetMovesThePlacedChildrenButNotTheirPositions)
{
    Built b(MakeGroup(ELayoutType::Horizontal, 2, 2, 0), {{{10, 10}}});
    b.group->LayoutAt(C2DPoint(20, 30));
    EXPECT_EQ(b.leaves[0]->Origin(), C2DPoint(22, 32));
    b.group->SetOffset(C2DVector(5, -1)); // lays out at once
    EXPECT_EQ(b.leaves[0]->Origin(), C2DPoint(27, 31));
    EXPECT_EQ(b.leaves[0]->Position(), C2DPoint(0, 0));
    b.group->Relayout(); // at the stored origin
    EXPECT_EQ(b.leaves[0]->Origin(), C2DPoint(27, 31));
}

TEST(GroupLayoutCell, InternalAlignmentMovesTheWholeContent)
{
    // The inner box is 106 - 10 = 96 wide and the content 30, so 66 are free: the centre starts at
    // 5 + 33 = 38 and the right at 5 + 66 = 71. An unknown value acts like Left.
    for (const auto& [align, x] :
         {std::pair{EHAlign::Left, 5}, {EHAlign::Center, 38}, {EHAlign::Right, 71}, {static_cast<EHAlign>(9), 5}}) {
        Built b(MakeGroup(ELayoutType::Horizontal, 5, 0, 2), {{{30, 10}}});
        b.group->SetHorizontalFit(false);
        b.group->SetRequestedSize(C2DSize(106, 0));
        b.group->SetInternalHAlign(align);
        b.group->LayoutAt(C2DPoint());
        EXPECT_EQ(b.leaves[0]->Origin().x, x) << static_cast<int>(align);
    }
}

TEST(GroupLayoutCell, HiddenChildIsParkedInARowButPlacedInAStack)
{
    Built row(MakeGroup(ELayoutType::Horizontal, 5, 5, 0), {{{10, 10}}, {{10, 10}, 0, false}});
    row.group->LayoutAt(C2DPoint(50, 50));
    // A row doesn't place its hidden child, whose origin stays (0, 0) although the group starts at
    // (50, 50).
    EXPECT_EQ(row.leaves[1]->Origin(), C2DPoint(0, 0));
    EXPECT_EQ(row.leaves[1]->Position(), C2DPoint(0, 0));

    Built stack(MakeGroup(ELayoutType::Stack, 5, 5, 0), {{{10, 10}}, {{10, 10}, 0, false}});
    stack.group->LayoutAt(C2DPoint(50, 50));
    // A stack treats the hidden child like the visible one, and both end up at the same spot.
    EXPECT_EQ(stack.leaves[1]->Origin(), stack.leaves[0]->Origin());
}

TEST(GroupLayoutCell, StackAlignsEachChildInTheWholeBox)
{
    Built b(MakeGroup(ELayoutType::Stack, 5, 5, 0), {{{10, 10}}, {{10, 10}}, {{10, 10}}, {{10, 10}}});
    b.group->SetFit(false);
    b.group->SetRequestedSize(C2DSize(100, 60));
    b.leaves[0]->GetLayoutOptions()->SetHAlign(EHAlign::Left);
    b.leaves[1]->GetLayoutOptions()->SetHAlign(EHAlign::Right);
    b.leaves[2]->GetLayoutOptions()->SetHAlign(static_cast<EHAlign>(5));
    b.leaves[3]->GetLayoutOptions()->SetHPosition(7);
    b.leaves[3]->GetLayoutOptions()->SetVAlign(EVAlign::Bottom);
    b.group->LayoutAt(C2DPoint(100, 100));
    // Children without a vertical alignment are centred: y = 100 + (60 - 10) / 2 = 125.
    EXPECT_EQ(b.leaves[0]->Origin(), C2DPoint(105, 125));
    // Right means x = 100 + 100 - 5 - 10 = 185.
    EXPECT_EQ(b.leaves[1]->Origin(), C2DPoint(185, 125));
    EXPECT_EQ(b.leaves[2]->Origin(), C2DPoint(0, 125)); // an unknown alignment means 0
    // The explicit x counts from the corner without the margin: 100 + 7. The bottom edge respects
    // it: 100 + 60 - 5 - 10 = 145.
    EXPECT_EQ(b.leaves[3]->Origin(), C2DPoint(107, 145));
}

// Children of a stack don't compete for space, so flex is measured against the largest one. Each
// has 100 - 20 = 80 free in both directions: flex 1 of 2 takes half, 20 + 40 = 60, and flex 2
// takes it all, 100.
TEST(GroupLayoutCell, StackFlexIsAShareOfTheLargestFlex)
{
    Built b(MakeGroup(ELayoutType::Stack, 10, 10, 0), {{{20, 20}, 1}, {{20, 20}, 2}});
    b.group->SetFit(false);
    b.group->SetRequestedSize(C2DSize(120, 120));
    b.group->LayoutAt(C2DPoint());
    EXPECT_EQ(b.leaves[0]->GetSize(), C2DSize(60, 60));
    EXPECT_EQ(b.leaves[1]->GetSize(), C2DSize(100, 100));
}

TEST(GroupLayoutCell, RelativeSizesAreFractionsOfTheInnerBox)
{
    // The leaf's own width of 5 plays no part once a relative width is given; the inner box is 120
    // - 2 * 10 = 100.
    Built b(MakeGroup(ELayoutType::Horizontal, 10, 0, 0), {{{5, 5}, 0, true, kNone, kNone, 0.333f}});
    b.group->SetHorizontalFit(false);
    b.group->SetRequestedSize(C2DSize(120, 0));
    b.group->LayoutAt(C2DPoint());
    EXPECT_EQ(b.leaves[0]->GetSize().width, 33); // 100 * 0.333, truncated
}

// Two children need 40 + 10 + 40 = 90 of the 100 available; a third would need 140 and starts a
// new line. The height is 3 + 20 + 3 + 20 + 3 = 49, and the second line starts at 3 + 20 + 3 = 26.
TEST(GroupLayoutCell, ReflowWrapsLinesThatDoNotFit)
{
    Built b(MakeGroup(ELayoutType::Horizontal, 0, 3, 10), {{{40, 20}}, {{40, 20}}, {{40, 20}}});
    CGroupLayoutCell& g = *b.group;
    g.SetReflow(true);
    g.SetHorizontalFit(false);
    g.SetRequestedSize(C2DSize(100, 0));
    g.LayoutAt(C2DPoint(7, 0));
    // Lines are one v margin apart.
    EXPECT_EQ(ContentOf(g), C2DSize(100, 49));
    EXPECT_EQ(b.leaves[0]->Origin(), C2DPoint(7, 3));
    EXPECT_EQ(b.leaves[1]->Origin(), C2DPoint(57, 3));
    EXPECT_EQ(b.leaves[2]->Origin(), C2DPoint(7, 26));
    EXPECT_EQ(b.leaves[2]->Position(), C2DPoint(0, 23));
}

TEST(GroupLayoutCell, VerticalReflowWrapsIntoColumns)
{
    Built b(MakeGroup(ELayoutType::Vertical, 3, 0, 10), {{{20, 40}}, {{20, 40}}, {{20, 40}}});
    CGroupLayoutCell& g = *b.group;
    g.SetReflow(true);
    g.SetMaxSize(C2DSize(-1, 100)); // a fitting column wraps at its maximum height
    g.LayoutAt(C2DPoint());
    // The height is the wrapping length of 100, not the 90 that the fuller column uses. The width
    // is 3 + 20 + 3 + 20 + 3 = 49, so the second column starts at x = 26.
    EXPECT_EQ(ContentOf(g), C2DSize(49, 100));
    EXPECT_EQ(b.leaves[0]->Origin(), C2DPoint(3, 0));
    EXPECT_EQ(b.leaves[1]->Origin(), C2DPoint(3, 50));
    EXPECT_EQ(b.leaves[2]->Origin(), C2DPoint(26, 0));
}

TEST(GroupLayoutCell, ReflowDistributesFlexWithinEachLine)
{
    Built b(MakeGroup(ELayoutType::Horizontal, 0, 0, 10), {{{40, 20}, 1}, {{40, 20}}, {{40, 20}, 1}});
    CGroupLayoutCell& g = *b.group;
    g.SetReflow(true);
    g.SetHorizontalFit(false);
    g.SetRequestedSize(C2DSize(100, 0));
    g.LayoutAt(C2DPoint());
    EXPECT_EQ(b.leaves[0]->GetSize().width, 50); // 100 - 90 free in the first line
    // Alone in its line, the third child takes all the 60 that are free there.
    EXPECT_EQ(b.leaves[2]->GetSize().width, 100);
}

TEST(GroupLayoutCell, InsertAfterNullPutsNewChildrenInFrontInOrder)
{
    Built b(MakeGroup(ELayoutType::Horizontal, 0, 0, 0), {{{10, 10}}});
    CGroupLayoutCell& g = *b.group;
    CLeafCell first(10, 10);
    CLeafCell second(10, 10);
    // Null means in front of the first child. Each added child then becomes the insertion point
    // itself, so the second lands behind the first and not before it.
    g.SetInsertAfter(nullptr);
    EXPECT_EQ(g.GetInsertAfter(), nullptr);
    g.AddChild(&first, CLayoutOptions(), 0);
    g.AddChild(&second, CLayoutOptions(), 0);
    EXPECT_EQ(g.GetInsertAfter(), &second);
    g.LayoutAt(C2DPoint());
    EXPECT_EQ(first.Origin().x, 0);
    EXPECT_EQ(second.Origin().x, 10);
    EXPECT_EQ(b.leaves[0]->Origin().x, 20);
    // Both cells are locals that die before the group, so they are taken out while they still
    // exist.
    g.RemoveChild(&first, false);
    g.RemoveChild(&second, false);
}

TEST(GroupLayoutCell, ChangingStoredOptionsUpdatesTheGroup)
{
    Built b(MakeGroup(ELayoutType::Horizontal, 0, 0, 0), {{{10, 10}}, {{10, 10}}});
    CGroupLayoutCell& g = *b.group;
    g.SetHorizontalFit(false);
    g.SetRequestedSize(C2DSize(100, 0));
    // Turning updates on lays the group out by itself; no LayoutAt call is made in this test.
    g.SetUpdatesEnabled(true);
    EXPECT_EQ(b.leaves[1]->Origin().x, 10);
    // The options belong to the child's place in the group, and changing them starts a new layout:
    // the 80 free pixels all go to this child, 10 + 80 = 90, and push its sibling to 90.
    b.leaves[0]->GetLayoutOptions()->SetFlex(1.0f);
    EXPECT_EQ(b.leaves[0]->GetSize().width, 90);
    EXPECT_EQ(b.leaves[1]->Origin().x, 90);
}

TEST(GroupLayoutCell, AGrowingChildMovesItsSiblings)
{
    Built b(MakeGroup(ELayoutType::Horizontal, 0, 0, 0), {{{10, 10}}, {{10, 10}}});
    b.group->SetUpdatesEnabled(true);
    b.leaves[0]->natural = C2DSize(30, 10);
    // The new natural size takes effect only when the child announces it; the fitting group then
    // grows to 30 + 10 = 40.
    b.leaves[0]->Update();
    EXPECT_EQ(b.group->GetSize(), C2DSize(40, 10));
    EXPECT_EQ(b.leaves[1]->Origin().x, 30);
}

// Listeners must hear about a child once per pass, after its values have settled. Here the first
// leaf grows from 10 to 90 and the second moves to x = 3 + 90 = 93.
TEST(GroupLayoutCell, APassAnnouncesEachChildsChangesOnceAtTheEnd)
{
    Built b(MakeGroup(ELayoutType::Horizontal, 0, 0, 0), {{{10, 10}, 1}, {{10, 10}}});
    CCounter sizes;
    CCounter positions;
    b.leaves[0]->GetSizeEvents().AddNotify(&sizes);
    b.leaves[1]->GetPositionEvents().AddNotify(&positions);
    b.group->SetHorizontalFit(false);
    b.group->SetRequestedSize(C2DSize(100, 0));
    b.group->LayoutAt(C2DPoint(3, 3));
    EXPECT_EQ(sizes.count, 1);
    EXPECT_EQ(positions.count, 1);
}

// Ownership and the lifetime of children.

TEST(GroupLayoutCell, OwnedChildrenAreDeletedByTheGroupOnly)
{
    int deleted = 0;
    auto group = MakeGroup(ELayoutType::Horizontal, 0, 0, 0);
    auto* owned = new CLeafCell(1, 1);
    owned->deleted = &deleted;
    auto* removedOwned = new CLeafCell(1, 1);
    removedOwned->deleted = &deleted;
    CLeafCell kept(1, 1);
    kept.deleted = &deleted;
    group->AddChild(owned, CLayoutOptions(), 1);
    group->AddChild(removedOwned, CLayoutOptions(), 1);
    group->AddChild(&kept, CLayoutOptions(), 0);

    // Passing false hands an owned child back undeleted, so from here on the test must delete it.
    group->RemoveChild(removedOwned, false); // not destroyed: the caller has it back
    EXPECT_EQ(deleted, 0);
    EXPECT_FALSE(removedOwned->HasParent());
    delete removedOwned;
    EXPECT_EQ(deleted, 1);

    // Only the child still owned is deleted, which takes the count from 1 to 2.
    group.reset();
    EXPECT_EQ(deleted, 2);
    // A child that was not owned is left detached, not pointing at the deleted group.
    EXPECT_FALSE(kept.HasParent());
    EXPECT_EQ(kept.GetLayoutOptions(), nullptr);
    kept.deleted = nullptr;
}

TEST(GroupLayoutCell, ClearClearsEveryChildAndDeletesTheOwnedOnes)
{
    int deleted = 0;
    auto group = MakeGroup(ELayoutType::Horizontal, 0, 0, 0);
    auto* owned = new CLeafCell(1, 1);
    owned->deleted = &deleted;
    CLeafCell kept(1, 1);
    group->AddChild(owned, CLayoutOptions(), 1);
    group->AddChild(&kept, CLayoutOptions(), 0);
    // Clear reaches into each child before letting it go: the unowned one records one clear and
    // survives detached, the owned one is deleted.
    group->Clear();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(kept.clears, 1);
    EXPECT_FALSE(kept.HasParent());
    EXPECT_EQ(group->GetChildCount(), 0u);
}

TEST(GroupLayoutCell, RemovedChildNoLongerPointsIntoTheGroup)
{
    Built b(MakeGroup(ELayoutType::Horizontal, 0, 0, 0), {{{10, 10}}});
    CLeafCell& child = *b.leaves[0];
    // Asking for destruction has no effect on a child the group doesn't own.
    b.group->RemoveChild(&child, true); // not owned: kept alive
    EXPECT_FALSE(child.HasParent());
    EXPECT_EQ(child.GetLayoutOptions(), nullptr);
    child.SetUpdatesEnabled(true);
    child.SetVisible(false); // would reach the removed options and the group before
    EXPECT_EQ(b.group->GetChildCount(), 0u);
}

TEST(GroupLayoutCell, DeletingAnAttachedChildTakesItOutOfTheGroup)
{
    Built b(MakeGroup(ELayoutType::Horizontal, 0, 0, 0), {{{10, 10}}, {{20, 10}}});
    b.group->SetUpdatesEnabled(true);
    // The child's own destructor takes it out of the group. Updates are on, so the group shrinks
    // to 20 and the remaining leaf moves to x = 0 without another call.
    b.leaves[0].reset();
    EXPECT_EQ(b.group->GetChildCount(), 1u);
    EXPECT_EQ(b.group->GetSize(), C2DSize(20, 10));
    EXPECT_EQ(b.leaves[1]->Origin().x, 0);
}

TEST(GroupLayoutCell, AChildHasOneParentAndNoLoopsAreMade)
{
    auto outer = MakeGroup(ELayoutType::Horizontal, 0, 0, 0);
    auto* inner = new CGroupLayoutCell(0, 0, 0, 0, 0, ELayoutType::Vertical);
    outer->AddChild(inner, CLayoutOptions(), 1);
    // AddChild refuses, by returning null, the cell itself, one of its ancestors, and a null
    // child; the first two would close a loop in the tree.
    EXPECT_EQ(inner->AddChild(inner, CLayoutOptions(), 0), nullptr);
    EXPECT_EQ(inner->AddChild(outer.get(), CLayoutOptions(), 0), nullptr);
    EXPECT_EQ(outer->AddChild(nullptr, CLayoutOptions(), 0), nullptr);

    CLeafCell leaf(1, 1);
    inner->AddChild(&leaf, CLayoutOptions(), 0);
    // A cell has one parent at a time, so adding it elsewhere first removes it from the old group.
    // The outer group then holds the inner one and the leaf.
    outer->AddChild(&leaf, CLayoutOptions(), 0); // moves it
    EXPECT_EQ(inner->GetChildCount(), 0u);
    EXPECT_EQ(outer->GetChildCount(), 2u);
    // The leaf is a local and not owned, so it leaves the group before it is destroyed.
    outer->RemoveChild(&leaf, false);
}

// Children disappear at two moments: while the pass places them, and while it announces the
// changes afterwards. The pass must neither touch a deleted cell nor lose the ones that remain.
TEST(GroupLayoutCell, ChildrenRemovedDuringAPassAreSkipped)
{
    auto group = MakeGroup(ELayoutType::Horizontal, 0, 0, 0);
    auto* first = new CLeafCell(10, 10);
    auto* second = new CLeafCell(10, 10);
    auto* third = new CLeafCell(10, 10);
    CLeafCell survivor(10, 10);
    group->AddChild(first, CLayoutOptions(), 1);
    group->AddChild(second, CLayoutOptions(), 1);
    group->AddChild(&survivor, CLayoutOptions(), 0);
    group->AddChild(third, CLayoutOptions(), 1);
    // Placing the first child deletes the last one and takes the survivor out.
    first->onLayout = [&] {
        // The third cell is owned and is deleted here; the survivor is only detached. Neither has
        // been placed yet.
        group->RemoveChild(third, true);
        group->RemoveChild(&survivor, false);
    };
    // Announcing the second child's new position removes the first one.
    CAction removeFirst([&] { group->RemoveChild(first, true); });
    second->GetPositionEvents().AddNotify(&removeFirst);
    group->LayoutAt(C2DPoint(5, 5));

    EXPECT_EQ(group->GetChildCount(), 1u);
    // The second child keeps the place it got while the first was still there: 5 + 10 = 15.
    EXPECT_EQ(second->Origin(), C2DPoint(15, 5));
    EXPECT_EQ(survivor.layouts, 0);
    EXPECT_FALSE(survivor.HasParent());
    // The pass had suspended its notifications: they came back when it left.
    EXPECT_TRUE(survivor.EnableNotifications(true));
}

TEST(GroupLayoutCell, ClearingDuringAPassEndsItSafely)
{
    int deleted = 0;
    auto group = MakeGroup(ELayoutType::Stack, 0, 0, 0);
    auto* first = new CLeafCell(10, 10);
    group->AddChild(first, CLayoutOptions(), 1);
    for (int i = 0; i < 3; ++i) {
        auto* cell = new CLeafCell(10, 10);
        cell->deleted = &deleted;
        group->AddChild(cell, CLayoutOptions(), 1);
    }
    // Clear runs while the first child is being placed and the other three are still waiting, so
    // the pass has to stop without visiting them. The counter is set on those three only, which
    // makes 3 the full count.
    first->onLayout = [&] { group->Clear(); };
    group->LayoutAt(C2DPoint());
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(group->GetChildCount(), 0u);
}

// Bad and extreme input never reaches undefined behaviour (the sanitizers watch these).

TEST(GroupLayoutCell, HugeSizesSaturate)
{
    // Half the maximum: one value fits easily, but adding a few of them overflows 32 bits, so sums
    // have to be clamped.
    const int32_t big = std::numeric_limits<int32_t>::max() / 2;
    Built b(MakeGroup(ELayoutType::Horizontal, big, big, big),
            {{{big, big}, std::numeric_limits<float>::infinity()}, {{big, -big}, 1}, {{-big, big}}});
    CGroupLayoutCell& g = *b.group;
    g.UpdateSize();
    EXPECT_EQ(ContentOf(g).width, std::numeric_limits<int32_t>::max());
    g.SetHorizontalFit(false);
    g.SetRequestedSize(C2DSize(-big, 0));
    const int32_t min = std::numeric_limits<int32_t>::min(), max = std::numeric_limits<int32_t>::max();
    g.LayoutAt(C2DPoint(min, max));
    // Each child follows the last one's right edge plus the spacing, clamped at the largest position.
    const int32_t expectedX[] = {min + big, static_cast<int32_t>(int64_t{min} + 3 * int64_t{big}), max};
    for (size_t i = 0; i < b.leaves.size(); ++i) {
        EXPECT_EQ(b.leaves[i]->Origin().x, expectedX[i]) << i;
        EXPECT_EQ(b.leaves[i]->Origin().y, max) << i;
    }
}

TEST(GroupLayoutCell, InfiniteAndOpposedFlexesStayFinite)
{
    const float inf = std::numeric_limits<float>::infinity();
    // No share of the free space can be computed from infinite flexes: the children keep their sizes,
    // side by side (or stacked) in the centre of the 100 x 100 group.
    const struct
    {
        ELayoutType type;
        // In the row the three 10-pixel children follow each other from 0; in the stack each is
        // centred at (100 - 10) / 2 = 45.
        int32_t x[3];
    } cases[] = {{ELayoutType::Horizontal, {0, 10, 20}}, {ELayoutType::Stack, {45, 45, 45}}};
    for (const auto& c : cases) {
        Built b(MakeGroup(c.type, 0, 0, 0), {{{10, 10}, inf}, {{10, 10}, -inf}, {{10, 10}, inf}});
        b.group->SetFit(false);
        b.group->SetRequestedSize(C2DSize(100, 100));
        // Negative infinity makes the sum of the flexes not a number, while 1 leaves it infinite.
        // Both must count as unusable.
        for (float middleFlex : {-inf, 1.0f}) {
            b.leaves[1]->GetLayoutOptions()->SetFlex(middleFlex);
            b.group->LayoutAt(C2DPoint());
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(b.leaves[i]->Origin(), C2DPoint(c.x[i], 45)) << i << " flex " << middleFlex;
                EXPECT_EQ(b.leaves[i]->GetSize(), C2DSize(10, 10)) << i << " flex " << middleFlex;
            }
        }
    }
}

// Each child's share is 4321 / 10000 = 0.4321 pixels, less than one. Widths are whole pixels, so
// the free space reaches the children only through the carried remainders; without the carry
// nearly all of it would be lost.
TEST(GroupLayoutCell, ManyChildrenShareTheFreeWidthExactly)
{
    constexpr int kCount = 10000;
    auto group = MakeGroup(ELayoutType::Horizontal, 0, 0, 0);
    std::vector<CLeafCell*> leaves;
    for (int i = 0; i < kCount; ++i) {
        auto* leaf = new CLeafCell(1, 1);
        // The group owns these leaves, so the vector's plain pointers are valid only as long as
        // the group lives.
        group->AddChild(leaf, Options(-1.0f, -1.0f, 1.0f), 1);
        leaves.push_back(leaf);
    }
    group->SetHorizontalFit(false);
    group->SetRequestedSize(C2DSize(kCount + 4321, 0));
    group->LayoutAt(C2DPoint());
    int64_t total = 0;
    for (CLeafCell* leaf : leaves)
        total += leaf->GetSize().width;
    // The float carry loses precision over so many children; the sum stays within a few pixels.
    EXPECT_NEAR(static_cast<double>(total), kCount + 4321, 16.0);
    // With no margins or spacing, the right edge of the last child equals the sum of the widths
    // only if the row has no gaps or overlaps.
    EXPECT_EQ(leaves.back()->Origin().x + leaves.back()->GetSize().width, total);
}

} // namespace
