/*
 * Builds small trees of light widgets in memory and checks how the tree keeps its list, ownership,
 * focus, invalidation, visibility and events. Most tests change a widget, then compare what
 * reached the two doubles at the top: the host's recorded rectangles and the input manager's
 * designations. Adding, moving and hiding widgets record rectangles too, so tests clear the record
 * just before the call they measure. Children made by the fixture's helper are borrowed, so the
 * test decides when they die; owned ones come from a bare new and are handed to the tree. Mouse
 * and keyboard events are fed straight into a widget's targets, without a window.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "Common/Pellit/GUI/Win32Event.h"
#include "Common/Pellit/Graphics/Cursor.h"
#include "LightWidgetDoubles.h"
#include "Platform/User/WinUser.h"
#include "Support/CountingNotify.h"

namespace {

using namespace GUITest;
using Pellit::Core::C2DPoint;
using Pellit::Core::C2DRectangle;
using Pellit::Core::C2DSize;
using Pellit::Core::C2DVector;
using Pellit::GUI::ILightWidget;
using Pellit::GUI::IWidgetBase;

using CCounter = ZMTest::CCountingNotify;

// A root of 100 x 100 attached to a recording host and an input manager.
class LightWidgetTree : public ::testing::Test
{
protected:
    // The recording host counts itself as visible, so widgets below the root are shown from the
    // start and their invalidations are recorded.
    LightWidgetTree() { root.SetHost(&host, &manager); }

    // A child of the root at rect, borrowed by the tree (the test owns it).
    std::unique_ptr<CTestLight> Child(C2DRectangle rect, ILightWidget* parent = nullptr)
    {
        // The caller has to hold on to the result: destroying a child takes it out of its parent,
        // so a discarded pointer would leave the tree without it.
        auto child = std::make_unique<CTestLight>(rect);
        (parent ? parent : &root)->AddChild(child.get(), false);
        return child;
    }

    // Host and manager are declared before the root, so they are destroyed after it and the root's
    // destructor can still reach them.
    CRecordingHost host;
    CTestInputManager manager;
    CTestLight root{C2DRectangle(0, 0, 100, 100)};
};

// The owned flag of the last add wins, here false after true, so the removal answers false and the
// unique_ptr remains the sole owner.
TEST_F(LightWidgetTree, AddingTwiceKeepsOneEntryAndChangesOnlyTheOwnedFlag)
{
    auto child = std::make_unique<CTestLight>(C2DRectangle(10, 20, 5, 5));
    root.AddChild(child.get(), true);
    // Exactly one rectangle is expected here, so attaching the root to its host must not have
    // recorded any.
    ASSERT_EQ(host.rects.size(), 1u);
    EXPECT_EQ(host.rects[0], C2DRectangle(10, 20, 5, 5));

    root.AddChild(child.get(), false);
    // Also through the child's side.
    child->SetParent(&root, false);
    EXPECT_EQ(ChildrenOf(root), std::vector<ILightWidget*>{child.get()});
    EXPECT_EQ(host.rects.size(), 1u);
    EXPECT_EQ(child->GetParent(), &root);

    EXPECT_FALSE(root.RemoveChild(child.get()));
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_TRUE(ChildrenOf(root).empty());
    // The removal repaints the area the child leaves, which makes the second rectangle; the
    // repeated adds contributed none.
    EXPECT_EQ(host.rects.size(), 2u);

    CTestLight stranger;
    // False therefore means either "borrowed" or "not a child of this widget"; a caller can't tell
    // the two apart from the answer.
    EXPECT_FALSE(root.RemoveChild(&stranger));
    EXPECT_EQ(host.rects.size(), 2u);
}

TEST_F(LightWidgetTree, RemoveAnswersTheOwnedFlagAndAMoveLeavesTheFormerParent)
{
    auto* owned = new CTestLight(C2DRectangle(0, 0, 5, 5));
    root.AddChild(owned, true);
    // True hands the duty to delete back to the caller, which is why the pointer goes into a
    // unique_ptr right after.
    EXPECT_TRUE(root.RemoveChild(owned));
    std::unique_ptr<CTestLight> keep(owned);

    auto a = Child(C2DRectangle(0, 0, 50, 50));
    auto b = Child(C2DRectangle(50, 0, 50, 50));
    b->AddChild(keep.get(), false);
    // There is no RemoveChild in between: adding to a second parent has to take the widget out of
    // the first one's list by itself.
    a->AddChild(keep.get(), false);
    EXPECT_TRUE(ChildrenOf(*b).empty());
    EXPECT_EQ(ChildrenOf(*a), std::vector<ILightWidget*>{keep.get()});
    EXPECT_EQ(keep->GetParent(), a.get());
}

// A widget under itself or under one of its descendants would loop every walk up the tree.
TEST_F(LightWidgetTree, NoLoopsAreMade)
{
    auto a = Child(C2DRectangle(0, 0, 50, 50));
    auto b = Child(C2DRectangle(0, 0, 10, 10), a.get());
    // Four attempts, each to be ignored without a trace: the root under itself, a under its child
    // b, the same through SetParent, and the root under its grandchild.
    root.AddChild(&root, false);
    b->AddChild(a.get(), false);
    a->SetParent(b.get(), false);
    b->AddChild(&root, false);
    EXPECT_EQ(a->GetParent(), &root);
    EXPECT_EQ(b->GetParent(), a.get());
    EXPECT_TRUE(ChildrenOf(*b).empty());
    EXPECT_EQ(root.GetParent(), nullptr);
    EXPECT_EQ(root.GetHostWidget(), &host);
}

TEST_F(LightWidgetTree, IteratorsSurviveChangesToTheList)
{
    auto a = Child(C2DRectangle(0, 0, 10, 10));
    auto b = Child(C2DRectangle(10, 0, 10, 10));
    auto c = Child(C2DRectangle(20, 0, 10, 10));
    CTestLight late;

    std::vector<ILightWidget*> seen;
    std::unique_ptr<Pellit::Containers::I2WaysIterator<ILightWidget>> it(root.CreateChildIterator());
    // A new iterator stands on no element; First or Last has to be called before GetCurrent.
    EXPECT_TRUE(it->IsDone());
    for (it->First(); !it->IsDone(); it->Next()) {
        ILightWidget* current = &it->GetCurrent();
        seen.push_back(current);
        if (current == a.get()) {
            // The current one moves to the top, the next one leaves, a new one comes.
            a->BringToFront();
            // The list goes from a, b, c to b, c, a, then c, a, and ends as c, a, late. The walk
            // still goes on with c, and visits neither a again nor the newcomer.
            root.RemoveChild(b.get());
            root.AddChild(&late, false);
        }
    }
    EXPECT_EQ(seen, (std::vector<ILightWidget*>{a.get(), c.get()}));
    EXPECT_EQ(ChildrenOf(root), (std::vector<ILightWidget*>{c.get(), a.get(), &late}));

    seen.clear();
    // Last starts a new walk over the list as it is now: late, a, c from the top. Destroying a
    // while the iterator stands on late must make Previous skip to c and not touch the dead
    // widget.
    for (it->Last(); !it->IsDone(); it->Previous()) {
        seen.push_back(&it->GetCurrent());
        if (&it->GetCurrent() == &late)
            a.reset();
    }
    EXPECT_EQ(seen, (std::vector<ILightWidget*>{&late, c.get()}));
}

TEST_F(LightWidgetTree, DestroyingAParentDestroysOwnedChildrenAndFreesBorrowedOnes)
{
    bool ownedGone = false;
    bool grandchildGone = false;
    // Owned by the root, yet deleted directly below: its destructor has to leave the root's list,
    // or the root would delete it a second time.
    auto* parent = new CTestLight(C2DRectangle(0, 0, 50, 50));
    root.AddChild(parent, true);
    auto* owned = new CTestLight(C2DRectangle(0, 0, 10, 10), &ownedGone);
    parent->AddChild(owned, true);
    owned->AddChild(new CTestLight(C2DRectangle(0, 0, 5, 5), &grandchildGone), true);
    auto borrowed = Child(C2DRectangle(10, 10, 10, 10), parent);
    auto borrowedKid = Child(C2DRectangle(0, 0, 5, 5), borrowed.get());
    // The focus sits two levels below the widget to be deleted, on a part of the tree that
    // survives, so clearing it takes a walk through the borrowed subtree.
    borrowedKid->SetFocus(true);
    ASSERT_EQ(manager.focused, borrowedKid.get());

    delete parent;
    EXPECT_TRUE(ownedGone);
    EXPECT_TRUE(grandchildGone);
    EXPECT_TRUE(ChildrenOf(root).empty());
    EXPECT_EQ(borrowed->GetParent(), nullptr);
    EXPECT_EQ(borrowed->GetHostWidget(), nullptr);
    // The subtree that survived left no designation behind.
    EXPECT_EQ(manager.focused, nullptr);
    // The borrowed widget loses its parent and with it the host, but keeps its own children.
    EXPECT_EQ(ChildrenOf(*borrowed), std::vector<ILightWidget*>{borrowedKid.get()});
    EXPECT_FALSE(borrowed->IsShown());
}

TEST_F(LightWidgetTree, ADestroyedChildLeavesItsParentAndTheInputManager)
{
    auto a = Child(C2DRectangle(0, 0, 10, 10));
    auto b = Child(C2DRectangle(10, 0, 10, 10));
    b->SetFocus(true);
    manager.SetCapture(b.get());
    // Kept for comparing addresses alone; the widget behind it is dead by the time it is compared.
    ILightWidget* gone = b.get();
    b.reset();
    EXPECT_EQ(ChildrenOf(root), std::vector<ILightWidget*>{a.get()});
    EXPECT_EQ(manager.focused, nullptr);
    EXPECT_EQ(manager.captured, nullptr);
    EXPECT_EQ(manager.forgotten.back(), gone);

    root.RemoveAllChildren();
    EXPECT_EQ(a->GetParent(), nullptr);
}

TEST_F(LightWidgetTree, RemoveAllChildrenInvalidatesEachAndDestroysTheOwned)
{
    bool gone = false;
    root.AddChild(new CTestLight(C2DRectangle(1, 2, 3, 4), &gone), true);
    auto kept = Child(C2DRectangle(5, 6, 7, 8));
    // Both adds recorded a rectangle of their own, which would otherwise come before those of the
    // removal.
    host.rects.clear();
    root.RemoveAllChildren();
    EXPECT_TRUE(gone);
    // One rectangle per child in list order, whether the child was owned or borrowed.
    EXPECT_EQ(host.rects, (std::vector<C2DRectangle>{C2DRectangle(1, 2, 3, 4), C2DRectangle(5, 6, 7, 8)}));
    EXPECT_EQ(kept->GetParent(), nullptr);
}

TEST_F(LightWidgetTree, SetHostAndSetParentForgetAndNeverCarryTheHost)
{
    auto a = Child(C2DRectangle(0, 0, 10, 10));
    a->SetFocus(true);
    // The parent stays the same, yet the focus is dropped: SetParent makes the input manager
    // forget the widget even when the tree doesn't change.
    a->SetParent(&root, false);
    EXPECT_EQ(manager.focused, nullptr);
    EXPECT_EQ(a->GetParent(), &root);
    EXPECT_EQ(a->GetHostWidget(), &host);

    CRecordingHost other;
    CTestInputManager otherManager;
    // A host of its own makes the widget a root, so it leaves its former parent. Adding it back
    // under the root must drop that host again: host and manager then come from the root.
    a->SetHost(&other, &otherManager);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_TRUE(ChildrenOf(root).empty());
    EXPECT_EQ(a->GetInputManager(), &otherManager);
    root.AddChild(a.get(), false);
    EXPECT_EQ(a->GetHostWidget(), &host);
    EXPECT_EQ(a->GetInputManager(), &manager);
}

TEST_F(LightWidgetTree, InvalidationClimbsInParentCoordinatesClippedByTheParent)
{
    auto panel = Child(C2DRectangle(20, 30, 40, 40));
    auto inner = Child(C2DRectangle(30, 30, 20, 20), panel.get());
    host.rects.clear();

    // In the panel this is (30, 30, 20, 20); the panel's 40 x 40 cuts it to (30, 30, 10, 10), and
    // the panel's origin (20, 30) shifts that to (50, 60, 10, 10).
    inner->InvalidateRect(C2DRectangle(0, 0, 20, 20));
    // Only (30, 30, 10, 10) of the inner widget lies inside the panel.
    ASSERT_EQ(host.rects.size(), 1u);
    EXPECT_EQ(host.rects[0], C2DRectangle(50, 60, 10, 10));

    // The root's own position is not added on the way to the host.
    root.SetPosition(C2DPoint(7, 7));
    host.rects.clear();
    inner->InvalidateRect(C2DRectangle(0, 0, 2, 2));
    EXPECT_EQ(host.rects, std::vector<C2DRectangle>{C2DRectangle(50, 60, 2, 2)});
}

TEST_F(LightWidgetTree, NothingIsInvalidatedForEmptyRectanglesOrHiddenWidgets)
{
    auto a = Child(C2DRectangle(0, 0, 10, 10));
    CCounter redraws;
    a->GetRedrawEvents().AddNotify(&redraws);
    host.rects.clear();
    // A zero width and a negative width both count as empty.
    a->InvalidateRect(C2DRectangle(0, 0, 0, 5));
    a->InvalidateRect(C2DRectangle(0, 0, -5, 5));
    EXPECT_TRUE(host.rects.empty());
    root.SetVisible(false);
    // Hiding the root may record its old area; what counts is that the child's call after it adds
    // nothing and raises no redraw event.
    host.rects.clear();
    a->InvalidateRect(C2DRectangle(0, 0, 5, 5));
    EXPECT_TRUE(host.rects.empty());
    EXPECT_EQ(redraws.count, 0);

    // With neither parent nor host the call has nowhere to climb to and must simply return.
    CTestLight detached;
    detached.InvalidateAll();
    EXPECT_FALSE(detached.IsShown());
}

TEST_F(LightWidgetTree, OpaqueSiblingsAboveNarrowTheRectangleByOneCut)
{
    // The lower sibling covers rows 0 to 40 and the cover rows 20 to 40, so one rectangle, rows 0
    // to 20, is left to repaint.
    auto below = Child(C2DRectangle(0, 0, 40, 40));
    auto cover = Child(C2DRectangle(0, 20, 40, 20));
    host.rects.clear();
    below->InvalidateAll();
    EXPECT_EQ(host.rects, std::vector<C2DRectangle>{C2DRectangle(0, 0, 40, 20)});

    // Covering the middle only would leave two pieces: the whole rectangle goes.
    cover->SetPosition(C2DPoint(0, 10));
    // The size is set on the graphics and not through the widget, so the widget has to learn of it
    // from its graphics. The cover now takes rows 10 to 20 and leaves pieces above and below.
    cover->graphics.SetSize(C2DSize(40, 10));
    host.rects.clear();
    below->InvalidateAll();
    EXPECT_EQ(host.rects, std::vector<C2DRectangle>{C2DRectangle(0, 0, 40, 40)});

    // Siblings below, hidden siblings and layered ones do not cover.
    cover->SetVisible(false);
    auto layered = Child(C2DRectangle(0, 0, 40, 40));
    layered->SetOpacity(0.5f);
    host.rects.clear();
    below->InvalidateAll();
    EXPECT_EQ(host.rects, std::vector<C2DRectangle>{C2DRectangle(0, 0, 40, 40)});
    host.rects.clear();
    // Here the upper widget is invalidated: the opaque sibling beneath it must not cut anything
    // away.
    layered->InvalidateRect(C2DRectangle(0, 0, 40, 40));
    EXPECT_EQ(host.rects, std::vector<C2DRectangle>{C2DRectangle(0, 0, 40, 40)});

    // The opaque child of a layered sibling does, in the sibling's coordinates.
    layered->SetPosition(C2DPoint(0, 10));
    // At (0, 0, 40, 30) in a sibling placed at (0, 10), the child covers rows 10 to 40 of the
    // root, which leaves rows 0 to 10.
    auto opaqueKid = Child(C2DRectangle(0, 0, 40, 30), layered.get());
    host.rects.clear();
    below->InvalidateAll();
    EXPECT_EQ(host.rects, std::vector<C2DRectangle>{C2DRectangle(0, 0, 40, 10)});
}

// Each invalidation reads what the previous ones learnt of the siblings above; every change of theirs in
// between must show in the next one.
TEST_F(LightWidgetTree, ChangesOfTheSiblingsAboveReachTheNextInvalidation)
{
    using Rects = std::vector<C2DRectangle>;
    auto below = Child(C2DRectangle(0, 0, 40, 40));
    auto cover = Child(C2DRectangle(50, 50, 40, 20));
    auto layered = Child(C2DRectangle(0, 0, 40, 40));
    layered->SetOpacity(0.5f);
    // It starts at row 50 of a parent 40 high, so it is clipped away entirely and covers nothing
    // until a later step moves it.
    auto kid = Child(C2DRectangle(0, 50, 40, 30), layered.get());
    std::unique_ptr<CTestLight> added;
    const C2DRectangle whole(0, 0, 40, 40);
    struct Step
    {
        const char* change;
        std::function<void()> apply;
        Rects expected;
    };
    // The steps run on one tree and each starts from the state the one before left, so their order
    // is part of the expected values.
    const std::vector<Step> steps = {
        {"as made", [] {}, Rects{whole}},
        {"moved over the top", [&] { cover->SetPosition(C2DPoint(0, 0)); }, Rects{C2DRectangle(0, 20, 40, 20)}},
        {"emptied and moved down",
         [&] {
             // An empty cover must hide nothing. The position set here matters to the next step
             // too: 40 x 30 at row 10 covers rows 10 to 40 and leaves the first ten.
             cover->graphics.SetSize(C2DSize(0, 0));
             cover->SetPosition(C2DPoint(0, 10));
         },
         Rects{whole}},
        {"grown from nothing", [&] { cover->SetSize(C2DSize(40, 30)); }, Rects{C2DRectangle(0, 0, 40, 10)}},
        {"the lower one raised", [&] { below->BringToFront(); }, Rects{whole}},
        {"the others raised again",
         [&] {
             // Raising the lower one gave the order cover, layered, below. Raising these two in
             // turn restores below, cover, layered, so the cover cuts again.
             cover->BringToFront();
             layered->BringToFront();
         },
         Rects{C2DRectangle(0, 0, 40, 10)}},
        {"the cover removed", [&] { root.RemoveChild(cover.get()); }, Rects{whole}},
        {"a new child over the left half", [&] { added = Child(C2DRectangle(0, 0, 20, 40)); },
         Rects{C2DRectangle(20, 0, 20, 40)}},
        {"the new child destroyed", [&] { added.reset(); }, Rects{whole}},
        {"a layered sibling's child moved over the top", [&] { kid->SetPosition(C2DPoint(0, 0)); },
         Rects{C2DRectangle(0, 30, 40, 10)}},
        {"the layered sibling moved down", [&] { layered->SetPosition(C2DPoint(0, 20)); },
         Rects{C2DRectangle(0, 0, 40, 20)}},
        {"covering everything",
         [&] {
             // Of the child's 60 rows the layered parent lets 40 through, which is just enough to
             // cover the whole lower widget, so no rectangle at all is expected.
             kid->SetSize(C2DSize(40, 60));
             layered->SetPosition(C2DPoint(0, 0));
         },
         Rects{}},
    };
    for (const Step& step : steps) {
        step.apply();
        // The change itself records rectangles; clearing after it leaves those of the one
        // invalidation under test.
        host.rects.clear();
        below->InvalidateAll();
        EXPECT_EQ(host.rects, step.expected) << step.change;
    }
}

TEST_F(LightWidgetTree, VisibilityReachesTheSubtree)
{
    auto panel = Child(C2DRectangle(0, 0, 50, 50));
    auto kid = Child(C2DRectangle(0, 0, 10, 10), panel.get());
    CCounter kidShown, panelVisible;
    kid->GetShownEvents().AddNotify(&kidShown);
    panel->GetVisibleEvents().AddNotify(&panelVisible);
    EXPECT_TRUE(kid->IsShown());

    host.rects.clear();
    panel->SetVisible(false);
    // The second call changes nothing, so it raises no event and adds no rectangle.
    panel->SetVisible(false);
    EXPECT_EQ(panelVisible.count, 1);
    // The kid's own visible flag stays set; its shown event comes from the ancestor being hidden.
    EXPECT_EQ(kidShown.count, 1);
    EXPECT_TRUE(kid->IsVisible());
    EXPECT_FALSE(kid->IsShown());
    // Hidden: the old area is repainted once, and nothing of the subtree any more.
    EXPECT_EQ(host.rects, std::vector<C2DRectangle>{C2DRectangle(0, 0, 50, 50)});
    kid->SetPosition(C2DPoint(5, 5));
    EXPECT_EQ(host.rects.size(), 1u);

    panel->SetVisible(true);
    EXPECT_TRUE(kid->IsShown());
    EXPECT_EQ(kidShown.count, 2);
    // A bare assignment that tells nobody, so IsShown has to ask the host at the time of the call
    // and can't rely on a remembered answer.
    host.visible = false;
    EXPECT_FALSE(kid->IsShown());
}

TEST_F(LightWidgetTree, PositionMovesTheDrawnAreaAndReachesTheSubtree)
{
    auto panel = Child(C2DRectangle(10, 10, 50, 50));
    auto kid = Child(C2DRectangle(3, 4, 10, 10), panel.get());
    CCounter kidMoved;
    kid->GetPositionInHostEvents().AddNotify(&kidMoved);
    host.rects.clear();
    // A move repaints the old area, then the new one. The zero move after it must record nothing
    // and notify nobody.
    panel->MoveBy(C2DVector(5, 0));
    panel->MoveBy(C2DVector(0, 0));
    EXPECT_EQ(host.rects, (std::vector<C2DRectangle>{C2DRectangle(10, 10, 50, 50), C2DRectangle(15, 10, 50, 50)}));
    EXPECT_EQ(kidMoved.count, 1);
    C2DPoint p;
    // The origins add up along the way: 10 + 5 + 3 = 18 across and 10 + 4 = 14 down.
    EXPECT_EQ(kid->GetPositionInHost(p), C2DPoint(18, 14));
    // Unlike in invalidation, the root's own position counts here, so x becomes 100 + 18 = 118.
    root.SetPosition(C2DPoint(100, 0));
    EXPECT_EQ(kid->GetPositionInHost(p), C2DPoint(118, 14));
}

TEST_F(LightWidgetTree, GraphicsChangesAreInvalidatedInTheWidget)
{
    auto a = Child(C2DRectangle(10, 10, 20, 20));
    host.rects.clear();
    a->graphics.Changed();
    EXPECT_EQ(host.rects, std::vector<C2DRectangle>{C2DRectangle(10, 10, 20, 20)});

    // A shrinking picture repaints the old and the new area.
    CCounter sized;
    a->GetSizeEvents().AddNotify(&sized);
    host.rects.clear();
    // One resize gives two rectangles, old size first, but a single size event.
    a->SetSize(C2DSize(5, 5));
    EXPECT_EQ(host.rects, (std::vector<C2DRectangle>{C2DRectangle(10, 10, 20, 20), C2DRectangle(10, 10, 5, 5)}));
    EXPECT_EQ(a->GetSize(), C2DSize(5, 5));
    EXPECT_EQ(sized.count, 1);
}

TEST_F(LightWidgetTree, StateFollowsEnableHoverAndFocus)
{
    auto a = Child(C2DRectangle(0, 0, 10, 10));
    Pellit::GUI::CWin32NativeEvent native(nullptr, WM_MOUSEMOVE, 0, 0);
    Pellit::GUI::CWin32MouseEvent mouse(native);
    Pellit::GUI::Private::CEvent plain(native);
    CCounter states;
    a->GetState().GetValueChangedEventProvider().AddNotify(&states);

    a->SetEnabled(false);
    // The mouse enters while the widget is disabled: the state stays disabled, but the hover is
    // remembered and shows as soon as the widget is enabled again.
    a->GetMouseTarget().OnEnter(mouse);
    EXPECT_EQ(a->GetState().GetValue(), IWidgetBase::StateDisabled);
    a->SetEnabled(true);
    EXPECT_EQ(a->GetState().GetValue(), IWidgetBase::StateMouseOver);

    a->SetFocus(true);
    // The test's input manager just stores the focused widget and sends no events, so the keyboard
    // notification is delivered by hand.
    a->GetKeyboardTarget().OnSetFocus(plain);
    // Mouse over outranks focus, so gaining the focus doesn't change the state; the focus shows
    // once the mouse has left.
    EXPECT_EQ(a->GetState().GetValue(), IWidgetBase::StateMouseOver);
    a->GetMouseTarget().OnLeave(plain);
    EXPECT_EQ(a->GetState().GetValue(), IWidgetBase::StateFocused);
    EXPECT_FALSE(a->IsMouseOver());
    a->SetFocus(false);
    a->GetKeyboardTarget().OnKillFocus(plain);
    EXPECT_EQ(a->GetState().GetValue(), IWidgetBase::StateNormal);
    // Disabled, mouse over, focused, normal: each change notified once.
    EXPECT_EQ(states.count, 4);
}

TEST_F(LightWidgetTree, MouseEventsReachTheHandlerThenTheListenersAndPressesTakeTheFocus)
{
    class CHandler : public Pellit::GUI::CMouseTarget
    {
    public:
        // Handler and listener write to one vector, the handler 1 or 2 and the listener 10, so
        // that their relative order can be checked.
        void OnLeftDown(const Pellit::GUI::IMouseEvent&) override { order.push_back(1); }
        void OnHover(const Pellit::GUI::IMouseEvent&) override { order.push_back(2); }
        std::vector<int> order;
    };
    class CNativeListener : public Pellit::Core::TIArgCommand<const Pellit::GUI::IEvent&>
    {
    public:
        explicit CNativeListener(std::vector<int>& order) : order(&order) {}
        void Execute(const Pellit::GUI::IEvent&) override { order->push_back(10); }
        std::vector<int>* order;
    };
    class CHoverListener : public Pellit::Core::TIArgCommand<const C2DPoint&>
    {
    public:
        void Execute(const C2DPoint& p) override { at = p; }
        C2DPoint at;
    };

    auto a = Child(C2DRectangle(0, 0, 10, 10));
    CHandler handler;
    a->mouse = &handler;
    CNativeListener native(handler.order);
    CHoverListener hover;
    a->GetNativeEvents().AddNotify(&native);
    a->GetHoverEvents().AddNotify(&hover);

    // The position is packed as in Win32 mouse messages, x in the low word and y in the high word:
    // (3, 4).
    Pellit::GUI::CWin32NativeEvent record(nullptr, WM_MOUSEHOVER, 0, (4 << 16) | 3);
    Pellit::GUI::CWin32MouseEvent mouse(record);
    a->GetMouseTarget().OnLeftDown(mouse);
    EXPECT_EQ(manager.focused, a.get());
    a->GetMouseTarget().OnHover(mouse);
    // For each event the handler comes before the listener, hence 1, 10 for the press and 2, 10
    // for the hover.
    EXPECT_EQ(handler.order, (std::vector<int>{1, 10, 2, 10}));
    EXPECT_EQ(hover.at, C2DPoint(3, 4));
    // OnEnter was not called here: a press or a hover is enough to mark the mouse as over the
    // widget.
    EXPECT_TRUE(a->IsMouseOver());
    EXPECT_TRUE(a->HasFocus());

    // Widgets without an input manager take no focus and report none.
    CTestLight detached;
    detached.GetMouseTarget().OnLeftDown(mouse);
    EXPECT_FALSE(detached.HasFocus());
}

TEST_F(LightWidgetTree, WithoutFocusOnClickPressesLeaveTheFocusWhereItWas)
{
    auto input = Child(C2DRectangle(0, 0, 10, 10));
    auto display = Child(C2DRectangle(20, 0, 10, 10));
    input->SetFocus(true);
    EXPECT_TRUE(display->IsFocusOnClick());
    display->SetFocusOnClick(false);
    EXPECT_FALSE(display->IsFocusOnClick());

    Pellit::GUI::CWin32NativeEvent record(nullptr, WM_LBUTTONDOWN, 0, (4 << 16) | 3);
    Pellit::GUI::CWin32MouseEvent mouse(record);
    display->GetMouseTarget().OnLeftDown(mouse);
    // Both buttons are tried, as either press would otherwise take the focus. The press still
    // marks the mouse as over the widget.
    display->GetMouseTarget().OnRightDown(mouse);
    EXPECT_EQ(manager.focused, input.get());
    EXPECT_TRUE(display->IsMouseOver());

    display->SetFocusOnClick(true);
    display->GetMouseTarget().OnLeftDown(mouse);
    EXPECT_EQ(manager.focused, display.get());
}

TEST_F(LightWidgetTree, AutoFocusWhileTheMouseIsOverTakesTheFocusAtOnce)
{
    auto a = Child(C2DRectangle(0, 0, 10, 10));
    Pellit::GUI::CWin32NativeEvent record(nullptr, WM_MOUSEMOVE, 0, 0);
    Pellit::GUI::CWin32MouseEvent mouse(record);
    // Without auto focus, entering alone leaves the focus unset; switching it on later, with the
    // mouse still over the widget, takes it without a new event.
    a->GetMouseTarget().OnEnter(mouse);
    EXPECT_EQ(manager.focused, nullptr);
    a->SetAutoFocus(true);
    EXPECT_TRUE(a->IsAutoFocus());
    EXPECT_EQ(manager.focused, a.get());

    // Entering with auto focus needs the host's window to be the active one: here there is none.
    auto b = Child(C2DRectangle(10, 0, 10, 10));
    b->SetAutoFocus(true);
    b->GetMouseTarget().OnEnter(mouse);
    EXPECT_EQ(manager.focused, a.get());
}

TEST_F(LightWidgetTree, OpacityIsKeptUnclampedAndMakesTheWidgetLayered)
{
    auto a = Child(C2DRectangle(0, 0, 10, 10));
    CCounter changes;
    a->GetOpacityEvents().AddNotify(&changes);
    EXPECT_FALSE(a->IsLayered());
    a->SetOpacity(0.5f);
    EXPECT_TRUE(a->IsLayered());
    a->SetOpacity(2.0f);
    EXPECT_FLOAT_EQ(a->GetOpacity(), 2.0f);
    EXPECT_FALSE(a->IsLayered());
    a->SetOpacity(2.0f);
    // NaN compares unequal to every number, so a plain check for a changed value would let it in;
    // it has to be refused explicitly.
    a->SetOpacity(std::nanf(""));
    EXPECT_FLOAT_EQ(a->GetOpacity(), 2.0f);
    // The changes to 0.5 and 2 were notified; the repeated 2 and the NaN were not.
    EXPECT_EQ(changes.count, 2);
    // The opacity is still 2 at this point, so a transparent picture is enough by itself to make
    // the widget layered.
    a->graphics.transparent = true;
    EXPECT_TRUE(a->IsLayered());
}

TEST_F(LightWidgetTree, CursorIsAClonedValueAndMaySetItself)
{
    CTestLight a;
    std::unique_ptr<Pellit::GUI::CCursor> arrow(Pellit::GUI::CreateStandardCursor(2));
    ASSERT_TRUE(arrow);
    a.SetCursor(arrow.get());
    ASSERT_NE(a.GetCursor(), nullptr);
    EXPECT_NE(a.GetCursor(), arrow.get());
    EXPECT_EQ(a.GetCursor()->GetHandle(), arrow->GetHandle());
    // The argument is the widget's own stored clone: it has to be copied before the old one is
    // released, or the copy would read a destroyed cursor.
    a.SetCursor(a.GetCursor());
    ASSERT_NE(a.GetCursor(), nullptr);
    EXPECT_EQ(a.GetCursor()->GetHandle(), arrow->GetHandle());
    a.SetCursor(nullptr);
    EXPECT_EQ(a.GetCursor(), nullptr);
}

TEST_F(LightWidgetTree, BringToFrontMovesAChildOnTopAndForgetsItQuietly)
{
    auto a = Child(C2DRectangle(0, 0, 10, 10));
    auto b = Child(C2DRectangle(0, 0, 10, 10));
    a->SetFocus(true);
    // The root has no parent whose list could be reordered, so this must do nothing.
    root.BringToFront();
    a->BringToFront();
    // The last entry of the list is the topmost, so the raised child moves to the end.
    EXPECT_EQ(ChildrenOf(root), (std::vector<ILightWidget*>{b.get(), a.get()}));
    // Raising a widget costs it the focus, although it keeps its parent; code that raises a
    // focused widget has to set the focus again.
    EXPECT_EQ(manager.focused, nullptr);
    EXPECT_EQ(a->GetParent(), &root);
}

TEST_F(LightWidgetTree, ScreenPositionGoesThroughTheHostWindow)
{
    CTestLight detached;
    // Filled with a value other than the expected one, so the check shows that a widget without a
    // host answers (0, 0) and not what was passed in.
    C2DPoint p(9, 9);
    EXPECT_EQ(detached.GetScreenPosition(p), C2DPoint(0, 0));
    auto a = Child(C2DRectangle(3, 4, 10, 10));
    // The stub host has no window: client and screen coincide.
    EXPECT_EQ(a->GetScreenPosition(p), C2DPoint(3, 4));
}

} // namespace
