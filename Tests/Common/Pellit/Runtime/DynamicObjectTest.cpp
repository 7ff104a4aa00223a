#include "Common/Pellit/Runtime/DynamicObject.h"

#include <gtest/gtest.h>

namespace {

using namespace Pellit::Runtime;
using Pellit::Core::TOwnership;

class IFace
{
public:
    [[maybe_unused]] static constexpr const char* InterfaceName = "IFace";
    static constexpr const char* InterfaceId = "{5A5A5A5A-0000-4000-8000-00000000abcd}";
    virtual int Value() const = 0;
    virtual ~IFace() = default;
};

// Counts its live instances so that tests see exactly when a holder destroys its object.
class CFace : public IFace
{
public:
    explicit CFace(int value) : value(value) { ++alive; }
    ~CFace() override { --alive; }
    int Value() const override { return value; }
    static inline int alive = 0;

private:
    int value;
};

class DynamicObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { CFace::alive = 0; }
    void TearDown() override { EXPECT_EQ(0, CFace::alive); }
};

TEST_F(DynamicObjectTest, EmptyObjectFindsNothing)
{
    CDynamicObject object;
    EXPECT_EQ(nullptr, object.GetObject(IFace::InterfaceId));
    EXPECT_EQ(nullptr, object.GetObject(nullptr));
    EXPECT_EQ(nullptr, GetDynamicInterface<IFace>(static_cast<IDynamicObject*>(&object)));
}

TEST_F(DynamicObjectTest, HandsOutTheSubObjectByItsId)
{
    CDynamicObject object;
    CFace face(7);
    ASSERT_TRUE(object.AddInterface<IFace>(&face, false));
    IFace* found = GetDynamicInterface<IFace>(static_cast<IDynamicObject*>(&object));
    ASSERT_EQ(&face, found);
    EXPECT_EQ(7, found->Value());
    const IDynamicObject& constant = object;
    EXPECT_EQ(&face, GetDynamicInterface<IFace>(&constant));
}

TEST_F(DynamicObjectTest, FirstRegistrationWinsAndTheRefusedHolderDiesAtOnce)
{
    CDynamicObject object;
    ASSERT_TRUE(object.AddObject(new TOwnership<IFace>(new CFace(1), 1), IFace::InterfaceId));
    EXPECT_FALSE(object.AddObject(new TOwnership<IFace>(new CFace(2), 1), IFace::InterfaceId));
    EXPECT_EQ(1, CFace::alive);
    EXPECT_EQ(1, static_cast<IFace*>(object.GetObject(IFace::InterfaceId))->Value());
}

TEST_F(DynamicObjectTest, NullOrEmptyIdDestroysTheHolder)
{
    CDynamicObject object;
    EXPECT_FALSE(object.AddObject(new TOwnership<IFace>(new CFace(1), 1), nullptr));
    EXPECT_FALSE(object.AddObject(new TOwnership<IFace>(new CFace(2), 1), ""));
    EXPECT_EQ(0, CFace::alive);
    EXPECT_EQ(0, object.GetCount());
}

TEST_F(DynamicObjectTest, IdsDifferingInLetterCaseAreDifferentKeys)
{
    CDynamicObject object;
    CFace lower(1), upper(2);
    ASSERT_TRUE(object.AddObject(new TOwnership<IFace>(&lower, 0), "{abc}"));
    ASSERT_TRUE(object.AddObject(new TOwnership<IFace>(&upper, 0), "{ABC}"));
    EXPECT_EQ(&lower, object.GetObject("{abc}"));
    EXPECT_EQ(&upper, object.GetObject("{ABC}"));
    EXPECT_EQ(nullptr, object.GetObject("{Abc}"));
}

TEST_F(DynamicObjectTest, OwnedObjectsDieWithTheirEntryBorrowedOnesSurvive)
{
    CFace borrowed(3);
    {
        CDynamicObject object(64);
        object.AddObject(new TOwnership<IFace>(new CFace(1), 1), "{owned}");
        object.AddObject(new TOwnership<IFace>(&borrowed, 0), "{borrowed}");
        object.AddObject(new TOwnership<IFace>(new CFace(2), 1), "{removed}");
        EXPECT_EQ(3, CFace::alive);
        object.RemoveObject("{removed}");
        object.RemoveObject("{absent}");
        object.RemoveObject(nullptr);
        EXPECT_EQ(2, CFace::alive);
        EXPECT_EQ(nullptr, object.GetObject("{removed}"));
    }
    EXPECT_EQ(1, CFace::alive);
    EXPECT_EQ(3, borrowed.Value());
}

TEST_F(DynamicObjectTest, TypedLookupOfDynamicObjectIsTheObjectItself)
{
    CDynamicObject object;
    IDynamicObject* dynamic = &object;
    EXPECT_EQ(dynamic, GetDynamicInterface<IDynamicObject>(dynamic));
    EXPECT_EQ(nullptr, object.GetObject(IDynamicObject::InterfaceId));
    EXPECT_EQ(nullptr, GetDynamicInterface<IFace>(static_cast<IDynamicObject*>(nullptr)));
}

TEST_F(DynamicObjectTest, RefreshTimeGoesUnderItsFixedId)
{
    CDynamicObject object;
    CFace refresh(5);
    ASSERT_TRUE(object.AddRefreshTime<IFace>(&refresh, false));
    EXPECT_EQ(&refresh, object.GetObject("{27D125AE-F5BF-49a3-BFC1-50C5E94910B9}"));
}

} // namespace
