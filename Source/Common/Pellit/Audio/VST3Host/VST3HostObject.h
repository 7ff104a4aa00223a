#pragma once

#include "Platform/VST3/VST3Interface.h"

#include <atomic>

namespace Pellit::Audio::VST3Host {

// Reference counting of the host's own VST3 objects: the count starts at 1 and the object deletes
// itself when it reaches 0. Any thread.
class VST3FUnknown
{
public:
    VST3FUnknown() = default;
    VST3FUnknown(const VST3FUnknown&) = delete;
    VST3FUnknown& operator=(const VST3FUnknown&) = delete;

protected:
    virtual ~VST3FUnknown() = default;
    Steinberg::uint32 AddReference() noexcept { return count.fetch_add(1, std::memory_order_relaxed) + 1; }
    Steinberg::uint32 ReleaseReference() noexcept
    {
        const Steinberg::uint32 left = count.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<Steinberg::uint32> count{1};
};

// Answers iid with the object as T when iid is FUnknown's or T's own id.
template <typename T>
bool QueryAs(T* object, const Steinberg::TUID iid, void** obj) noexcept
{
    if (Steinberg::IidEqual(iid, T::iid)) {
        *obj = object;
        object->addRef();
        return true;
    }
    return false;
}

} // namespace Pellit::Audio::VST3Host
