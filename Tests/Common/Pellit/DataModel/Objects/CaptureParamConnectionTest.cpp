/*
 * Tests a connection that keeps two parameters in step in both directions. Connect builds both
 * parameters at 0 and switches on a connection between them; each test then edits or captures one
 * side and reads the other. A write on one side is mapped to the other, and with the constraint
 * on, what the other side could hold is mapped back. Enabling, resuming and reconnecting align the
 * second parameter with the first. The connection works on plain pointers to both parameters, so
 * it has to be destroyed before them.
 */
#include <gtest/gtest.h>

#include "Common/Pellit/DataModel/Objects/CaptureParamConnection.h"
#include "Common/Pellit/Math/ResponseFunctions.h"
#include "LinkTestHelpers.h"

using namespace Pellit::DataModel::Objects;
using ZMTest::CCountingNotify;
using ZMTest::MakeParam;

namespace {

class ConnectionFixture : public ::testing::Test
{
protected:
    // The limits differ per test because most cases depend on one side being unable to hold what
    // the other sends. The flags are set before enabling, so the first alignment already uses
    // them; with both values at 0 it moves nothing.
    void Connect(double max1, double max2, bool constrained, bool normalized)
    {
        first = MakeParam(0.0, max1, 0.0);
        second = MakeParam(0.0, max2, 0.0);
        // The constructor takes the second parameter before the first. Swapping the arguments
        // would turn round which side wins on enabling.
        connection = std::make_unique<CCaptureParamConnection>(second.get(), first.get());
        connection->SetConstrained(constrained);
        connection->SetNormalized(normalized);
        connection->SetEnabled(true);
    }

