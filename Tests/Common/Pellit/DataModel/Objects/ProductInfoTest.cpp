/*
 * Checks how a product description reads back null texts, how CopyFrom takes over another
 * description and what its listeners hear, and that copies keep their own buffers. ShortNamed
 * implements the read-only interface by itself, so CopyFrom and the converting constructor get
 * their texts from something other than a CProductInfo.
 */
#include "Common/Pellit/DataModel/Objects/ProductInfo.h"

#include "ObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Pellit::DataModel::Objects;
using namespace Pellit::DataModel::Objects::Testing;

namespace {

// A product description with its own short name.
class ShortNamed : public virtual IConstProductInfo
{
public:
    explicit ShortNamed(const char* shortName) : shortName(shortName) {}
    const char* GetName() const override { return "Full Name"; }
    const char* GetComment() const override { return "comment"; }
    Pellit::Core::IEventProvider& GetEventProvider() const override { return notifier; }
    const char* GetMaker() const override { return "Maker"; }
    // Falls back to the full name on null, so a source without a short name still hands one to the
    // copy.
    const char* GetShortName() const override { return shortName ? shortName : GetName(); }
    const char* GetVersion() const override { return "1.0"; }
    const char* GetLegalNotice() const override { return "(c)"; }

private:
    const char* shortName;
    // GetEventProvider is const yet returns a non-const reference, hence mutable.
    mutable Pellit::Core::CEventProvider notifier;
};

TEST(ProductInfoTest, ShortNameFallsBackToTheFullNameAndNullTextsStayNull)
{
    CProductInfo info("Maker", "Full", "1.0", nullptr, nullptr);
    EXPECT_STREQ(info.GetShortName(), "Full");
    EXPECT_EQ(info.GetLegalNotice(), nullptr);
    CProductInfo empty(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(empty.GetName(), nullptr);
    EXPECT_EQ(empty.GetShortName(), nullptr);
    // A null maker reads as an empty text, unlike the name, which stays null.
    EXPECT_STREQ(empty.GetMaker(), "");
}

TEST(ProductInfoTest, CopyFromTakesTheShortNameAndNotifiesPerStep)
{
    ShortNamed source("Short");
    CProductInfo target(nullptr, nullptr, nullptr, nullptr, nullptr);
    ScopedListener listener(target.GetEventProvider());
    target.CopyFrom(source);
    // Comment, legal notice, name, short name, version, maker and the final one.
    EXPECT_EQ(listener.Count(), 7);
    EXPECT_STREQ(target.GetShortName(), "Short");
    EXPECT_STREQ(target.GetName(), "Full Name");
    EXPECT_STREQ(target.GetMaker(), "Maker");
    EXPECT_STREQ(target.GetVersion(), "1.0");
    EXPECT_STREQ(target.GetLegalNotice(), "(c)");
    EXPECT_STREQ(target.GetComment(), "comment");

    target.CopyFrom(source);
    // The second copy adds 5 to the 7 already counted: comment, legal notice, name, version and
    // the final notification.
    EXPECT_EQ(listener.Count(), 12) << "unchanged short name and maker send nothing";

    ShortNamed withoutShort(nullptr);
    CProductInfo other(withoutShort);
    EXPECT_STREQ(other.GetShortName(), "Full Name");
}

TEST(ProductInfoTest, CopiesShareNothing)
{
    CProductInfo source("M", "N", "V", "L", "C");
    CProductInfo copy(source);
    CProductInfo assigned;
    assigned = source;
    // Compares pointers, not characters: equal addresses would mean a shared buffer.
    EXPECT_NE(copy.GetName(), source.GetName());
    EXPECT_STREQ(copy.GetName(), "N");
    EXPECT_STREQ(assigned.GetVersion(), "V");
    // Self-assignment; freeing the old texts before reading the source would lose them here.
    source = std::as_const(source);
    EXPECT_STREQ(source.GetLegalNotice(), "L");
}

} // namespace
