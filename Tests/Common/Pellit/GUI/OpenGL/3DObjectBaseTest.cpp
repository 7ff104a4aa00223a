/*
 * Tests the 3D scene tree: summed positions, visibility, change notification and ownership. A
 * named object appends to a shared record when its content is drawn and when it is deleted, so a
 * test reads the order of both from there. Translations are read back from the live GL matrix,
 * which needs the current context the fixture holds. Notifications are counted, and taking the
 * count sets it back to zero, so an expectation covers what happened since the last one.
 */
#include "Common/Pellit/GUI/OpenGL/3DObjectBase.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "Support/CountingNotify.h"
#include "Support/GLContext.h"

namespace Pellit::GUI::OpenGL {
namespace {

using Vec = std::array<float, 3>;

// What the scene objects did: each draw with its translation, each deletion.
struct CRecord
{
    struct Drawn
    {
        std::string name;
        Vec at;
    };
    std::vector<Drawn> drawn;
    std::vector<std::string> deleted;
};

class CNamedObject : public C3DObjectBase
{
public:
    CNamedObject(std::string name, CRecord& record) : name(std::move(name)), record(record) {}
    // Runs before the base destructor, which deletes the children, so a parent's name is logged
    // ahead of theirs.
    ~CNamedObject() override { record.deleted.push_back(name); }

    // A property of the subclass's own, as the data-bound objects have.
    void Touch() { OnChanged(); }

protected:
    // Where GL's model-view matrix puts the object's origin.
    void DrawContent() override
    {
        float m[16] = {};
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        // GL stores the matrix by columns, so elements 12 to 14 are the translation.
        record.drawn.push_back({name, Vec{m[12], m[13], m[14]}});
    }

private:
    std::string name;
    // A reference, so the record has to outlive the object; the fixture's member does, as test
    // locals die first.
    CRecord& record;
};

using CCounter = ZMTest::CCountingNotify;

class ThreeDObjects : public ::testing::Test
{
protected:
    CNamedObject* Make(const char* name) { return new CNamedObject(name, record); }
    static void Place(I3DObject& object, float x, float y, float z)
    {
        const float p[3] = {x, y, z};
        object.SetPosition(p);
    }
    std::vector<std::string> DrawnNames() const
    {
        std::vector<std::string> names;
        for (const auto& d : record.drawn)
            names.push_back(d.name);
        return names;
    }

    static GLint Depth()
    {
        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        return depth;
    }

    ZMTest::CCurrentGLContext gl{16, 16};
    CRecord record;
};

TEST_F(ThreeDObjects, PositionsAddUpAlongTheTree)
{
    C3DCompositeObject root;
    C3DCompositeObject* group = new C3DCompositeObject;
    CNamedObject* a = Make("a");
    CNamedObject* b = Make("b");
    group->AddChild(a);
    group->AddChild(b);
    // Ownership passes to the parent: root is a local and takes group, a and b with it when it is
    // destroyed.
    root.AddChild(group);
    Place(*a, 1, 0, 0);
    Place(*b, 0, 1, 0);
    Place(*group, 0, 0, 1);

    ASSERT_TRUE(gl.IsCurrent());
    root.Draw();
    ASSERT_EQ(DrawnNames(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(record.drawn[0].at, (Vec{1, 0, 1}));
    // The object's own position plus the group's: (0, 1, 0) + (0, 0, 1). If a's translation were
    // left on the stack, b would land at (1, 1, 1).
    EXPECT_EQ(record.drawn[1].at, (Vec{0, 1, 1}));
    EXPECT_EQ(Depth(), 1) << "every push is popped";

    // Siblings do not inherit each other's translation; content draws before the children.
    CNamedObject parent("parent", record);
    CNamedObject* child = Make("child");
    parent.AddChild(child);
    Place(parent, 2, 2, 2);
    Place(*child, -2, 0, 0);
    record.drawn.clear();
    parent.Draw();
    ASSERT_EQ(DrawnNames(), (std::vector<std::string>{"parent", "child"}));
    EXPECT_EQ(record.drawn[0].at, (Vec{2, 2, 2}));
    EXPECT_EQ(record.drawn[1].at, (Vec{0, 2, 2}));
}

TEST_F(ThreeDObjects, HiddenChildrenAreSkippedButTheDrawnObjectIsNotTested)
{
    C3DCompositeObject root;
    CNamedObject* shown = Make("shown");
    CNamedObject* hidden = Make("hidden");
    CNamedObject* below = Make("below");
    hidden->AddChild(below);
    root.AddChild(hidden);
    root.AddChild(shown);
    hidden->SetVisible(false);

    root.Draw();
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"shown"}));

    record.drawn.clear();
    // Draw on the object itself bypasses the parent's check, so a hidden object called directly
    // still draws, and its visible child too.
    hidden->Draw();
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"hidden", "below"})) << "the caller tests visibility";
}

