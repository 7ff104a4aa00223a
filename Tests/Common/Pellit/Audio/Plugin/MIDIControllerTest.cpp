/*
 * Follows MIDI in both directions: incoming program and control changes on their way to a bank
 * selection or a parameter value, and parameter values on their way out as control changes. Short
 * helpers build raw events from a status byte and data bytes. Program changes are gathered by a
 * state object and collected with TakePending, whereas control changes act on the parameters at
 * once and leave a record of the message. Outgoing values are compared with the last one sent,
 * which the caller stores.
 */
#include "Common/Pellit/Audio/Plugin/MIDIController.h"

#include <gtest/gtest.h>

#include <ostream>

#include "Common/Pellit/Audio/MIDI/MIDIEvent.h"
#include "Common/Pellit/Audio/Plugin/PresetTestHost.h"

using namespace Pellit::Audio;
using namespace Pellit::Audio::Plugin;

namespace {

// The size is 3 whatever the status, so program changes also carry a third byte, which is 0.
MIDI::CMIDIEvent Message(uint8_t status, uint8_t data1, uint8_t data2 = 0)
{
    MIDI::CMIDIEvent event;
    event.data[0] = status;
    event.data[1] = data1;
    event.data[2] = data2;
    event.size = 3;
    return event;
}

// Channels are counted from 1 here but from 0 in the low four bits of the status byte: channel 5
// gives 0xB0 | 4 = 0xB4.
MIDI::CMIDIEvent CC(int channel, uint8_t number, uint8_t value)
{
    return Message(static_cast<uint8_t>(0xB0 | (channel - 1)), number, value);
}

MIDI::CMIDIEvent Program(int channel, uint8_t number)
{
    return Message(static_cast<uint8_t>(0xC0 | (channel - 1)), number);
}

} // namespace

TEST(MIDIControllerTest, ListsHaveTheirDefaults)
{
    CMIDIController controller(3, 2);
    ASSERT_EQ(controller.GetInputCCSettings().GetCount(), 3);
    ASSERT_EQ(controller.GetOutputCCSettings().GetCount(), 2);
    EXPECT_TRUE(controller.GetInputCCSettings().GetItem(0)->IsAutomationEnabled());
    EXPECT_FALSE(controller.GetOutputCCSettings().GetItem(0)->IsAutomationEnabled());
    EXPECT_FALSE(controller.GetInputCCSettings().GetItem(2)->IsMIDIEnabled());
    EXPECT_EQ(controller.GetLastCCMessage().GetValue(), 0);
}

// Followed is the channel listened to: 0 accepts any channel, 1 and up a single one, and -1 none.
// When pending is false, bank and program are not looked at.
struct BankCase
{
    std::vector<MIDI::CMIDIEvent> messages;
    int32_t followed;
    bool pending;
    int32_t bank;
    int32_t program;
};

// Keeps the test names readable (and free of addresses).
void PrintTo(const BankCase& c, std::ostream* os)
{
    *os << c.messages.size() << " messages, followed channel " << c.followed;
}

class ProgramChangeTest : public ::testing::TestWithParam<BankCase>
{};

TEST_P(ProgramChangeTest, BankSelectAndProgram)
{
    const BankCase& c = GetParam();
    int32_t bank = 0;
    // The state works on the caller's bank variable and not on a copy, so that variable must
    // outlive it.
    CMIDIProgramChange state(bank);
    for (const auto& message : c.messages)
        state.ProcessMessage(message, c.followed);
    // -2 is expected by no case, so it cannot be mistaken for a result if TakePending leaves the
    // outputs unwritten.
    int32_t selectBank = -2;
    int32_t selectProgram = -2;
    ASSERT_EQ(state.TakePending(selectBank, selectProgram), c.pending);
    // Taking a change consumes it, so the second call finds nothing. After a successful take the
    // two bank select bytes are back at -1, meaning not received.
    EXPECT_FALSE(state.TakePending(selectBank, selectProgram));
    if (c.pending) {
        EXPECT_EQ(selectBank, c.bank);
        EXPECT_EQ(selectProgram, c.program);
        EXPECT_EQ(state.GetBankSelectMSB(), -1);
        EXPECT_EQ(state.GetBankSelectLSB(), -1);
    }
}

