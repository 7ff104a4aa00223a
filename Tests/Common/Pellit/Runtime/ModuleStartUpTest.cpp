#include "Common/Pellit/Runtime/Decibels.h"
#include "Common/Pellit/Runtime/ObjectsFactory.h"
#include "Common/Pellit/Runtime/RuntimeIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace Pellit::Runtime;

bool IsStartUpKey(const std::string& key)
{
    for (const SStartUpRegistration& r : StartUpRegistrations)
        if (key == CObjectsFactory::MakeKey(r.classId, r.interfaceId))
            return true;
    return false;
}

// Nothing in this program names the plain types' registration file: it is linked in through its anchor.
TEST(ModuleStartUp, PlainTypesAreRegisteredWithoutBeingReferenced)
{
    for (const char* id : {ClassIds::PlainChar, ClassIds::PlainFloat, ClassIds::PlainDouble})
        EXPECT_TRUE(IsObjectFactoryRegistered(id, id)) << id;
}

// Grows with the subsystems linked into the program; the finished module holds all of the table.
TEST(ModuleStartUp, EveryRegistrationBelongsToTheTableAndCreates)
{
    int startUp = 0;
    for (const std::string& key : CObjectsFactory::GetInstance().GetKeys()) {
        if (key.rfind("{7E570000-", 0) == 0)
            continue; // this program's own probes
        EXPECT_TRUE(IsStartUpKey(key)) << key;
        ++startUp;
    }
    for (const SStartUpRegistration& r : StartUpRegistrations) {
        if (!IsObjectFactoryRegistered(r.classId, r.interfaceId))
            continue;
        void* made = CreateRuntimeObject(r.classId, r.interfaceId);
        EXPECT_NE(nullptr, made) << r.className;
        if (r.classId == ClassIds::PlainChar)
            delete static_cast<char*>(made);
        else if (r.classId == ClassIds::PlainFloat)
            delete static_cast<float*>(made);
        else if (r.classId == ClassIds::PlainDouble)
            delete static_cast<double*>(made);
    }
    EXPECT_GE(startUp, 3);
}

TEST(ModuleStartUp, DecibelConstantIsTwoToTheTwentiethTimesLog2OfTenOverTwenty)
{
    EXPECT_DOUBLE_EQ(174164.70370123055, kDecibelsToLog2Fixed20);
    EXPECT_NEAR(1048576.0, 20.0 * std::log10(2.0) * kDecibelsToLog2Fixed20, 1e-6);
}

} // namespace
