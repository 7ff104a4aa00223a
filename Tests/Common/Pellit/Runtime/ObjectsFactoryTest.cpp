#include "Common/Pellit/Runtime/ObjectsFactory.h"
#include "Common/Pellit/Runtime/StaticFactory.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Pellit::Runtime;

class IShape
{
public:
    [[maybe_unused]] static constexpr const char* InterfaceName = "IShape";
    static constexpr const char* InterfaceId = "{7E570000-0000-4000-8000-00000000000a}";
    virtual int Sides() const = 0;
    virtual ~IShape() = default;
};

class IOther
{
public:
    [[maybe_unused]] static constexpr const char* InterfaceName = "IOther";
    static constexpr const char* InterfaceId = "{7E570000-0000-4000-8000-00000000000b}";
    virtual ~IOther() = default;
};

class CSquare : public IShape
{
public:
    static constexpr const char* ClassId = "{7E570000-0000-4000-8000-0000000000c1}";
    int Sides() const override { return 4; }
};

class CTriangle : public IShape
{
public:
    // Deliberately the square's id: a second factory for a taken key.
    static constexpr const char* ClassId = CSquare::ClassId;
    int Sides() const override { return 3; }
};

TEST(ObjectsFactory, KeyIsClassIdDashInterfaceIdUnchanged)
{
    EXPECT_EQ("{a}-{B}", CObjectsFactory::MakeKey("{a}", "{B}"));
    EXPECT_EQ("{D7393EC0-18C1-4733-B0B0-26C5E5CBFBE9}-{D7393EC0-18C1-4733-B0B0-26C5E5CBFBE9}",
              CObjectsFactory::MakeKey(ClassIds::PlainFloat, ClassIds::PlainFloat));
}

TEST(ObjectsFactory, FactoryAnswersOnlyItsOwnPair)
{
    auto& factory = TObjectFactory<CSquare, IShape>::GetInstance();
    EXPECT_EQ(&factory, (&TObjectFactory<CSquare, IShape>::GetInstance()));
    std::unique_ptr<IShape> square(static_cast<IShape*>(factory.Create(CSquare::ClassId, IShape::InterfaceId)));
    ASSERT_NE(nullptr, square);
    EXPECT_EQ(4, square->Sides());
    EXPECT_EQ(nullptr, factory.Create(CSquare::ClassId, IOther::InterfaceId));
    EXPECT_EQ(nullptr, factory.Create(IShape::InterfaceId, IShape::InterfaceId));
    EXPECT_EQ(nullptr, factory.Create("{7E570000-0000-4000-8000-0000000000C1}", IShape::InterfaceId));
    EXPECT_EQ(nullptr, factory.Create(nullptr, IShape::InterfaceId));
    EXPECT_EQ(nullptr, factory.Create(CSquare::ClassId));
}

TEST(ObjectsFactory, FirstRegistrationWinsUntilUnregistered)
{
    CObjectsFactory registry;
    auto& square = TObjectFactory<CSquare, IShape>::GetInstance();
    auto& triangle = TObjectFactory<CTriangle, IShape>::GetInstance();
    EXPECT_EQ(nullptr, registry.Create(CSquare::ClassId, IShape::InterfaceId));
    EXPECT_TRUE(registry.Register(CSquare::ClassId, IShape::InterfaceId, &square));
    EXPECT_FALSE(registry.Register(CSquare::ClassId, IShape::InterfaceId, &triangle));
    EXPECT_FALSE(registry.Register(nullptr, IShape::InterfaceId, &square));
    EXPECT_FALSE(registry.Register(CSquare::ClassId, IShape::InterfaceId, nullptr));
    EXPECT_EQ(1, registry.GetCount());
    std::unique_ptr<IShape> made(static_cast<IShape*>(registry.CreateObject(CSquare::ClassId, IShape::InterfaceId)));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(4, made->Sides());

    // The key includes the interface, and letter case counts.
    EXPECT_FALSE(registry.IsRegistered(CSquare::ClassId, IOther::InterfaceId));
    EXPECT_EQ(nullptr, registry.Create(CSquare::ClassId, IOther::InterfaceId));
    EXPECT_FALSE(registry.IsRegistered("{7E570000-0000-4000-8000-0000000000C1}", IShape::InterfaceId));

    registry.Unregister(CSquare::ClassId, IShape::InterfaceId);
    registry.Unregister(CSquare::ClassId, IShape::InterfaceId);
    EXPECT_FALSE(registry.IsRegistered(CSquare::ClassId, IShape::InterfaceId));
    EXPECT_TRUE(registry.Register(CSquare::ClassId, IShape::InterfaceId, &triangle));
    made.reset(static_cast<IShape*>(registry.Create(CSquare::ClassId, IShape::InterfaceId)));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(3, made->Sides());
}

