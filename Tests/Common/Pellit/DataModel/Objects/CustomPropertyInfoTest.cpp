/*
 * Checks the description of a custom property, which owns a default value and a clone of an
 * optional objects factory, and the empty value used when no usable default exists. A factory that
 * counts its live copies shows when clones are made and destroyed. Small hand-written classes
 * stand for a foreign kind of value and for one whose copy fails. The last tests cover the empty
 * value itself: the ids it answers, its equality, and its creation through the runtime registry.
 */
#include "Common/Pellit/DataModel/Objects/CustomPropertyInfo.h"
#include "Common/Pellit/DataModel/Objects/EmptyDynamicPropertyValue.h"

#include "Common/Pellit/Runtime/ObjectsFactory.h"

#include "ObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace Pellit::DataModel::Objects;
using namespace Pellit::DataModel::Objects::Testing;
namespace RT = Pellit::Runtime;

namespace {

// The id that an empty value reports as its class and answers in GetObject.
constexpr const char* EmptyClassId = "{161949FE-1A10-44e5-80F6-0B946CA65F5B}";
// Goes with the class id when the registry is asked for an object; the empty value itself does not
// answer to it.
constexpr const char* PropertyValueId = "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}";

// A factory that counts its live copies.
class CountedFactory : public virtual RT::IClonableNamedObjectsFactory
{
public:
    explicit CountedFactory(int& alive) : alive(alive) { ++alive; }
    // Copies must count as well, or the destructor would take the counter below the true number.
    // The base constructor is named because the most derived class has to initialise a virtual
    // base itself.
    CountedFactory(const CountedFactory& other) : RT::INamedObjectsFactory(other), alive(other.alive) { ++alive; }
    ~CountedFactory() override { --alive; }
    void* CreateObject(const char*, const char*) override { return nullptr; }
    // Clones through the copy constructor, so each clone is counted; the caller owns the result.
    RT::IClonableNamedObjectsFactory* Clone() const override { return new CountedFactory(*this); }

private:
    int& alive;
};

// Some other kind of property value.
class OtherValue : public virtual IDynamicPropertyValue
{
public:
    const void* GetObject(const char*) const override { return nullptr; }
    void* GetObject(const char*) override { return nullptr; }
    bool Serialize(Pellit::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(Pellit::Serialization::IReadDataStream&) override { return true; }
    const char* GetClassID() const override { return "{other}"; }
    IDynamicPropertyValue* Clone() const override { return new OtherValue(); }
    bool IsEqual(const IDynamicPropertyValue& other) const override { return other.GetObject("{other}"); }
};

TEST(CustomPropertyInfoTest, StartsWithTheEmptyValueAndOwnsAFactoryClone)
{
    // Declared outside the inner block because the factories write to it as they are destroyed,
    // and it is read after that.
    int alive = 0;
    {
        CountedFactory factory(alive);
        CCustomPropertyInfo info("Audio Plug-in Slot 1", nullptr, &factory);
        EXPECT_STREQ(info.GetName(), "Audio Plug-in Slot 1");
        EXPECT_STREQ(info.GetDefaultValue().GetClassID(), EmptyClassId);
        EXPECT_NE(info.GetObjectsFactory(), nullptr);
        EXPECT_NE(info.GetObjectsFactory(), static_cast<RT::IClonableNamedObjectsFactory*>(&factory));
        // Two live copies: the local factory and the clone inside the description.
        EXPECT_EQ(alive, 2);

        CCustomPropertyInfo copy(info);
        CCustomPropertyInfo fromFace(static_cast<const IConstCustomPropertyInfo&>(info));
        // Both ways of copying clone the factory again, so the two live copies become four.
        EXPECT_EQ(alive, 4);
        EXPECT_NE(&copy.GetDefaultValue(), &info.GetDefaultValue());
    }
    EXPECT_EQ(alive, 0);
}

TEST(CustomPropertyInfoTest, CopyFromReplacesValueAndFactoryWithOneNotification)
{
    int alive = 0;
    CountedFactory factory(alive);
    CCustomPropertyInfo target("t", "c", &factory);
    ASSERT_EQ(alive, 2);
    CCustomPropertyInfo source("s", nullptr, nullptr);
    ScopedListener listener(target.GetEventProvider());
    target.CopyFrom(source);
    EXPECT_EQ(listener.Count(), 1);
    EXPECT_EQ(target.GetObjectsFactory(), nullptr);
    EXPECT_EQ(alive, 1) << "the old factory is destroyed";
    EXPECT_STREQ(target.GetName(), "s");
    // A null comment given to the constructor reads back as an empty string.
    EXPECT_STREQ(target.GetComment(), "");

    // A null source is ignored without an event, so the count stays at 1. The cast is needed to
    // choose the pointer overload.
    target.CopyFrom(static_cast<const IConstCustomPropertyInfo*>(nullptr));
    EXPECT_EQ(listener.Count(), 1);
    // Self-assignment must not lose the contents while replacing them; the name is checked
    // afterwards.
    target = std::as_const(target);
    EXPECT_STREQ(target.GetName(), "s");
}

// A value class whose copy fails, as a hosted plug-in that cannot be duplicated may.
class UncopyableValue : public OtherValue
{
public:
    IDynamicPropertyValue* Clone() const override { return nullptr; }
};

// Implements the interface directly, so that its default value can be one whose Clone returns
// null.
class UncopyableDefault : public virtual IConstCustomPropertyInfo
{
public:
    const char* GetName() const override { return "u"; }
    const char* GetComment() const override { return ""; }
    Pellit::Core::IEventProvider& GetEventProvider() const override { return notifier; }
    const IDynamicPropertyValue& GetDefaultValue() const override { return value; }
    RT::IClonableNamedObjectsFactory* GetObjectsFactory() const override { return nullptr; }

private:
    UncopyableValue value;
    // Mutable because the const GetEventProvider hands out a non-const reference to it.
    mutable Pellit::Core::CEventProvider notifier;
};

TEST(CustomPropertyInfoTest, ADefaultThatCannotBeCopiedBecomesTheEmptyValue)
{
    UncopyableDefault source;
    // Construction and CopyFrom are tried separately: in each, the failed clone must end as an
    // empty value, so that GetDefaultValue still has an object to refer to.
    CCustomPropertyInfo copy(source);
    EXPECT_STREQ(copy.GetDefaultValue().GetClassID(), EmptyClassId);
    CCustomPropertyInfo target;
    target.CopyFrom(source);
    EXPECT_STREQ(target.GetDefaultValue().GetClassID(), EmptyClassId);
}

TEST(EmptyDynamicPropertyValueTest, AnswersOnlyItsClassIdAndEqualsOnlyEmptyValues)
{
    CEmptyDynamicPropertyValue empty;
    EXPECT_EQ(empty.GetObject(EmptyClassId), &empty);
    EXPECT_EQ(empty.GetObject(PropertyValueId), nullptr);
    EXPECT_EQ(empty.GetObject(nullptr), nullptr);
    EXPECT_STREQ(empty.GetClassID(), EmptyClassId);

    std::unique_ptr<IDynamicPropertyValue> clone(empty.Clone());
    EXPECT_TRUE(empty.IsEqual(*clone));
    OtherValue other;
    EXPECT_FALSE(empty.IsEqual(other));
}

TEST(EmptyDynamicPropertyValueTest, RegistryMakesItOnlyForItsOwnPairOfIds)
{
    // The registry returns a void pointer, so the cast holds only if the address was stored as an
    // IDynamicPropertyValue pointer; a derived class with virtual bases may have a different one.
    std::unique_ptr<IDynamicPropertyValue> made(
        static_cast<IDynamicPropertyValue*>(RT::CreateRuntimeObject(EmptyClassId, PropertyValueId)));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetClassID(), EmptyClassId);
    // The right class id with another second id gives null, so there is nothing to release here.
    EXPECT_EQ(RT::CreateRuntimeObject(EmptyClassId, "{EAD44198-7EE3-4880-BC12-476597EF40AA}"), nullptr);
}

} // namespace
