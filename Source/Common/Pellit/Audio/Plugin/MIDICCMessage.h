#pragma once

#include <cstdint>

#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/System/MTEventProvider.h"

namespace Pellit::Audio::Plugin {

class IConstMIDICCMessage
{
public:
    virtual int32_t GetChannel() const = 0;
    virtual int32_t GetNumber() const = 0;
    virtual int32_t GetValue() const = 0;
    // Fired when a field changes (or on a forced copy).
    virtual Core::IEventProvider& GetChangedEvents() = 0;
    // Fired on every set.
    virtual Core::IEventProvider& GetMessageEvents() = 0;
    virtual ~IConstMIDICCMessage() = default;
};

class IMIDICCMessage : public virtual IConstMIDICCMessage
{
public:
    virtual void SetChannel(int32_t channel) = 0;
    virtual void SetNumber(int32_t number) = 0;
    virtual void SetValue(int32_t value) = 0;
    virtual void CopyFrom(const IConstMIDICCMessage& other, bool force) = 0;
};

// One MIDI controller message (channel, controller number, value). The fields are plain values; the
// notifiers have their own locks.
class CMIDICCMessage : public virtual IMIDICCMessage
{
public:
    CMIDICCMessage() = default;
    CMIDICCMessage(int32_t channel, int32_t number, int32_t value) : channel(channel), number(number), value(value) {}
    CMIDICCMessage(const CMIDICCMessage&) = delete;
    CMIDICCMessage& operator=(const CMIDICCMessage&) = delete;

    int32_t GetChannel() const override { return channel; }
    int32_t GetNumber() const override { return number; }
    int32_t GetValue() const override { return value; }
    Core::IEventProvider& GetChangedEvents() override { return changedEvents; }
    Core::IEventProvider& GetMessageEvents() override { return messageEvents; }

    void SetChannel(int32_t newChannel) override { Set(channel, newChannel); }
    void SetNumber(int32_t newNumber) override { Set(number, newNumber); }
    void SetValue(int32_t newValue) override { Set(value, newValue); }
    void CopyFrom(const IConstMIDICCMessage& other, bool force) override;

private:
    void Set(int32_t& field, int32_t newValue);

    int32_t channel = 0;
    int32_t number = 0;
    int32_t value = 0;
    System::CMTEventProvider changedEvents;
    System::CMTEventProvider messageEvents;
};

} // namespace Pellit::Audio::Plugin
