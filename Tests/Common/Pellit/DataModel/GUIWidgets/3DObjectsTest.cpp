// The 3D objects bound to model data: what each sends to GL, read back through GL's feedback mode in
// model coordinates, and a picture of a whole 3D view compared with its reference.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Common/Pellit/DataModel/GUIWidgets/3DColorSurface.h"
#include "Common/Pellit/DataModel/GUIWidgets/3DGrid.h"
#include "Common/Pellit/DataModel/GUIWidgets/3DXYZCurves.h"
#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureSurface.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/Graphics/ImageFile.h"
#include "Common/Pellit/GUI/OpenGL/GUI3DObjectViewer.h"
#include "Common/Pellit/Math/LibraryFunction.h"
#include "HostWindowFixture.h"
#include "Platform/Paint/PaintTesting.h"
#include "Support/CountingNotify.h"
#include "Support/GLContext.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using Graphics::CColor;
using Objects::CCaptureCurve;
using Objects::CCaptureSurface;
using Objects::CParamInfo;

// One vertex as read back: the position in model coordinates, then the colour with its alpha. The
// order of the members matters, because the vertices are filled by aggregate initialisation.
struct CVertex
{
    float x, y, z, r, g, b, a;
};
// One feedback record: the token that tells its kind and the vertices that belong to it.
struct CPrimitive
{
    GLfloat token;
    std::vector<CVertex> vertices;
};

