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

// TIConnect, with which adapters are rebound to other model objects, comes with the capture faces.

} // namespace Pellit::Core
