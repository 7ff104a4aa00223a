/*
 * Checks an adapter that shows a constant through the capture parameter interface. Reads go
 * straight to the constant, while the description, with its name and range, is the adapter's own
 * and notifies for itself.
 */
#include "Common/Pellit/DataModel/Objects/ConstantToCaptureParamAdapter.h"

#include "Common/Pellit/Math/Constant.h"

#include "ObjectsTestSupport.h"

#include <gtest/gtest.h>

using namespace Pellit::DataModel::Objects;
using namespace Pellit::DataModel::Objects::Testing;
namespace Math = Pellit::Math;

namespace {

TEST(ConstantToCaptureParamAdapterTest, WithoutConstantReadsZeroOnAZeroRange)
{
    CConstantToCaptureParamAdapter adapter(nullptr, false);
    EXPECT_EQ(adapter.GetValue(), 0.0);
    EXPECT_EQ(adapter.GetInfo().GetMin(), 0.0);
    EXPECT_EQ(adapter.GetInfo().GetMax(), 0.0);
    EXPECT_EQ(adapter.GetInfo().GetType(), 2);
    EXPECT_FALSE(adapter.IsCaptured());
}

TEST(ConstantToCaptureParamAdapterTest, ReadsTheConstantUnclampedAtEveryCallAndFiresNothing)
{
    Math::CConstant seven(7.0);
    CConstantToCaptureParamAdapter adapter(&seven, false);
    // The maximum of 1 lies below the constant's 7.0, and the read still gives 7.0: the range does
    // not limit the value.
    adapter.GetParamInfo().SetMax(1);
    EXPECT_EQ(adapter.GetValue(), 7.0);

    ScopedListener changed(adapter.GetValueChangedEventProvider());
    // The new value shows at the next read, but no event announces it, so a listener alone would
    // miss the change.
    seven.SetValue(-2.5);
    EXPECT_EQ(adapter.GetValue(), -2.5);
    EXPECT_EQ(changed.Count(), 0);
    EXPECT_EQ(&adapter.GetConstant(), static_cast<const Math::IConstant*>(&seven));
}

TEST(ConstantToCaptureParamAdapterTest, DescriptionIsItsOwnForChange)
{
    // The flag is true here, where the test keeps no pointer to the new constant, and false where
    // the constant is null or a local.
    CConstantToCaptureParamAdapter adapter(new Math::CConstant(3.0), true);
    ScopedListener listener(adapter.GetInfo().GetEventProvider());
    adapter.GetParamInfo().SetName("Formula");
    EXPECT_STREQ(adapter.GetInfo().GetName(), "Formula");
    EXPECT_EQ(listener.Count(), 1);
    const CConstantToCaptureParamAdapter& constant = adapter;
    EXPECT_EQ(&constant.GetInfo(), &adapter.GetInfo());
}

} // namespace