// What an object draws, in model coordinates: drawn in feedback mode through an orthographic view of
// [-1, 2] on each axis over 300 x 300 pixels, so that window coordinates map straight back.
std::vector<CPrimitive> Feedback(GUI::OpenGL::I3DObject& object, size_t capacity = 1 << 20)
{
    // GL calls need a current context, so this comes first and lives to the end of the function,
    // including the last glRenderMode.
    ZMTest::CCurrentGLContext gl(300, 300);
    EXPECT_TRUE(gl.IsCurrent());
    glViewport(0, 0, 300, 300);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The x and y ranges are 3 units over 300 pixels, so 100 pixels make one unit. The depth range
    // of 6 units leaves room for heights well above 1 that would otherwise be clipped away.
    glOrtho(-1, 2, -1, 2, -3, 3);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::vector<GLfloat> buffer(capacity);
    // The buffer must be registered before feedback mode is entered; GL reports an error and stays
    // in render mode otherwise. GL_3D_COLOR writes seven values per vertex: x, y, z and four
    // colour components.
    glFeedbackBuffer(static_cast<GLsizei>(capacity), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    object.Draw();
    // Leaving feedback mode returns the number of values written, or a negative number if the
    // buffer was too small. In that case the loop below does not run and the result is empty.
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflow";
    std::vector<CPrimitive> out;
    auto vertexAt = [&](GLint& i) {
        // Undoes the view. Window x 150 gives 150 / 100 - 1 = 0.5. Depth falls from 1 to 0 as z
        // rises from -3 to 3, so a depth of 1/3 gives (0.5 - 1/3) * 6 = 1.
        CVertex v{buffer[i] / 100.0f - 1.0f,
                  buffer[i + 1] / 100.0f - 1.0f,
                  (0.5f - buffer[i + 2]) * 6.0f,
                  buffer[i + 3],
                  buffer[i + 4],
                  buffer[i + 5],
                  buffer[i + 6]};
        // The index is taken by reference, so each call moves the caller on to the next vertex.
        i += 7;
        return v;
    };
    // The records have no common length, so each token decides how much to read. A polygon carries
    // its vertex count right after the token; points and lines have a fixed count.
    for (GLint i = 0; i < used;) {
        const GLfloat token = buffer[i++];
        CPrimitive p{token, {}};
        int count = 0;
        if (token == GL_POINT_TOKEN)
            count = 1;
        else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
            count = 2;
        else if (token == GL_POLYGON_TOKEN)
            count = static_cast<int>(buffer[i++]);
        else if (token == GL_PASS_THROUGH_TOKEN) {
            // A pass-through token is followed by one value that is no vertex, and it is skipped.
            ++i;
            continue;
        } else {
            ADD_FAILURE() << "unexpected token " << token;
            // The length of an unknown record is unknown too, so nothing after it could be read
            // correctly.
            break;
        }
        for (int k = 0; k < count; ++k)
            p.vertices.push_back(vertexAt(i));
        out.push_back(std::move(p));
    }
    return out;
}

size_t CountOf(const std::vector<CPrimitive>& primitives, bool lines)
{
    // With lines set to false this counts everything else, points and polygons alike. Both line
    // tokens count as lines, since GL marks a segment that restarts the stipple with its own
    // token.
    return static_cast<size_t>(std::count_if(primitives.begin(), primitives.end(), [lines](const CPrimitive& p) {
        const bool isLine = p.token == GL_LINE_TOKEN || p.token == GL_LINE_RESET_TOKEN;
        return isLine == lines;
    }));
}

// Rounded to a tenth of a thousandth, so that equal positions compare equal.
float Rounded(float v) { return std::round(v * 10000.0f) / 10000.0f; }

class ThreeDObjectsTest : public ::testing::Test
{
public:
    // The average of x and y over the given ranges, on a z axis of [0, 1].
    static void Describe(CCaptureSurface& surface, double xMax = 1.0, double yMax = 1.0)
    {
        // A larger xMax or yMax stretches what position 1 stands for, and so raises the surface
        // above the z axis without touching that axis.
        surface.GetSurfaceInfo().SetXInfo(CParamInfo(Objects::ParamTypeReal, 0, xMax, 0));
        surface.GetSurfaceInfo().SetYInfo(CParamInfo(Objects::ParamTypeReal, 0, yMax, 0));
        surface.GetSurfaceInfo().SetZInfo(CParamInfo(Objects::ParamTypeReal, 0, 1, 0));
    }
};

// The grid has 128 samples on each axis by default, which makes 127 * 127 quads of four points
// each. The number of points and the number of distinct columns are both checked, because either
// could be right while the other is wrong.
TEST_F(ThreeDObjectsTest, TheSurfaceSamplesItsGridOnceAndLeavesThePolygonMode)
{
    CCaptureSurface surface;
    Describe(surface);
    C3DColorSurface object(surface);
    object.SetDrawStyle(DrawStylePoints);
    GLint mode[2] = {};
    std::vector<CPrimitive> drawn = Feedback(object);
    // Point mode: four points per quad.
    EXPECT_EQ(drawn.size(), 127u * 127u * 4u);
    // A set keeps one entry per distinct x, so its size is the number of columns. Rounding comes
    // first, because the trip through window coordinates leaves small errors that would split a
    // column in two.
    std::set<float> columns;
    for (const CPrimitive& p : drawn)
        columns.insert(Rounded(p.vertices[0].x));
    EXPECT_EQ(columns.size(), 128u);
    EXPECT_EQ(*columns.begin(), 0.0f);
    EXPECT_EQ(*columns.rbegin(), 1.0f);

    // An x axis of 11 positions: 11 columns a tenth apart.
    object.GetSurfaceViewer().GetXConfig().SetPositionsCount(11);
    drawn = Feedback(object);
    EXPECT_EQ(drawn.size(), 10u * 127u * 4u);
    columns.clear();
    for (const CPrimitive& p : drawn)
        columns.insert(Rounded(p.vertices[0].x));
    // Rounded divides a whole number by 10000, which gives the float nearest to the decimal, so
    // the values can be compared exactly with literals such as 0.3f.
    EXPECT_EQ(columns, (std::set<float>{0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1}));

    // The mode stays for what is drawn after the surface.
    ZMTest::CCurrentGLContext gl(8, 8);
    object.Draw();
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_POINT);
}

TEST_F(ThreeDObjectsTest, HeightsStayUnclampedWhileColoursAreHeldToTheRamp)
{
    CCaptureSurface surface;
    // At the far corner x and y are both 1.3, and so is their average, while the z axis ends at 1.
    // The opposite corner gives 0.
    Describe(surface, 1.3, 1.3);
    C3DColorSurface object(surface);
    object.SetDrawStyle(DrawStylePoints);
    object.SetHighColor(CColor(255, 0, 0));
    object.SetLowColor(CColor(0, 0, 255));
    object.SetOpacity(0.75f);
    // Two positions on each axis leave a single quad, whose corners are the corners of the ranges.
    object.GetSurfaceViewer().GetXConfig().SetPositionsCount(2);
    object.GetSurfaceViewer().GetYConfig().SetPositionsCount(2);
    const std::vector<CPrimitive> drawn = Feedback(object);
    ASSERT_EQ(drawn.size(), 4u) << "one quad";
    // These point into drawn, which is const and outlives them. The assertion above guarantees
    // that both are set by the loop.
    const CVertex* top = nullptr;
    const CVertex* bottom = nullptr;
    for (const CPrimitive& p : drawn) {
        if (!top || p.vertices[0].z > top->z)
            top = &p.vertices[0];
        if (!bottom || p.vertices[0].z < bottom->z)
            bottom = &p.vertices[0];
    }
    // The height keeps its 1.3, but the colour is held at the high end: full red and no blue, as
    // if the height were 1. The opacity arrives unchanged as the vertex alpha.
    EXPECT_NEAR(top->z, 1.3f, 1e-3) << "drawn where it falls";
    EXPECT_NEAR(top->r, 1.0f, 1e-3);
    EXPECT_NEAR(top->b, 0.0f, 1e-3) << "the high colour";
    EXPECT_NEAR(top->a, 0.75f, 1e-3);
    EXPECT_NEAR(bottom->z, 0.0f, 1e-3);
    EXPECT_NEAR(bottom->b, 1.0f, 1e-3) << "the low colour";
}

