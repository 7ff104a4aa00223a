#pragma once

#include <atomic>
#include <cstdint>

#include "Common/Pellit/Containers/Vector.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/CoreUtilities/DynamicCollection.h"
#include "Common/Pellit/Serialization/Serializable.h"
#include "Common/Pellit/System/MTEventProvider.h"

namespace Pellit::Audio::Plugin {

// How one parameter is tied to MIDI and to host automation. Any thread: the GUI thread (skin objects, dialogs,
// the learner) and the host, audio and message-loop threads (state, incoming and outgoing MIDI) call every operation.
class IMIDICCSetting
{
public:
    enum EType : int32_t
    {
        TypeCC = 0,
        TypeNoteOnOff = 1,
        TypeNote = 2,
    };

    virtual void SetMIDIEnabled(bool enabled) = 0;
    virtual bool IsMIDIEnabled() const = 0;
    virtual int32_t GetType() const = 0;
    virtual void SetType(int32_t type) = 0;
    // 1 to 16; input parameters also 0 (any channel).
    virtual int32_t GetChannel() const = 0;
    virtual void SetChannel(int32_t channel) = 0;
    virtual int32_t GetNumber() const = 0;
    virtual void SetNumber(int32_t number) = 0;
    virtual void SetAutomationEnabled(bool enabled) = 0;
    virtual bool IsAutomationEnabled() const = 0;
    // A response-curve code, 0 to 12 (6 is "Linear").
    virtual int32_t GetCurve() const = 0;
    virtual void SetCurve(int32_t curve) = 0;
    // The parameter values that the bottom and the top of the MIDI range give.
    virtual double GetMin() const = 0;
    virtual void SetMin(double value) = 0;
    virtual double GetMax() const = 0;
    virtual void SetMax(double value) = 0;
    // Notified after every change of a value; any thread.
    virtual Core::IEventProvider& GetEventProvider() = 0;
    virtual ~IMIDICCSetting() = default;
};

// The names of the response curves by code, and of the message types by type.
const char* GetMIDICCCurveName(int32_t curve);
const char* GetMIDICCTypeName(int32_t type);

// The GUI thread and the host, audio and message-loop threads read and write the values at once:
// each is an atomic, read and written whole without a lock, so a reader sees every value as one writer
// stored it (the eight values of a setting are not one snapshot). The event provider has its own lock.
class CMIDICCSetting : public virtual IMIDICCSetting, public virtual Serialization::ISerializable
{
public:
    static constexpr int32_t kVersion = 3;
    static constexpr int32_t kLinearCurve = 6;

    explicit CMIDICCSetting(bool automationDefault = false);
    // Through the getters; the default automation flag (not visible through the interface) is false.
    explicit CMIDICCSetting(const IMIDICCSetting& source);
    CMIDICCSetting(const CMIDICCSetting& source);
    // Copies the values without notifying.
    CMIDICCSetting& operator=(const CMIDICCSetting& source);
    ~CMIDICCSetting() override = default;

    bool operator==(const CMIDICCSetting& other) const;
    bool operator!=(const CMIDICCSetting& other) const { return !(*this == other); }

    void SetMIDIEnabled(bool enabled) override;
    bool IsMIDIEnabled() const override { return midiEnabled.load(std::memory_order_relaxed); }
    int32_t GetType() const override { return type.load(std::memory_order_relaxed); }
    void SetType(int32_t value) override;
    int32_t GetChannel() const override { return channel.load(std::memory_order_relaxed); }
    void SetChannel(int32_t value) override;
    int32_t GetNumber() const override { return number.load(std::memory_order_relaxed); }
    void SetNumber(int32_t value) override;
    void SetAutomationEnabled(bool enabled) override;
    bool IsAutomationEnabled() const override { return automationEnabled.load(std::memory_order_relaxed); }
    int32_t GetCurve() const override { return curve.load(std::memory_order_relaxed); }
    void SetCurve(int32_t value) override;
    double GetMin() const override { return min.load(std::memory_order_relaxed); }
    // Only a strictly smaller or larger value replaces the stored one: a NaN never does.
    void SetMin(double value) override;
    double GetMax() const override { return max.load(std::memory_order_relaxed); }
    void SetMax(double value) override;
    Core::IEventProvider& GetEventProvider() override { return events; }

    bool GetDefaultAutomationEnabled() const { return defaultAutomationEnabled.load(std::memory_order_relaxed); }

    // "channel", "version" (3), "number", "midiEnabled", "automationEnabled", "curve" (its name), "min",
    // "max", "type" (its name). False when a key could not be written (a curve or type out of range).
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Reads versions 1 to 3; a missing key keeps its value. Notifies once when anything changed.
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

private:
    void CopyValues(const CMIDICCSetting& source);

    std::atomic<int32_t> channel{0};
    std::atomic<int32_t> number{0};
    std::atomic<bool> midiEnabled{false};
    std::atomic<bool> automationEnabled;
    std::atomic<bool> defaultAutomationEnabled;
    std::atomic<double> min{0.0};
    std::atomic<double> max{0.0};
    std::atomic<int32_t> curve{kLinearCurve};
    std::atomic<int32_t> type{TypeCC};
    System::CMTEventProvider events;
};

// The setting of an input parameter: automatable until the user turns it off.
class CInputMIDICCSetting : public CMIDICCSetting
{
public:
    CInputMIDICCSetting() : CMIDICCSetting(true) {}
};

using CMIDICCSettings =
    CoreUtilities::TDynamicCollection<CMIDICCSetting, IMIDICCSetting, Containers::IVector<IMIDICCSetting>>;
using CInputMIDICCSettings =
    CoreUtilities::TDynamicCollection<CInputMIDICCSetting, IMIDICCSetting, Containers::IVector<IMIDICCSetting>>;

// Copies item i of source into item i of destination through the setters (each notifies on its own), over
// the smaller of the two counts.
void CopyMIDICCSettings(const Containers::IConstVector<IMIDICCSetting>& source,
                        Containers::IVector<IMIDICCSetting>& destination);
// Gives destination the source's count and a copy of every item; notifies nothing.
void AssignMIDICCSettings(CMIDICCSettings& destination, const Containers::IConstVector<IMIDICCSetting>& source);

} // namespace Pellit::Audio::Plugin
