#pragma once

#include <atomic>
#include <cstdint>

#include "Common/Pellit/Audio/Plugin/MIDICCMessage.h"
#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"
#include "Common/Pellit/Audio/Plugin/Preset.h"
#include "Common/Pellit/Core/EventProvider.h"

namespace Pellit::Audio::MIDI {
class IConstMIDIEvent;
class IMIDIEvent;
} // namespace Pellit::Audio::MIDI

namespace Pellit::Audio::Plugin {

// The CC assignments of the plug-in's parameters and the last CC received (for MIDI learn).
// Any thread: the lists never change size, and the settings and the message are read without a lock.
class IMIDIController
{
public:
    virtual const Containers::IConstVector<IMIDICCSetting>& GetInputCCSettings() const = 0;
    virtual Containers::IVector<IMIDICCSetting>& GetInputCCSettings() = 0;
    virtual const Containers::IConstVector<IMIDICCSetting>& GetOutputCCSettings() const = 0;
    virtual Containers::IVector<IMIDICCSetting>& GetOutputCCSettings() = 0;
    virtual IMIDICCMessage& GetLastCCMessage() = 0;
    virtual ~IMIDIController() = default;
};

// One assignment per input parameter ("Bypass" first, automatable by default) and per output parameter.
// The lists never change size. Settings are read without a lock.
class CMIDIController : public virtual IMIDIController
{
public:
    CMIDIController(int32_t inputCount, int32_t outputCount);
    CMIDIController(const CMIDIController&) = delete;
    CMIDIController& operator=(const CMIDIController&) = delete;

    const Containers::IConstVector<IMIDICCSetting>& GetInputCCSettings() const override { return inputSettings; }
    Containers::IVector<IMIDICCSetting>& GetInputCCSettings() override { return inputSettings; }
    const Containers::IConstVector<IMIDICCSetting>& GetOutputCCSettings() const override { return outputSettings; }
    Containers::IVector<IMIDICCSetting>& GetOutputCCSettings() override { return outputSettings; }
    IMIDICCMessage& GetLastCCMessage() override { return lastMessage; }
    // Offered to the editor; nothing here fires it.
    virtual Core::IEventProvider& GetEventProvider() { return changed; }

    CInputMIDICCSettings& GetInputSettings() { return inputSettings; }
    CMIDICCSettings& GetOutputSettings() { return outputSettings; }

private:
    CInputMIDICCSettings inputSettings;
    CMIDICCSettings outputSettings;
    CMIDICCMessage lastMessage;
    Core::CEventProvider changed;
};

// A CC value 0..127 to a value of the parameter, through the assignment's range and curve.
double CCToParamValue(const DataModel::Objects::IConstParamInfo& info, const IMIDICCSetting& setting, int32_t cc);
// A parameter value to a CC value 0..127: trunc(min(position x 127, 127) + 0.5).
int32_t ParamValueToCC(const DataModel::Objects::IConstParamInfo& info, const IMIDICCSetting& setting, double value);

// Bank select and program change as the audio thread receives them; the message-loop thread applies the pending
// change. Only the two flags are atomic: the audio thread writes the numbers before it raises the pending
// flag, the message-loop thread reads them after it has cleared it.
class CMIDIProgramChange
{
public:
    // bank is the presets manager's current bank (borrowed): the bank a program change selects in.
    explicit CMIDIProgramChange(int32_t& bank) noexcept : bank(bank) {}

    // followedChannel: -1 program changes are not followed, 0 any channel, 1 to 16 that channel. Any CC on
    // a followed channel cancels a pending change. Audio thread.
    void ProcessMessage(const MIDI::IConstMIDIEvent& message, int32_t followedChannel) noexcept;
    // True once per pending change, with the bank and program to select. Message-loop thread.
    bool TakePending(int32_t& selectBank, int32_t& selectProgram) noexcept;

    bool IsPending() const noexcept { return pending.load() != 0; }
    int32_t GetBankSelectMSB() const noexcept { return msb; }
    int32_t GetBankSelectLSB() const noexcept { return lsb; }
    int32_t GetProgram() const noexcept { return program; }

private:
    int32_t& bank;
    int32_t msb = -1;
    int32_t lsb = -1;
    int32_t program = -1;
    std::atomic<int32_t> pending{0};
    std::atomic<int32_t> bankSelectReceived{0};
};

// Drives the input parameters assigned to a control change (MIDI enabled, type "CC", channel 0 or the
// message's, its number); record receives the message's fields. False, with nothing changed, for any other
// message. A CC never ends an edit gesture that the user holds.
bool ApplyMIDIControlChange(const MIDI::IConstMIDIEvent& message,
                            const Containers::IConstVector<IMIDICCSetting>& settings, IHostInputParams& params,
                            CMIDICCMessage& record);

// Builds the control change of an output whose CC value changed since lastSent (then updated); false when
// the output is not MIDI enabled or its CC value is the last one sent.
bool BuildMIDIOutput(const IMIDICCSetting& setting, const DataModel::Objects::IConstParamInfo& info, double value,
                     int32_t& lastSent, MIDI::IMIDIEvent& event) noexcept;

} // namespace Pellit::Audio::Plugin