TEST_F(ThreeDObjectsTest, SurfacePropertiesAndModelChangesNotify)
{
    CCaptureSurface surface;
    Describe(surface);
    C3DColorSurface object(surface);
    ZMTest::CCountingNotify changes;
    object.GetChangeEvents().AddNotify(&changes);
    // These three calls repeat the values of a new object, so they also pin its defaults: black,
    // white and solid.
    object.SetLowColor(CColor(0, 0, 0));
    object.SetHighColor(CColor(255, 255, 255));
    object.SetDrawStyle(DrawStyleSolid);
    EXPECT_EQ(changes.Take(), 0) << "equal values";
    object.SetLowColor(CColor(1, 0, 0));
    object.SetDrawStyle(DrawStyleWireframe);
    EXPECT_EQ(changes.Take(), 2);
    object.GetSurfaceViewer().GetZConfig().SetReverse(true);
    // An axis change may reach the object through more than one event, so only the presence of a
    // notification is checked.
    EXPECT_GE(changes.Take(), 1) << "an axis changed";
    object.SetVisible(false);
    // Take returns the count and starts it again from zero. Here it throws away whatever hiding
    // the object fired, so the next check sees only the colour change.
    changes.Take();
    object.SetHighColor(CColor(0, 255, 0));
    EXPECT_EQ(changes.Take(), 0) << "hidden";
    // The counter is declared after the object and is destroyed first, so it must be removed while
    // both exist.
    object.GetChangeEvents().RemoveNotify(&changes);
}

TEST_F(ThreeDObjectsTest, AnAxisOfOnePositionDrawsNoSurfaceAndNoGrid)
{
    CCaptureSurface surface;
    Describe(surface);
    C3DColorSurface object(surface);
    // A surface needs two samples on each axis to span a quad. One axis with a single position
    // therefore empties the whole drawing, however fine the other axis is.
    object.GetSurfaceViewer().GetYConfig().SetPositionsCount(1);
    EXPECT_TRUE(Feedback(object).empty());

    CParamInfo info(Objects::ParamTypeReal, 0, 1, 0);
    C3DGrid grid(info, info, info);
    // The same holds for the grid: one degenerate axis suppresses the lines of the other two as
    // well.
    grid.GetZConfig().SetPositionsCount(1);
    EXPECT_TRUE(Feedback(grid).empty());
}

TEST_F(ThreeDObjectsTest, TheGridWalksFromTheOriginOneStepApart)
{
    struct Case
    {
        const char* name;
        double defaultValue;
        std::set<float> positions;
    };
    const Case cases[] = {
        {"default at the minimum", 0.0, {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1}},
        // Up from 0.33 to 0.93, down to 0.03; 1.03 lies beyond a quarter step.
        {"default inside", 3.3, {0.03f, 0.13f, 0.23f, 0.33f, 0.43f, 0.53f, 0.63f, 0.73f, 0.83f, 0.93f}},
    };
    for (const Case& c : cases) {
        // All three axes share this descriptor, so the grid is the same along each. Its origin is
        // the default's position: 3.3 on 0 to 10 lies at 0.33.
        CParamInfo info(Objects::ParamTypeReal, 0, 10, c.defaultValue);
        C3DGrid grid(info, info, info);
        const std::vector<CPrimitive> drawn = Feedback(grid);
        // Eleven positions make 11 * 2 * 3 = 66 segments; the ten positions of the second case
        // make 60.
        EXPECT_EQ(drawn.size(), c.positions.size() * 6) << c.name << ": two segments per line, three axes";
        // The x walk's segments run along y and along z at a fixed x.
        std::set<float> xs;
        // A segment with equal x at both ends may also belong to the y or z walk where it passes
        // the origin. Segments at the origin's x are therefore left out here, and that position is
        // added by hand after the loop.
        for (const CPrimitive& p : drawn)
            if (Rounded(p.vertices[0].x) == Rounded(p.vertices[1].x) &&
                Rounded(p.vertices[0].x) != Rounded(static_cast<float>(c.defaultValue / 10)))
                xs.insert(Rounded(p.vertices[0].x));
        xs.insert(Rounded(static_cast<float>(c.defaultValue / 10)));
        EXPECT_EQ(xs, c.positions) << c.name;
        const CVertex& v = drawn[0].vertices[0];
        EXPECT_NEAR(v.r, 225 / 255.0f, 1e-3) << c.name;
        EXPECT_NEAR(v.a, 1.0f, 1e-6) << c.name;
    }
}

