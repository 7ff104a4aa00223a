/*
 * Exercises the capture wrappers that present one property of an owner object as a capturable
 * value, with numbers seen as double and text as a C string. Owner supplies the properties, counts
 * the calls it receives and carries the event providers, while Make hides the differing template
 * arguments behind IParamWrapper so that one table can drive each numeric kind. A numeric write
 * runs from the wrapper through the owner's setter into Store, and a read comes back through the
 * getter. The other tests cover who sends the events, what still works after Disconnect, and how a
 * capture gesture passes between wrapper and owner.
 */
#include "Common/Pellit/DataModel/Capture/CaptureValueWrapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/DataModel/Objects/StringInfo.h"
#include "Support/CountingNotify.h"

using namespace Pellit;
using Core::C2DSize;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CStringInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::IConstStringInfo;

namespace {

enum class EMode : int32_t
{
    First,
    Second,
    Third
};

// An owner with one property of each kind; its setters notify only on a change, like widgets do.
struct Owner
{
    bool GetFlag() const { return flag; }
    void SetFlag(bool v) { Store(flag, v); }
    int32_t GetCount() const { return count; }
    void SetCount(int32_t v) { Store(count, v); }
    EMode GetMode() const { return mode; }
    // Takes the raw integer although GetMode returns the enum, so this property needs a wrapper
    // whose getter and setter types differ.
    void SetMode(int32_t v) { Store(mode, static_cast<EMode>(v)); }
    float GetRatio() const { return ratio; }
    void SetRatio(float v) { Store(ratio, v); }
    double GetLevel() { return level; }
    void SetLevel(double v) { Store(level, v); }
    const char* GetTitle() const { return title.c_str(); }
    // Bypasses Store and notifies nobody, so a change event heard after a text write can only come
    // from the wrapper.
    void SetTitle(const char* v)
    {
        title = v;
        ++writes;
    }
    C2DSize GetSize() const { return size; }
    void SetSize(const C2DSize& v) { Store(size, v); }
    // Begin and End only count. They leave the capture and release providers alone, so a test has
    // to fire those itself to play the owner's answer.
    void Begin() { ++begins; }
    void End() { ++ends; }

    // Counts the call before comparing, so writes also covers values that change nothing. The
    // field is assigned before the event goes out, which lets a listener that reads the owner back
    // see the new value.
    template <class V>
    void Store(V& field, V v)
    {
        ++writes;
        if (field == v)
            return;
        field = v;
        changed.Notify();
    }