// Controller 0 carries the high part of the bank and controller 32 the low part, so 1 and 2 give 1
// x 128 + 2 = 130. If only one of them arrives, its value is the bank itself: a lone high part of
// 2 gives bank 2, not 256.
INSTANTIATE_TEST_SUITE_P(Cases, ProgramChangeTest,
                         ::testing::Values(BankCase{{Program(1, 5)}, 0, true, 0, 5},
                                           BankCase{{CC(1, 0, 1), CC(1, 32, 2), Program(1, 3)}, 0, true, 130, 3},
                                           BankCase{{CC(1, 32, 4), Program(1, 0)}, 0, true, 4, 0},
                                           BankCase{{CC(1, 0, 2), Program(1, 1)}, 0, true, 2, 1},
                                           // Any CC on the followed channel cancels the pending change.
                                           BankCase{{Program(1, 5), CC(1, 7, 100)}, 0, false, 0, 0},
                                           BankCase{{Program(3, 5)}, 2, false, 0, 0},
                                           BankCase{{Program(2, 5), CC(3, 7, 1)}, 2, true, 0, 5},
                                           BankCase{{Program(1, 5)}, -1, false, 0, 0}));

TEST(ProgramChangeStateTest, BankStaysWithoutBankSelect)
{
    int32_t bank = 0;
    CMIDIProgramChange state(bank);
    state.ProcessMessage(CC(1, 0, 3), 0);
    state.ProcessMessage(Program(1, 1), 0);
    // The second program change arrives with no new bank select, so it stays in bank 3 and
    // replaces program 1 as the pending one.
    state.ProcessMessage(Program(1, 2), 0);
    int32_t b = 0;
    int32_t p = 0;
    ASSERT_TRUE(state.TakePending(b, p));
    EXPECT_EQ(b, 3);
    EXPECT_EQ(p, 2);
    EXPECT_EQ(bank, 3);
}

class ControlChangeTest : public ::testing::Test
{
protected:
    // Settings are indexed by parameter id. Ids 1 to 3 are used, so the controller needs four
    // input settings for three parameters, and item 0 stays disabled. The minimum is left at its
    // default of 0, so a control value of 127 reaches 10.
    ControlChangeTest() : params(3), controller(4, 1)
    {
        // Parameters 1..3 (0..10) on CC 7: channel 0, 5 and 4.
        const int32_t channels[3] = {0, 5, 4};
        for (int32_t i = 1; i <= 3; ++i) {
            IMIDICCSetting& setting = *controller.GetInputCCSettings().GetItem(i);
            setting.SetMIDIEnabled(true);
            setting.SetNumber(7);
            setting.SetChannel(channels[i - 1]);
            setting.SetMax(10.0);
        }
    }

    ZMTest::CTestHostParams params;
    CMIDIController controller;
    CMIDICCMessage record;
};

TEST_F(ControlChangeTest, DrivesParametersOnMatchingChannels)
{
    // Parameter 1 listens on channel 0, which matches any channel, and parameter 2 on channel 5,
    // so both go to 10. Parameter 3 listens on channel 4 and keeps its starting value of 1.
    ASSERT_TRUE(ApplyMIDIControlChange(CC(5, 7, 127), controller.GetInputCCSettings(), params, record));
    EXPECT_EQ(params.Value(1), 10.0);
    EXPECT_EQ(params.Value(2), 10.0);
    EXPECT_EQ(params.Value(3), 1.0);
    EXPECT_EQ(record.GetChannel(), 5);
    EXPECT_EQ(record.GetNumber(), 7);
    EXPECT_EQ(record.GetValue(), 127);
    // A parameter nobody was holding must not be left captured once the message has been applied.
    EXPECT_FALSE(params.params[1]->IsCaptured());
}