TEST_F(ThreeDObjectsTest, TheCurvesDrawAPolylineAndAHalfTransparentBand)
{
    CCaptureCurve xCurve;
    CCaptureCurve yCurve;
    for (CCaptureCurve* curve : {&xCurve, &yCurve}) {
        curve->GetCurveInfo().SetXInfo(CParamInfo(Objects::ParamTypeReal, 0, 1, 0));
        // The default of 0.5 on both y axes puts the origin line, to which the band is drawn, at x
        // = y = 0.5.
        curve->GetCurveInfo().SetYInfo(CParamInfo(Objects::ParamTypeReal, 0, 1, 0.5));
    }
    C3DXYZCurves curves(xCurve, yCurve);
    curves.SetColor(CColor(0, 255, 0));
    curves.SetOpacity(0.8f);
    struct Case
    {
        int32_t positions;
        size_t segments;
        size_t quads;
    };
    // Each pair of neighbouring positions gives one segment and one quad, so n positions give n -
    // 1 of each, and a single position draws nothing.
    for (const Case c : {Case{2, 1, 1}, Case{1024, 1023, 1023}, Case{1, 0, 0}}) {
        curves.SetPositionsCount(c.positions);
        const std::vector<CPrimitive> drawn = Feedback(curves);
        size_t lines = CountOf(drawn, true);
        EXPECT_EQ(lines, c.segments) << c.positions;
        const size_t others = drawn.size() - lines;
        // GL may report a quad whole or split into two triangles, so both counts are accepted.
        EXPECT_TRUE(others == c.quads || others == c.quads * 2) << c.positions << ": " << others;
        for (const CPrimitive& p : drawn) {
            const bool isLine = p.token == GL_LINE_TOKEN || p.token == GL_LINE_RESET_TOKEN;
            // The band has half the opacity of the line: 0.8 for the line gives 0.4 for the band.
            EXPECT_NEAR(p.vertices[0].a, isLine ? 0.8f : 0.4f, 1e-3);
            EXPECT_NEAR(p.vertices[0].g, 1.0f, 1e-3);
        }
        if (c.positions == 2) {
            // Identity curves: the line runs along the diagonal, the band reaches the origin line (0.5, 0.5).
            const CPrimitive* line = &*std::find_if(drawn.begin(), drawn.end(), [](const CPrimitive& p) {
                return p.token == GL_LINE_TOKEN || p.token == GL_LINE_RESET_TOKEN;
            });
            // The x and y of a point come from the two curves, while z is the position along them,
            // so identity curves run from (0, 0, 0) to (1, 1, 1).
            EXPECT_NEAR(line->vertices[0].x, 0.0f, 1e-3);
            EXPECT_NEAR(line->vertices[1].x, 1.0f, 1e-3);
            EXPECT_NEAR(line->vertices[1].y, 1.0f, 1e-3);
            EXPECT_NEAR(line->vertices[1].z, 1.0f, 1e-3);
            bool reachesOrigin = false;
            for (const CPrimitive& p : drawn)
                for (const CVertex& v : p.vertices)
                    reachesOrigin |= std::fabs(v.x - 0.5f) < 1e-3 && std::fabs(v.y - 0.5f) < 1e-3;
            EXPECT_TRUE(reachesOrigin);
        }
    }
}

