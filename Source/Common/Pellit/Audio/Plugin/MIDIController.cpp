/*
 * Translates between MIDI messages and plug-in parameters in both directions. An incoming control
 * change goes through ApplyMIDIControlChange, which turns its value into a parameter value with
 * CCToParamValue, while BuildMIDIOutput uses the opposite conversion, ParamValueToCC, to make an
 * outgoing message. Bank selects and program changes take a separate path: ProcessMessage collects
 * them and raises a pending flag, and TakePending hands the result over once and clears the flag.
 */
#include "Common/Pellit/Audio/Plugin/MIDIController.h"

#include <algorithm>
#include <cmath>

#include "Common/Pellit/Audio/MIDI/MIDIEvent.h"
#include "Common/Pellit/Audio/Plugin/HostingFunctions.h"

namespace Pellit::Audio::Plugin {

namespace {

constexpr int32_t kBankSelectMSB = 0;
constexpr int32_t kBankSelectLSB = 32;

// A followed channel of 0 accepts any channel and a negative one accepts none.
bool IsOnFollowedChannel(const MIDI::IConstMIDIEvent& message, int32_t followedChannel) noexcept
{
    return followedChannel == 0 || (followedChannel > 0 && MIDI::GetMIDIEventChannel(message) == followedChannel);
}

} // namespace

CMIDIController::CMIDIController(int32_t inputCount, int32_t outputCount)
    : inputSettings(inputCount > 0 ? inputCount : 0),
      outputSettings(outputCount > 0 ? outputCount : 0)
{}

double CCToParamValue(const DataModel::Objects::IConstParamInfo& info, const IMIDICCSetting& setting, int32_t cc)
{
    return ParamPositionToValue(info, setting, static_cast<double>(cc) / 127.0);
}

int32_t ParamValueToCC(const DataModel::Objects::IConstParamInfo& info, const IMIDICCSetting& setting, double value)
{
    const double position = ParamValueToPosition(info, setting, value);
    double scaled = position * 127.0;
    if (scaled > 127.0)
        scaled = 127.0;
    // Written as a negated test so that a NaN, for which the comparison is false, also becomes 0.
    if (!(scaled >= 0.0))
        scaled = 0.0;
    // Rounds to the nearest step: position 0.5 gives 63.5, then 64.0, so CC 64.
    return static_cast<int32_t>(std::trunc(scaled + 0.5));
}

void CMIDIProgramChange::ProcessMessage(const MIDI::IConstMIDIEvent& message, int32_t followedChannel) noexcept
{
    if (followedChannel < 0 || !IsOnFollowedChannel(message, followedChannel))
        return;
    const int32_t kind = MIDI::GetMIDIEventKind(message);
    if (kind == MIDI::MIDIEventKindControlChange) {
        // Cancels before looking at the number or value, so even a control change that is ignored
        // below withdraws the waiting program change.
        pending.store(0);
        const int32_t number = MIDI::GetMIDIEventData1(message);
        const int32_t value = MIDI::GetMIDIEventData2(message);
        if (value < 0)
            return;
        if (number == kBankSelectMSB)
            msb = value;
        else if (number == kBankSelectLSB)
            lsb = value;
        else
            return;
        bankSelectReceived.store(1);
    } else if (kind == MIDI::MIDIEventKindProgramChange) {
        const int32_t number = MIDI::GetMIDIEventData1(message);
        if (number < 0)
            return;
        program = number;
        int32_t expected = 1;
        // The exchange uses up the bank select, so a later program change without a new one keeps
        // the current bank.
        if (bankSelectReceived.compare_exchange_strong(expected, 0)) {
            // -1 marks a half that did not arrive. MSB 1 with LSB 2 gives bank 1 * 128 + 2 = 130,
            // but MSB 1 alone gives bank 1 and LSB 2 alone gives bank 2.
            if (msb == -1)
                bank = lsb;
            else if (lsb != -1)
                bank = msb * 128 + lsb;
            else
                bank = msb;
            msb = -1;
            lsb = -1;
        }
        // Raised last, once bank and program hold their new values.
        pending.store(1);
    }
}

bool CMIDIProgramChange::TakePending(int32_t& selectBank, int32_t& selectProgram) noexcept
{
    int32_t expected = 1;
    if (!pending.compare_exchange_strong(expected, 0))
        return false;
    selectBank = bank;
    selectProgram = program;
    return true;
}

bool ApplyMIDIControlChange(const MIDI::IConstMIDIEvent& message,
                            const Containers::IConstVector<IMIDICCSetting>& settings, IHostInputParams& params,
                            CMIDICCMessage& record)
{
    if (MIDI::GetMIDIEventKind(message) != MIDI::MIDIEventKindControlChange)
        return false;
    const int32_t channel = MIDI::GetMIDIEventChannel(message);
    const int32_t number = MIDI::GetMIDIEventData1(message);
    const int32_t value = MIDI::GetMIDIEventData2(message);
    if (number < 0 || value < 0)
        return false;
    // The record is the caller's scratch message: nobody listens to it.
    record.SetChannel(channel);
    record.SetNumber(number);
    record.SetValue(value);
    // Settings and parameters pair up by index, so the shorter list sets the limit.
    const int32_t count = std::min(settings.GetCount(), params.GetCount());
    for (int32_t i = 0; i < count; ++i) {
        const IMIDICCSetting& setting = *settings.GetItem(i);
        if (!setting.IsMIDIEnabled() || setting.GetType() != IMIDICCSetting::TypeCC)
            continue;
        if ((setting.GetChannel() != 0 && setting.GetChannel() != channel) || setting.GetNumber() != number)
            continue;
        IHostInputParam& param = *params.GetItem(i);
        const double paramValue = CCToParamValue(param.GetInfo(), setting, value);
        const bool wasCaptured = param.IsCaptured();
        param.Capture();
        param.SetValue(paramValue);
        if (!wasCaptured)
            param.Release();
    }
    return true;
}

bool BuildMIDIOutput(const IMIDICCSetting& setting, const DataModel::Objects::IConstParamInfo& info, double value,
                     int32_t& lastSent, MIDI::IMIDIEvent& event) noexcept
{
    if (!setting.IsMIDIEnabled())
        return false;
    const int32_t cc = ParamValueToCC(info, setting, value);
    // Comparing rounded CC values rather than parameter values drops changes too small to move the
    // CC by one step.
    if (cc == lastSent)
        return false;
    lastSent = cc;
    MIDI::SetMIDIEventKind(event, MIDI::MIDIEventKindControlChange);
    // Channel 0 names no single channel to send on, so the event's channel is then left as it
    // came.
    if (setting.GetChannel() > 0)
        MIDI::SetMIDIEventChannel(event, setting.GetChannel());
    MIDI::SetMIDIEventData1(event, setting.GetNumber());
    MIDI::SetMIDIEventData2(event, cc);
    event.SetTime(0.0);
    return true;
}

} // namespace Pellit::Audio::Plugin
