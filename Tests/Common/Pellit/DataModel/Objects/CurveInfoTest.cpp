/*
 * Checks the descriptions of curves and surfaces, which combine a name, a comment, one parameter
 * description per axis and a default function. Without an explicit function the default is built
 * from the value axis, Y for a curve and Z for a surface, and follows it; an explicit one stays
 * fixed. The tests change axes and copy descriptions, then evaluate the default to see which kind
 * the object holds, and count the notifications sent on the way.
 */
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "Common/Pellit/DataModel/Objects/SurfaceInfo.h"

#include "Common/Pellit/Math/ConstantFunction.h"

#include "ObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Pellit::DataModel::Objects;
using namespace Pellit::DataModel::Objects::Testing;
namespace Math = Pellit::Math;

namespace {

// Varies only the default value, so a test can tell by that number which axis a result came from.
// Values should stay within the fixed range of -10 to 10.
CParamInfo WithDefault(double value)
{
    return CParamInfo(2, -10, 10, value, "axis", nullptr, nullptr, nullptr, nullptr);
}

TEST(CurveInfoTest, BuiltDefaultFollowsTheValueAxis)
{
    CCurveInfo curve("c", "comment");
    EXPECT_EQ(curve.GetDefaultFunction().Evaluate(123), 0.0);
    EXPECT_EQ(&curve.GetXInfo(), &curve.GetXParamInfo());
    EXPECT_EQ(&curve.GetYInfo(), &curve.GetYParamInfo());

    ScopedListener listener(curve.GetEventProvider());
    curve.SetYInfo(WithDefault(0.5));
    EXPECT_EQ(listener.Count(), 1);
    EXPECT_EQ(curve.GetDefaultFunction().Evaluate(-4), 0.5);
    // The X axis notifies like the Y axis, but its default of 9 has no effect on the function,
    // which stays at 0.5.
    curve.SetXInfo(WithDefault(9));
    EXPECT_EQ(listener.Count(), 2);
    EXPECT_EQ(curve.GetDefaultFunction().Evaluate(-4), 0.5);
}

TEST(CurveInfoTest, ExplicitDefaultSurvivesAxisChangesWhichStillNotify)
{
    const Math::CConstantFunction seven(7);
    CCurveInfo curve("c", nullptr, WithDefault(1), WithDefault(2), &seven);
    EXPECT_EQ(curve.GetComment(), nullptr);
    // The description holds a function object of its own, not the address of the one passed in.
    EXPECT_NE(&curve.GetDefaultFunction(), static_cast<const Math::IFunction*>(&seven));
    ScopedListener listener(curve.GetEventProvider());
    curve.SetYInfo(WithDefault(3));
    EXPECT_EQ(listener.Count(), 1);
    EXPECT_EQ(curve.GetDefaultFunction().Evaluate(0), 7.0);
    EXPECT_EQ(curve.GetYInfo().GetDefault(), 3.0);
}

TEST(CurveInfoTest, CopyConstructorKeepsABuiltDefaultLiveCopyFromFixesIt)
{
    CCurveInfo source("c", nullptr);
    source.SetYInfo(WithDefault(0.25));

    CCurveInfo copy(source);
    EXPECT_STREQ(copy.GetName(), "c");
    EXPECT_EQ(copy.GetDefaultFunction().Evaluate(0), 0.25);
    // The copy still derives its default from its own Y axis, so the function moves from 0.25 to
    // 0.75.
    copy.SetYInfo(WithDefault(0.75));
    EXPECT_EQ(copy.GetDefaultFunction().Evaluate(0), 0.75);

    CCurveInfo fixed;
    ScopedListener listener(fixed.GetEventProvider());
    // Takes over the source's function as an explicit default: the later Y default of 0.9 leaves
    // the result at 0.25.
    fixed.CopyFrom(source);
    EXPECT_EQ(listener.Count(), 1) << "one notification, not one per axis";
    fixed.SetYInfo(WithDefault(0.9));
    EXPECT_EQ(fixed.GetDefaultFunction().Evaluate(0), 0.25);

    // The cast selects the constructor that takes the interface; it fixes the default just as
    // CopyFrom does.
    CCurveInfo fromFace(static_cast<const IConstCurveInfo&>(source));
    fromFace.SetYInfo(WithDefault(0.9));
    EXPECT_EQ(fromFace.GetDefaultFunction().Evaluate(0), 0.25);
}

TEST(CurveInfoTest, SelfCopyAndTextSettersNotify)
{
    CCurveInfo curve("c", "d");
    ScopedListener listener(curve.GetEventProvider());
    // The same name again still notifies. With the comment and the self-assignment below, that
    // makes the three events expected.
    curve.SetName("c");
    curve.SetComment(nullptr);
    EXPECT_EQ(curve.GetComment(), nullptr);
    curve = std::as_const(curve);
    EXPECT_EQ(listener.Count(), 3);
    EXPECT_STREQ(curve.GetName(), "c");
    EXPECT_EQ(curve.GetDefaultFunction().Evaluate(1), 0.0);
}

TEST(SurfaceInfoTest, BuiltDefaultFollowsTheZAxis)
{
    // Three different axis defaults: a result of 3.0 can only come from Z.
    CSurfaceInfo surface("s", nullptr, WithDefault(1), WithDefault(7), WithDefault(3), nullptr);
    EXPECT_EQ(surface.GetDefaultFunction().Evaluate(0.2, 0.8), 3.0);
    EXPECT_EQ(&surface.GetZInfo(), &surface.GetZParamInfo());
    ScopedListener listener(surface.GetEventProvider());
    surface.SetZInfo(WithDefault(4));
    EXPECT_EQ(listener.Count(), 1);
    EXPECT_EQ(surface.GetDefaultFunction().Evaluate(0.2, 0.8), 4.0);
}

TEST(SurfaceInfoTest, CopyFromTakesAnExplicitDefaultAndNotifiesOnce)
{
    const Math::CConstantBinaryFunction five(5);
    CSurfaceInfo source("s", "c", WithDefault(1), WithDefault(2), WithDefault(3), &five);
    CSurfaceInfo target;
    ScopedListener listener(target.GetEventProvider());
    target.CopyFrom(source);
    EXPECT_EQ(listener.Count(), 1);
    EXPECT_STREQ(target.GetComment(), "c");
    EXPECT_EQ(target.GetZInfo().GetDefault(), 3.0);
    // The copied function is explicit, so the new Z default of 8 does not replace the 5.0.
    target.SetZInfo(WithDefault(8));
    EXPECT_EQ(target.GetDefaultFunction().Evaluate(0, 0), 5.0);

    CSurfaceInfo copy(source);
    EXPECT_EQ(copy.GetDefaultFunction().Evaluate(0, 0), 5.0);
}

} // namespace