TEST_F(ThreeDObjectsTest, CurvePropertiesAndModelChangesNotify)
{
    CCaptureCurve xCurve;
    CCaptureCurve yCurve;
    C3DXYZCurves curves(xCurve, yCurve);
    ZMTest::CCountingNotify changes;
    curves.GetChangeEvents().AddNotify(&changes);
    // Black and the default count are what a new object already has, so setting them must stay
    // silent.
    curves.SetColor(CColor(0, 0, 0));
    curves.SetPositionsCount(C3DXYZCurves::DefaultPositionsCount);
    EXPECT_EQ(changes.Take(), 0);
    curves.SetColor(CColor(0, 0, 1));
    curves.SetPositionsCount(10);
    EXPECT_EQ(changes.Take(), 2);
    const Math::TFunction<&Math::FunctionsLibrary::Square> square;
    // Changes the function inside the model rather than a property of the drawn object, which has
    // to pass the change on to its own listeners.
    yCurve.SetValue(square);
    EXPECT_GE(changes.Take(), 1) << "the y curve changed";
    curves.GetChangeEvents().RemoveNotify(&changes);
}

TEST_F(ThreeDObjectsTest, HugeCountsFromASkinStayBounded)
{
    constexpr int32_t huge = 2000000000;
    CCaptureSurface surface;
    Describe(surface);
    C3DColorSurface object(surface);
    object.SetDrawStyle(DrawStylePoints);
    // The drawing is capped at MaxSamples columns. With two positions on y there is one row of
    // MaxSamples - 1 quads, each giving four points.
    object.GetSurfaceViewer().GetXConfig().SetPositionsCount(huge);
    object.GetSurfaceViewer().GetYConfig().SetPositionsCount(2);
    EXPECT_EQ(Feedback(object).size(), (C3DColorSurface::MaxSamples - 1) * 4u);

    CParamInfo info(Objects::ParamTypeReal, 0, 1, 0);
    C3DGrid grid(info, info, info);
    grid.GetXConfig().SetPositionsCount(huge);
    // Only the x axis reaches its cap of MaxLines. The other two keep DefaultLines each, and every
    // line is two segments, hence the two products.
    EXPECT_EQ(Feedback(grid).size(), C3DGrid::MaxLines * 2u + 2u * 2u * C3DGrid::DefaultLines);

    CCaptureCurve xCurve;
    CCaptureCurve yCurve;
    C3DXYZCurves curves(xCurve, yCurve);
    curves.SetPositionsCount(huge);
    // The limit applies only when drawing, so the getter must still return the 2000000000 that was
    // set.
    EXPECT_EQ(curves.GetPositionsCount(), huge) << "kept as given";
    // The default buffer of 2^20 values is replaced by one of 2^23, since each segment and each
    // piece of the band takes many values and an overflow would return nothing.
    EXPECT_EQ(CountOf(Feedback(curves, 1 << 23), true), C3DXYZCurves::MaxDrawnPositions - 1u);
}

// A whole view: surface, grid and four curves, as a person sees it.
class ThreeDViewPicture : public GUITest::HostWindowFixture
{
protected:
    static void Describe(CCaptureSurface& surface) { ThreeDObjectsTest::Describe(surface); }
};

