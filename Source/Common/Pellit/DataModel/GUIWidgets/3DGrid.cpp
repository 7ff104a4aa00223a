/*
 * Draws the grid lines in immediate-mode OpenGL from three axis configurations. Each axis's
 * positions count gives a step; Walk goes from the origin out to both ends and hands each position
 * to a lambda, which emits one segment in each of the two planes containing that axis's direction.
 * The constructor hooks one command to the events of the configurations, so a change reaches
 * OnChanged, and the destructor unhooks it.
 */
#include "Common/Pellit/DataModel/GUIWidgets/3DGrid.h"

#include <GL/gl.h>

#include <algorithm>

namespace Pellit::DataModel::GUIWidgets {

namespace {
struct CAxisRange
{
    double start;
    double end;
    double origin;
};

CAxisRange RangeOf(const Controls::IParamViewerConfig& axis)
{
    return {axis.GetStartPosition(false), axis.GetEndPosition(false), axis.GetDefaultPosition(false)};
}

// Positions from the origin up to the end and down to the start, one step apart, the last within a quarter
// step of each end.
template <class F>
void Walk(const CAxisRange& r, double step, F line)
{
    // The first loop takes the origin itself and the second begins one step below it, so the
    // origin is not drawn twice. The quarter step absorbs rounding from repeated addition: range 0
    // to 1, origin 0.5 and step 0.1 give 0.5 to 1.0 and then 0.4 to 0.0, 11 lines. The step must
    // be above zero or the loops would not end.
    for (double p = r.origin; p < r.end + step / 4; p += step)
        line(static_cast<float>(p));
    for (double p = r.origin - step; p > r.start - step / 4; p -= step)
        line(static_cast<float>(p));
}

void Segment(float x0, float y0, float z0, float x1, float y1, float z1)
{
    ::glVertex3f(x0, y0, z0);
    ::glVertex3f(x1, y1, z1);
}
} // namespace

C3DGrid::C3DGrid(const Objects::IConstParamInfo& x, const Objects::IConstParamInfo& y,
                 const Objects::IConstParamInfo& z)
    : axes{Controls::CParamViewerConfig(x), Controls::CParamViewerConfig(y), Controls::CParamViewerConfig(z)}
{
    for (Controls::CParamViewerConfig& axis : axes)
        Listen(axis, true);
}

C3DGrid::~C3DGrid()
{
    for (Controls::CParamViewerConfig& axis : axes)
        Listen(axis, false);
}

// Adding and removing go through the same provider list, so a provider added here is also let go
// in the destructor, before the command dies.
void C3DGrid::Listen(Controls::CParamViewerConfig& axis, bool add)
{
    Core::IEventProvider* providers[] = {&axis.GetConfigurationEventProvider(), &axis.GetParamInfoEventProvider(),
                                         &axis.GetReverseEventProvider()};
    for (Core::IEventProvider* provider : providers) {
        if (add)
            provider->AddNotify(&axisChanged);
        else
            provider->RemoveNotify(&axisChanged);
    }
}

void C3DGrid::DrawContent()
{
    double counts[3] = {DefaultLines, DefaultLines, DefaultLines};
    for (int i = 0; i < 3; ++i)
        if (axes[i].GetPositionsCount() != -1)
            counts[i] = axes[i].GetZoomedPositionsCount();
    // Keeps the division by counts - 1 below away from zero, and leaves before glBegin so that no
    // primitive stays open.
    if (counts[0] <= 1 || counts[1] <= 1 || counts[2] <= 1)
        return;
    double steps[3];
    for (int i = 0; i < 3; ++i) {
        steps[i] = 1.0 / (counts[i] - 1);
        // A visible count above 1 replaces the step derived from counts; being a double, it need
        // not give a whole number of lines.
        if (const double real = axes[i].GetVisiblePositionsCount(); real > 1.0)
            steps[i] = 1.0 / (real - 1.0);
        steps[i] = std::max(steps[i], 1.0 / (MaxLines - 1));
    }
    constexpr float ByteToUnit = 0.00392157f;
    ::glColor4f(color.red * ByteToUnit, color.green * ByteToUnit, color.blue * ByteToUnit, GetDrawnOpacity());
    ::glBegin(GL_LINES);
    const CAxisRange x = RangeOf(axes[0]);
    const CAxisRange y = RangeOf(axes[1]);
    const CAxisRange z = RangeOf(axes[2]);
    const float xs = static_cast<float>(x.start), xe = static_cast<float>(x.end), xo = static_cast<float>(x.origin);
    const float ys = static_cast<float>(y.start), ye = static_cast<float>(y.end), yo = static_cast<float>(y.origin);
    const float zs = static_cast<float>(z.start), ze = static_cast<float>(z.end), zo = static_cast<float>(z.origin);
    Walk(x, steps[0], [&](float p) {
        Segment(p, ys, zo, p, ye, zo);
        Segment(p, yo, zs, p, yo, ze);
    });
    Walk(y, steps[1], [&](float p) {
        Segment(xs, p, zo, xe, p, zo);
        Segment(xo, p, zs, xo, p, ze);
    });
    Walk(z, steps[2], [&](float p) {
        Segment(xo, ys, p, xo, ye, p);
        Segment(xs, yo, p, xe, yo, p);
    });
    ::glEnd();
}

} // namespace Pellit::DataModel::GUIWidgets
