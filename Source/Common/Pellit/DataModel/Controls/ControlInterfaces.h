#pragma once

#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/Capture.h"

namespace Pellit::Core {

// Something that refreshes itself from the objects it follows.
class IUpdate
{
public:
    // GUI thread, from the listeners of the followed objects.
    virtual void Update() = 0;
    virtual ~IUpdate() = default;
};

// Rebinds an adapter to another model object; the object is borrowed and must outlive the binding.
template <class T>
class TIConnect
{
public:
    // GUI thread.
    virtual void Connect(T& object) = 0;
    virtual ~TIConnect() = default;
};

} // namespace Pellit::Core