TEST_F(ThreeDViewPicture, AViewOfSurfaceGridAndCurvesLooksAsItsReference)
{
    CCaptureSurface surface;
    Describe(surface);
    // The functions, curves, surface and axis are declared before the viewer, so they outlive it
    // and the objects it draws.
    const Math::TFunction<&Math::FunctionsLibrary::Sin> sine;
    const Math::TFunction<&Math::FunctionsLibrary::Cos> cosine;
    const Math::TFunction<&Math::FunctionsLibrary::Square> square;
    const Math::TFunction<&Math::FunctionsLibrary::SquareRoot> root;
    CCaptureCurve curves[4];
    const Math::IFunction* functions[4] = {&sine, &cosine, &square, &root};
    for (int i = 0; i < 4; ++i) {
        curves[i].SetValue(*functions[i]);
        // The first two curves take an x range of 6.2832, about one full turn, and a y range of -1
        // to 1. The other two use 0 to 1 for both.
        curves[i].GetCurveInfo().SetXInfo(CParamInfo(Objects::ParamTypeReal, 0, i < 2 ? 6.2832 : 1, 0));
        curves[i].GetCurveInfo().SetYInfo(CParamInfo(Objects::ParamTypeReal, i < 2 ? -1 : 0, 1, i < 2 ? 0 : 0));
    }
    CParamInfo axis(Objects::ParamTypeReal, 0, 1, 0);

    // Children are handed to the composite through AddChild and the composite to the viewer; the
    // test keeps raw pointers only to set properties and does not delete them.
    auto* root3D = new GUI::OpenGL::C3DCompositeObject;
    auto* colourSurface = new C3DColorSurface(surface);
    colourSurface->SetLowColor(CColor(20, 40, 160));
    colourSurface->SetHighColor(CColor(240, 200, 40));
    colourSurface->SetOpacity(0.9f);
    root3D->AddChild(colourSurface);
    root3D->AddChild(new C3DGrid(axis, axis, axis));
    // Sine as x and cosine as y wind around the origin line while z rises, which makes a helix.
    auto* first = new C3DXYZCurves(curves[0], curves[1]);
    first->SetColor(CColor(255, 60, 60));
    root3D->AddChild(first);
    auto* second = new C3DXYZCurves(curves[2], curves[3]);
    second->SetColor(CColor(60, 255, 60));
    second->SetOpacity(0.7f);
    root3D->AddChild(second);
    // The unit cube of the axes' positions, centred on the scene's origin.
    const float centre[3] = {-0.5f, -0.5f, -0.5f};
    root3D->SetPosition(centre);

    GUI::OpenGL::CGUI3DObjectViewer viewer(root3D);
    viewer.SetSize(Core::C2DSize(256, 256));
    ASSERT_TRUE(viewer.CreateInWidget(*host));
    viewer.SetDefaultTranslationZ(-2.8f);
    viewer.SetDefaultRotationX(-60.0f);
    viewer.SetDefaultRotationZ(30.0f);
    // Comes after the three defaults, since a reset takes the view back to them.
    viewer.ResetView();
    // Makes the window paint at once instead of waiting for the message loop, so that its picture
    // exists before it is saved or compared.
    UpdateWindow(viewer.GetHandle());

    const std::filesystem::path reference = std::filesystem::path(ZM_GUIWIDGETS_REFERENCES) / "ThreeDView.png";
    // With this variable set, the picture is saved before any comparison, so it can be looked at
    // even when the test fails.
    if (const char* rootFolder = std::getenv("ZM_TEST_ROOT")) {
        const std::filesystem::path folder = std::filesystem::path(rootFolder) / "GUIWidgets";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(Paint::Testing::SaveWindowAsPng(viewer.GetHandle(), (folder / "ThreeDView.png").c_str()));
    }
    const char* update = std::getenv("ZM_UPDATE_REFERENCES");
    // Only the exact value 1 rewrites the reference. The test then goes on and compares the view
    // with the file just written.
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(Paint::Testing::SaveWindowAsPng(viewer.GetHandle(), reference.c_str()));
    }
    HBITMAP loaded = Graphics::LoadPNGFile(reference.c_str(), nullptr);
    ASSERT_NE(loaded, nullptr) << reference;
    BITMAP bm{};
    GetObjectA(loaded, sizeof bm, &bm);
    // The loops below index both images as 256 pixels wide, so other sizes must stop the test
    // here.
    ASSERT_EQ(bm.bmWidth, 256);
    ASSERT_EQ(bm.bmHeight, 256);
    const auto* words = static_cast<const uint32_t*>(bm.bmBits);
    HBITMAP composed = Paint::Testing::ComposeWindow(viewer.GetHandle());
    ASSERT_NE(composed, nullptr);
    BITMAP shownBitmap{};
    GetObjectA(composed, sizeof shownBitmap, &shownBitmap);
    ASSERT_EQ(shownBitmap.bmWidth, 256);
    const auto* shown = static_cast<const uint32_t*>(shownBitmap.bmBits);
    int differing = 0;
    int lit = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The composed image is top-down, the loaded one bottom-up.
            const uint32_t a = shown[y * 256 + x] & 0xFFFFFF;
            // The row is flipped to match the other image: y = 0 reads row 255. The mask drops the
            // top byte, so alpha does not take part.
            const uint32_t b = words[(255 - y) * 256 + x] & 0xFFFFFF;
            bool differs = false;
            // Each 8-bit channel is compared by itself. A difference of 24 still counts as equal
            // and 25 makes the pixel differ, but a pixel is counted once however many channels are
            // off.
            for (int shift : {0, 8, 16})
                differs |= std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24;
            differing += differs;
            lit += a != 0;
        }
    DeleteObject(composed);
    DeleteObject(loaded);
    // More than 10922 of the 65536 pixels must not be black. Without this, an empty view compared
    // with an empty reference would pass.
    EXPECT_GT(lit, 256 * 256 / 6) << "the scene fills much of the view";
    // The software renderer's antialiasing may differ by a few pixels between processors.
    EXPECT_LT(differing, 256 * 256 / 200);
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
