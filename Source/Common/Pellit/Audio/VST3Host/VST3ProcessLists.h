#pragma once

#include "Platform/VST3/VST3Interface.h"

#include <memory>
#include <vector>

namespace Pellit::Audio::VST3Host {

// Host-owned lists handed to process: all storage is made at construction, so that the audio thread
// fills and clears them without allocating. The plug-in may add and release references; the owner
// alone destroys them.

class CVST3ParamValueQueue final : public Steinberg::Vst::IParamValueQueue
{
public:
    static constexpr int32_t Capacity = 64;

    Steinberg::tresult queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 addRef() override { return 1; }
    Steinberg::uint32 release() override { return 1; }
    // Audio thread.
    Steinberg::Vst::ParamID getParameterId() override { return id; }
    Steinberg::int32 getPointCount() override { return count; }
    Steinberg::tresult getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                Steinberg::Vst::ParamValue& value) override;
    // A full queue keeps the newest value in its last point.
    Steinberg::tresult addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                Steinberg::int32& index) override;

    void Reset(Steinberg::Vst::ParamID newId) noexcept
    {
        id = newId;
        count = 0;
    }

private:
    Steinberg::Vst::ParamID id = Steinberg::Vst::kNoParamId;
    Steinberg::int32 count = 0;
    Steinberg::int32 offsets[Capacity] = {};
    double values[Capacity] = {};
};

class CVST3ParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    // Host or GUI thread: one queue per parameter.
    explicit CVST3ParameterChanges(int32_t capacity);

    Steinberg::tresult queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 addRef() override { return 1; }
    Steinberg::uint32 release() override { return 1; }
    // Audio thread or idle timer.
    Steinberg::int32 getParameterCount() override { return used; }
    Steinberg::Vst::IParamValueQueue* getParameterData(Steinberg::int32 index) override;
    // The queue already used for id, else a free one; null when every queue is taken.
    Steinberg::Vst::IParamValueQueue* addParameterData(const Steinberg::Vst::ParamID& id,
                                                       Steinberg::int32& index) override;
    void Clear() noexcept { used = 0; }

private:
    std::unique_ptr<CVST3ParamValueQueue[]> queues;
    int32_t capacity;
    int32_t used = 0;
};

class CVST3EventList final : public Steinberg::Vst::IEventList
{
public:
    static constexpr int32_t Capacity = 2048;

    CVST3EventList() : events(Capacity) {}
    Steinberg::tresult queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 addRef() override { return 1; }
    Steinberg::uint32 release() override { return 1; }
    // Audio thread.
    Steinberg::int32 getEventCount() override { return count; }
    Steinberg::tresult getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override;
    // kOutOfMemory once the list is full.
    Steinberg::tresult addEvent(Steinberg::Vst::Event& e) override;
    void Clear() noexcept { count = 0; }

private:
    std::vector<Steinberg::Vst::Event> events;
    int32_t count = 0;
};

} // namespace Pellit::Audio::VST3Host
