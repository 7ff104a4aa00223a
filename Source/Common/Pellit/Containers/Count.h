#pragma once

#include <cstdint>

namespace Pellit::Containers {

// Not synchronised: called on the thread that owns the object, one call at a time.
class IConstCount
{
public:
    virtual int32_t GetCount() const = 0;
    virtual ~IConstCount() = default;
};

// What SetCount does to the elements is each implementation's own rule.
// Not synchronised: called on the thread that owns the object, one call at a time.
class ICount : public virtual IConstCount
{
public:
    virtual void SetCount(int32_t count) = 0;
};

} // namespace Pellit::Containers
