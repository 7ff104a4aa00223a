/*
 * Checks the objects that hold a curve, a surface, a string or a custom property together with its
 * capture state. A typed suite runs the same gesture rules over the four writable kinds, and the
 * tests after it cover what is special to each. Functions and property values are cloned on
 * SetValue and notify on every call, equal or not, while strings notify only when the text
 * changes. Read-only curves keep the given function itself and destroy it only when told that they
 * own it.
 */
#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureCustomProperty.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/DataModel/Objects/CaptureSurface.h"
#include "Common/Pellit/DataModel/Objects/EmptyDynamicPropertyValue.h"

#include "Common/Pellit/Math/ConstantFunction.h"

#include "ObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace Pellit::DataModel::Objects;
using namespace Pellit::DataModel::Objects::Testing;
namespace Math = Pellit::Math;

namespace {

// A constant function that tells when it is destroyed.
class TrackedFunction : public Math::CConstantFunction
{
public:
    // The flag is written in the destructor, so it has to outlive the function.
    TrackedFunction(double value, bool* destroyed) : Math::CConstantFunction(value), destroyed(destroyed) {}
    ~TrackedFunction() override { *destroyed = true; }

private:
    bool* destroyed;
};

template <class Face>
std::string RecordOf()
{
    // Joins name and id with a space, so that one comparison covers both and a failure prints the
    // whole record.
    return std::string(Pellit::Runtime::TInterfaceTraits<Face>::GetName()) + " " +
           Pellit::Runtime::TInterfaceTraits<Face>::GetId();
}

TEST(CaptureTypeRecordsTest, NamesAndIdsUnderWhichDynamicObjectsHandOutTheFaces)
{
    // The text is compared exactly, and the ids mix upper and lower case; retyping one in a single
    // case would fail.
    EXPECT_EQ(RecordOf<IConstCaptureParam>(), "IConstCaptureParam {99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}");
    EXPECT_EQ(RecordOf<ICaptureParam>(), "ICaptureParam {0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}");
    EXPECT_EQ(RecordOf<IConstCaptureCurve>(), "IConstCaptureCurve {AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}");
    EXPECT_EQ(RecordOf<ICaptureCurve>(), "ICaptureCurve {AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}");
    EXPECT_EQ(RecordOf<IConstCaptureSurface>(), "IConstCaptureSurface {72BCFC64-1048-4321-BA13-3A56808BD2F3}");
    EXPECT_EQ(RecordOf<ICaptureSurface>(), "ICaptureSurface {98B642F9-935C-4f63-94FD-66A23E6E11B2}");
    EXPECT_EQ(RecordOf<IConstCaptureString>(), "IConstCaptureString {30196F3F-B5D5-4571-930A-83D3F0E32D16}");
    EXPECT_EQ(RecordOf<ICaptureString>(), "ICaptureString {1D41C51D-D802-4836-BFC9-14D33EDE6974}");
    EXPECT_EQ(RecordOf<IConstCaptureCustomProperty>(),
              "IConstCaptureCustomProperty {3DBC9638-F75F-40c4-866D-74377031ECC8}");
    EXPECT_EQ(RecordOf<ICaptureCustomProperty>(), "ICaptureCustomProperty {D6F430BF-27F2-4412-95D9-BFCACAB3FDDD}");
    EXPECT_EQ(RecordOf<IConstParamInfo>(), "IConstParamInfo {DFBF1DCC-A091-49ea-A2A0-6A347FDEB201}");
}

// The gesture rules are the same for every writable kind.
template <class T>
class CaptureGestureTest : public ::testing::Test
{};
using WritableKinds = ::testing::Types<CCaptureCurve, CCaptureSurface, CCaptureString, CCaptureCustomProperty>;
// Every test of this suite is run once for each of the four types, with TypeParam standing for the
// type.
TYPED_TEST_SUITE(CaptureGestureTest, WritableKinds);

TYPED_TEST(CaptureGestureTest, CaptureTwiceReleaseOnceLeavesItReleased)
{
    TypeParam object;
    ScopedListener captures(object.GetCaptureEventProvider());
    ScopedListener releases(object.GetReleaseEventProvider());
    // A release without a capture before it is ignored and notifies nobody.
    object.Release();
    EXPECT_EQ(releases.Count(), 0);
    object.Capture();
    // Captures do not nest: the second one sends no notice, and a single release ends the gesture.
    object.Capture();
    EXPECT_TRUE(object.IsCaptured());
    object.Release();
    EXPECT_EQ(captures.Count(), 1);
    EXPECT_EQ(releases.Count(), 1);
    EXPECT_FALSE(object.IsCaptured());
    // The const and the writable access must lead to the same description object, not to a copy.
    EXPECT_EQ(&static_cast<const TypeParam&>(object).GetInfo(), &object.GetInfo());
}

TEST(CaptureCurveTest, StartsAsIdentityAndEverySetValueClonesAndNotifies)
{
    CCaptureCurve curve;
    EXPECT_DOUBLE_EQ(curve.GetValue().Evaluate(0.3), 0.3);
    ScopedListener changed(curve.GetValueChangedEventProvider());

    {
        // The source is destroyed at the end of this block, so the 2.0 read afterwards can only
        // come from a clone.
        const Math::CConstantFunction two(2);
        curve.SetValue(two);
    }
    EXPECT_EQ(curve.GetValue().Evaluate(0.3), 2.0);
    // The argument is the curve's own function. It has to be cloned before the old one is
    // destroyed, or the clone would read freed memory.
    curve.SetValue(curve.GetValue());
    EXPECT_EQ(curve.GetValue().Evaluate(0.3), 2.0);
    EXPECT_EQ(changed.Count(), 2);
    EXPECT_STREQ(curve.GetInfo().GetName(), nullptr);
}

TEST(CaptureCurveTest, ReadOnlyCurveLeavesALentFunctionAlive)
{
    bool lentDestroyed = false;
    bool ownedDestroyed = false;
    TrackedFunction lent(1, &lentDestroyed);
    {
        CConstCaptureCurve borrowing(&lent, false);
        CConstCaptureCurve owning(new TrackedFunction(2, &ownedDestroyed), true);
        // The same address: a read-only curve hands out the function it was given and makes no
        // copy.
        EXPECT_EQ(&borrowing.GetValue(), static_cast<const Math::IFunction*>(&lent));
        EXPECT_FALSE(borrowing.IsCaptured());
    }
    EXPECT_FALSE(lentDestroyed);
    EXPECT_TRUE(ownedDestroyed);

    // A null function is replaced by the identity, so GetValue still has something to refer to and
    // -7 gives -7.
    CConstCaptureCurve fallback(nullptr, false);
    EXPECT_DOUBLE_EQ(fallback.GetValue().Evaluate(-7), -7);
}

TEST(CaptureSurfaceTest, StartsAsAverageAndSetValueReplacesAnOwnedFunction)
{
    CCaptureSurface surface;
    // The average of 0.2 and 0.8 is 0.5.
    EXPECT_DOUBLE_EQ(surface.GetValue().Evaluate(0.2, 0.8), 0.5);
    ScopedListener changed(surface.GetValueChangedEventProvider());
    surface.SetValue(Math::CConstantBinaryFunction(4));
    surface.SetValue(Math::CConstantBinaryFunction(4));
    // The second function equals the first and is still announced, since functions are not
    // compared.
    EXPECT_EQ(changed.Count(), 2);
    EXPECT_EQ(surface.GetValue().Evaluate(0, 0), 4.0);
}

TEST(CaptureStringTest, NotifiesOnlyOnAChangeAndNeverReturnsNull)
{
    CCaptureString text;
    EXPECT_STREQ(text.GetValue(), "");
    ScopedListener changed(text.GetValueChangedEventProvider());
    // Null counts as the empty text, which is the value at the start, so neither of these two
    // calls is a change.
    text.SetValue(nullptr);
    text.SetValue("");
    EXPECT_EQ(changed.Count(), 0);
    text.SetValue("abc");
    text.SetValue("abc");
    EXPECT_EQ(changed.Count(), 1);
    // Coming from "abc", null is a real change to the empty text and brings the second notice.
    text.SetValue(nullptr);
    EXPECT_STREQ(text.GetValue(), "");
    EXPECT_EQ(changed.Count(), 2);

    text.SetValue("abcdef");
    // The argument points into the string's own buffer, three characters in. The text must be
    // copied before that buffer is released or overwritten, and then "def" remains.
    text.SetValue(text.GetValue() + 3);
    EXPECT_STREQ(text.GetValue(), "def");

    CConstCaptureString fixed("fixed");
    EXPECT_STREQ(fixed.GetValue(), "fixed");
    EXPECT_STREQ(fixed.GetInfo().GetDefault(), "");
}

TEST(CaptureCustomPropertyTest, StartsEmptyAndEverySetValueClonesAndNotifies)
{
    CCaptureCustomProperty property;
    EXPECT_STREQ(property.GetValue().GetClassID(), CEmptyDynamicPropertyValue::ClassId);
    ScopedListener changed(property.GetValueChangedEventProvider());
    const CEmptyDynamicPropertyValue empty;
    property.SetValue(empty);
    EXPECT_EQ(changed.Count(), 1) << "equal values are not compared";
    // A different address shows that the property holds its own clone and not the caller's object.
    EXPECT_NE(&property.GetValue(), static_cast<const IDynamicPropertyValue*>(&empty));
    // As with the curve, the property's own value must be cloned before it is replaced.
    property.SetValue(property.GetValue());
    EXPECT_EQ(changed.Count(), 2);
    EXPECT_TRUE(property.GetValue().IsEqual(empty));
    EXPECT_EQ(property.GetInfo().GetObjectsFactory(), nullptr);
}

TEST(CaptureCustomPropertyTest, AValueThatCannotBeCopiedLeavesTheEmptyValue)
{
    struct Uncopyable : CEmptyDynamicPropertyValue
    {
        // Stands for a value whose copy fails. The property must not keep the null pointer,
        // because GetValue returns a reference.
        IDynamicPropertyValue* Clone() const override { return nullptr; }
    };
    CCaptureCustomProperty property;
    ScopedListener changed(property.GetValueChangedEventProvider());
    property.SetValue(Uncopyable());
    EXPECT_STREQ(property.GetValue().GetClassID(), CEmptyDynamicPropertyValue::ClassId);
    // The notice is sent even though the value put in place is the empty one.
    EXPECT_EQ(changed.Count(), 1);
}

} // namespace
