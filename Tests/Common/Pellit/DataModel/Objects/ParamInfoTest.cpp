/*
 * Checks the position mappers, CParamInfo and CObjectInfo: how values map to positions, when
 * setters notify, and who owns the attached objects. A CParamInfo made without a mapper uses an
 * embedded one that follows its type and range, while an explicit mapper keeps its own range.
 * Copies get clones of the attached objects and none of the listeners. The tests tell these cases
 * apart by comparing pointers, counting notifications and mapping a known value.
 */
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"

#include "ObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

using namespace Pellit::DataModel;
using namespace Pellit::DataModel::Objects;
using namespace Pellit::DataModel::Objects::Testing;

namespace {

TEST(PositionMapperTest, LinearMapsThroughTheQuantizer)
{
    CLinearPositionMapper integer(1, 0, 10);
    // Type 1 rounds to whole numbers, so 3.4 becomes 3 and maps to 3 / 10 = 0.3. Backwards, 0.36
    // gives 3.6, which rounds to 4.
    EXPECT_DOUBLE_EQ(integer.ValueToPosition(3.4), 0.3);
    EXPECT_DOUBLE_EQ(integer.PositionToValue(0.36), 4.0);
    // No clamping either way.
    EXPECT_DOUBLE_EQ(integer.ValueToPosition(20), 2.0);

    CLinearPositionMapper flat(2, 5, 5);
    // An empty range must not divide by zero. The result is the plain distance 7 - 5 = 2, as if
    // the span were 1.
    EXPECT_DOUBLE_EQ(flat.ValueToPosition(7), 2.0);
}

TEST(PositionMapperTest, LogarithmicMapsDecades)
{
    CLogPositionMapper log(2, 20, 20000);
    EXPECT_NEAR(log.ValueToPosition(20), 0.0, 1e-15);
    EXPECT_NEAR(log.ValueToPosition(20000), 1.0, 1e-15);
    // 632.455... is the square root of 20 * 20000, the geometric middle of the range, so it sits
    // at 0.5.
    EXPECT_NEAR(log.ValueToPosition(632.4555320336759), 0.5, 1e-12);
    EXPECT_NEAR(log.PositionToValue(0.5), std::sqrt(20.0 * 20000.0), 1e-9);

    std::unique_ptr<IParamPositionMapper> clone(log.Clone());
    EXPECT_NEAR(clone->ValueToPosition(632.4555320336759), 0.5, 1e-12);
}

TEST(PositionMapperTest, LogarithmicWithZeroMinimumOnlyKnowsTheMaximum)
{
    CLogPositionMapper log(2, 0, 10);
    // Zero has no logarithm, so there is no curve to follow: the maximum maps to 1 and back, and
    // the other inputs tried here give 0.
    EXPECT_EQ(log.ValueToPosition(10), 1.0);
    EXPECT_EQ(log.ValueToPosition(9.999), 0.0);
    EXPECT_EQ(log.PositionToValue(1.0), 10.0);
    EXPECT_EQ(log.PositionToValue(0.5), 0.0);
}

TEST(ParamInfoTest, DefaultValueToTextFollowsTheTypeAtConstruction)
{
    const struct
    {
        int32_t type;
        const char* expected;
    } cases[] = {{0, "3"}, {1, "3"}, {3, "3"}, {2, "3.00"}, {7, "3.00"}};
    char* text = nullptr;
    for (const auto& c : cases) {
        CParamInfo info(c.type, 0, 10, 0, "n", nullptr, nullptr, nullptr, nullptr);
        info.GetValueToText()->ValueToText(3, &text);
        EXPECT_EQ(TakeText(text), c.expected) << "type " << c.type;
    }

    // Changing the type later keeps the value-to-text chosen at construction.
    CParamInfo real(2, 0, 10, 0, "n", nullptr, nullptr, nullptr, nullptr);
    // The new type would show "3" if the value-to-text were chosen again.
    real.SetType(1);
    real.GetValueToText()->ValueToText(3, &text);
    EXPECT_EQ(TakeText(text), "3.00");
}

TEST(ParamInfoTest, TextsMayBeNullUnlikeObjectInfo)
{
    CParamInfo info;
    EXPECT_EQ(info.GetName(), nullptr);
    EXPECT_EQ(info.GetUnit(), nullptr);
    EXPECT_EQ(info.GetComment(), nullptr);
    CObjectInfo object(nullptr, nullptr);
    EXPECT_STREQ(object.GetName(), "");
    EXPECT_STREQ(object.GetComment(), "");
}

TEST(ParamInfoTest, NumericSettersNotifyOnlyOnStrictChangeTextSettersAlways)
{
    CParamInfo info(2, 0, 1, 0.5, "Gain", "dB", nullptr, nullptr, nullptr);
    ScopedListener listener(info.GetEventProvider());
    info.SetMin(0);
    info.SetMax(1);
    info.SetDefault(0.5);
    info.SetType(2);
    EXPECT_EQ(listener.Count(), 0);
    // Comparisons with NaN by less or greater are false, so a setter that looks for a strict
    // change sees none. The old limits stay and nobody is notified.
    info.SetMin(std::nan(""));
    info.SetMax(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(listener.Count(), 0);
    EXPECT_EQ(info.GetMin(), 0.0);

    // Text setters notify even for the text already held, which adds three. The two real numeric
    // changes below bring the count to five.
    info.SetName("Gain");
    info.SetUnit("dB");
    info.SetComment(nullptr);
    EXPECT_EQ(listener.Count(), 3);
    info.SetMin(-1);
    info.SetType(1);
    EXPECT_EQ(listener.Count(), 5);
    // The embedded mapper follows.
    EXPECT_DOUBLE_EQ(info.GetPositionMapper()->ValueToPosition(0.2), 0.5);
}

TEST(ParamInfoTest, CopyFromTakesTheSourceMapperAndNotifiesOnce)
{
    CParamInfo source(2, 20, 20000, 1000, "Freq", "Hz", "c", nullptr, new CLogPositionMapper(2, 20, 20000));
    CParamInfo copy;
    ScopedListener listener(copy.GetEventProvider());
    // Many fields change here, but listeners hear of it once.
    copy.CopyFrom(source);
    EXPECT_EQ(listener.Count(), 1);
    EXPECT_STREQ(copy.GetName(), "Freq");
    EXPECT_STREQ(copy.GetUnit(), "Hz");
    EXPECT_EQ(copy.GetDefault(), 1000);
    EXPECT_NE(copy.GetPositionMapper(), source.GetPositionMapper());
    EXPECT_NEAR(copy.GetPositionMapper()->ValueToPosition(632.4555320336759), 0.5, 1e-12);

    // From now on the range no longer drives the mapping.
    copy.SetMin(2000);
    // The value now lies below the minimum of 2000 and still maps to 0.5, because the cloned
    // logarithmic mapper keeps 20..20000.
    EXPECT_NEAR(copy.GetPositionMapper()->ValueToPosition(632.4555320336759), 0.5, 1e-12);
}

TEST(ParamInfoTest, CopiesOwnClonesAndNeverShareListeners)
{
    CParamInfo source(1, 0, 10, 2, "a", "u", "c", nullptr, nullptr);
    ScopedListener listener(source.GetEventProvider());
    CParamInfo copy(source);
    // The cast selects the constructor that takes the interface instead of the copy constructor,
    // so both paths are covered.
    CParamInfo fromFace(static_cast<const IConstParamInfo&>(source));
    copy.SetName("b");
    fromFace.SetName("c");
    EXPECT_EQ(listener.Count(), 0);
    EXPECT_NE(copy.GetValueToText(), source.GetValueToText());
    EXPECT_NE(copy.GetPositionMapper(), source.GetPositionMapper());
    // 0.3 needs both type 1 and the range 0..10, so the copy's mapper must have taken over both.
    EXPECT_DOUBLE_EQ(copy.GetPositionMapper()->ValueToPosition(3.4), 0.3);
    EXPECT_DOUBLE_EQ(fromFace.GetPositionMapper()->ValueToPosition(3.4), 0.3);
    // Self-assignment keeps everything usable.
    copy = std::as_const(copy);
    EXPECT_DOUBLE_EQ(copy.GetPositionMapper()->ValueToPosition(3.4), 0.3);
}

TEST(ParamInfoTest, LentObjectsAreLeftAliveAndOwnedOnesDestroyed)
{
    // Reports its own destruction through a flag. The flag must outlive the object, so the flags
    // are declared before it.
    struct Tracked : CParamValueToText
    {
        explicit Tracked(bool* destroyed) : CParamValueToText("%.1f", false, "{value}"), destroyed(destroyed) {}
        ~Tracked() override { *destroyed = true; }
        bool* destroyed;
    };
    bool lentDestroyed = false;
    bool ownedDestroyed = false;
    Tracked lent(&lentDestroyed);
    {
        CParamInfo info;
        info.SetValueToText(&lent, false);
        // Setting the same lent pointer twice, and then replacing it, must not delete it. The
        // owned object lives until info goes at the end of the inner scope.
        info.SetValueToText(&lent, false);
        info.SetValueToText(new Tracked(&ownedDestroyed), true);
        EXPECT_FALSE(lentDestroyed);
        EXPECT_FALSE(ownedDestroyed);
    }
    EXPECT_FALSE(lentDestroyed);
    EXPECT_TRUE(ownedDestroyed);
}

TEST(ObjectInfoTest, SettersAndCopyFromNotifyEqualityComparesBothTexts)
{
    CObjectInfo info("a", "b");
    ScopedListener listener(info.GetEventProvider());
    info.SetName("a");
    info.SetComment("b");
    CObjectInfo other("x", "y");
    info.CopyFrom(other);
    EXPECT_EQ(listener.Count(), 3);
    // Compared through the interface, as the operator is declared: C++20's reversed form would tie with it.
    const IConstObjectInfo& infoFace = info;
    const IConstObjectInfo& otherFace = other;
    EXPECT_TRUE(info == otherFace);
    CObjectInfo copy(info);
    EXPECT_TRUE(copy == infoFace);
    // "X" against "x" differs, so the comparison respects case. The count stays at 3 because the
    // copy did not take over the listener.
    copy.SetName("X");
    EXPECT_FALSE(copy == infoFace);
    EXPECT_EQ(listener.Count(), 3);

    CParamInfo nullTexts;
    // A null text does not equal an empty one.
    EXPECT_FALSE(CObjectInfo("", "") == nullTexts);
}

} // namespace
