#pragma once

#include <atomic>
#include <cstdint>

#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/System/RealtimeEventProvider.h"

namespace Pellit::Audio::Plugin {

// The last MIDI CC message. The frame's message is set on the host, audio and message-loop threads and read on any
// thread; its events fire on the thread that sets it (the GUI reaches them through a timer proxy, which fires on the
// GUI thread). Listeners are added and removed on any thread.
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

// The host, audio and message-loop threads set it.
class IMIDICCMessage : public virtual IConstMIDICCMessage
{
public:
    virtual void SetChannel(int32_t channel) = 0;
    virtual void SetNumber(int32_t number) = 0;
    virtual void SetValue(int32_t value) = 0;
    virtual void CopyFrom(const IConstMIDICCMessage& other, bool force) = 0;
};

// One MIDI controller message (channel, controller number, value). The frame sets it on its threads (the
// audio thread included) while the GUI thread reads it: each field is an atomic, read and written whole
// without a lock, and its events fire without a lock (their listeners must neither block nor add or
// remove listeners).
class CMIDICCMessage : public virtual IMIDICCMessage
{
public:
    CMIDICCMessage() = default;
    CMIDICCMessage(int32_t channel, int32_t number, int32_t value) : channel(channel), number(number), value(value) {}
    CMIDICCMessage(const CMIDICCMessage&) = delete;
    CMIDICCMessage& operator=(const CMIDICCMessage&) = delete;

    int32_t GetChannel() const override { return channel.load(std::memory_order_relaxed); }
    int32_t GetNumber() const override { return number.load(std::memory_order_relaxed); }
    int32_t GetValue() const override { return value.load(std::memory_order_relaxed); }
    Core::IEventProvider& GetChangedEvents() override { return changedEvents; }
    Core::IEventProvider& GetMessageEvents() override { return messageEvents; }

    void SetChannel(int32_t newChannel) override { Set(channel, newChannel); }
    void SetNumber(int32_t newNumber) override { Set(number, newNumber); }
    void SetValue(int32_t newValue) override { Set(value, newValue); }
    void CopyFrom(const IConstMIDICCMessage& other, bool force) override;

private:
    void Set(std::atomic<int32_t>& field, int32_t newValue);

    std::atomic<int32_t> channel{0};
    std::atomic<int32_t> number{0};
    std::atomic<int32_t> value{0};
    System::CRealtimeEventProvider changedEvents;
    System::CRealtimeEventProvider messageEvents;
};

} // namespace Pellit::Audio::Plugin
