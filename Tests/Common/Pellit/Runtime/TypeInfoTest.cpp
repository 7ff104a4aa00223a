#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/Runtime/TypeInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

using namespace Pellit::Runtime;

class IProbe
{
public:
    static constexpr const char* InterfaceName = "IProbe";
    static constexpr const char* InterfaceId = "{00000000-0000-0000-0000-00000000000a}";
    virtual ~IProbe() = default;
};

TEST(TypeInfo, DynamicObjectNameCarriesItsNamespace)
{
    const IRTTypeInfo& info = TTypeInfo<IDynamicObject>::GetInstance();
    EXPECT_STREQ("Runtime::IDynamicObject", info.GetName());
    EXPECT_STREQ("{D8677D56-C42F-4831-BB39-F0F1036244A9}", info.GetId());
    EXPECT_STREQ("IEventProvider", TTypeInfo<Pellit::Core::IEventProvider>::GetInstance().GetName());
    EXPECT_STREQ("{BC06277B-720E-490E-A863-C52138618F0B}",
                 TTypeInfo<Pellit::Core::IEventProvider>::GetInstance().GetId());
}

TEST(TypeInfo, OneInstancePerInterfaceComparedByIdentity)
{
    const IRTTypeInfo* probe = &TTypeInfo<IProbe>::GetInstance();
    EXPECT_EQ(probe, &TTypeInfo<IProbe>::GetInstance());
    EXPECT_NE(probe, static_cast<const IRTTypeInfo*>(&TTypeInfo<IDynamicObject>::GetInstance()));
    EXPECT_STREQ("IProbe", probe->GetName());
    EXPECT_STREQ(IProbe::InterfaceId, GetInterfaceId<const IProbe>());
}

TEST(RuntimeIds, InterfaceIdsKeepTheirExactText)
{
    EXPECT_STREQ("{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}", InterfaceIds::ICaptureParam);
    EXPECT_STREQ("{3DBC9638-F75F-40c4-866D-74377031ECC8}", InterfaceIds::IConstCaptureCustomProperty);
    EXPECT_STREQ("{12663D68-42B5-49C5-B0FD-980E2E9CC844}", InterfaceIds::IObjectsGroup);
    EXPECT_STREQ("{27D125AE-F5BF-49a3-BFC1-50C5E94910B9}", InterfaceIds::IRefreshTime);
    EXPECT_STREQ("{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}", InterfaceIds::IDynamicPropertyValue);
    EXPECT_STREQ("IConstCaptureCustomProperty", InterfaceNames::IConstCaptureCustomProperty);
}

// Every id is a braced registry-form GUID; stored data depends on each character.
TEST(RuntimeIds, StartUpTableHoldsDistinctWellFormedKeys)
{
    ASSERT_EQ(94, StartUpRegistrationsCount);
    std::set<std::string> keys;
    int perInterface[5] = {};
    const char* interfaces[5] = {InterfaceIds::IFunction, InterfaceIds::IBinaryFunction, InterfaceIds::IConstant,
                                 InterfaceIds::IDynamicPropertyValue, InterfaceIds::IAudioPluginPropertyValue};
    int plain = 0;
    for (const SStartUpRegistration& r : StartUpRegistrations) {
        for (const char* id : {r.classId, r.interfaceId}) {
            ASSERT_EQ(38u, std::strlen(id)) << r.className;
            EXPECT_EQ('{', id[0]);
            EXPECT_EQ('}', id[37]);
            for (int dash : {9, 14, 19, 24})
                EXPECT_EQ('-', id[dash]) << r.className;
        }
        EXPECT_TRUE(keys.insert(std::string(r.classId) + "-" + r.interfaceId).second) << r.className;
        for (int i = 0; i < 5; ++i)
            perInterface[i] += std::strcmp(r.interfaceId, interfaces[i]) == 0;
        plain += std::strcmp(r.classId, r.interfaceId) == 0;
    }
    EXPECT_EQ(53, perInterface[0]);
    EXPECT_EQ(26, perInterface[1]);
    EXPECT_EQ(3, perInterface[2]);
    EXPECT_EQ(6, perInterface[3]);
    EXPECT_EQ(2, perInterface[4]);
    EXPECT_EQ(4, plain);
    EXPECT_STREQ("{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}", ClassIds::Function_Identity);
    EXPECT_STREQ("{D568469B-FBD0-41d4-AAF7-B66CA0F5B62A}", ClassIds::LUTFunction_Double_Nearest);
    EXPECT_STREQ("{C01F507E-1AD7-494C-819F-CD269B04257B}", ClassIds::CSubSkinPersistentData);
}

} // namespace