    bool flag = false;
    int32_t count = 0;
    EMode mode = EMode::First;
    float ratio = 0.0f;
    double level = 0.0;
    std::string title = "owned";
    // Width and height differ so that a wrapper picking the wrong field, or losing the other one
    // on a write, shows up in the checks.
    C2DSize size{30, 40};
    int writes = 0, begins = 0, ends = 0;
    Core::CEventProvider changed, capture, release;
};

using IParamWrapper = DataModel::TICaptureObjectWrapper<double, IConstParamInfo>;
// G is what the getter returns and S what the setter accepts; they are the same unless given
// separately, as for EMode and int32_t.
template <class G, class S = G>
using TParam = DataModel::TCaptureValueWrapper<Owner, IConstParamInfo, CParamInfo, G, S>;
using Width = DataModel::TCaptureValueSubStructWrapper<Owner, IConstParamInfo, CParamInfo, C2DSize>;

enum class Property
{
    Flag,
    Count,
    Mode,
    Ratio,
    Level,
    Width
};

// A writable wrapper over one property; with owner events it follows the owner's providers.
std::unique_ptr<IParamWrapper> Make(Property p, Owner& o, bool ownerEvents)
{
    Core::IEventProvider* changed = ownerEvents ? &o.changed : nullptr;
    switch (p) {
    case Property::Flag:
        return std::make_unique<TParam<bool>>(&o, &Owner::GetFlag, &Owner::SetFlag, nullptr, nullptr, changed, nullptr,
                                              nullptr);
    case Property::Count:
        return std::make_unique<TParam<int32_t>>(&o, &Owner::GetCount, &Owner::SetCount, nullptr, nullptr, changed,
                                                 nullptr, nullptr);
    case Property::Mode:
        return std::make_unique<TParam<EMode, int32_t>>(&o, &Owner::GetMode, &Owner::SetMode, nullptr, nullptr, changed,
                                                        nullptr, nullptr);
    case Property::Ratio:
        return std::make_unique<TParam<float>>(&o, &Owner::GetRatio, &Owner::SetRatio, nullptr, nullptr, changed,
                                               nullptr, nullptr);
    case Property::Level:
        return std::make_unique<TParam<double>>(&o, &Owner::GetLevel, &Owner::SetLevel, nullptr, nullptr, changed,
                                                nullptr, nullptr);
    case Property::Width:
        return std::make_unique<Width>(&o, &Owner::GetSize, &Owner::SetSize, &C2DSize::width, &C2DSize::width, nullptr,
                                       nullptr, changed, nullptr, nullptr);
    }
    // Reached only if p holds none of the enumerators, as each case above returns.
    return nullptr;
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct Conversion
{
    const char* name;
    Property property;
    double written;
    // Compared with plain equality, so a row can write NaN but cannot expect it back. For example,
    // 0.1 sent to the float property returns as the double value of 0.1f, which is not 0.1.
    double readBack;
};

// Writing narrows to the owner's type without clamping; outside values saturate instead of being
// undefined; reading widens exactly.
const Conversion conversions[] = {
    {"BoolHalfIsTrue", Property::Flag, 0.5, 1.0},
    {"BoolNegativeIsTrue", Property::Flag, -1.0, 1.0},
    {"BoolZeroIsFalse", Property::Flag, 0.0, 0.0},
    {"BoolNaNIsFalse", Property::Flag, NaN, 0.0},
    {"IntTruncatesUp", Property::Count, 2.9, 2.0},
    {"IntTruncatesDown", Property::Count, -2.9, -2.0},
    {"IntSmallNegativeIsZero", Property::Count, -0.5, 0.0},
    {"IntSaturatesHigh", Property::Count, 1e12, 2147483647.0},
    {"IntSaturatesLow", Property::Count, -1e12, -2147483648.0},
    {"IntNaNIsZero", Property::Count, NaN, 0.0},
    {"EnumTruncates", Property::Mode, 2.9, 2.0},
    {"FloatRoundsToNearest", Property::Ratio, 0.1, static_cast<double>(0.1f)},
    {"FloatOverflowIsInfinite", Property::Ratio, 1e300, Inf},
    {"FloatNegativeOverflowIsInfinite", Property::Ratio, -1e300, -Inf},
    {"DoubleIsNotClamped", Property::Level, 1e300, 1e300},
    {"FieldTruncates", Property::Width, 12.7, 12.0},
    {"FieldSaturates", Property::Width, -1e20, -2147483648.0},
};

class WrapperConversionTest : public ::testing::TestWithParam<Conversion>
{};

TEST_P(WrapperConversionTest, WritesNarrowAndReadsWiden)
{
    const Conversion& c = GetParam();
    Owner owner;
    auto wrapper = Make(c.property, owner, false);
    wrapper->SetValue(c.written);
    EXPECT_EQ(wrapper->GetValue(), c.readBack);
    // SetSize takes the whole struct, so writing the width has to carry the current height along;
    // it must still be the initial 40.
    if (c.property == Property::Width) {
        EXPECT_EQ(owner.size.height, 40);
    }
}

// The row names become part of the test names, so googletest needs them unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, WrapperConversionTest, ::testing::ValuesIn(conversions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureValueWrapperTest, ReadsAskTheOwnerEveryTime)
{
    Owner owner;
    owner.ratio = 0.1f;
    DataModel::TConstCaptureValueWrapper<Owner, IConstParamInfo, CParamInfo, float> ratio(&owner, &Owner::GetRatio,
                                                                                          nullptr, nullptr, nullptr);
    EXPECT_EQ(ratio.GetValue(), 0.100000001490116119384765625);
    // Assigned directly, with no setter and no event, so a wrapper that kept the earlier value
    // would still answer 0.1f here.
    owner.ratio = -3.0f;
    EXPECT_EQ(ratio.GetValue(), -3.0);

    DataModel::TConstCaptureValueSubStructWrapper<Owner, IConstParamInfo, CParamInfo, C2DSize> height(
        &owner, &Owner::GetSize, &C2DSize::height, nullptr, nullptr, nullptr);
    owner.size.width = 99;
    EXPECT_EQ(height.GetValue(), 40.0);
}

// Without an owner event the wrapper notifies each write itself, equal values and disconnected writes
// included; with one, only the owner's event notifies.
TEST(CaptureValueWrapperTest, EachWriteNotifiesThroughExactlyOneChannel)
{
    ZMTest::CCountingNotify heard;
    Owner owner;
    {
        auto own = Make(Property::Count, owner, false);
        own->GetValueChangedEventProvider().AddNotify(&heard);
        // Store sees a change only for the first 3, since the second finds it already there. Two
        // events are heard all the same, because no provider was passed and the wrapper announces
        // each write.
        own->SetValue(3);
        own->SetValue(3);
        EXPECT_EQ(heard.Take(), 2);
        EXPECT_EQ(owner.writes, 2);
    }
    {
        auto followed = Make(Property::Count, owner, true);
        followed->GetValueChangedEventProvider().AddNotify(&heard);
        // The count is still 3 from the block above, so Store returns before notifying and nothing
        // is heard. Writing 4 then gives one event rather than two, which shows that the wrapper
        // adds none of its own.
        followed->SetValue(3);
        EXPECT_EQ(heard.Take(), 0);
        followed->SetValue(4);
        EXPECT_EQ(heard.Take(), 1);
        owner.SetCount(5);
        EXPECT_EQ(heard.Take(), 1);
    }
    // The wrapper's listener left the owner with the wrapper.
    EXPECT_FALSE(owner.changed.HasListeners());
}

TEST(CaptureValueWrapperTest, DisconnectedWrapperFallsBackOnItsDescriptionAndNeverTouchesTheOwner)
{
    ZMTest::CCountingNotify heard, captures;
    // Kept on the heap so that it can be destroyed halfway through the test, while the wrapper
    // lives on.
    auto owner = std::make_unique<Owner>();
    owner->count = 7;
    TParam<int32_t> wrapper(owner.get(), &Owner::GetCount, &Owner::SetCount, nullptr, nullptr, &owner->changed,
                            &owner->capture, &owner->release);
    // The 4.0 is the value that reads fall back on once the owner is gone; while connected, the
    // wrapper reads 7 from the owner.
    wrapper.GetInfoObject().CopyFrom(CParamInfo(1, 0.0, 10.0, 4.0, "Count"));
    wrapper.GetValueChangedEventProvider().AddNotify(&heard);
    wrapper.GetCaptureEventProvider().AddNotify(&captures);
    owner->capture.Notify();
    ASSERT_TRUE(wrapper.IsCaptured());
    EXPECT_EQ(wrapper.GetValue(), 7.0);

    wrapper.Disconnect();
    // A second call must be harmless. Disconnecting also drops the captured state, and it does so
    // without sending a value change.
    wrapper.Disconnect();
    EXPECT_FALSE(wrapper.IsCaptured());
    EXPECT_EQ(heard.Take(), 0);
    owner->changed.Notify();
    owner->capture.Notify();
    EXPECT_EQ(heard.Take(), 0);
    // The single capture dates from before Disconnect; the one fired just above did not arrive.
    EXPECT_EQ(captures.Take(), 1);
    EXPECT_FALSE(owner->changed.HasListeners() || owner->capture.HasListeners() || owner->release.HasListeners());

    // From here on, a wrapper that still followed its owner pointer would touch freed memory.
    owner.reset();
    EXPECT_EQ(wrapper.GetValue(), 4.0);
    EXPECT_STREQ(wrapper.GetInfo().GetName(), "Count");
    // Built with the owner's change provider, the wrapper would normally leave the announcement to
    // it. Disconnected, it has to notify by itself, or its listeners would miss the write.
    wrapper.SetValue(9);
    EXPECT_EQ(heard.Take(), 1);
    wrapper.Capture();
    EXPECT_TRUE(wrapper.IsCaptured());
}

TEST(CaptureValueWrapperTest, PlainFunctionsOverTheOwnerServeAsAccessors)
{
    Owner owner;
    // A getter that answers through another form and a setter that keeps the owner within its bounds.
    TParam<int32_t> count(
        &owner, +[](Owner& o) { return o.GetCount() * 2; },
        +[](Owner& o, int32_t v) { o.SetCount(v > 10 ? 10 : v); }, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Narrowing comes first: 1e300 saturates to 2147483647, the setter then limits that to 10, and
    // the getter doubles it to 20.
    count.SetValue(1e300);
    EXPECT_EQ(owner.count, 10);
    EXPECT_EQ(count.GetValue(), 20.0);
    // Despite the alias's name, the field pointers decide which member is wrapped, here the
    // height. Writing 12.7 stores 12 and keeps the width of 30.
    Width height(
        &owner, +[](Owner& o) { return o.GetSize(); }, +[](Owner& o, const C2DSize& v) { o.SetSize(v); },
        &C2DSize::height, &C2DSize::height, nullptr, nullptr, nullptr, nullptr, nullptr);
    height.SetValue(12.7);
    EXPECT_EQ(owner.size, C2DSize(30, 12));
    EXPECT_EQ(height.GetValue(), 12.0);
}

TEST(CaptureValueWrapperTest, TextWrapperHandsThePointersThroughUncopied)
{
    Owner owner;
    ZMTest::CCountingNotify heard;
    using Text = DataModel::TCaptureValueWrapper<Owner, IConstStringInfo, CStringInfo, const char*>;
    Text wrapper(&owner, &Owner::GetTitle, &Owner::SetTitle, nullptr, nullptr, nullptr, nullptr, nullptr);
    wrapper.GetInfoObject().CopyFrom(CStringInfo("Title", "", "untitled"));
    wrapper.GetValueChangedEventProvider().AddNotify(&heard);
    // Compares addresses, not characters: the wrapper must return the owner's own buffer. Such a
    // pointer may dangle after the next SetTitle, because assigning the string can reallocate it.
    EXPECT_EQ(wrapper.GetValue(), owner.title.c_str());
    wrapper.SetValue("new");
    EXPECT_EQ(owner.title, "new");
    EXPECT_EQ(heard.Take(), 1);
    wrapper.Disconnect();
    EXPECT_STREQ(wrapper.GetValue(), "untitled");
}

// Owner events are forwarded as they come: twice is twice, a release without capture still notifies.
TEST(CaptureValueWrapperTest, OwnerGesturesAreForwardedUnconditionally)
{
    Owner owner;
    ZMTest::CCountingNotify captures, releases;
    DataModel::TConstCaptureValueWrapper<Owner, IConstParamInfo, CParamInfo, bool> wrapper(
        &owner, &Owner::GetFlag, nullptr, &owner.capture, &owner.release);
    wrapper.GetCaptureEventProvider().AddNotify(&captures);
    wrapper.GetReleaseEventProvider().AddNotify(&releases);
    // Nothing was captured, yet the event passes through; only the state stays as it was. The two
    // captures below likewise give two events but a single captured state.
    owner.release.Notify();
    EXPECT_EQ(releases.Take(), 1);
    EXPECT_FALSE(wrapper.IsCaptured());
    owner.capture.Notify();
    owner.capture.Notify();
    EXPECT_EQ(captures.Take(), 2);
    EXPECT_TRUE(wrapper.IsCaptured());
}

struct GestureCase
{
    const char* name;
    bool ownerGestures; // the owner has a capture provider and begin/end operations
};

class WrapperGestureTest : public ::testing::TestWithParam<GestureCase>
{};

// Runs the same sequence for both kinds of owner. Without gesture support, Capture and Release
// change the state and notify at once; with it, they only call Begin and End, and the state
// follows when the owner's providers fire.
TEST_P(WrapperGestureTest, CaptureAndReleaseNotifyOncePerGesture)
{
    const bool ownerGestures = GetParam().ownerGestures;
    Owner owner;
    ZMTest::CCountingNotify captures, releases;
    TParam<double> wrapper(&owner, &Owner::GetLevel, &Owner::SetLevel, ownerGestures ? &Owner::Begin : nullptr,
                           ownerGestures ? &Owner::End : nullptr, &owner.changed,
                           ownerGestures ? &owner.capture : nullptr, ownerGestures ? &owner.release : nullptr);
    wrapper.GetCaptureEventProvider().AddNotify(&captures);
    wrapper.GetReleaseEventProvider().AddNotify(&releases);

    // Nothing is captured yet, so neither kind of owner leads to a release event. An owner with
    // gestures still gets its End call, which is why ends has reached 2 after the later Release.
    wrapper.Release();
    EXPECT_EQ(releases.Take(), 0);
    wrapper.Capture();
    if (ownerGestures) {
        // The owner reports its gesture; the wrapper only started it.
        EXPECT_EQ(owner.begins, 1);
        EXPECT_FALSE(wrapper.IsCaptured());
        EXPECT_EQ(captures.Take(), 0);
        owner.capture.Notify();
    }
    EXPECT_TRUE(wrapper.IsCaptured());
    EXPECT_EQ(captures.Take(), 1);
    if (!ownerGestures) {
        // A repeated Capture is swallowed while the wrapper keeps the state itself, unlike
        // repeated owner events, which are all passed on.
        wrapper.Capture();
        EXPECT_EQ(captures.Take(), 0);
    }
    wrapper.Release();
    if (ownerGestures) {
        EXPECT_EQ(owner.ends, 2);
        owner.release.Notify();
    }
    EXPECT_FALSE(wrapper.IsCaptured());
    EXPECT_EQ(releases.Take(), 1);
}

INSTANTIATE_TEST_SUITE_P(Owners, WrapperGestureTest,
                         ::testing::Values(GestureCase{"Plain", false}, GestureCase{"OwnerReportsGestures", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
