#pragma once

#include "Common/Pellit/Containers/Count.h"
#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Runtime/RuntimeIds.h"

namespace Pellit::DataModel {

// A counted list of skin items that tells its listeners around every change of its count.
// Model thread, as the skin model that holds the collection.
class IConstCollection : public virtual Containers::IConstCount, public virtual Core::IDisconnect
{
public:
    static constexpr const char* InterfaceName = Runtime::InterfaceNames::IConstCollection;
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::IConstCollection;

    // Fired with the new count before the items change, when the count is set to a different value;
    // items beyond a smaller count are destroyed after it.
    virtual Core::TIArgEventProvider<int>& GetCountChangingEvents() = 0;
    // Fired after the items were added or destroyed.
    virtual Core::IEventProvider& GetCountChangedEvents() = 0;
    virtual bool PreCompile() = 0;
};

class ICollection : public virtual IConstCollection, public virtual Containers::ICount
{
public:
    static constexpr const char* InterfaceName = Runtime::InterfaceNames::ICollection;
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::ICollection;
};

} // namespace Pellit::DataModel