TEST_F(ControlChangeTest, KeepsTheUsersGestureOpen)
{
    // Stands for a user who is already holding the control. The message still sets the value, but
    // the capture is not its own to release, so it has to remain.
    params.params[1]->Capture();
    ApplyMIDIControlChange(CC(1, 7, 0), controller.GetInputCCSettings(), params, record);
    EXPECT_EQ(params.Value(1), 0.0);
    EXPECT_TRUE(params.params[1]->IsCaptured());
}

TEST_F(ControlChangeTest, OtherMessagesChangeNothing)
{
    EXPECT_FALSE(ApplyMIDIControlChange(Program(5, 7), controller.GetInputCCSettings(), params, record));
    EXPECT_FALSE(ApplyMIDIControlChange(Message(0x90, 7, 100), controller.GetInputCCSettings(), params, record));
    // A control change needs its value byte, so an event of only two bytes is refused even though
    // its status and number match.
    MIDI::CMIDIEvent shortCC = CC(5, 7, 100);
    shortCC.size = 2;
    EXPECT_FALSE(ApplyMIDIControlChange(shortCC, controller.GetInputCCSettings(), params, record));
    controller.GetInputCCSettings().GetItem(1)->SetType(IMIDICCSetting::TypeNote);
    ApplyMIDIControlChange(CC(5, 8, 100), controller.GetInputCCSettings(), params, record);
    EXPECT_EQ(params.Value(1), 1.0);
    EXPECT_EQ(params.Value(2), 1.0);
}

TEST(MIDIOutputTest, SendsRoundedValuesOnlyOnChange)
{
    Pellit::DataModel::Objects::CParamInfo info(2, 0.0, 1.0, 0.0);
    CMIDICCSetting setting;
    setting.SetMax(1.0);
    setting.SetNumber(20);
    // Holds the last value sent and is updated by BuildMIDIOutput. -1 lies outside 0 to 127, so
    // the first value always counts as a change.
    int32_t last = -1;
    MIDI::CMIDIEvent event;
    EXPECT_FALSE(BuildMIDIOutput(setting, info, 0.5, last, event)); // not MIDI enabled
    setting.SetMIDIEnabled(true);
    ASSERT_TRUE(BuildMIDIOutput(setting, info, 0.5, last, event));
    EXPECT_EQ(last, 64); // trunc(63.5 + 0.5)
    EXPECT_EQ(event.data[0], 0xB0);
    EXPECT_EQ(event.data[1], 20);
    EXPECT_EQ(event.data[2], 64);
    // 0.501 x 127 + 0.5 is about 64.1, which truncates to 64 again, so nothing is sent.
    EXPECT_FALSE(BuildMIDIOutput(setting, info, 0.501, last, event));
    setting.SetChannel(3);
    // 2.0 lies above the maximum of 1 and is clamped to 127. Channel 3 goes out as 0xB0 | 2 =
    // 0xB2, while channel 0 above went out as 0xB0, the first channel.
    ASSERT_TRUE(BuildMIDIOutput(setting, info, 2.0, last, event));
    EXPECT_EQ(event.data[0], 0xB2);
    EXPECT_EQ(event.data[2], 127);
    last = -1; // a new processing configuration
    EXPECT_TRUE(BuildMIDIOutput(setting, info, 2.0, last, event));
}

TEST(MIDIOutputTest, CollapsedRangeReceivesOneValue)
{
    Pellit::DataModel::Objects::CParamInfo info(2, 0.0, 10.0, 0.0);
    CMIDICCSetting setting;
    setting.SetMin(4.0);
    setting.SetMax(4.0);
    // With equal ends, the lowest and the highest control value both land on that one point.
    EXPECT_DOUBLE_EQ(CCToParamValue(info, setting, 0), 4.0);
    EXPECT_DOUBLE_EQ(CCToParamValue(info, setting, 127), 4.0);
    // 0.04 x 127 = 5.08, and adding 0.5 and truncating gives 5.
    EXPECT_EQ(ParamValueToCC(info, setting, 4.4), 5); // unscaled: (0.44 - 0.4) x 127
}