TEST_F(ThreeDObjects, EachPropertyNotifiesByItsOwnRule)
{
    CNamedObject object("o", record);
    CCounter changes;
    object.GetChangeEvents().AddNotify(&changes);

    object.SetVisible(true);
    EXPECT_EQ(changes.Take(), 0) << "already visible";
    object.SetOpacity(1.0f);
    EXPECT_EQ(changes.Take(), 0) << "equal opacity";
    // NaN compares unequal to everything, so an equality test alone would let it through and
    // notify.
    object.SetOpacity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(changes.Take(), 0);
    EXPECT_EQ(object.GetOpacity(), 1.0f) << "NaN is not stored";
    object.SetOpacity(1.5f);
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_EQ(object.GetOpacity(), 1.5f) << "not clamped";

    Place(object, 0, 0, 0);
    Place(object, 0, 0, 0);
    // Two placements at the same point count two, where a repeated opacity counts none.
    EXPECT_EQ(changes.Take(), 2) << "positions have no change test";

    object.SetVisible(false);
    EXPECT_EQ(changes.Take(), 1) << "hiding notifies";
    object.SetOpacity(0.25f);
    object.Touch();
    EXPECT_EQ(changes.Take(), 0) << "a hidden object keeps its changes to itself";
    // The value was stored although no listener was told.
    EXPECT_EQ(object.GetOpacity(), 0.25f);
    Place(object, 1, 1, 1);
    EXPECT_EQ(changes.Take(), 1) << "positions notify also when hidden";
    object.SetVisible(true);
    // One notification for the showing itself; the two silent changes are not made up for.
    EXPECT_EQ(changes.Take(), 1);
    object.Touch();
    EXPECT_EQ(changes.Take(), 1);

    // The counter is declared after the object and dies first, so it has to be taken out before
    // the scope ends.
    object.GetChangeEvents().RemoveNotify(&changes);
}

TEST_F(ThreeDObjects, ChangesClimbWhileTheAncestorsAreVisible)
{
    C3DCompositeObject root;
    C3DCompositeObject* group = new C3DCompositeObject;
    CNamedObject* leaf = Make("leaf");
    CCounter changes;
    root.GetChangeEvents().AddNotify(&changes);
    group->AddChild(leaf);
    root.AddChild(group);
    // The leaf joined the group before the group had a parent, so root hears of one addition.
    EXPECT_EQ(changes.Take(), 1) << "adding a child is a change";

    leaf->Touch();
    EXPECT_EQ(changes.Take(), 1) << "one registration per child";
    leaf->SetOpacity(0.5f);
    EXPECT_EQ(changes.Take(), 1);

    group->SetVisible(false);
    EXPECT_EQ(changes.Take(), 1) << "hiding reaches the root";
    leaf->Touch();
    // The leaf's own toggles are changes too, but the hidden group above it stops them.
    leaf->SetVisible(false);
    leaf->SetVisible(true);
    EXPECT_EQ(changes.Take(), 0) << "nothing leaves a hidden subtree";
    group->SetVisible(true);
    EXPECT_EQ(changes.Take(), 1);

    // A hidden child showing itself tells a visible parent.
    leaf->SetVisible(false);
    EXPECT_EQ(changes.Take(), 1);
    leaf->SetVisible(true);
    EXPECT_EQ(changes.Take(), 1);

    root.SetVisible(false);
    // Drops the notification of the hiding itself, so the next count is the leaf's alone.
    changes.Take();
    leaf->Touch();
    EXPECT_EQ(changes.Take(), 0) << "the root's own listeners hear nothing while it is hidden";
    root.GetChangeEvents().RemoveNotify(&changes);
}

TEST_F(ThreeDObjects, DestroyingAParentDeletesTheTreeOnceInOrder)
{
    {
        C3DCompositeObject root;
        CNamedObject* a = Make("a");
        a->AddChild(Make("a1"));
        a->AddChild(Make("a2"));
        root.AddChild(a);
        root.AddChild(Make("b"));
    }
    EXPECT_EQ(record.deleted, (std::vector<std::string>{"a", "a1", "a2", "b"}));
}

TEST_F(ThreeDObjects, RefusedChildrenAreNeitherDrawnTwiceNorDeletedTwice)
{
    {
        CNamedObject* root = Make("root");
        CNamedObject* child = Make("child");
        CCounter changes;
        root->GetChangeEvents().AddNotify(&changes);
        root->AddChild(child);
        EXPECT_EQ(changes.Take(), 1);
        root->AddChild(child);
        root->AddChild(nullptr);
        // A duplicate, a null and the object itself are refused; an object that was its own child
        // would recurse without end in Draw.
        root->AddChild(root);
        EXPECT_EQ(changes.Take(), 0) << "a refused child is no change";

        child->Touch();
        EXPECT_EQ(changes.Take(), 1) << "still one registration";
        root->Draw();
        EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"root", "child"}));
        root->GetChangeEvents().RemoveNotify(&changes);
        // A second entry for the child would delete it twice here and show as an extra name in the
        // record.
        delete root;
    }
    EXPECT_EQ(record.deleted, (std::vector<std::string>{"root", "child"}));
}

} // namespace
} // namespace Pellit::GUI::OpenGL
