/*
 * Checks that a string description turns null texts into empty ones, notifies on every SetDefault
 * call and once per CopyFrom, and keeps its own text in copies.
 */
#include "Common/Pellit/DataModel/Objects/StringInfo.h"

#include "ObjectsTestSupport.h"

#include <gtest/gtest.h>

using namespace Pellit::DataModel::Objects;
using namespace Pellit::DataModel::Objects::Testing;

namespace {

TEST(StringInfoTest, NullTextsReadEmptyAndEverySetterNotifies)
{
    CStringInfo info(nullptr, nullptr, nullptr);
    EXPECT_STREQ(info.GetDefault(), "");
    EXPECT_STREQ(info.GetName(), "");
    ScopedListener listener(info.GetEventProvider());
    info.SetDefault("");
    info.SetDefault("abc");
    info.SetDefault(nullptr);
    // Three calls, three notifications: setting the empty text over an empty one counts too.
    EXPECT_EQ(listener.Count(), 3);
    EXPECT_STREQ(info.GetDefault(), "");
}

TEST(StringInfoTest, CopyFromTakesAllThreeTextsWithOneNotification)
{
    CStringInfo source("n", "c", "d");
    CStringInfo target;
    ScopedListener listener(target.GetEventProvider());
    target.CopyFrom(static_cast<const IConstStringInfo&>(source));
    EXPECT_EQ(listener.Count(), 1);
    EXPECT_STREQ(target.GetName(), "n");
    EXPECT_STREQ(target.GetComment(), "c");
    EXPECT_STREQ(target.GetDefault(), "d");

    CStringInfo assigned;
    assigned = source;
    EXPECT_STREQ(assigned.GetDefault(), "d");
    CStringInfo copy(source);
    // Changing the source after the copy shows whether the two share a buffer.
    source.SetDefault("changed");
    EXPECT_STREQ(copy.GetDefault(), "d");
}

} // namespace
