/*
 * Checks the value, parameter list and output parameter classes that pass data between a plugin
 * and its host side. Values must notify only on a real change, a mux must present two lists as
 * one, and output parameters must show edits through their read-only face.
 */
#include "Common/Pellit/Audio/Plugin/FrameValues.h"
#include "Support/CountingNotify.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Pellit;
using namespace Pellit::Audio::Plugin;
using DataModel::Objects::CParamInfo;

namespace {

using Counter = ZMTest::CCountingNotify;

} // namespace

TEST(FrameValuesTest, ValuesNotifyOnlyOnChange)
{
    CMTIntValue count(4);
    CMTDoubleValue rate(44100.0);
    Counter changes;
    count.GetValueChangedEventProvider().AddNotify(&changes);
    rate.GetValueChangedEventProvider().AddNotify(&changes);
    // Both calls repeat the initial value, so neither may notify.
    count.SetValue(4);
    rate.SetValue(44100.0);
    EXPECT_EQ(changes.count, 0);
    count.SetValue(5);
    rate.SetValue(48000.0);
    EXPECT_EQ(changes.count, 2);
    // The counter is destroyed before the values, so it is removed from both first.
    count.GetValueChangedEventProvider().RemoveNotify(&changes);
    rate.GetValueChangedEventProvider().RemoveNotify(&changes);
}

TEST(FrameValuesTest, BypassListInFrontOfTheFiltersParameters)
{
    CParamInfoList own;
    own.Add(new CParamInfo(DataModel::Objects::ParamTypeBoolean, 0.0, 1.0, 0.0, "Bypass"));
    CParamInfoList filter;
    CParamInfosMux empty(&filter, &own);
    EXPECT_EQ(empty.GetCount(), 1);
    EXPECT_EQ(empty.GetItem(0), own.GetItem(0)); // an empty first list answers like the second

    filter.Add(new CParamInfo(DataModel::Objects::ParamTypeReal, 0.0, 10.0, 1.0, "Gain"));
    filter.Add(nullptr);
    // The bypass list has one entry, so index 0 is Bypass, and indexes 1 and 2 map to entries 0
    // and 1 of the filter. The null entry still counts.
    CParamInfosMux inputs(&own, &filter);
    ASSERT_EQ(inputs.GetCount(), 3); // counts are not cached
    EXPECT_STREQ(inputs.GetItem(0)->GetName(), "Bypass");
    EXPECT_STREQ(inputs.GetItem(1)->GetName(), "Gain");
    EXPECT_EQ(inputs.GetItem(2), nullptr);
    // After the swap the filter's entries come first.
    inputs.Swap();
    EXPECT_STREQ(inputs.GetItem(0)->GetName(), "Gain");
}

TEST(FrameValuesTest, OutputParamsAreSizedOnceAndShownReadOnly)
{
    CMTCaptureParams outputs(2);
    outputs[1].SetInfo(CParamInfo(DataModel::Objects::ParamTypeReal, 0.0, 1.0, 0.0, "Peak"));
    outputs[1].SetValue(0.5);
    const IConstOutputParam* second = outputs.GetItem(1);
    EXPECT_EQ(outputs.GetCount(), 2);
    EXPECT_EQ(second->GetValue(), 0.5);
    EXPECT_STREQ(second->GetInfo().GetName(), "Peak");
}