// A full module's worth of keys forces the map to rehash; every key must still be found.
TEST(ObjectsFactory, LookupsSurviveGrowthToAllStartUpKeys)
{
    CObjectsFactory registry;
    auto& square = TObjectFactory<CSquare, IShape>::GetInstance();
    for (const SStartUpRegistration& r : StartUpRegistrations)
        ASSERT_TRUE(registry.Register(r.classId, r.interfaceId, &square)) << r.className;
    EXPECT_EQ(StartUpRegistrationsCount, registry.GetCount());
    for (const SStartUpRegistration& r : StartUpRegistrations)
        EXPECT_TRUE(registry.IsRegistered(r.classId, r.interfaceId)) << r.className;
    EXPECT_FALSE(registry.IsRegistered(ClassIds::CVSTPluginPropertyValue, InterfaceIds::IFunction));
}

TEST(ObjectsFactory, PlainFloatFromTheOneIdFormIsZero)
{
    std::unique_ptr<float> value(static_cast<float*>(CreateRuntimeObject("{D7393EC0-18C1-4733-B0B0-26C5E5CBFBE9}")));
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(0.0f, *value);
    std::unique_ptr<double> number(static_cast<double*>(CreateRuntimeObject(ClassIds::PlainDouble)));
    ASSERT_NE(nullptr, number);
    EXPECT_EQ(0.0, *number);
    std::unique_ptr<char> letter(static_cast<char*>(CreateRuntimeObject(ClassIds::PlainChar)));
    ASSERT_NE(nullptr, letter);
    EXPECT_EQ('\0', *letter);
    EXPECT_EQ(nullptr, CreateRuntimeObject("{d7393ec0-18c1-4733-b0b0-26c5e5cbfbe9}"));
    EXPECT_EQ(nullptr, CreateRuntimeObject(ClassIds::PlainFloat, ClassIds::PlainDouble));
}

// The explicit instantiation is how a subsystem registers a pair at start-up.
struct SProbeShape : CSquare
{
    static constexpr const char* ClassId = "{7E570000-0000-4000-8000-0000000000d1}";
};
struct SProbeShapeTwin : CSquare
{
    static constexpr const char* ClassId = SProbeShape::ClassId;
};

} // namespace

template struct PELLIT_FACTORY_EXPORT Pellit::Runtime::TStaticFactory<SProbeShape, IShape>;

namespace {

TEST(StaticFactory, RegistersAtStartUpAndRefusesATakenKey)
{
    EXPECT_TRUE((TStaticFactory<SProbeShape, IShape>::registered));
    EXPECT_TRUE(IsObjectFactoryRegistered(SProbeShape::ClassId, IShape::InterfaceId));
    std::unique_ptr<IShape> made(CreateRuntimeObjectAs<IShape>(SProbeShape::ClassId));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(4, made->Sides());
    // A second class under the same key loses to the first.
    EXPECT_FALSE((TStaticFactory<SProbeShapeTwin, IShape>::registered));
}

} // namespace