    std::unique_ptr<CCaptureParam> first;
    std::unique_ptr<CCaptureParam> second;
    std::unique_ptr<CCaptureParamConnection> connection; // declared last: goes first
};

TEST_F(ConnectionFixture, AConstrainedConnectionPushesAClampedValueBack)
{
    Connect(10.0, 5.0, true, false);
    // 8 is sent to the second side, which clamps it to 5, and the constraint then writes that 5
    // back over the 8.
    first->SetValue(8.0);
    EXPECT_EQ(5.0, second->GetValue());
    EXPECT_EQ(5.0, first->GetValue());
}

TEST_F(ConnectionFixture, WithoutTheConstraintTheEditedSideKeepsItsValue)
{
    Connect(10.0, 5.0, false, false);
    first->SetValue(8.0);
    EXPECT_EQ(5.0, second->GetValue());
    EXPECT_EQ(8.0, first->GetValue());
    // The connection also works from the second side: 2 fits into 0..10 and arrives unchanged.
    second->SetValue(2.0);
    EXPECT_EQ(2.0, first->GetValue());
}

TEST_F(ConnectionFixture, ANormalizedConstrainedConnectionLeavesAFollowableEditAlone)
{
    Connect(1.0, 100.0, true, true);
    // 0.3 of 0..1 becomes 30 of 0..100, which maps back to the same 0.3. The first side is
    // compared exactly, so a push-back may not even cause a rounding change.
    first->SetValue(0.3);
    EXPECT_DOUBLE_EQ(30.0, second->GetValue());
    EXPECT_EQ(0.3, first->GetValue());
}

// The push-back used to run through the same curve as the forward map, so with Square an edit of 0.5
// on the first parameter came back as 0.0625.
TEST_F(ConnectionFixture, APushBackThroughACurveKeepsTheUsersEdit)
{
    Connect(1.0, 1.0, true, true);
    connection->SetResponseCurve(Pellit::Math::ResponseCurveSquare);
    first->SetValue(0.5);
    EXPECT_DOUBLE_EQ(0.25, second->GetValue());
    EXPECT_DOUBLE_EQ(0.5, first->GetValue());
    // The square applies in the direction of the edit, so the first side becomes 0.31640625 and
    // not the root, 0.75. The way back then takes the root and gives 0.5625 again.
    second->SetValue(0.5625); // an edit of the second side is kept as well
    EXPECT_DOUBLE_EQ(0.5625, second->GetValue());
    EXPECT_DOUBLE_EQ(0.5625 * 0.5625, first->GetValue());
}

TEST_F(ConnectionFixture, EnablingAlignsTheSecondWithTheFirst)
{
    first = MakeParam(0.0, 10.0, 4.0);
    second = MakeParam(0.0, 10.0, 9.0);
    // The fixture's own connection stays null here. This local one ends with the test body, before
    // the fixture releases the parameters.
    CCaptureParamConnection c(second.get(), first.get());
    c.SetReverse(true);
    EXPECT_EQ(9.0, second->GetValue());
    // The first side leads when enabling: reversed, 4 becomes (10 - 4) + 0 = 6 and replaces the 9.
    c.SetEnabled(true);
    EXPECT_EQ(6.0, second->GetValue());
}

TEST_F(ConnectionFixture, DifferentialModeMovesTheOtherSideByTheDifferenceAndNeverPushesBack)
{
    Connect(10.0, 5.0, true, false);
    connection->SetDifferential(true);
    // Both sides stand at 0, so this +1 moves the first to 1. The next edit, from 1 to 4, adds 3
    // to the second.
    second->SetValue(1.0);
    EXPECT_EQ(1.0, first->GetValue());
    first->SetValue(4.0);
    EXPECT_EQ(4.0, second->GetValue());
    first->SetValue(9.0); // +5 clamps the second at 5, the first stays
    EXPECT_EQ(5.0, second->GetValue());
    EXPECT_EQ(9.0, first->GetValue());
}

TEST_F(ConnectionFixture, CapturesAreMirroredAndDisablingReleasesOnlyWhatTheConnectionHeld)
{
    Connect(1.0, 1.0, false, false);
    first->Capture();
    EXPECT_TRUE(second->IsCaptured());
    first->Release();
    EXPECT_FALSE(second->IsCaptured());
    // This capture reaches the second side through the connection, so disabling has to undo it
    // there and only there.
    first->Capture();
    connection->SetEnabled(false);
    EXPECT_FALSE(second->IsCaptured());
    EXPECT_TRUE(first->IsCaptured()); // the user's own gesture stays
}

TEST_F(ConnectionFixture, EnablingWhileTheSecondIsCapturedCapturesTheFirstUntilDisabled)
{
    first = MakeParam(0.0, 1.0, 0.0);
    second = MakeParam(0.0, 1.0, 0.0);
    CCaptureParamConnection c(second.get(), first.get());
    // Here the gesture begins on the second side before the connection is active, so the first
    // side is the one held on the connection's behalf.
    second->Capture();
    c.SetEnabled(true);
    EXPECT_TRUE(first->IsCaptured());
    c.SetEnabled(false);
    EXPECT_FALSE(first->IsCaptured());
    EXPECT_TRUE(second->IsCaptured());
}

TEST_F(ConnectionFixture, APausedConnectionMirrorsGesturesButNoValuesAndRealignsOnResume)
{
    Connect(1.0, 1.0, false, false);
    connection->SetPaused(true);
    first->SetValue(0.6);
    EXPECT_EQ(0.0, second->GetValue());
    first->Capture();
    EXPECT_TRUE(second->IsCaptured());
    connection->SetPaused(false);
    EXPECT_EQ(0.6, second->GetValue());
}

TEST_F(ConnectionFixture, DisconnectKeepsTheEnabledFlagAndNewParametersReactivate)
{
    Connect(1.0, 1.0, false, false);
    connection->Disconnect();
    EXPECT_TRUE(connection->IsEnabled());
    // Neither side is heard after Disconnect although the flag still reads enabled, so the second
    // stays at 0.
    first->SetValue(0.4);
    EXPECT_EQ(0.0, second->GetValue());
    connection->SetParam1(first.get());
    // With both ends set again the kept flag takes effect without another SetEnabled, and the
    // second side catches up to 0.4.
    connection->SetParam2(second.get());
    EXPECT_EQ(0.4, second->GetValue());
    first->SetValue(0.7);
    EXPECT_EQ(0.7, second->GetValue());
}

TEST_F(ConnectionFixture, ReverseAndEnableNotifiersAreSeparate)
{
    Connect(1.0, 1.0, false, false);
    // Both interfaces offer a GetEventProvider, so the reference type selects which notifier is
    // counted.
    Pellit::DataModel::IReverse& reverse = *connection;
    Pellit::Core::IConstEnable& enable = *connection;
    CCountingNotify reverses(reverse.GetEventProvider());
    CCountingNotify enables(enable.GetEventProvider());
    // Reversing an enabled connection maps again at once: (1 - 0) + 0 = 1. This may not count as
    // an enable event.
    connection->SetReverse(true);
    EXPECT_EQ(1.0, second->GetValue());
    connection->SetEnabled(false);
    EXPECT_EQ(1, reverses.count);
    EXPECT_EQ(1, enables.count);
}

} // namespace
