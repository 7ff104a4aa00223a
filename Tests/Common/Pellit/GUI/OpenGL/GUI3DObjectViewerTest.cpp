// The 3D viewer: draws its tree, redraws on the tree's changes and owns it.

#include <GL/gl.h>

#include <string>
#include <vector>

#include "Common/Pellit/GUI/OpenGL/3DObjectBase.h"
#include "Common/Pellit/GUI/OpenGL/GUI3DObjectViewer.h"
#include "OpenGLTesting.h"
#include "Platform/Paint/PaintTesting.h"

namespace GUITest {
namespace {

using namespace Pellit;
using namespace Pellit::GUI::OpenGL;

// A white square in front of the camera, covering the view's middle.
class CSquare : public C3DObjectBase
{
public:
    explicit CSquare(std::vector<std::string>& deleted) : deleted(deleted) {}
    ~CSquare() override { deleted.push_back("square"); }
    void Touch() { OnChanged(); }

protected:
    void DrawContent() override
    {
        // The opacity is 1 unless set, so the square comes out pure white.
        glColor4f(1, 1, 1, GetOpacity());
        glBegin(GL_QUADS);
        // Seen from 2 units away with a 45 degree view, half the visible height is 2 * tan(22.5
        // degrees), about 0.83. An edge at 0.5 is then 30 of 50 pixels from the middle, so the
        // square spans about 20 to 80 of 100.
        glVertex3f(-0.5f, -0.5f, 0);
        glVertex3f(0.5f, -0.5f, 0);
        glVertex3f(0.5f, 0.5f, 0);
        glVertex3f(-0.5f, 0.5f, 0);
        glEnd();
    }

private:
    std::vector<std::string>& deleted;
};

class CRoot : public C3DCompositeObject
{
public:
    explicit CRoot(std::vector<std::string>& deleted) : deleted(deleted) {}
    ~CRoot() override { deleted.push_back("root"); }

private:
    std::vector<std::string>& deleted;
};

class GUI3DObjectViewerTest : public GLWidgetFixture
{
protected:
    // The default translation takes effect with ResetView, hence the pair of calls. The final
    // Paint validates the window, so a later Redrawn reports changes made after Show.
    void Show(CGUI3DObjectViewer& viewer)
    {
        viewer.SetSize(Core::C2DSize(100, 100));
        ASSERT_TRUE(viewer.CreateInWidget(*host));
        viewer.SetDefaultTranslationZ(-2.0f);
        viewer.ResetView();
        Paint(viewer);
    }
    static bool Redrawn(CGUI3DObjectViewer& viewer)
    {
        // Reads the update region without validating it, so a test paints between two checks;
        // otherwise the first change would still be pending at the second.
        RECT update{};
        return GetUpdateRect(viewer.GetHandle(), &update, FALSE) != 0;
    }
    static COLORREF Middle(CGUI3DObjectViewer& viewer)
    {
        return Paint::Testing::GetComposedPixel(viewer.GetHandle(), 50, 50);
    }

    std::vector<std::string> deleted;
};

TEST_F(GUI3DObjectViewerTest, AnEmptyRootGivesAClearedFrame)
{
    // The viewer takes ownership of the root; nothing here deletes it.
    CGUI3DObjectViewer viewer(new C3DCompositeObject);
    Show(viewer);
    EXPECT_EQ(Middle(viewer), RGB(0, 0, 0)) << "no test scene";
}

TEST_F(GUI3DObjectViewerTest, TheTreeIsDrawnAndItsChangesRedraw)
{
    auto* root = new CRoot(deleted);
    auto* square = new CSquare(deleted);
    root->AddChild(square);
    CGUI3DObjectViewer viewer(root);
    Show(viewer);
    EXPECT_EQ(Middle(viewer), RGB(255, 255, 255));
    EXPECT_FALSE(Redrawn(viewer));

    square->Touch();
    EXPECT_TRUE(Redrawn(viewer)) << "a change below the root";
    Paint(viewer);

    root->SetVisible(false);
    EXPECT_TRUE(Redrawn(viewer)) << "hiding the root redraws once";
    Paint(viewer);
    // The viewer itself has to skip a hidden root, since Draw does not test the object it is
    // called on.
    EXPECT_EQ(Middle(viewer), RGB(0, 0, 0));
    square->Touch();
    EXPECT_FALSE(Redrawn(viewer)) << "changes under a hidden root stay there";

    root->SetVisible(true);
    EXPECT_TRUE(Redrawn(viewer));
    Paint(viewer);
    EXPECT_EQ(Middle(viewer), RGB(255, 255, 255));
}

TEST_F(GUI3DObjectViewerTest, DeletingTheViewerDeletesTheTreeOnce)
{
    {
        auto* root = new CRoot(deleted);
        root->AddChild(new CSquare(deleted));
        CGUI3DObjectViewer viewer(root);
        Show(viewer);
    }
    // The root's destructor body logs before its base deletes the square.
    EXPECT_EQ(deleted, (std::vector<std::string>{"root", "square"}));
    // The starting count is taken in SetUp, so the viewer's context must be gone as well.
    EXPECT_EQ(Wgl::Testing::LiveContextCount(), contextsBefore);
}

} // namespace
} // namespace GUITest
