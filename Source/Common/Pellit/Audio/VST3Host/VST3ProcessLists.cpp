/*
 * Fixed-size parameter and event lists that are filled by index and emptied by resetting a
 * counter. CVST3ParameterChanges hands out one queue per parameter id, and the points are then
 * added to that queue. Old entries stay in memory after a clear, so each read is checked against
 * the counter, not the capacity.
 */
#include "Common/Pellit/Audio/VST3Host/VST3ProcessLists.h"

namespace Pellit::Audio::VST3Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Hands out the pointer without addRef, which is enough here because these lists do not count
// references. An unknown interface sets the result to null.
template <typename T>
tresult QueryList(T* self, const TUID iid, void** obj)
{
    if (IidEqual(iid, FUnknown::iid) || IidEqual(iid, T::iid)) {
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

} // namespace

tresult CVST3ParamValueQueue::queryInterface(const TUID iid, void** obj)
{
    return QueryList<IParamValueQueue>(this, iid, obj);
}

tresult CVST3ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    if (index < 0 || index >= count)
        return kInvalidArgument;
    sampleOffset = offsets[index];
    value = values[index];
    return kResultOk;
}

tresult CVST3ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
    // Points are appended in call order, without sorting. The 65th point overwrites index 63, and
    // the caller gets that index back.
    index = count < Capacity ? count++ : Capacity - 1;
    offsets[index] = sampleOffset;
    values[index] = value;
    return kResultOk;
}

// A negative capacity is taken as 0; addParameterData then returns null for every id.
CVST3ParameterChanges::CVST3ParameterChanges(int32_t capacity)
    : queues(std::make_unique<CVST3ParamValueQueue[]>(static_cast<size_t>(capacity > 0 ? capacity : 0))),
      capacity(capacity > 0 ? capacity : 0)
{}

tresult CVST3ParameterChanges::queryInterface(const TUID iid, void** obj)
{
    return QueryList<IParameterChanges>(this, iid, obj);
}

IParamValueQueue* CVST3ParameterChanges::getParameterData(int32 index)
{
    return index >= 0 && index < used ? &queues[static_cast<size_t>(index)] : nullptr;
}

IParamValueQueue* CVST3ParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    // A linear search keeps one queue per id, so repeated changes of a parameter in one block
    // gather in the same queue.
    for (int32_t i = 0; i < used; ++i)
        if (queues[static_cast<size_t>(i)].getParameterId() == id) {
            index = i;
            return &queues[static_cast<size_t>(i)];
        }
    if (used >= capacity)
        return nullptr;
    index = used;
    // Clear leaves the old id and points in the queue, so they are dropped when it is taken again.
    queues[static_cast<size_t>(used)].Reset(id);
    return &queues[static_cast<size_t>(used++)];
}

tresult CVST3EventList::queryInterface(const TUID iid, void** obj) { return QueryList<IEventList>(this, iid, obj); }

tresult CVST3EventList::getEvent(int32 index, Event& e)
{
    if (index < 0 || index >= count)
        return kInvalidArgument;
    e = events[static_cast<size_t>(index)];
    return kResultOk;
}

tresult CVST3EventList::addEvent(Event& e)
{
    if (count >= Capacity)
        return kOutOfMemory;
    events[static_cast<size_t>(count++)] = e;
    return kResultOk;
}

} // namespace Pellit::Audio::VST3Host
