// One frame of the 3D view's heaviest scene: the colour surface (128 x 128 samples), the grid and four
// curves of 1024 samples, rendered off-screen at 512 x 512 and finished. Reported as time per frame.

#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include "Common/Pellit/DataModel/GUIWidgets/3DColorSurface.h"
#include "Common/Pellit/DataModel/GUIWidgets/3DGrid.h"
#include "Common/Pellit/DataModel/GUIWidgets/3DXYZCurves.h"
#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureSurface.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/GUI/OpenGL/3DObjectBase.h"
#include "Common/Pellit/Math/LibraryFunction.h"
#include "Support/GLContext.h"

namespace {

using namespace Pellit;
using namespace Pellit::DataModel;

// The scene and all fixed GL state are set up before the loop, so the timing covers only the
// clear, the draw and the wait for the result.
void ThreeDViewFrame(benchmark::State& state)
{
    const Objects::CParamInfo unit(Objects::ParamTypeReal, 0, 1, 0);
    Objects::CCaptureSurface surface;
    surface.GetSurfaceInfo().SetXInfo(unit);
    surface.GetSurfaceInfo().SetYInfo(unit);
    surface.GetSurfaceInfo().SetZInfo(unit);
    const Math::TFunction<&Math::FunctionsLibrary::Sin> sine;
    const Math::TFunction<&Math::FunctionsLibrary::Square> square;
    Objects::CCaptureCurve curves[4];
    for (int i = 0; i < 4; ++i) {
        // Even curves take the sine and odd ones the square, so each pair below joins one of both.
        // The cast gives the two differently typed operands a common type.
        curves[i].SetValue(i % 2 ? static_cast<const Math::IFunction&>(square) : sine);
        curves[i].GetCurveInfo().SetXInfo(unit);
        curves[i].GetCurveInfo().SetYInfo(unit);
    }
    GUI::OpenGL::C3DCompositeObject root;
    root.AddChild(new GUIWidgets::C3DColorSurface(surface));
    root.AddChild(new GUIWidgets::C3DGrid(unit, unit, unit));
    root.AddChild(new GUIWidgets::C3DXYZCurves(curves[0], curves[1]));
    root.AddChild(new GUIWidgets::C3DXYZCurves(curves[2], curves[3]));

    ZMTest::CCurrentGLContext gl(512, 512);
    // The GL calls below need a current context, so this check has to come before them.
    if (!gl.IsCurrent()) {
        state.SkipWithError("no GL context");
        return;
    }
    glViewport(0, 0, 512, 512);
    glMatrixMode(GL_PROJECTION);
    // This and glTranslatef multiply the current matrix, so they rely on it starting as identity
    // and must stay out of the loop, where they would accumulate.
    gluPerspective(45.0, 1.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    // The point (0.5, 0.5, 0) lands on the view axis 2.5 units ahead, within the 0.1 to 100 depth
    // range.
    glTranslatef(-0.5f, -0.5f, -2.5f);
    glEnable(GL_DEPTH_TEST);
    // Smoothed lines and polygons carry their edge coverage in alpha, which shows only with
    // blending on.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POLYGON_SMOOTH);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        root.Draw();
        // Waits until the frame is rendered; otherwise the time could cover only queuing the
        // commands.
        glFinish();
    }
    state.SetLabel("one frame");
}
BENCHMARK(ThreeDViewFrame)->Unit(benchmark::kMillisecond);

} // namespace

// In the sanitizer build: the renderer keeps its framebuffers for the life of the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    // LeakSanitizer reads one rule per line and drops leaks whose stack matches the pattern after
    // "leak:".
    return "leak:libOSMesa.so\nleak:libLLVM\n";
}
